#include "game/flow/Main.h"

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Log.h"

using platform::Log;

void Main::Describe(platform::Fields<Main>& f) {
    f.Field("_levelManager", &Main::_levelManager)
        .Field("_uiManager", &Main::_uiManager)
        .Field("_serviceLocator", &Main::_serviceLocator)
        .Field("_gameEvents", &Main::_gameEvents);
}

void Main::DescribeMethods(platform::Methods<Main>& m) {
    m.Method("OnClickRetryLevelButton", &Main::OnClickRetryLevelButton)
        .Method("OnClickNextLevelButton", &Main::OnClickNextLevelButton);
}

void Main::Start() {
    _gameStateMachine = std::make_unique<GameStateMachine>(GameState::None);
    _saveData = SaveData<SaveDataModel>::Load();
    if (_levelManager) {
        _levelManager->SetLevelIndex(_saveData->SaveDataModel().LevelIndex);
    }

    Utilities::ServiceLocator::Clear();
    Utilities::ServiceLocator::Register<Utilities::InputController>(&_inputController);
    Utilities::ServiceLocator::Register<GameStateMachine>(_gameStateMachine.get());
    Utilities::ServiceLocator::Register<SaveData<SaveDataModel>>(_saveData.get());
    if (_gameEvents) {
        Utilities::ServiceLocator::Register<Game::GameEvents>(_gameEvents.Get());
    }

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
        RaiseLevelMoment(&Game::GameEvents::OnLevelStarted);
    });
    _gameStateMachine->GetState(GameState::Completed)->OnEnter.Add([this] {
        Log::Info("[Main] change state - on enter: completed state");
        RaiseLevelMoment(&Game::GameEvents::OnLevelCleared);
        _resultSequence = StartSequence(CompletedLevelSequence());
    });
    _gameStateMachine->GetState(GameState::Failed)->OnEnter.Add([this] {
        Log::Info("[Main] change state - on enter: failed state");
        RaiseLevelMoment(&Game::GameEvents::OnLevelFailed);
        _resultSequence = StartSequence(FailedLevelSequence());
    });
    ChangeState(GameState::Loading);
}

void Main::RaiseLevelMoment(const platform::CallList<std::int32_t>& (Game::GameEvents::*moment)()
                                const) const {
    if (const Game::GameEvents* events = _gameEvents.Get()) {
        (events->*moment)().Raise(_levelManager ? _levelManager->CurrentLevelIndex() : 0);
    }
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
    if (_gameStateMachine->EqualsCurrentState(newState)) {
        return;
    }
    _gameStateMachine->ChangeState(newState, false);
}

void Main::LoadLevel() {
    if (!_levelManager || !_levelManager->LoadLevel()) {
        return;
    }
    InitLevel();
    ChangeState(GameState::Playing);
}

void Main::InitLevel() {
    if (_uiManager && _levelManager) {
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
    // A result still showing would move on (or rebuild) by itself once its wait ends, on top of
    // this: the level index would advance twice and the next level be rebuilt in mid-play.
    StopResultSequence();
    if (_levelManager) {
        _levelManager->NextLevel();
        SaveLevelIndex();
    }
    ChangeState(GameState::Loading);
}

void Main::StopResultSequence() {
    _resultSequence.Stop();
    _resultUiSequence.Stop();
}

platform::Sequence Main::CompletedLevelSequence() {
    if (_uiManager) {
        _resultUiSequence = _uiManager->StartSequence(_uiManager->CompletedLevel());
        co_await _resultUiSequence;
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
        _resultUiSequence = _uiManager->StartSequence(_uiManager->FailedLevel());
        co_await _resultUiSequence;
    }
    ChangeState(GameState::Loading);
}
