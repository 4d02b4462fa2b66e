/*
 * Follows a target through a value chaser that smooths the target's bare position; the offset and
 * axis locks are applied only when the result is written to the transform. FixedUpdate feeds the
 * chaser, steps it and places the object. StartChase, StopChase and PauseChase control this
 * through the target reference and IsEnabledChase, and both must be set for the object to move.
 */
#include "toolkit/effects/TransformChaser.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace Utilities {

using platform::Transform;
using platform::Vector3;

void TransformChaser::Describe(platform::Fields<TransformChaser>& f) {
    f.Field("_currentTargetTransform", &TransformChaser::_currentTargetTransform)
        .Field("_chasePositionMultiplier", &TransformChaser::_chasePositionMultiplier)
        .Field("_lockPositionX", &TransformChaser::_lockPositionX)
        .Field("_lockPositionY", &TransformChaser::_lockPositionY)
        .Field("_lockPositionZ", &TransformChaser::_lockPositionZ)
        .Field("_positionEps", &TransformChaser::_positionEps)
        .Field("_positionOffset", &TransformChaser::_positionOffset)
        .Field("IsEnabledChase", &TransformChaser::IsEnabledChase);
}

void TransformChaser::Awake() {
    // The multiplier is handed over only here, so changing the field after Awake has no effect on
    // the chaser.
    _positionChaser.SetDeltaMultiplier(_chasePositionMultiplier);
    _positionChaser.SetCurrentValue(GetTransform().Position());
}

// For offset (0, 2, 0), chased value (5, 1, 3) and Y locked, the result is (5, 2, 3).
Vector3 TransformChaser::Destination(const Vector3& chased) const {
    return {_lockPositionX ? _positionOffset.x : _positionOffset.x + chased.x,
            _lockPositionY ? _positionOffset.y : _positionOffset.y + chased.y,
            _lockPositionZ ? _positionOffset.z : _positionOffset.z + chased.z};
}

void TransformChaser::FixedUpdate() {
    Transform* target = _currentTargetTransform.Get();
    if (!IsEnabledChase || target == nullptr) {
        return;
    }
    // Set again every step, because the target may have moved.
    _positionChaser.SetTargetValue(target->Position());
    _positionChaser.Update();
    GetTransform().SetPosition(Destination(_positionChaser.GetCurrentValue()));
}

void TransformChaser::StartChase(Transform* target, const Vector3& offset) {
    _positionChaser.SetCurrentValue(GetTransform().Position());
    _currentTargetTransform = platform::Ref<Transform>(target);
    _positionOffset = offset;
    IsEnabledChase = true;
}

void TransformChaser::StopChase() {
    IsEnabledChase = false;
    _currentTargetTransform.Reset();
}

// The chaser's value is kept as well as the target, so a resumed chase goes on from that value,
// even if the object was moved meanwhile.
void TransformChaser::PauseChase() {
    IsEnabledChase = false;
}

// Works while the chase is paused too, and does not switch it on. With a locked axis, the next
// chasing step puts that axis back to the offset.
void TransformChaser::Sync() {
    Transform* target = _currentTargetTransform.Get();
    if (target == nullptr) {
        platform::Log::Warning(platform::Format(
            "[TransformChaser.Sync] '{0}': no target to sync on; nothing moved", Name()));
        return;
    }
    _positionChaser.Sync(target->Position());
    _positionChaser.Update();
    GetTransform().SetPosition(_positionOffset + _positionChaser.GetCurrentValue());
}

bool TransformChaser::IsSufficientNearest() const {
    const Transform* target = _currentTargetTransform.Get();
    if (target == nullptr) {
        return false;
    }
    // Measures against the target's real position with the locks applied, not the smoothed value.
    // The comparison is strict, so a threshold of zero is never met.
    return platform::Vec3::Distance(GetTransform().Position(), Destination(target->Position())) <
           _positionEps;
}

}  // namespace Utilities
