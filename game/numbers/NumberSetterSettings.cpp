/*
 * Binds the tuning fields to their names and ranges, and computes a block's uniform scale from its
 * number.
 */
#include "game/numbers/NumberSetterSettings.h"

#include "platform/assets/Fields.h"

void NumberSetterSettings::Describe(platform::Fields<NumberSetterSettings>& f) {
    f.Field("_angleOffsetValue", &NumberSetterSettings::_angleOffsetValue)
        .Field("_autoScaleWithNumEnabled", &NumberSetterSettings::_autoScaleWithNumEnabled)
        .Field("_baseScale", &NumberSetterSettings::_baseScale)
        .Range(0, 100)
        .Field("_scaleStepWithNum", &NumberSetterSettings::_scaleStepWithNum)
        .Range(0, 1);
}

platform::Vector3 NumberSetterSettings::GetScaleWithNum(std::int32_t num) const {
    // Widened first so that the smallest 32-bit number does not overflow.
    const auto above = static_cast<std::int64_t>(num) - 1;
    // With the defaults 1 and 0.001, 101 gives 1 + 0.001 * 100 = 1.1; with a positive step,
    // numbers below 1 fall under the base scale.
    return platform::Vector3(_baseScale + _scaleStepWithNum * static_cast<float>(above));
}
