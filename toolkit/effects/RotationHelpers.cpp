/*
 * Three independent components that write rotations. LookAtCamera and AutoRotation act on their
 * own object every fixed step, while RandomRotationOnCreate acts once, in Awake, on a separately
 * set target. Missing cameras and targets leave rotations unchanged.
 */
#include "toolkit/effects/RotationHelpers.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"

namespace Utilities {

void LookAtCamera::Describe(platform::Fields<LookAtCamera>&) {}

// Copies the camera's rotation and does not aim at its position, so objects using this all face
// the same way wherever they stand. The camera is looked up each step, so a change of main camera
// is followed.
void LookAtCamera::FixedUpdate() {
    if (const platform::Camera* camera = platform::Camera::Main()) {
        GetTransform().SetRotation(camera->GetTransform().Rotation());
    }
}

void AutoRotation::Describe(platform::Fields<AutoRotation>& f) {
    f.Field("_deltaRotationDegree", &AutoRotation::_deltaRotationDegree);
}

void AutoRotation::FixedUpdate() {
    platform::Transform& t = GetTransform();
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's. The angle is per step and not scaled by time: 3 degrees at 50 steps a second
    // makes 150 degrees a second.
    t.SetLocalRotation(t.LocalRotation() * platform::Quat::Euler(_deltaRotationDegree));
}

void RandomRotationOnCreate::Describe(platform::Fields<RandomRotationOnCreate>& f) {
    f.Field("_targetTransform", &RandomRotationOnCreate::_targetTransform)
        .Field("_rangeMinXDegree", &RandomRotationOnCreate::_rangeMinXDegree)
        .Field("_rangeMaxXDegree", &RandomRotationOnCreate::_rangeMaxXDegree)
        .Field("_rangeMinYDegree", &RandomRotationOnCreate::_rangeMinYDegree)
        .Field("_rangeMaxYDegree", &RandomRotationOnCreate::_rangeMaxYDegree)
        .Field("_rangeMinZDegree", &RandomRotationOnCreate::_rangeMinZDegree)
        .Field("_rangeMaxZDegree", &RandomRotationOnCreate::_rangeMaxZDegree)
        .Field("_constraintX", &RandomRotationOnCreate::_constraintX)
        .Field("_constraintY", &RandomRotationOnCreate::_constraintY)
        .Field("_constraintZ", &RandomRotationOnCreate::_constraintZ);
}

void RandomRotationOnCreate::Awake() {
    platform::Transform* target = _targetTransform.Get();
    if (target == nullptr) {
        platform::Log::Warning("[RandomRotationOnCreate] {0} has no target to turn", Name());
        return;
    }
    using platform::Random;
    // EulerAngles are already within 0 ... 360.
    const platform::Vector3 own = GetTransform().EulerAngles();
    // A constrained angle comes from this object, not from the target. With X and Z constrained,
    // own angles (10, 20, 0) and a Y range of 0 to 90, the target gets (10, random, 0). A
    // constrained axis draws no number, so switching a constraint shifts later draws from the
    // shared generator.
    const float x = _constraintX ? own.x : Random::Range(_rangeMinXDegree, _rangeMaxXDegree);
    const float y = _constraintY ? own.y : Random::Range(_rangeMinYDegree, _rangeMaxYDegree);
    const float z = _constraintZ ? own.z : Random::Range(_rangeMinZDegree, _rangeMaxZDegree);
    target->SetRotation(platform::Quat::Euler(x, y, z));
}

}  // namespace Utilities
