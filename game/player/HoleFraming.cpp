#include "game/player/HoleFraming.h"

namespace Hole {

void HoleFraming::Awake() {
    if (platform::CameraFollowOffset* follow = _followOffset.Get()) {
        _designedOffset = follow->FollowOffset();
    }
}

void HoleFraming::LateUpdate() {
    platform::CameraFollowOffset* follow = _followOffset.Get();
    const HoleController* hole = _holeController.Get();
    if (follow != nullptr && hole != nullptr) {
        follow->SetFollowOffset(_designedOffset * FactorAt(hole->CurrentScale()));
    }
}

}  // namespace Hole
