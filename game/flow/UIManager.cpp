#include "game/flow/UIManager.h"

void UIManager::Awake() {
    Initialize();
}

void UIManager::Initialize() {}

void UIManager::FixedUpdate() {
    // Rising edge of the click flag; the flag is cleared once seen.
    _retryFlagged = _isClickedRetryButton && !_retryPrevious;
    _retryPrevious = _isClickedRetryButton;
    if (_retryFlagged) {
        _isClickedRetryButton = false;
    }
}

bool UIManager::IsClickedRetryButton() const {
    return _retryFlagged;
}

platform::Sequence UIManager::CompletedLevel() {
    co_await platform::WaitForSeconds{_keepCompletedLevelDuration};
}

platform::Sequence UIManager::FailedLevel() {
    co_await platform::WaitForSeconds{_keepFailedLevelDuration};
}
