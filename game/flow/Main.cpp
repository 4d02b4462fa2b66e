/*
 * Runs the game as a loop of states. Start restores the saved level index, registers the shared
 * services, hooks a handler to each state the loop uses and asks for Loading. Loading builds and
 * initialises a level, then asks for Playing, which starts it. FixedUpdate polls the level's
 * outcome and asks for Completed, Failed or Loading again. Both result sequences end by asking for
 * Loading, so the loop has no final state.
 */
#include "game/flow/Main.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Log.h"

using platform::Log;

void Main::Describe(platform::Fields<Main>& f) {
    f.Field("_levelManager", &Main::_levelManager)
        .Field("_uiManager", &Main::_uiManager)
        .Field("_serviceLocator", &Main::_serviceLocator);
}

void Main::Start() {
    _gameStateMachine = std::make_unique<GameStateMachine>(GameState::None);
    _saveData = SaveData<SaveDataModel>::Load();
    // The stored index may lie outside the level list; LevelManager::LoadLevel wraps it before
    // use.
    if (_levelManager) {
        _levelManager->SetLevelIndex(_saveData->SaveDataModel().LevelIndex);
    }

    // The locator is given raw pointers while this object keeps ownership, so earlier entries are
    // dropped before the new ones go in.
    Utilities::ServiceLocator::Clear();
    Utilities::ServiceLocator::Register<Utilities::InputController>(&_inputController);
    Utilities::ServiceLocator::Register<GameStateMachine>(_gameStateMachine.get());
    Utilities::ServiceLocator::Register<SaveData<SaveDataModel>>(_saveData.get());

    _gameStateMachine->OnBeforeChangeState.Add(
        [](GameState current, GameState next) {
            Log::Info("[Main] on before change state - current state: " +
                      Utilities::EnumName(current) + ", next state: " + Utilities::EnumName(next));
        },
        this);
    _gameStateMachine->GetState(GameState::Loading)->OnEnter.Add([this] {
        Log::Info("[Main] change state - on enter: loading state");
        LoadLevel();
    });
    _gameStateMachine->GetState(GameState::Playing)->OnEnter.Add([this] {
        Log::Info("[Main] change state - on enter: playing state");
        StartLevel();
    });
    _gameStateMachine->GetState(GameState::Completed)->OnEnter.Add([this] {
        Log::Info("[Main] change state - on enter: completed state");
        StartSequence(CompletedLevelSequence());
    });
    _gameStateMachine->GetState(GameState::Failed)->OnEnter.Add([this] {
        Log::Info("[Main] change state - on enter: failed state");
        StartSequence(FailedLevelSequence());
    });
    // Must come last: entering Loading builds a level, which needs the handlers and services above
    // in place.
    ChangeState(GameState::Loading);
}

LevelBase* Main::CurrentLevel() const {
    return _levelManager ? _levelManager->CurrentLevel() : nullptr;
}

void Main::FixedUpdate() {
    _inputController.ManualFixedUpdate();
    _gameStateMachine->Step();
    _gameStateMachine->FixedUpdate();
    if (LevelBase* level = CurrentLevel()) {
        level->ManualFixedUpdate(*_gameStateMachine, _inputController);
        // The level may have been replaced or removed by its own tick.
        level = CurrentLevel();
        // Outcomes count only during play, so a level that stays cleared while its result shows
        // does not ask for Completed again. When a level is both cleared and failed, cleared wins.
        if (level != nullptr && _gameStateMachine->EqualsCurrentState(GameState::Playing)) {
            if (level->IsCleared()) {
                ChangeState(GameState::Completed);
            } else if (level->IsFailed()) {
                ChangeState(GameState::Failed);
            } else if (level->IsNeededRestart()) {
                ChangeState(GameState::Loading);
            }
        }
    }
    // The state is tested again because the outcome above may have changed it; a finished level
    // then takes precedence over a retry press.
    if (_gameStateMachine->EqualsCurrentState(GameState::Playing) && _uiManager &&
        _uiManager->IsClickedRetryButton()) {
        OnClickRetryLevelButton();
    }
}

void Main::Update() {
    if (!_gameStateMachine) {
        return;
    }
    _gameStateMachine->Update();
    if (LevelBase* level = CurrentLevel()) {
        level->ManualUpdate(*_gameStateMachine, _inputController);
    }
}

void Main::LateUpdate() {
    if (!_gameStateMachine) {
        return;
    }
    if (LevelBase* level = CurrentLevel()) {
        level->ManualLateUpdate(*_gameStateMachine, _inputController);
    }
}

void Main::ChangeState(GameState newState) {
    // Asking for the current state does nothing, so its enter handler is not run a second time.
    if (_gameStateMachine->EqualsCurrentState(newState)) {
        return;
    }
    _gameStateMachine->ChangeState(newState, false);
}

void Main::LoadLevel() {
    // On failure Playing is never requested, so no level is initialised or started.
    if (!_levelManager || !_levelManager->LoadLevel()) {
        return;
    }
    // Initialisation comes before the request for Playing, whose enter handler calls StartLevel on
    // the same level.
    InitLevel();
    ChangeState(GameState::Playing);
}

void Main::InitLevel() {
    if (_uiManager && _levelManager) {
        // The index counts from zero and the label from one: index 0 shows as level 1. It is read
        // after loading, when an out-of-range index has already been wrapped.
        _uiManager->SetLevelNumber(_levelManager->CurrentLevelIndex() + 1);
    }
    if (LevelBase* level = CurrentLevel()) {
        level->InitLevel(_uiManager.Get());
    }
}

void Main::StartLevel() {
    if (LevelBase* level = CurrentLevel()) {
        level->StartLevel();
    }
}

void Main::SaveLevelIndex() {
    if (!_levelManager || !_saveData) {
        return;
    }
    // The record in memory is updated first, so a failed write costs only the stored copy and play
    // continues.
    _saveData->SaveDataModel().LevelIndex = _levelManager->CurrentLevelIndex();
    if (!_saveData->Save()) {
        Log::Error("[Main.SaveLevelIndex] the reached level could not be saved");
    }
}

void Main::OnClickRetryLevelButton() {
    Log::Info("[Main.OnClickRetryLevelButton]");
    ChangeState(GameState::Loading);
}

void Main::OnClickNextLevelButton() {
    Log::Info("[Main.OnClickNextLevelButton] ");
    if (_levelManager) {
        // The index moves before it is saved, so the next launch starts at the new level, not the
        // finished one.
        _levelManager->NextLevel();
        SaveLevelIndex();
    }
    ChangeState(GameState::Loading);
}

platform::Sequence Main::CompletedLevelSequence() {
    if (_uiManager) {
        // Waits for the result picture's full display time. The index is advanced and saved only
        // afterwards, so closing the game during the picture leaves the finished level as the
        // stored one.
        co_await _uiManager->StartSequence(_uiManager->CompletedLevel());
    }
    if (_levelManager) {
        _levelManager->NextLevel();
        SaveLevelIndex();
    }
    ChangeState(GameState::Loading);
}

platform::Sequence Main::FailedLevelSequence() {
    Log::Info("[Main.FailedLevelSequence]");
    if (_uiManager) {
        co_await _uiManager->StartSequence(_uiManager->FailedLevel());
    }
    // The index is untouched, so the same level is built afresh.
    ChangeState(GameState::Loading);
}
