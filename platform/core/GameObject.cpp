/*
 * Builds a scene object around its transform, attaches components to it and carries changes of
 * activity down the hierarchy. SetActive works out what the parent allows and hands over to
 * RefreshActive, which updates the object, tells the scene about its components and then recurses
 * into the children.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    // The transform is set up by hand as already awake and active, without Attach or Register. It
    // takes slot 0, which is why RefreshActive starts at slot 1.
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = this;
    transform->awoken_ = true;
    transform->activeAndEnabled_ = true;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

bool GameObject::ComponentAlive(const Component* c) {
    return c->IsAlive();
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    // The component is linked and owned before the scene hears of it.
    components_.push_back(std::move(component));
    scene_->Register(*raw);
    return raw;
}

GameObject* GameObject::ParentObject() const {
    Transform* parent = transform_->Parent();
    return parent != nullptr ? &parent->GetGameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    const GameObject* parent = ParentObject();
    RefreshActive(parent == nullptr || parent->activeInHierarchy_);
}

void GameObject::RefreshActive(bool parentActive) {
    // Also reached after every change of parent.
    scene_->HierarchyChanged();
    const bool active = parentActive && activeSelf_;
    // An unchanged state ends the walk here: under a parent switched on, a child with activeSelf_
    // false stays off, and so does everything below it.
    if (active == activeInHierarchy_ || destroying_) {
        return;
    }
    // Set before the scene calls, so hooks already see the new state.
    activeInHierarchy_ = active;
    // Index loops: a hook may add components or children.
    for (size_t i = 1; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.IsAlive() || c.batchPending_) {
            continue;
        }
        if (active) {
            scene_->AwakeAndEnable(c);
        } else {
            scene_->Disable(c);
        }
    }
    const auto children = transform_->Children();
    for (Transform* child : children) {
        child->GetGameObject().RefreshActive(active);
    }
}

void GameObject::PushChildren(std::vector<const GameObject*>& stack) const {
    const auto& children = transform_->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        stack.push_back(&(*it)->GetGameObject());
    }
}

}  // namespace platform
