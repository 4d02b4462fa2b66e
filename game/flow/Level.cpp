/*
 * Connects a level's player, enemy and obstacles to its phase manager and drives the phases while
 * the game is in the Playing state. InitLevel hands the objects over and must come before the
 * updates; ManualUpdate then switches phases and ManualFixedUpdate passes input to them. IsCleared
 * and IsFailed only report what the phase manager and the player say, leaving the state machine to
 * others.
 */
#include "game/flow/Level.h"

#include "game/combat/EnemyController.h"
#include "game/flow/UIManager.h"
#include "game/phases/PhaseManager.h"
#include "game/player/HoleController.h"
#include "game/player/PlayerController.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

using platform::Log;

void Level::Describe(platform::Fields<Level>& f) {
    f.Field("_phaseManager", &Level::_phaseManager)
        .Field("_playerController", &Level::_playerController)
        .Field("_enemyController", &Level::_enemyController)
        .Field("_obstaclesAnchorRoot", &Level::_obstaclesAnchorRoot)
        .Field("_isStartedLevel", &Level::_isStartedLevel)
        .Field("_fieldMin", &Level::_fieldMin)
        .Field("_fieldMax", &Level::_fieldMax);
}

// The player is initialized before the phase manager that receives it. A missing player or phase
// manager is logged and the rest still runs, so the phase manager can be handed a null player.
void Level::InitLevel(UIManager* uiManager) {
    LevelBase::InitLevel(uiManager);
    if (uiManager != nullptr) {
        uiManager->Initialize();
    }
    platform::GameObject* obstacles = _obstaclesAnchorRoot.Get();
    if (Game::PlayerController* player = _playerController.Get()) {
        player->Initialize(obstacles != nullptr ? &obstacles->GetTransform() : nullptr);
        ApplyFieldBounds(*player);
    } else {
        Log::Error("[Level.InitLevel] " + Name() + " has no player controller");
    }
    if (Game::PhaseManager* phases = _phaseManager.Get()) {
        phases->Initialize(_playerController.Get(), _enemyController.Get(), uiManager, obstacles);
    } else {
        Log::Error("[Level.InitLevel] " + Name() + " has no phase manager");
    }
}

void Level::ApplyFieldBounds(Game::PlayerController& player) {
    const Hole::FieldBounds bounds = FieldBounds();
    // Both corners at zero mean that no field was set, which is allowed and logs nothing. One zero
    // corner alone still counts as set: (0, 0) to (10, 10) is an ordinary field.
    const bool unset = _fieldMin == platform::Vector2(0.0f) && _fieldMax == platform::Vector2(0.0f);
    if (!unset && !bounds.HasArea()) {
        Log::Error(platform::Format(
            "[Level.InitLevel] {0}: _fieldMax ({1}, {2}) must exceed _fieldMin ({3}, {4}); the "
            "hole moves unbounded",
            Name(), _fieldMax.x, _fieldMax.y, _fieldMin.x, _fieldMin.y));
    }
    // The bounds are passed on in every case, also after the error above.
    if (Hole::HoleController* hole = player.HoleControllerOf()) {
        hole->SetMoveBounds(bounds);
    }
}

void Level::ManualUpdate(GameStateMachine& gameStateMachine,
                         Utilities::InputController& /*inputController*/) {
    Game::PhaseManager* phases = _phaseManager.Get();
    if (phases == nullptr || !gameStateMachine.EqualsCurrentState(GameState::Playing)) {
        return;
    }
    // BeforeNext runs after the last phase as well, while Next is called only if a phase remains.
    // At most one switch happens per call.
    if (phases->ManualUpdate().NeedsSwitchCurrentPhase) {
        phases->BeforeNext();
        if (!phases->IsAllEnd()) {
            phases->Next();
        }
    }
}

// Outside Playing the phases get no fixed steps and no input from here.
void Level::ManualFixedUpdate(GameStateMachine& gameStateMachine,
                              Utilities::InputController& inputController) {
    Game::PhaseManager* phases = _phaseManager.Get();
    if (phases != nullptr && gameStateMachine.EqualsCurrentState(GameState::Playing)) {
        phases->ManualFixedUpdate(inputController);
    }
}

// Without a phase manager a level never counts as cleared.
bool Level::IsCleared() const {
    const Game::PhaseManager* phases = _phaseManager.Get();
    return phases != nullptr && phases->IsAllEnd();
}

// Without a player the level never counts as failed. This does not look at IsCleared, so a caller
// that tests both decides which one wins.
bool Level::IsFailed() const {
    const Game::PlayerController* player = _playerController.Get();
    return player != nullptr && player->IsFailed();
}
