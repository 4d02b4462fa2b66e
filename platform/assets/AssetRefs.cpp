#include "platform/assets/AssetRefs.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Codecs.h"

namespace platform {

std::string TemplateRef::Name() const {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FieldCodec<TemplateRef>::Read(const nlohmann::json& v, TemplateRef& out, ReadContext& c,
                                   const std::string& f) {
    std::string path;
    if (v.is_string()) {
        path = v.get<std::string>();
    } else if (v.is_object() && v.contains("template") && v["template"].is_string()) {
        path = v["template"].get<std::string>();
    } else {
        c.Error(f, "expected a template path");
        return false;
    }
    // Inside a build a template named for later (a bullet, a pool's original) must be readable
    // now, so a missing or broken one stops the level at its start instead of failing at every
    // use. The parsed file stays cached for those uses.
    if (c.missingAssets != nullptr && !path.empty()) {
        std::string error;
        if (!AssetDatabase::LoadJson(path, &error)) {
            c.MissingAsset(f, path, error);
            return false;
        }
    }
    out.path = std::move(path);
    return true;
}

nlohmann::json FieldCodec<TemplateRef>::Write(const TemplateRef& v, WriteContext&) {
    return v.path;
}

}  // namespace platform
