/*
 * Swings a target transform about the vertical axis with a fading sine. Begin stores the rest
 * rotation and starts the clock, and Update sets each frame's rotation afresh from that stored
 * one, so errors do not build up. Rest puts it back when time runs out or the component is
 * disabled.
 */
#include "game/numbers/BlockWobble.h"

#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

void BlockWobble::Describe(platform::Fields<BlockWobble>& f) {
    f.Field("_target", &BlockWobble::_target)
        .Field("_duration", &BlockWobble::_duration)
        .Field("_maxAngle", &BlockWobble::_maxAngle)
        .Field("_frequency", &BlockWobble::_frequency);
}

float BlockWobble::AngleAt(float elapsed) const {
    if (elapsed < 0.0f || _duration <= 0.0f || elapsed >= _duration) {
        return 0.0f;
    }
    const float fade = 1.0f - elapsed / _duration;
    // The squared fade dies away quickly: halfway through, the swing is limited to a quarter of
    // _maxAngle.
    return _maxAngle * fade * fade * std::sin(2.0f * 3.14159265f * _frequency * elapsed);
}

void BlockWobble::Begin() {
    platform::Transform* target = _target.Get();
    // Restarting mid-shake would store a turned rotation as the rest, and the target would stay
    // crooked.
    if (target == nullptr || _isWobbling) {
        return;
    }
    _restRotation = target->LocalRotation();
    _isWobbling = true;
    _elapsed = 0.0f;
}

void BlockWobble::Update() {
    if (!_isWobbling) {
        return;
    }
    platform::Transform* target = _target.Get();
    _elapsed += platform::Time::DeltaTime();
    if (target == nullptr || _elapsed >= _duration) {
        Rest();
        return;
    }
    target->SetLocalRotation(platform::Quat::Euler(0.0f, AngleAt(_elapsed), 0.0f) * _restRotation);
}

void BlockWobble::OnDisable() {
    Rest();
}

void BlockWobble::Rest() {
    // Without a running shake the stored rotation may be out of date, so it is not written.
    if (_isWobbling) {
        if (platform::Transform* target = _target.Get()) {
            target->SetLocalRotation(_restRotation);
        }
    }
    _isWobbling = false;
}
