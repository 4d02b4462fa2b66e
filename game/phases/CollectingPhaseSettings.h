#pragma once
#include "platform/assets/Fields.h"

namespace Game {

// Designer tuning of the collecting phase: its length and how far the camera pulls back as the
// hole grows.
class CollectingPhaseSettings {
  public:
    float PhaseDuration() const { return _phaseDuration; }
    float CameraOffsetRateBase() const { return _cameraOffsetRateBase; }
    float CameraOffsetRateWithScale() const { return _cameraOffsetRateWithScale; }
    float CameraOffsetChaserMultiplier() const { return _cameraOffsetChaserMultiplier; }

    static void Describe(platform::Fields<CollectingPhaseSettings>& f) {
        f.Field("_phaseDuration", &CollectingPhaseSettings::_phaseDuration)
            .Field("_cameraOffsetRateBase", &CollectingPhaseSettings::_cameraOffsetRateBase)
            .Field("_cameraOffsetRateWithScale",
                   &CollectingPhaseSettings::_cameraOffsetRateWithScale)
            .Field("_cameraOffsetChaserMultiplier",
                   &CollectingPhaseSettings::_cameraOffsetChaserMultiplier);
    }

  private:
    float _phaseDuration = 30.0f;
    float _cameraOffsetRateBase = 1.0f;
    float _cameraOffsetRateWithScale = 1.0f;
    float _cameraOffsetChaserMultiplier = 0.1f;
};

}  // namespace Game
