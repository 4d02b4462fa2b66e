#pragma once
#include "platform/assets/FieldsFwd.h"

namespace Game {

// Designer tuning of the attacking phase.
class AttackingPhaseSettings {
  public:
    float LockInputDuration() const { return _lockInputDuration; }

    static void Describe(platform::Fields<AttackingPhaseSettings>& f);

  private:
    float _lockInputDuration = 1.2f;
};

}  // namespace Game
