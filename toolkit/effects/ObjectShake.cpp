/*
 * Awake records the rest pose, BeginShake loads the working intensity, and each FixedUpdate writes
 * a new pose and lowers that intensity. Every shaken pose is built from the recorded one, not the
 * previous one, so the jitter never drifts. The shake ends when the intensity runs out, when
 * StopShake clears the flag or when the target is gone.
 */
#include "toolkit/effects/ObjectShake.h"

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Random.h"

namespace Utilities {

using platform::Random;

void ObjectShake::Describe(platform::Fields<ObjectShake>& f) {
    f.Field("_targetTransform", &ObjectShake::_targetTransform)
        .Field("_shakeDecay", &ObjectShake::_shakeDecay)
        .Field("_shakeIntensity", &ObjectShake::_shakeIntensity);
}

void ObjectShake::DescribeMethods(platform::Methods<ObjectShake>& m) {
    m.Method("BeginShake", &ObjectShake::BeginShake).Method("StopShake", &ObjectShake::StopShake);
}

void ObjectShake::Awake() {
    if (const platform::Transform* target = _targetTransform.Get()) {
        _originLocalPosition = target->LocalPosition();
        _originLocalRotation = target->LocalRotation();
    }
}

void ObjectShake::BeginShake() {
    if (_isShaking) {
        return;
    }
    _isShaking = true;
    _tempShakeIntensity = _shakeIntensity;
}

void ObjectShake::StopShake() {
    _isShaking = false;
}

void ObjectShake::FixedUpdate() {
    // The negated comparison also ends the shake for a NaN intensity.
    if (!(_tempShakeIntensity > 0.0f) || !_isShaking) {
        _isShaking = false;
        return;
    }
    platform::Transform* target = _targetTransform.Get();
    if (target == nullptr) {
        _noTarget.Warning("[ObjectShake] {0} has no target to shake", Name());
        _isShaking = false;
        return;
    }
    const float i = _tempShakeIntensity;
    target->SetLocalPosition(_originLocalPosition + Random::InsideUnitSphere() * i);
    platform::Quaternion jittered = _originLocalRotation;
    // At intensity 0.2 each quaternion component moves by at most 0.04.
    jittered.x += Random::Range(-i, i) * 0.2f;
    jittered.y += Random::Range(-i, i) * 0.2f;
    jittered.z += Random::Range(-i, i) * 0.2f;
    jittered.w += Random::Range(-i, i) * 0.2f;
    target->SetLocalRotation(jittered);
    // Lowered after use, so the first step has full strength. With 0.2 and 0.003 there are 67
    // shaken steps, and the last leaves the intensity slightly below zero.
    _tempShakeIntensity = i - _shakeDecay;
}

}  // namespace Utilities
