#include "game/phases/CollectingPhaseSettings.h"

#include "platform/assets/Fields.h"

namespace Game {

void CollectingPhaseSettings::Describe(platform::Fields<CollectingPhaseSettings>& f) {
    f.Field("_phaseDuration", &CollectingPhaseSettings::_phaseDuration)
        .Field("_cameraOffsetRateBase", &CollectingPhaseSettings::_cameraOffsetRateBase)
        .Field("_cameraOffsetRateWithScale", &CollectingPhaseSettings::_cameraOffsetRateWithScale)
        .Field("_cameraOffsetChaserMultiplier",
               &CollectingPhaseSettings::_cameraOffsetChaserMultiplier);
}

}  // namespace Game
