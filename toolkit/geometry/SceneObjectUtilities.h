#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Utilities {

// Look-ups over scene objects. Null objects are skipped (in lists) or logged as errors.
class SceneObjectUtilities {
  public:
    // The T of each object that has one, in order.
    template <class T>
    static std::vector<T*> FilterComponents(std::span<platform::GameObject* const> objects) {
        std::vector<T*> found;
        for (platform::GameObject* object : objects) {
            if (object == nullptr) {
                continue;
            }
            if (T* component = object->GetComponent<T>()) {
                found.push_back(component);
            }
        }
        return found;
    }

    // The first direct child (not deeper) with the tag; null when none.
    static platform::GameObject* FindChildByTag(const platform::GameObject* object,
                                                std::string_view tag);

    // The object itself when checkSelf is set, then its ancestors, nearest first. On failure
    // `out` is null.
    template <class T>
    static bool TryGetComponentInParent(const platform::GameObject* object, T*& out,
                                        bool checkSelf) {
        out = nullptr;
        if (object == nullptr) {
            ReportNull("TryGetComponentInParent");
            return false;
        }
        const platform::GameObject* current = checkSelf ? object : object->ParentObject();
        for (; current != nullptr; current = current->ParentObject()) {
            if (T* component = current->GetComponent<T>()) {
                out = component;
                return true;
            }
        }
        return false;
    }

    static void SetUntagged(platform::GameObject* object);

  private:
    static void ReportNull(std::string_view operation);
};

class ComponentUtilities {
  public:
    // The T on the transform's object, else on its nearest ancestor that has one; null when none.
    template <class T>
    static T* FindInParents(const platform::Transform* transform) {
        if (transform == nullptr) {
            return nullptr;
        }
        return transform->GetGameObject().GetComponentInParent<T>();
    }
};

}  // namespace Utilities
