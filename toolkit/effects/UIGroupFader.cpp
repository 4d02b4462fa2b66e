/*
 * Runs alpha fades on a UI group and keeps its object's active state in step. FadeIn and FadeOut
 * keep their fade in `tween`, which a later fade, Show, Hide or OnDisable stops first. The two
 * sequence versions hold theirs in a local handle, so StopTween and CurrentTween do not see it.
 */
#include "toolkit/effects/UIGroupFader.h"

#include <string>

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Utilities {

void UIGroupFader::Describe(platform::Fields<UIGroupFader>& f) {
    f.Field("_uiGroup", &UIGroupFader::_uiGroup)
        .Field("_fadeInDuration", &UIGroupFader::_fadeInDuration)
        .Field("_fadeInEase", &UIGroupFader::_fadeInEase)
        .Field("_fadeOutDuration", &UIGroupFader::_fadeOutDuration)
        .Field("_fadeOutEase", &UIGroupFader::_fadeOutEase);
}

void UIGroupFader::FadeIn() {
    StopTween();
    // Activated before the fade, since a finished FadeOut or a Hide leaves the object inactive.
    SetGroupActive(true);
    tween = StartFade("FadeIn", 1.0f, _fadeInDuration);
    tween.SetEase(_fadeInEase).OnComplete([this] { _onFadeInCallback.Raise(); });
}

void UIGroupFader::FadeOut() {
    StopTween();
    tween = StartFade("FadeOut", 0.0f, _fadeOutDuration);
    tween.SetEase(_fadeOutEase).OnComplete([this] {
        // Listeners run while the group's object is still active; it is hidden only after they
        // return.
        _onFadeOutCallback.Raise();
        SetGroupActive(false);
    });
}

platform::Sequence UIGroupFader::FadeInBySequence() {
    SetGroupActive(true);
    platform::TweenHandle fade = StartFade("FadeInBySequence", 1.0f, _fadeInDuration);
    fade.OnComplete([this] { _onFadeInCallback.Raise(); });
    co_await fade;
}

platform::Sequence UIGroupFader::FadeOutBySequence() {
    platform::TweenHandle fade = StartFade("FadeOutBySequence", 0.0f, _fadeOutDuration);
    fade.OnComplete([this] {
        _onFadeOutCallback.Raise();
        SetGroupActive(false);
    });
    co_await fade;
}

void UIGroupFader::Show() {
    StopTween();
    if (_uiGroup) {
        // The alpha is set before the object is activated, so it does not appear at an old alpha.
        _uiGroup->SetAlpha(1.0f);
    }
    SetGroupActive(true);
}

void UIGroupFader::Hide() {
    StopTween();
    if (_uiGroup) {
        _uiGroup->SetAlpha(0.0f);
    }
    SetGroupActive(false);
}

// A fade-out cut off here never reaches its completion step, so the group stays active at its
// current alpha.
void UIGroupFader::OnDisable() {
    StopTween();
}

platform::TweenHandle UIGroupFader::StartFade(const char* operation, float target, float duration) {
    if (!_uiGroup) {
        platform::Log::Error(std::string("[UIGroupFader.") + operation +
                             "] no UI group is set on '" + Name() + "'");
        return {};
    }
    // The lambdas hold their own reference and test it on each use, because the group can go away
    // while the fade runs. The full duration is used from whatever alpha the group has: a fade-in
    // from 0.5 takes as long as one from 0.
    platform::Ref<platform::UIGroup> group = _uiGroup;
    return platform::TweenRunner::Of(GetScene())
        .To([group] { return group ? group->Alpha() : 0.0f; },
            [group](float alpha) {
                if (group) {
                    group->SetAlpha(alpha);
                }
            },
            target, duration)
        .SetOwner(this);
}

void UIGroupFader::StopTween() {
    if (tween.IsActive()) {
        tween.Kill(false);
    }
    // Dropping the handle leaves CurrentTween empty and makes a repeated stop harmless.
    tween = {};
}

void UIGroupFader::SetGroupActive(bool active) {
    if (_uiGroup) {
        _uiGroup->GetGameObject().SetActive(active);
    }
}

}  // namespace Utilities
