/*
 * Two ways of following a target's world pose from FixedUpdate. Both read the target afresh each
 * step, and without one they leave their own pose as it is.
 */
#include "toolkit/effects/PoseCopying.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/math/Quaternion.h"

namespace Utilities {

void SyncTransform::Describe(platform::Fields<SyncTransform>& f) {
    f.Field("_targetTransform", &SyncTransform::_targetTransform);
}

void SyncTransform::FixedUpdate() {
    const platform::Transform* target = _targetTransform.Get();
    if (target == nullptr) {
        return;
    }
    platform::Transform& t = GetTransform();
    // The local pose is cleared before the world pose is written. In the reverse order the object
    // would end at its parent's origin and not at the target.
    t.SetLocalRotation(platform::Quat::Identity);
    t.SetLocalPosition(platform::Vector3{0.0f});
    t.SetRotation(target->Rotation());
    t.SetPosition(target->Position());
}

void TransformSynchronization::Describe(platform::Fields<TransformSynchronization>& f) {
    f.Field("_targetTransform", &TransformSynchronization::_targetTransform);
}

void TransformSynchronization::Sync() {
    const platform::Transform* target = _targetTransform.Get();
    if (target == nullptr) {
        return;
    }
    GetTransform().SetPosition(target->Position());
    GetTransform().SetRotation(target->Rotation());
}

// Takes the pose at once, so the object need not wait for the first fixed step.
void TransformSynchronization::Awake() {
    Sync();
}

void TransformSynchronization::FixedUpdate() {
    Sync();
}

}  // namespace Utilities
