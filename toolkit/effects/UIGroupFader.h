#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Sequence.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIGroup.h"

namespace Utilities {

// Fades a UI group's overall alpha in or out and shows or hides the group's object with it.
class UIGroupFader final : public platform::Component {
  public:
    using FadeInCallback = platform::Event<>;
    using FadeOutCallback = platform::Event<>;

    // Raised when a fade-in has reached full alpha.
    FadeInCallback& OnFadeInCallback() { return _onFadeInCallback; }
    // Raised when a fade-out has reached zero, before the group's object is hidden.
    FadeOutCallback& OnFadeOutCallback() { return _onFadeOutCallback; }

    // From the current alpha; a running fade stops where it is, without its callback.
    void FadeIn();
    void FadeOut();
    // Fades with the tween library's default ease and waits for the end; a running FadeIn or
    // FadeOut is left alone.
    platform::Sequence FadeInBySequence();
    platform::Sequence FadeOutBySequence();
    // At once, stopping a running fade.
    void Show();
    void Hide();

    const platform::TweenHandle& CurrentTween() const { return tween; }

    void OnDisable() override;

    static void Describe(platform::Fields<UIGroupFader>& f);

  private:
    // The alpha tween towards `target`; null handle (logged) without a group.
    platform::TweenHandle StartFade(const char* operation, float target, float duration);
    void StopTween();
    void SetGroupActive(bool active);

    platform::Ref<platform::UIGroup> _uiGroup;
    float _fadeInDuration = 0.5f;
    platform::Ease _fadeInEase = platform::Ease::OutCubic;
    float _fadeOutDuration = 0.5f;
    platform::Ease _fadeOutEase = platform::Ease::OutCubic;
    FadeInCallback _onFadeInCallback;
    FadeOutCallback _onFadeOutCallback;
    platform::TweenHandle tween;
};

}  // namespace Utilities
