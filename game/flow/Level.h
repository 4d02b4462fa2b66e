#pragma once
#include "game/flow/LevelBase.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/GameObject.h"

namespace Game {
class EnemyController;
class PhaseManager;
class PlayerController;
}  // namespace Game

// The game's real level: wires the player, the enemy and the phases of its template together,
// forwards the driver's ticks to the phases while playing, and reports cleared or failed.
class Level : public LevelBase {
  public:
    // Resets the UI, sets the player up over the obstacle root and enters the first phase.
    void InitLevel(UIManager* uiManager) override;
    void StartLevel() override { _isStartedLevel = true; }
    // Switches phases when the current one has ended.
    void ManualUpdate(GameStateMachine& gameStateMachine,
                      Utilities::InputController& inputController) override;
    void ManualFixedUpdate(GameStateMachine& gameStateMachine,
                           Utilities::InputController& inputController) override;
    void ManualLateUpdate(GameStateMachine&, Utilities::InputController&) override {}

    bool IsCleared() const override;
    bool IsFailed() const override;
    bool IsNeededRestart() const override { return false; }

    bool IsStartedLevel() const { return _isStartedLevel; }
    Game::PhaseManager* PhaseManagerOf() const { return _phaseManager.Get(); }
    Game::PlayerController* PlayerControllerOf() const { return _playerController.Get(); }
    Game::EnemyController* EnemyControllerOf() const { return _enemyController.Get(); }
    platform::GameObject* ObstaclesRoot() const { return _obstaclesAnchorRoot.Get(); }

    static void Describe(platform::Fields<Level>& f);

  private:
    platform::Ref<Game::PhaseManager> _phaseManager;
    platform::Ref<Game::PlayerController> _playerController;
    platform::Ref<Game::EnemyController> _enemyController;
    platform::Ref<platform::GameObject> _obstaclesAnchorRoot;
    bool _isStartedLevel = false;
};
