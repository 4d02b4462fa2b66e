#include "game/flow/UIManager.h"

void UIManager::Awake() {
    Initialize();
}

void UIManager::Initialize() {}

void UIManager::FixedUpdate() {
    _retryFlagWatcher.Watch(_isClickedRetryButton);
    if (_retryFlagWatcher.IsFlagged()) {
        _isClickedRetryButton = false;
    }
}

bool UIManager::IsClickedRetryButton() const {
    return _retryFlagWatcher.IsFlagged();
}

platform::Sequence UIManager::CompletedLevel() {
    co_await platform::WaitForSeconds{_keepCompletedLevelDuration};
}

platform::Sequence UIManager::FailedLevel() {
    co_await platform::WaitForSeconds{_keepFailedLevelDuration};
}
