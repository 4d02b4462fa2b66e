#pragma once
#include "platform/assets/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "toolkit/core/FlagWatcher.h"

// The level's screen UI: countdown, hold-to-shoot hint, result pictures and the retry button.
// This is the flow side of it (result timing and the retry watch); the widgets come with the
// window.
class UIManager : public platform::Component {
  public:
    void Awake() override;
    void FixedUpdate() override;

    void Initialize();
    // Raised for one watch after each press of the retry button.
    bool IsClickedRetryButton() const;
    void OnClickRetryButton() { _isClickedRetryButton = true; }

    platform::Sequence CompletedLevel();
    platform::Sequence FailedLevel();

    float KeepCompletedLevelDuration() const { return _keepCompletedLevelDuration; }
    float KeepFailedLevelDuration() const { return _keepFailedLevelDuration; }

    static void Describe(platform::Fields<UIManager>& f) {
        f.Field("_keepCompletedLevelDuration", &UIManager::_keepCompletedLevelDuration)
            .Field("_keepFailedLevelDuration", &UIManager::_keepFailedLevelDuration);
    }

  private:
    float _keepCompletedLevelDuration = 2.5f;
    float _keepFailedLevelDuration = 2.0f;
    bool _isClickedRetryButton = false;
    Utilities::FlagWatcher _retryFlagWatcher{false, true};
};
