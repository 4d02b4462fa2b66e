#pragma once
// Designer data by path under one asset root: "Levels/Level01" is Levels/Level01.json there.
// Paths that are absolute, contain "..", or lead outside the root are refused, and so are files
// above AssetLimits' size, before they are read. Text that is not JSON is named with the line
// and column where it goes wrong.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetRefs.h"
#include "platform/assets/Fields.h"
#include "platform/core/Log.h"

namespace platform {

struct AssetRequest {
    std::string path;
    bool done = false;
    std::shared_ptr<const nlohmann::json> json;
    std::string error;
    float Progress() const { return done ? 1.0f : 0.0f; }
};

class AssetDatabase {
  public:
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // The file for an asset path; the extension is added unless the path has one.
    static std::optional<std::filesystem::path> Resolve(std::string_view assetPath,
                                                        std::string_view extension,
                                                        std::string* error);
    static bool ReadText(std::string_view assetPath, std::string_view extension, std::string& out,
                         std::string* error);
    // Parsed JSON, cached by path.
    static std::shared_ptr<const nlohmann::json> LoadJson(std::string_view assetPath,
                                                          std::string* error);
    static bool Exists(std::string_view assetPath, std::string_view extension = ".json");

    // A settings asset mapped onto T by field name; absent fields keep T's defaults. A missing
    // or broken file is logged and gives the defaults, so callers always get an object.
    template <class T>
    static std::shared_ptr<const T> LoadSettings(std::string_view assetPath) {
        const std::string key = std::string(assetPath) + "|" + typeid(T).name();
        if (auto cached = SettingsCache().find(key); cached != SettingsCache().end()) {
            return std::static_pointer_cast<const T>(cached->second);
        }
        auto settings = std::make_shared<T>();
        std::string error;
        auto json = LoadJson(assetPath, &error);
        if (!json) {
            Log::Error("[AssetDatabase.LoadSettings] " + error);
        } else if (!json->is_object()) {
            Log::Error("[AssetDatabase.LoadSettings] " + std::string(assetPath) +
                       ".json: expected an object of fields");
        } else {
            ReadContext context;
            context.file = std::string(assetPath) + ".json";
            ReadFields(FieldsOf<T>(), settings.get(), *json, context, {"type"});
        }
        SettingsCache()[key] = settings;
        return settings;
    }

    // Loads complete on a later Poll, one frame later in the game loop; no threads needed.
    static std::shared_ptr<AssetRequest> LoadAsync(std::string_view assetPath);
    static void Poll();

    static void ClearCache();
    // Drops one file from the cache, with the settings read from it: the next load reads it
    // again (a file rewritten while the rest stays loaded).
    static void Forget(std::string_view assetPath);

    // True the first time an asset that could not be loaded is reported, false after, until
    // the cache is cleared: a missing shared asset gives one line, not one per use.
    static bool FirstReportOfMissing(std::string_view assetPath);

    // The path a cached settings object was loaded from, so clones write the same path.
    static std::string SettingsPathOf(const void* settings);

  private:
    static std::map<std::string, std::shared_ptr<const void>>& SettingsCache();
};

// {"asset": "Settings/Name"} or "Settings/Name".
template <Describable T>
struct FieldCodec<std::shared_ptr<const T>> {
    static bool Read(const nlohmann::json& v, std::shared_ptr<const T>& out, ReadContext& c,
                     const std::string& f) {
        std::string path;
        if (v.is_string()) {
            path = v.get<std::string>();
        } else if (v.is_object() && v.contains("asset") && v["asset"].is_string()) {
            path = v["asset"].get<std::string>();
        } else if (v.is_null()) {
            out.reset();
            return true;
        } else {
            c.Error(f, "expected an asset path");
            return false;
        }
        if (!AssetDatabase::Exists(path)) {
            c.Error(f, "no asset at '" + path + "'");
            return false;
        }
        out = AssetDatabase::LoadSettings<T>(path);
        return true;
    }
    static nlohmann::json Write(const std::shared_ptr<const T>& v, WriteContext&);
};

template <Describable T>
nlohmann::json FieldCodec<std::shared_ptr<const T>>::Write(const std::shared_ptr<const T>& v,
                                                           WriteContext&) {
    if (!v) {
        return nullptr;
    }
    return {{"asset", AssetDatabase::SettingsPathOf(v.get())}};
}

}  // namespace platform
