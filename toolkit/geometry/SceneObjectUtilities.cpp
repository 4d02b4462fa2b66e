/*
 * Searches an object's direct children by tag and resets tags. Both public methods send a null
 * object to ReportNull and return early, as does the template TryGetComponentInParent in the
 * header.
 */
#include "toolkit/geometry/SceneObjectUtilities.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace Utilities {

platform::GameObject* SceneObjectUtilities::FindChildByTag(const platform::GameObject* object,
                                                           std::string_view tag) {
    if (object == nullptr) {
        ReportNull("FindChildByTag");
        return nullptr;
    }
    for (platform::Transform* child : object->GetTransform().Children()) {
        // Children are tested in the order Children() gives them, so the earlier of two matches
        // wins; the object's own tag is not looked at.
        if (child->GetGameObject().CompareTag(tag)) {
            return &child->GetGameObject();
        }
    }
    return nullptr;
}

void SceneObjectUtilities::SetUntagged(platform::GameObject* object) {
    if (object == nullptr) {
        ReportNull("SetUntagged");
        return;
    }
    object->SetTag("Untagged");
}

void SceneObjectUtilities::ReportNull(std::string_view operation) {
    platform::Log::Error(
        platform::Format("[SceneObjectUtilities.{0}] scene object is null", operation));
}

}  // namespace Utilities
