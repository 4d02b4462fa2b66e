/*
 * Declares the scene's node: a name, tag and layer, an active state, and the components it owns.
 * Components come in through AddComponent, which ends in Attach, and are found again by type with
 * ComponentAs, skipping those no longer alive. Searches downwards share one walk,
 * ForEachInHierarchy, which keeps its own stack; the search upwards follows ParentObject. Pointers
 * handed out stay owned by the object.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

// Declared only, since Component.h includes this header after defining Component. Code here that
// needs the full type must be a template or live in the .cpp file.
class Component;
class Transform;
class Scene;
// See Component.h.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args);
template <class T>
T* ComponentAs(Component* component);

// A named node of the scene with a transform and components. Created by Scene::CreateObject
// and owned by the scene.
class GameObject final : public Object {
  public:
    GameObject(Scene& scene, std::string name);
    // Defined in the .cpp file, where Component is complete, as destroying the unique_ptrs
    // requires.
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() const { return *transform_; }
    Scene& GetScene() const { return *scene_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        // MakeComponent sees the concrete type T and so can narrow the tick passes to the hooks T
        // overrides.
        auto component = MakeComponent<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // The tick passes stay as the caller made them: a component built without MakeComponent is
    // ticked in every pass.
    Component* AddComponent(std::unique_ptr<Component> component) {
        return Attach(std::move(component));
    }

    // The first match in order of attachment wins, and null means none. Disabled components and
    // inactive objects count too; only being alive matters.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = ComponentAs<T>(c.get()); typed && ComponentAlive(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* typed = ComponentAs<T>(c.get()); typed && ComponentAlive(c.get())) {
                found.push_back(typed);
            }
        }
        return found;
    }
    // Depth first, this object first; inactive objects only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its ancestors, nearest first.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    GameObject* ParentObject() const;

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    Component* Attach(std::unique_ptr<Component> component);
    // Out of line because IsAlive cannot be called on the incomplete Component here.
    static bool ComponentAlive(const Component* c);
    // Depth first, this object first; stops when visit returns false.
    template <class Visit>
    void ForEachInHierarchy(bool includeInactive, Visit&& visit) const;
    // Pushes the children so that the first child is popped first.
    void PushChildren(std::vector<const GameObject*>& stack) const;
    // Takes the parent's state in the hierarchy, or true for an object without a parent.
    void RefreshActive(bool parentActive);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // The object's own switch. activeInHierarchy_ is this combined with the parent's state, kept
    // up to date by RefreshActive rather than worked out on each read.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    // Once set, RefreshActive leaves the active state, the components and the children alone.
    bool destroying_ = false;
    Transform* transform_ = nullptr;
    // The transform is first, put there by the constructor.
    std::vector<std::unique_ptr<Component>> components_;
    size_t sceneIndex_ = 0;
};

template <class Visit>
void GameObject::ForEachInHierarchy(bool includeInactive, Visit&& visit) const {
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* object = stack.back();
        stack.pop_back();
        // Skipping an object skips its whole subtree, because its children are pushed only after a
        // visit.
        if (!object->IsAlive() || (!includeInactive && !object->activeInHierarchy_)) {
            continue;
        }
        if (!visit(*object)) {
            return;
        }
        // With children A and B, B is pushed before A, so A and all below it are visited before B.
        object->PushChildren(stack);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    ForEachInHierarchy(includeInactive, [&found](const GameObject& object) {
        found = object.GetComponent<T>();
        // Returning false at the first match stops the walk.
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    ForEachInHierarchy(includeInactive, [&found](const GameObject& object) {
        for (T* c : object.GetComponents<T>()) {
            found.push_back(c);
        }
        return true;
    });
    return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Starts at this object and has no activity test, so components on inactive ancestors are
    // found as well.
    for (const GameObject* object = this; object != nullptr; object = object->ParentObject()) {
        if (T* c = object->GetComponent<T>()) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace platform
