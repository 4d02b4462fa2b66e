#include "game/combat/EnemySettings.h"

#include "platform/assets/Fields.h"

namespace Game {

void EnemySettings::Describe(platform::Fields<EnemySettings>& f) {
    // Per tick: at zero or below the enemy never arrives and the phase never ends.
    f.Field("_defaultMoveSpeed", &EnemySettings::_defaultMoveSpeed)
        .Range(platform::FieldRange::Above(0, 10));
}

}  // namespace Game
