/*
 * Holds the numbers and curves behind the hole's size and hands them out through const getters, so
 * code outside can read but not change them. Three animations are tuned here: one for scale, one
 * for sweeping and one for shooting, the last split by axis. Describe names the private members
 * for the field system, and their initial values stand where nothing else sets them.
 */
#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/math/AnimationCurve.h"

namespace Hole {

// Designer tuning of the hole: how big it is per level and how its size animations feel.
class HoleSettings {
  public:
    // _scaleBase + _scaleStepBase * (level - 1) ^ _scaleStepPower, in single precision.
    float GetTargetScale(int level) const;

    float GroundScale() const { return _groundScale; }
    float ScaleCorrection() const { return _scaleCorrection; }
    // The curves are returned by reference, so a caller that keeps one must not outlive this
    // object.
    const platform::AnimationCurve& ScaleAnimationCurve() const { return _scaleAnimationCurve; }
    float ScaleAnimationDuration() const { return _scaleAnimationDuration; }
    float SweepScaleAnimationMaxScaleMultiplier() const {
        return _sweepScaleAnimationMaxScaleMultiplier;
    }
    const platform::AnimationCurve& SweepScaleAnimationCurve() const {
        return _sweepScaleAnimationCurve;
    }
    float SweepScaleAnimationDuration() const { return _sweepScaleAnimationDuration; }
    float ShootScaleAnimationMaxScaleMultiplierX() const {
        return _shootScaleAnimationMaxScaleMultiplierX;
    }
    const platform::AnimationCurve& ShootScaleAnimationCurveX() const {
        return _shootScaleAnimationCurveX;
    }
    float ShootScaleAnimationDurationX() const { return _shootScaleAnimationDurationX; }
    float ShootScaleAnimationMaxScaleMultiplierY() const {
        return _shootScaleAnimationMaxScaleMultiplierY;
    }
    const platform::AnimationCurve& ShootScaleAnimationCurveY() const {
        return _shootScaleAnimationCurveY;
    }
    float ShootScaleAnimationDurationY() const { return _shootScaleAnimationDurationY; }
    float ShootScaleAnimationMaxScaleMultiplierZ() const {
        return _shootScaleAnimationMaxScaleMultiplierZ;
    }
    const platform::AnimationCurve& ShootScaleAnimationCurveZ() const {
        return _shootScaleAnimationCurveZ;
    }
    float ShootScaleAnimationDurationZ() const { return _shootScaleAnimationDurationZ; }

    // A static member, so that it can take pointers to the private fields below.
    static void Describe(platform::Fields<HoleSettings>& f);

  private:
    // Must stay above zero according to its range in Describe, whereas _scaleCorrection may be
    // zero.
    float _groundScale = 100.0f;
    float _scaleCorrection = 0.5f;
    // The next three feed GetTargetScale: the size at level 1, the growth per step and how steeply
    // steps add up. A power above 1 makes each level add more than the one before.
    float _scaleBase = 1.0f;
    float _scaleStepBase = 1.1f;
    float _scaleStepPower = 1.1f;
    platform::AnimationCurve _scaleAnimationCurve;
    float _scaleAnimationDuration = 0.4f;
    float _sweepScaleAnimationMaxScaleMultiplier = 1.1f;
    platform::AnimationCurve _sweepScaleAnimationCurve;
    float _sweepScaleAnimationDuration = 0.6f;
    // Each axis has its own multiplier, curve and duration, so the three may peak and end at
    // different times.
    float _shootScaleAnimationMaxScaleMultiplierX = 1.1f;
    platform::AnimationCurve _shootScaleAnimationCurveX;
    float _shootScaleAnimationDurationX = 0.6f;
    float _shootScaleAnimationMaxScaleMultiplierY = 1.1f;
    platform::AnimationCurve _shootScaleAnimationCurveY;
    float _shootScaleAnimationDurationY = 0.6f;
    float _shootScaleAnimationMaxScaleMultiplierZ = 1.1f;
    platform::AnimationCurve _shootScaleAnimationCurveZ;
    float _shootScaleAnimationDurationZ = 0.6f;
};

}  // namespace Hole
