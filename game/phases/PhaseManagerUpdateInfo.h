#pragma once

namespace Game {

// What one frame tick of the phase manager asks of the level.
struct PhaseManagerUpdateInfo {
    explicit PhaseManagerUpdateInfo(bool needsSwitchCurrentPhase)
        : NeedsSwitchCurrentPhase(needsSwitchCurrentPhase) {}

    bool NeedsSwitchCurrentPhase;
};

}  // namespace Game
