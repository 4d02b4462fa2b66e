#include "game/phases/CollectingPhaseSettings.h"

#include "platform/assets/Fields.h"

namespace Game {

namespace {
// An hour: far longer than any level, short enough that the countdown always ends.
constexpr double kLongestPhase = 3600;
}  // namespace

void CollectingPhaseSettings::Describe(platform::Fields<CollectingPhaseSettings>& f) {
    f.Field("_phaseDuration", &CollectingPhaseSettings::_phaseDuration)
        .Range(0, kLongestPhase)
        .Field("_cameraOffsetRateBase", &CollectingPhaseSettings::_cameraOffsetRateBase)
        .Range(0, 100)
        .Field("_cameraOffsetRateWithScale", &CollectingPhaseSettings::_cameraOffsetRateWithScale)
        .Range(0, 100)
        .Field("_cameraOffsetChaserMultiplier",
               &CollectingPhaseSettings::_cameraOffsetChaserMultiplier)
        .Range(0, 1);
}

}  // namespace Game
