/*
 * Collects the object's children in Awake, hiding each, and later shows them in child order, one
 * per ActivateNext call.
 */
#include "toolkit/motion/ChildActivationStackManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

void ChildActivationStackManager::Awake() {
    _poolList.clear();
    for (platform::Transform* child : GetTransform().Children()) {
        child->GetGameObject().SetActive(false);
        _poolList.emplace_back(&child->GetGameObject());
    }
}

platform::GameObject* ChildActivationStackManager::ActivateNext() {
    if (_poolList.empty()) {
        platform::Log::Warning("[ChildActivationStackManager.ActivateNext] {0} has no children",
                               Name());
        return nullptr;
    }
    // The index starts at -1, so the first call shows child 0; with three children, repeated calls
    // give 0, 1, 2, 2.
    _currentActivatedIndex = std::clamp(_currentActivatedIndex + 1, 0, PoolCount() - 1);
    platform::GameObject* child = _poolList[static_cast<size_t>(_currentActivatedIndex)].Get();
    if (child != nullptr) {
        child->SetActive(true);
    }
    return child;
}
