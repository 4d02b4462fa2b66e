#pragma once
#include "platform/assets/FieldsFwd.h"

namespace Game {

// Designer tuning of the collecting phase: its length and how far the camera pulls back as the
// hole grows.
class CollectingPhaseSettings {
  public:
    float PhaseDuration() const { return _phaseDuration; }
    float CameraOffsetRateBase() const { return _cameraOffsetRateBase; }
    float CameraOffsetRateWithScale() const { return _cameraOffsetRateWithScale; }
    float CameraOffsetChaserMultiplier() const { return _cameraOffsetChaserMultiplier; }
    // What the camera's designed follow offset is multiplied by for a hole of this scale.
    float CameraOffsetFactorAt(float holeScale) const {
        return _cameraOffsetRateBase + _cameraOffsetRateWithScale * holeScale;
    }

    static void Describe(platform::Fields<CollectingPhaseSettings>& f);

  private:
    float _phaseDuration = 30.0f;
    float _cameraOffsetRateBase = 1.0f;
    float _cameraOffsetRateWithScale = 1.0f;
    float _cameraOffsetChaserMultiplier = 0.1f;
};

}  // namespace Game
