#include "game/player/HoleSettings.h"

#include <cmath>

namespace Hole {

float HoleSettings::GetTargetScale(int level) const {
    const float steps = static_cast<float>(level - 1);
    return _scaleBase + _scaleStepBase * std::pow(steps, _scaleStepPower);
}

}  // namespace Hole
