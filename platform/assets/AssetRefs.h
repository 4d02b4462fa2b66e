#pragma once
// Asset references as component and settings fields hold them, without the asset database or
// JSON: a settings asset is a shared read-only object, a template is kept by its path. The
// settings codec loads through the database, so it is in AssetDatabase.h.
#include <memory>
#include <string>

#include "platform/assets/CodecsFwd.h"

namespace platform {

template <class T>
using SettingsRef = std::shared_ptr<const T>;

// A template named by path; only its path is kept.
struct TemplateRef {
    std::string path;
    // The last part of the path: "Levels/Level01" is "Level01".
    std::string Name() const;
};

template <>
struct FieldCodec<TemplateRef> {
    static bool Read(const nlohmann::json& v, TemplateRef& out, ReadContext& c,
                     const std::string& f);
    static nlohmann::json Write(const TemplateRef& v, WriteContext& c);
};

}  // namespace platform
