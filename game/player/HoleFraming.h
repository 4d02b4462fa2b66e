#pragma once
#include "game/player/HoleController.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/camera/CameraStages.h"
#include "platform/core/Component.h"

namespace Hole {

// Keeps a camera's follow offset in proportion to the hole's size: the designed offset times
// (_rateBase + _rateWithScale x the hole's target scale). The forward camera of the attacking
// phase carries one, so a grown hole leaves room for the enemy walking in.
class HoleFraming : public platform::Component {
  public:
    void Awake() override;
    void LateUpdate() override;

    // The factor the designed offset is multiplied by at a hole scale.
    float FactorAt(float holeScale) const { return _rateBase + _rateWithScale * holeScale; }

    static void Describe(platform::Fields<HoleFraming>& f);

  private:
    platform::Ref<HoleController> _holeController;
    platform::Ref<platform::CameraFollowOffset> _followOffset;
    float _rateBase = 1.0f;
    float _rateWithScale = 0.0f;
    platform::Vector3 _designedOffset{0.0f};
};

}  // namespace Hole
