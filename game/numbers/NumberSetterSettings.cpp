#include "game/numbers/NumberSetterSettings.h"

platform::Vector3 NumberSetterSettings::GetScaleWithNum(std::int32_t num) const {
    // Widened first so that the smallest 32-bit number does not overflow.
    const auto above = static_cast<std::int64_t>(num) - 1;
    return platform::Vector3(_baseScale + _scaleStepWithNum * static_cast<float>(above));
}
