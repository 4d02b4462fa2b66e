#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/assets/FieldList.h"
#include "platform/assets/Methods.h"
#include "platform/core/Component.h"
#include "platform/core/TypeName.h"

namespace platform {

struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    const std::vector<FieldInfo>* fields;
    // What designer calls may invoke on it (DescribeMethods).
    const std::vector<MethodInfo>* methods = nullptr;
};

// Every component type that data may name, registered once at start-up with its name, its
// factory, its fields and its bindable methods.
class ComponentRegistry {
  public:
    static ComponentRegistry& Instance();

    template <class T>
    void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        SetTypeName(typeid(T), name);
        Add(ComponentType{std::move(name), typeid(T), [] { return MakeComponent<T>(); },
                          &FieldsOf<T>(), &MethodsOf<T>()});
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<std::string> Names() const;
    // Forgets every registration, as in a fresh process.
    void Reset();

  private:
    void Add(ComponentType type);
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace platform
