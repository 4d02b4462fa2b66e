#include "game/player/HoleSettings.h"

#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"

namespace Hole {

void HoleSettings::Describe(platform::Fields<HoleSettings>& f) {
    f.Field("_groundScale", &HoleSettings::_groundScale)
        .Field("_scaleCorrection", &HoleSettings::_scaleCorrection)
        .Field("_scaleBase", &HoleSettings::_scaleBase)
        .Field("_scaleStepBase", &HoleSettings::_scaleStepBase)
        .Field("_scaleStepPower", &HoleSettings::_scaleStepPower)
        .Field("_scaleAnimationCurve", &HoleSettings::_scaleAnimationCurve)
        .Field("_scaleAnimationDuration", &HoleSettings::_scaleAnimationDuration)
        .Field("_sweepScaleAnimationMaxScaleMultiplier",
               &HoleSettings::_sweepScaleAnimationMaxScaleMultiplier)
        .Field("_sweepScaleAnimationCurve", &HoleSettings::_sweepScaleAnimationCurve)
        .Field("_sweepScaleAnimationDuration", &HoleSettings::_sweepScaleAnimationDuration)
        .Field("_shootScaleAnimationMaxScaleMultiplierX",
               &HoleSettings::_shootScaleAnimationMaxScaleMultiplierX)
        .Field("_shootScaleAnimationCurveX", &HoleSettings::_shootScaleAnimationCurveX)
        .Field("_shootScaleAnimationDurationX", &HoleSettings::_shootScaleAnimationDurationX)
        .Field("_shootScaleAnimationMaxScaleMultiplierY",
               &HoleSettings::_shootScaleAnimationMaxScaleMultiplierY)
        .Field("_shootScaleAnimationCurveY", &HoleSettings::_shootScaleAnimationCurveY)
        .Field("_shootScaleAnimationDurationY", &HoleSettings::_shootScaleAnimationDurationY)
        .Field("_shootScaleAnimationMaxScaleMultiplierZ",
               &HoleSettings::_shootScaleAnimationMaxScaleMultiplierZ)
        .Field("_shootScaleAnimationCurveZ", &HoleSettings::_shootScaleAnimationCurveZ)
        .Field("_shootScaleAnimationDurationZ", &HoleSettings::_shootScaleAnimationDurationZ);
}

float HoleSettings::GetTargetScale(int level) const {
    const float steps = static_cast<float>(level - 1);
    return _scaleBase + _scaleStepBase * std::pow(steps, _scaleStepPower);
}

}  // namespace Hole
