/*
 * Binds the input lock's duration to its field name, with a range of 0 to 60.
 */
#include "game/phases/AttackingPhaseSettings.h"

#include "platform/assets/Fields.h"

namespace Game {

void AttackingPhaseSettings::Describe(platform::Fields<AttackingPhaseSettings>& f) {
    f.Field("_lockInputDuration", &AttackingPhaseSettings::_lockInputDuration).Range(0, 60);
}

}  // namespace Game
