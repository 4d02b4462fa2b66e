#include "game/combat/EnemySettings.h"

#include "platform/assets/Fields.h"

namespace Game {

void EnemySettings::Describe(platform::Fields<EnemySettings>& f) {
    f.Field("_defaultMoveSpeed", &EnemySettings::_defaultMoveSpeed);
}

}  // namespace Game
