#pragma once
#include "game/flow/LevelBase.h"
#include "game/player/FieldBounds.h"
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
    // The playfield's rectangle (world x and z) that keeps the hole on the field; none when
    // the level sets no field.
    Hole::FieldBounds FieldBounds() const { return {_fieldMin, _fieldMax}; }

    static void Describe(platform::Fields<Level>& f);

  private:
    void ApplyFieldBounds(Game::PlayerController& player);

    platform::Ref<Game::PhaseManager> _phaseManager;
    platform::Ref<Game::PlayerController> _playerController;
    platform::Ref<Game::EnemyController> _enemyController;
    platform::Ref<platform::GameObject> _obstaclesAnchorRoot;
    bool _isStartedLevel = false;
    platform::Vector2 _fieldMin{0.0f};
    platform::Vector2 _fieldMax{0.0f};
};
