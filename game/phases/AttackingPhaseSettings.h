#pragma once
#include "platform/assets/Fields.h"

namespace Game {

// Designer tuning of the attacking phase.
class AttackingPhaseSettings {
  public:
    float LockInputDuration() const { return _lockInputDuration; }

    static void Describe(platform::Fields<AttackingPhaseSettings>& f) {
        f.Field("_lockInputDuration", &AttackingPhaseSettings::_lockInputDuration);
    }

  private:
    float _lockInputDuration = 1.2f;
};

}  // namespace Game
