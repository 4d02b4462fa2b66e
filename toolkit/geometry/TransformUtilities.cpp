/*
 * Finds transforms by name and edits their local placement. Each public method first passes its
 * transform to Present, which logs a null under that method's name and tells the caller to stop.
 * Both searches rest on the same recursion, and the setters write local values, so the world
 * result depends on the parents at the time of the call.
 */
#include "toolkit/geometry/TransformUtilities.h"

#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Utilities {

using platform::Transform;
using platform::Vector3;

namespace {
bool Present(const Transform* transform, std::string_view operation) {
    if (transform == nullptr) {
        platform::Log::Error(
            platform::Format("[TransformUtilities.{0}] transform is null", operation));
        return false;
    }
    return true;
}
}  // namespace

Transform* TransformUtilities::RecursiveFindChild(Transform* parent, std::string_view name) {
    if (!Present(parent, "RecursiveFindChild")) {
        return nullptr;
    }
    for (Transform* child : parent->Children()) {
        if (child->GetGameObject().Name() == name) {
            return child;
        }
        // A childless transform skips the loop and returns null, which ends the recursion; a match
        // is passed straight up and stops the search at every level.
        if (Transform* found = RecursiveFindChild(child, name)) {
            return found;
        }
    }
    return nullptr;
}

Transform* TransformUtilities::RecursiveFindChildWithSelf(Transform* parent,
                                                          std::string_view name) {
    if (!Present(parent, "RecursiveFindChildWithSelf")) {
        return nullptr;
    }
    if (parent->GetGameObject().Name() == name) {
        return parent;
    }
    return RecursiveFindChild(parent, name);
}

void TransformUtilities::SetLossyScale(Transform* transform, const Vector3& scale) {
    if (!Present(transform, "SetLossyScale")) {
        return;
    }
    const Vector3 local = transform->LocalScale();
    const Vector3 world = transform->LossyScale();
    // A root has no parent factor, so 1 stands in and the fallback division below leaves the
    // target scale unchanged.
    const Vector3 parentWorld =
        transform->Parent() != nullptr ? transform->Parent()->LossyScale() : Vector3{1.0f};
    // Starting from the current local scale means an axis that cannot be solved keeps its value.
    Vector3 result = local;
    for (int i = 0; i < 3; ++i) {
        if (world[i] != 0.0f) {
            // local / world is the inverse of the parents' factor. With local 2 and world 6 the
            // parents scale by 3, so a target of 12 gives 12 * (2 / 6) = 4.
            result[i] = scale[i] * (local[i] / world[i]);
        } else if (parentWorld[i] != 0.0f) {
            // A zero own scale hides the parents' factor; take it from the parent instead.
            result[i] = scale[i] / parentWorld[i];
        } else {
            platform::Log::Warning(platform::Format(
                "[TransformUtilities.SetLossyScale] {0}: parents scale axis {1} to zero, kept "
                "{2}",
                transform->GetGameObject().Name(), i, local[i]));
        }
    }
    transform->SetLocalScale(result);
}

void TransformUtilities::AddLocalPosition(Transform* transform, const Vector3& offset) {
    if (!Present(transform, "AddLocalPosition")) {
        return;
    }
    // The offset is added in the parent's space, so the transform's own rotation does not turn it.
    transform->SetLocalPosition(transform->LocalPosition() + offset);
}

void TransformUtilities::AddLocalIdentity(Transform* transform, Transform* parent) {
    if (!Present(transform, "AddLocalIdentity")) {
        return;
    }
    // Parenting comes first; the three writes after it then replace whatever local pose the
    // transform has under the new parent.
    transform->SetParent(parent, false);
    transform->SetLocalPosition(Vector3{0.0f});
    transform->SetLocalRotation(platform::Quat::Identity);
    transform->SetLocalScale(Vector3{1.0f});
}

}  // namespace Utilities
