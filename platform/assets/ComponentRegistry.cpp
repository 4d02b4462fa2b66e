/*
 * Keeps the component types that data may name and finds them by name or by C++ type. Add stores
 * each description once in types_ and both maps point to it, so a pointer from Find holds until
 * Reset.
 */
#include "platform/assets/ComponentRegistry.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(ComponentType type) {
    if (auto it = byName_.find(type.name); it != byName_.end()) {
        // Registering the same type again is harmless; two types under one name are not.
        if (it->second->type != type.type) {
            Log::Error("[ComponentRegistry] the name '" + type.name + "' is taken by another type");
        }
        return;
    }
    // Each entry has its own heap allocation, so the map pointers survive when types_ grows.
    auto owned = std::make_unique<ComponentType>(std::move(type));
    byName_[owned->name] = owned.get();
    // emplace keeps the first entry, so a type registered under two names is found by type under
    // the earlier one.
    byType_.emplace(owned->type, owned.get());
    types_.push_back(std::move(owned));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

void ComponentRegistry::Reset() {
    byName_.clear();
    byType_.clear();
    types_.clear();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& t : types_) {
        names.push_back(t->name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform
