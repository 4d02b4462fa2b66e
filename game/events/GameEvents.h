#pragma once
#include <cstdint>

#include "platform/assets/CallList.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"

namespace Game {

// The game's moments as call lists bound in designer data: the components that own a moment
// (the driver, the player) raise it here without knowing who listens, and the scene binds the
// services to it. The main scene carries one; the driver registers it in the service locator,
// where a level's components find it. The values each raise passes, for {"event": 0}:
//   _onLevelStarted, _onLevelCleared, _onLevelFailed: the level index (from 0);
//   _onBlockSwallowed: the swallowed block's number (negative for a danger block);
//   _onLevelUp: the player level reached (one raise for a swallow that passes several);
//   _onShotFired: the number the bullet carries;
//   _onEnemyHit: nothing;
//   _onEnemyKilled: nothing (the tick of the killing hit, two ticks before _onLevelCleared).
class GameEvents : public platform::Component {
  public:
    // The one the driver registered, or none (a level built without the main scene).
    static const GameEvents* Current();

    const platform::CallList<std::int32_t>& OnLevelStarted() const { return _onLevelStarted; }
    const platform::CallList<std::int32_t>& OnLevelCleared() const { return _onLevelCleared; }
    const platform::CallList<std::int32_t>& OnLevelFailed() const { return _onLevelFailed; }
    const platform::CallList<std::int32_t>& OnBlockSwallowed() const { return _onBlockSwallowed; }
    const platform::CallList<std::int32_t>& OnLevelUp() const { return _onLevelUp; }
    const platform::CallList<std::int32_t>& OnShotFired() const { return _onShotFired; }
    const platform::CallList<>& OnEnemyHit() const { return _onEnemyHit; }
    const platform::CallList<>& OnEnemyKilled() const { return _onEnemyKilled; }

    static void Describe(platform::Fields<GameEvents>& f);

  private:
    platform::CallList<std::int32_t> _onLevelStarted;
    platform::CallList<std::int32_t> _onLevelCleared;
    platform::CallList<std::int32_t> _onLevelFailed;
    platform::CallList<std::int32_t> _onBlockSwallowed;
    platform::CallList<std::int32_t> _onLevelUp;
    platform::CallList<std::int32_t> _onShotFired;
    platform::CallList<> _onEnemyHit;
    platform::CallList<> _onEnemyKilled;
};

}  // namespace Game
