/*
 * Scales a camera's follow offset with the hole's target size, always from the offset found in
 * Awake, so the factor never compounds.
 */
#include "game/player/HoleFraming.h"

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/assets/RefCodec.h"

namespace Hole {

void HoleFraming::Describe(platform::Fields<HoleFraming>& f) {
    f.Field("_holeController", &HoleFraming::_holeController)
        .Field("_followOffset", &HoleFraming::_followOffset)
        .Field("_rateBase", &HoleFraming::_rateBase)
        .Field("_rateWithScale", &HoleFraming::_rateWithScale);
}

void HoleFraming::Awake() {
    if (platform::CameraFollowOffset* follow = _followOffset.Get()) {
        _designedOffset = follow->FollowOffset();
    }
}

void HoleFraming::LateUpdate() {
    platform::CameraFollowOffset* follow = _followOffset.Get();
    const HoleController* hole = _holeController.Get();
    if (follow != nullptr && hole != nullptr) {
        // With _rateBase 1, _rateWithScale 0.5 and scale 2 the factor is 2, and (0, 10, -6)
        // becomes (0, 20, -12).
        follow->SetFollowOffset(_designedOffset * FactorAt(hole->CurrentScale()));
    }
}

}  // namespace Hole
