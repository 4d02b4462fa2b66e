#include "game/flow/UIManager.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void UIManager::Describe(platform::Fields<UIManager>& f) {
    f.Field("_completedLevelAnimation", &UIManager::_completedLevelAnimation)
        .Field("_failedLevelAnimation", &UIManager::_failedLevelAnimation)
        .Field("_countdownRootObj", &UIManager::_countdownRootObj)
        .Field("_countdownText", &UIManager::_countdownText)
        .Field("_holdToShootRootObj", &UIManager::_holdToShootRootObj)
        .Field("_keepCompletedLevelDuration", &UIManager::_keepCompletedLevelDuration)
        .Field("_keepFailedLevelDuration", &UIManager::_keepFailedLevelDuration)
        .Field("_completedBadgeDelay", &UIManager::_completedBadgeDelay)
        .Field("_retryButton", &UIManager::_retryButton)
        .Field("_dragHintRootObj", &UIManager::_dragHintRootObj)
        .Field("_levelText", &UIManager::_levelText)
        .Field("_scoreText", &UIManager::_scoreText)
        .Field("_completedScoreText", &UIManager::_completedScoreText)
        .Field("_failedScoreText", &UIManager::_failedScoreText);
}

void UIManager::DescribeMethods(platform::Methods<UIManager>& m) {
    m.Method("OnClickRetryButton", &UIManager::OnClickRetryButton);
}

void UIManager::Awake() {
    Initialize();
    _retryFlagWatcher = Utilities::FlagWatcher(false, true);
    // Without a button the manager still works; it just never asks for a retry.
    if (_retryButton) {
        _retryButton->OnClick().Add(this, &UIManager::OnClickRetryButton);
    }
}

void UIManager::OnDestroy() {
    if (_retryButton) {
        _retryButton->OnClick().RemoveOwner(this);
    }
}

void UIManager::Initialize() {
    // A missing picture is the scene's fault; the other one still resets.
    for (const auto* animation : {&_completedLevelAnimation, &_failedLevelAnimation}) {
        if (*animation) {
            (*animation)->Init();
        }
    }
    SetRetryButtonShown(true);
}

void UIManager::SetLevelNumber(int number) {
    if (platform::Text* text = _levelText.Get()) {
        text->SetText("LEVEL " + std::to_string(number));
    }
}

void UIManager::SetRetryButtonShown(bool shown) {
    if (platform::Button* button = _retryButton.Get()) {
        button->GetGameObject().SetActive(shown);
    }
}

// The result picture carries the score the level ended with, as the HUD last showed it.
void UIManager::ShowScoreOnResult(const platform::Ref<platform::Text>& resultText) {
    platform::Text* text = resultText.Get();
    const platform::Text* hud = _scoreText.Get();
    if (text != nullptr && hud != nullptr) {
        text->SetText("SCORE " + hud->GetText());
    }
}

void UIManager::FixedUpdate() {
    _retryFlagWatcher.Watch(_isClickedRetryButton);
    // Cleared whenever seen, not only on the edge: a press in the step right after a request
    // would otherwise leave the flag up for good and no later press would ever retry.
    _isClickedRetryButton = false;
}

bool UIManager::IsClickedRetryButton() const {
    return _retryFlagWatcher.IsFlagged();
}

platform::Sequence UIManager::CompletedLevel() {
    HideHintsUnderResult();
    ShowScoreOnResult(_completedScoreText);
    // The badge waits a moment so the enemy is seen breaking; the result still lasts as long.
    const float badgeDelay = std::clamp(_completedBadgeDelay, 0.0f, _keepCompletedLevelDuration);
    const float start = platform::Time::GetTime();
    if (badgeDelay > 0.0f) {
        co_await platform::WaitForSeconds{badgeDelay};
    }
    if (_completedLevelAnimation) {
        _completedLevelAnimation->BeginAnimation();
    } else {
        platform::Log::Error("[UIManager.CompletedLevel] no cleared picture is set");
    }
    // Measured from the start, so the frame the badge waited for is not counted twice.
    co_await platform::WaitForSeconds{_keepCompletedLevelDuration -
                                      (platform::Time::GetTime() - start)};
}

platform::Sequence UIManager::FailedLevel() {
    HideHintsUnderResult();
    ShowScoreOnResult(_failedScoreText);
    if (_failedLevelAnimation) {
        _failedLevelAnimation->BeginAnimation();
    } else {
        platform::Log::Error("[UIManager.FailedLevel] no failed picture is set");
    }
    co_await platform::WaitForSeconds{_keepFailedLevelDuration};
}

// A player who never pressed still has the hint up when the enemy arrives; it would sit over the
// result picture.
void UIManager::HideHintsUnderResult() {
    if (_holdToShootRootObj) {
        _holdToShootRootObj->SetActive(false);
    }
    HideDragHint();
    // A retry is not honoured while a result shows, so the button goes until the next level.
    SetRetryButtonShown(false);
}

void UIManager::ShowDragHint() {
    if (_dragHintRootObj) {
        _dragHintRootObj->SetActive(true);
    }
}

void UIManager::HideDragHint() {
    if (_dragHintRootObj) {
        _dragHintRootObj->SetActive(false);
    }
}

void UIManager::SetCountdownText(const std::string& text) {
    if (!_countdownText) {
        platform::Log::Error("[UIManager.SetCountdownText] no countdown label is set");
        return;
    }
    _countdownText->SetText(text);
}

void UIManager::ShowCountdown() {
    SetRootActive(_countdownRootObj, "ShowCountdown", true);
}

void UIManager::HideCountdown() {
    SetRootActive(_countdownRootObj, "HideCountdown", false);
}

void UIManager::ShowHoldToShootText() {
    SetRootActive(_holdToShootRootObj, "ShowHoldToShootText", true);
}

void UIManager::HideHoldToShootText() {
    SetRootActive(_holdToShootRootObj, "HideHoldToShootText", false);
}

void UIManager::SetRootActive(const platform::Ref<platform::GameObject>& root,
                              const char* operation, bool active) {
    if (!root) {
        platform::Log::Error(std::string("[UIManager.") + operation + "] no UI group is set");
        return;
    }
    root->SetActive(active);
}
