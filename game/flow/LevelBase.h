/*
 * Defines the contract between the driver and a level. The driver calls InitLevel once a level is
 * built and StartLevel when play begins, forwards its ticks, and polls the outcome questions to
 * pick the next state.
 */
#pragma once
#include "game/flow/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "toolkit/core/StateMachine.h"
#include "toolkit/input/InputController.h"

class UIManager;

using GameStateMachine = Utilities::StateMachine<GameState>;

// Ticks reach a level whenever one exists, not only during play, so an implementation must check
// for itself whether it has started.
class ILevel {
  public:
    virtual ~ILevel() = default;
    virtual void StartLevel() = 0;
    virtual void ManualUpdate(GameStateMachine& gameStateMachine,
                              Utilities::InputController& inputController) = 0;
    virtual void ManualFixedUpdate(GameStateMachine& gameStateMachine,
                                   Utilities::InputController& inputController) = 0;
    virtual void ManualLateUpdate(GameStateMachine& gameStateMachine,
                                  Utilities::InputController& inputController) = 0;
};

// What the driver needs of a level.
class LevelBase : public platform::Component, public ILevel {
  public:
    virtual bool IsCleared() const = 0;
    virtual bool IsFailed() const = 0;
    virtual bool IsNeededRestart() const = 0;

    // Hands the level the scene's UI; the game's real level also resets it here.
    virtual void InitLevel(UIManager* uiManager);

  protected:
    // Set by InitLevel; until then it refers to nothing.
    platform::Ref<UIManager> _uiManager;
};
