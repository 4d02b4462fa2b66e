/*
 * Binds the keys of the hole's tuning to their members, with a range for each number, and turns a
 * level into a hole size. GetTargetScale reads three of the described values: base, step and
 * power. It keeps no state of its own, so a changed value shows in the next call.
 */
#include "game/player/HoleSettings.h"

#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"

namespace Hole {
namespace {
// Size animations of zero length would divide by it; ones of a minute are already absurd.
constexpr platform::FieldRange kAnimation = platform::FieldRange::Above(0, 60);
}  // namespace

// Each Range belongs to the Field just before it in the chain, so a new number must be added
// together with its own range. The curves have none. Above(0, x) shuts out zero itself, while
// Range(0, x) lets it in.
void HoleSettings::Describe(platform::Fields<HoleSettings>& f) {
    f.Field("_groundScale", &HoleSettings::_groundScale)
        .Range(platform::FieldRange::Above(0, 10000))
        .Field("_scaleCorrection", &HoleSettings::_scaleCorrection)
        .Range(0, 10)
        .Field("_scaleBase", &HoleSettings::_scaleBase)
        .Range(platform::FieldRange::Above(0, 100))
        .Field("_scaleStepBase", &HoleSettings::_scaleStepBase)
        .Range(0, 10)
        .Field("_scaleStepPower", &HoleSettings::_scaleStepPower)
        .Range(0, 4)
        .Field("_scaleAnimationCurve", &HoleSettings::_scaleAnimationCurve)
        .Field("_scaleAnimationDuration", &HoleSettings::_scaleAnimationDuration)
        .Range(kAnimation)
        .Field("_sweepScaleAnimationMaxScaleMultiplier",
               &HoleSettings::_sweepScaleAnimationMaxScaleMultiplier)
        .Range(0, 10)
        .Field("_sweepScaleAnimationCurve", &HoleSettings::_sweepScaleAnimationCurve)
        .Field("_sweepScaleAnimationDuration", &HoleSettings::_sweepScaleAnimationDuration)
        .Range(kAnimation)
        .Field("_shootScaleAnimationMaxScaleMultiplierX",
               &HoleSettings::_shootScaleAnimationMaxScaleMultiplierX)
        .Range(0, 10)
        .Field("_shootScaleAnimationCurveX", &HoleSettings::_shootScaleAnimationCurveX)
        .Field("_shootScaleAnimationDurationX", &HoleSettings::_shootScaleAnimationDurationX)
        .Range(kAnimation)
        .Field("_shootScaleAnimationMaxScaleMultiplierY",
               &HoleSettings::_shootScaleAnimationMaxScaleMultiplierY)
        .Range(0, 10)
        .Field("_shootScaleAnimationCurveY", &HoleSettings::_shootScaleAnimationCurveY)
        .Field("_shootScaleAnimationDurationY", &HoleSettings::_shootScaleAnimationDurationY)
        .Range(kAnimation)
        .Field("_shootScaleAnimationMaxScaleMultiplierZ",
               &HoleSettings::_shootScaleAnimationMaxScaleMultiplierZ)
        .Range(0, 10)
        .Field("_shootScaleAnimationCurveZ", &HoleSettings::_shootScaleAnimationCurveZ)
        .Field("_shootScaleAnimationDurationZ", &HoleSettings::_shootScaleAnimationDurationZ)
        .Range(kAnimation);
}

// Expects a level of 1 or more: below that the base of the power is negative, and std::pow gives
// NaN for a fractional exponent such as the default 1.1.
float HoleSettings::GetTargetScale(int level) const {
    const float steps = static_cast<float>(level - 1);
    // With the defaults level 1 gives 1 + 1.1 * 0 = 1, level 2 gives 1 + 1.1 * 1 = 2.1 and level 3
    // about 3.36. With a power of 0 even level 1 gets a full step, since pow(0, 0) is 1.
    return _scaleBase + _scaleStepBase * std::pow(steps, _scaleStepPower);
}

}  // namespace Hole
