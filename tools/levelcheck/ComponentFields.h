#pragma once
// What a component holds in one of its described fields, read through the same field
// descriptions that templates and clones use, so the check sees the references and settings
// the game resolved rather than reading them again from the files.
#include <cstddef>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Codecs.h"
#include "platform/assets/Fields.h"

namespace levelcheck {

template <class Owner>
nlohmann::json WriteField(const Owner& owner, std::string_view field,
                          platform::WriteContext& context) {
    for (const platform::FieldInfo& info : platform::FieldsOf<Owner>()) {
        if (info.name == field) {
            return info.write(&owner, context);
        }
    }
    return nullptr;
}

// The object or component a reference field points at, or null.
template <class T, class Owner>
T* RefField(const Owner& owner, std::string_view field) {
    // Without a root every reference is written as an entry of the externals.
    platform::WriteContext context;
    const nlohmann::json node = WriteField(owner, field, context);
    if (!node.is_object() || !node.contains("external")) {
        return nullptr;
    }
    const auto index = node["external"].get<std::size_t>();
    return index < context.externals.size() ? dynamic_cast<T*>(context.externals[index]) : nullptr;
}

// The settings asset a settings field holds, or null when none is assigned.
template <class S, class Owner>
std::shared_ptr<const S> SettingsField(const Owner& owner, std::string_view field) {
    platform::WriteContext context;
    const nlohmann::json node = WriteField(owner, field, context);
    if (!node.is_object() || !node.contains("asset") || !node["asset"].is_string()) {
        return nullptr;
    }
    // The cache hands back the very object the component was given.
    return platform::AssetDatabase::LoadSettings<S>(node["asset"].get<std::string>());
}

}  // namespace levelcheck
