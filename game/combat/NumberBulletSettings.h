/*
 * Holds the values that NumberBullet reads when it launches and while it steers; callers can only
 * read them.
 */
#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/math/Vector.h"

namespace Game {

// Flight tuning of number bullets: speed, the straight launch, the turn toward the target and
// the spread of aim points.
class NumberBulletSettings {
  public:
    float Speed() const { return _speed; }
    float BulletOffTrackDuration() const { return _bulletOffTrackDuration; }
    const platform::Vector3& InitialDirectionRandomRangeMin() const {
        return _initialDirectionRandomRangeMin;
    }
    const platform::Vector3& InitialDirectionRandomRangeMax() const {
        return _initialDirectionRandomRangeMax;
    }
    float BulletLookTargetDuration() const { return _bulletLookTargetDuration; }
    const platform::Vector3& BulletLandingPositionRandomMin() const {
        return _bulletLandingPositionRandomMin;
    }
    const platform::Vector3& BulletLandingPositionRandomMax() const {
        return _bulletLandingPositionRandomMax;
    }

    static void Describe(platform::Fields<NumberBulletSettings>& f);

  private:
    // The default lies outside the range Describe allows, so a usable speed has to come from the
    // settings data.
    float _speed = 0.0f;
    // Seconds since the shot. The turn time below counts from its end, so with both defaults the
    // bullet is fully on target after 0.6 s.
    float _bulletOffTrackDuration = 0.3f;
    // With both ends at zero there is no launch direction, and the bullet gets no speed until
    // homing starts.
    platform::Vector3 _initialDirectionRandomRangeMin{0.0f};
    platform::Vector3 _initialDirectionRandomRangeMax{0.0f};
    float _bulletLookTargetDuration = 0.3f;
    // With both ends at zero every bullet aims at the same point.
    platform::Vector3 _bulletLandingPositionRandomMin{0.0f};
    platform::Vector3 _bulletLandingPositionRandomMax{0.0f};
};

}  // namespace Game
