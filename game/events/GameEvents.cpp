/*
 * Ties each call list to the field name that designer data binds it by, and finds the shared
 * instance through the service locator.
 */
#include "game/events/GameEvents.h"

#include "platform/assets/CallListCodec.h"
#include "platform/assets/Fields.h"
#include "toolkit/core/ServiceLocator.h"

namespace Game {

void GameEvents::Describe(platform::Fields<GameEvents>& f) {
    f.Field("_onLevelStarted", &GameEvents::_onLevelStarted)
        .Field("_onLevelCleared", &GameEvents::_onLevelCleared)
        .Field("_onLevelFailed", &GameEvents::_onLevelFailed)
        .Field("_onBlockSwallowed", &GameEvents::_onBlockSwallowed)
        .Field("_onLevelUp", &GameEvents::_onLevelUp)
        .Field("_onShotFired", &GameEvents::_onShotFired)
        .Field("_onEnemyHit", &GameEvents::_onEnemyHit)
        .Field("_onEnemyKilled", &GameEvents::_onEnemyKilled);
}

// Asks the locator on every call and keeps no copy, so the answer follows what is registered at
// that moment; callers must allow for null.
const GameEvents* GameEvents::Current() {
    return Utilities::ServiceLocator::Resolve<GameEvents>();
}

}  // namespace Game
