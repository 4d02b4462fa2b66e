#pragma once
#include <string>

#include "game/phases/PhaseUI.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "toolkit/core/FlagWatcher.h"
#include "toolkit/effects/LevelResultUIAnimation.h"

// The level's screen UI: the collecting phase's countdown and drag hint, the attacking phase's
// hold-to-shoot hint, the cleared and failed result pictures with their display times, and
// the retry button, whose press becomes a retry request for one fixed step.
class UIManager : public Game::PhaseUI {
  public:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Hides both result pictures and resets their animations, and shows the retry button that a
    // result hid; each new level calls it.
    void Initialize();
    // "LEVEL n" on the level label, when the layout has one.
    void SetLevelNumber(int number);
    // True for the one watch that saw a press of the retry button.
    bool IsClickedRetryButton() const;
    // The retry button's click; also callable directly.
    void OnClickRetryButton() { _isClickedRetryButton = true; }

    // Shows the result picture, then waits its display time; the picture stays up until the
    // next Initialize.
    platform::Sequence CompletedLevel();
    platform::Sequence FailedLevel();

    void SetCountdownText(const std::string& text) override;
    void ShowCountdown() override;
    void HideCountdown() override;
    void ShowHoldToShootText() override;
    void HideHoldToShootText() override;
    // The first-steps hint of the collecting phase, gone at the first drag. A layout without one
    // is fine: these then do nothing.
    void ShowDragHint() override;
    void HideDragHint() override;

    float KeepCompletedLevelDuration() const { return _keepCompletedLevelDuration; }
    float KeepFailedLevelDuration() const { return _keepFailedLevelDuration; }
    float CompletedBadgeDelay() const { return _completedBadgeDelay; }
    Utilities::LevelResultUIAnimation* CompletedLevelAnimation() const {
        return _completedLevelAnimation.Get();
    }
    Utilities::LevelResultUIAnimation* FailedLevelAnimation() const {
        return _failedLevelAnimation.Get();
    }
    platform::Text* CountdownText() const { return _countdownText.Get(); }
    platform::GameObject* CountdownRoot() const { return _countdownRootObj.Get(); }
    platform::GameObject* HoldToShootRoot() const { return _holdToShootRootObj.Get(); }
    platform::GameObject* DragHintRoot() const { return _dragHintRootObj.Get(); }
    platform::Button* RetryButton() const { return _retryButton.Get(); }
    platform::Text* LevelText() const { return _levelText.Get(); }

    static void Describe(platform::Fields<UIManager>& f);
    static void DescribeMethods(platform::Methods<UIManager>& m);

  private:
    void HideHintsUnderResult();
    void SetRetryButtonShown(bool shown);
    void ShowScoreOnResult(const platform::Ref<platform::Text>& resultText);
    void SetRootActive(const platform::Ref<platform::GameObject>& root, const char* operation,
                       bool active);

    platform::Ref<Utilities::LevelResultUIAnimation> _completedLevelAnimation;
    platform::Ref<Utilities::LevelResultUIAnimation> _failedLevelAnimation;
    platform::Ref<platform::GameObject> _countdownRootObj;
    platform::Ref<platform::Text> _countdownText;
    platform::Ref<platform::GameObject> _holdToShootRootObj;
    float _keepCompletedLevelDuration = 2.5f;
    float _keepFailedLevelDuration = 2.0f;
    // Seconds of the cleared result before its badge shows (within the result's time).
    float _completedBadgeDelay = 0.0f;
    platform::Ref<platform::Button> _retryButton;
    platform::Ref<platform::GameObject> _dragHintRootObj;
    // Optional parts of the layout: the level label, the HUD's score label and the score lines
    // of the two result pictures.
    platform::Ref<platform::Text> _levelText;
    platform::Ref<platform::Text> _scoreText;
    platform::Ref<platform::Text> _completedScoreText;
    platform::Ref<platform::Text> _failedScoreText;
    bool _isClickedRetryButton = false;
    Utilities::FlagWatcher _retryFlagWatcher{false, true};
};
