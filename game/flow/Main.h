#pragma once
#include <memory>

#include "game/events/GameEvents.h"
#include "game/flow/GameState.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveData.h"
#include "game/flow/SaveDataModel.h"
#include "game/flow/UIManager.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"
#include "toolkit/core/ServiceLocator.h"
#include "toolkit/core/StateMachine.h"
#include "toolkit/input/InputController.h"

// The one driver of the game: loads a level, plays it, shows its result and moves on.
class Main : public platform::Component {
  public:
    using GameState = ::GameState;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

    void OnClickRetryLevelButton();
    void OnClickNextLevelButton();

    Utilities::ServiceLocator* ServiceLocator() const { return _serviceLocator.Get(); }
    GameStateMachine* GameStateMachineOf() const { return _gameStateMachine.get(); }
    Utilities::InputController& InputControllerOf() { return _inputController; }
    SaveData<SaveDataModel>* SaveDataOf() const { return _saveData.get(); }

    static void Describe(platform::Fields<Main>& f);
    // The two button operations, for calls bound in the scene.
    static void DescribeMethods(platform::Methods<Main>& m);

  private:
    void ChangeState(GameState newState);
    void LoadLevel();
    void InitLevel();
    void StartLevel();
    // Keeps the reached level across launches.
    void SaveLevelIndex();
    LevelBase* CurrentLevel() const;
    // Raises a level moment of the scene's events with the current level index.
    void RaiseLevelMoment(const platform::CallList<std::int32_t>& (Game::GameEvents::*moment)()
                              const) const;
    platform::Sequence CompletedLevelSequence();
    platform::Sequence FailedLevelSequence();
    // Ends a result sequence still running, its picture's wait included.
    void StopResultSequence();

    platform::Ref<LevelManager> _levelManager;
    platform::Ref<UIManager> _uiManager;
    platform::Ref<Utilities::ServiceLocator> _serviceLocator;
    // Where the level's moments are raised for whoever the scene binds; may be empty.
    platform::Ref<Game::GameEvents> _gameEvents;
    std::unique_ptr<GameStateMachine> _gameStateMachine;
    Utilities::InputController _inputController;
    std::unique_ptr<SaveData<SaveDataModel>> _saveData;
    // The running result sequence and the UI's picture sequence it waits on.
    platform::SequenceHandle _resultSequence;
    platform::SequenceHandle _resultUiSequence;
};
