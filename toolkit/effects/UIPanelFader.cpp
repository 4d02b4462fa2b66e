/*
 * Animates the alpha of one image and leaves its other colour channels as Awake found them. Awake
 * records the colour and hides the image, BeginAnimation shows it and notes the fixed-step clock,
 * and FixedUpdate then works out the alpha until the duration has passed. The start time doubles
 * as the running flag: a value below zero means no fade.
 */
#include "toolkit/effects/UIPanelFader.h"

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Utilities {

using platform::Mathf::Clamp01;

void UIPanelFader::Describe(platform::Fields<UIPanelFader>& f) {
    f.Field("_panelImage", &UIPanelFader::_panelImage)
        .Field("_fadeAnimationCurve", &UIPanelFader::_fadeAnimationCurve)
        .Field("_fromAlpha", &UIPanelFader::_fromAlpha)
        .Field("_toAlpha", &UIPanelFader::_toAlpha)
        .Field("_fadeDuration", &UIPanelFader::_fadeDuration);
}

void UIPanelFader::Awake() {
    if (_panelImage) {
        // Must come before Init, whose Apply would otherwise paint the image with the default
        // white.
        _defaultColor = _currentColor = _panelImage->GetColor();
    }
    Init();
}

void UIPanelFader::Init() {
    if (!_panelImage) {
        platform::Log::Error("[UIPanelFader.Init] no panel image is set on '" + Name() + "'");
        return;
    }
    _panelImage->SetEnabled(false);
    Apply();
}

void UIPanelFader::BeginAnimation() {
    if (!_panelImage) {
        platform::Log::Error("[UIPanelFader.BeginAnimation] no panel image is set on '" + Name() +
                             "'");
        return;
    }
    _panelImage->SetEnabled(true);
    _currentColor = _defaultColor;
    Apply();
    _fadeStartTime = platform::Time::FixedTime();
}

void UIPanelFader::FixedUpdate() {
    if (_fadeStartTime < 0.0f) {
        return;
    }
    // A zero or negative duration finishes the fade at once instead of dividing by zero.
    const float elapsed = platform::Time::FixedTime() - _fadeStartTime;
    const float t = _fadeDuration > 0.0f ? Clamp01(elapsed / _fadeDuration) : 1.0f;
    const float c = Clamp01(_fadeAnimationCurve.Evaluate(t));
    // Fading from 1 to 0 over 2 seconds with a linear curve, 0.5 seconds in gives t = 0.25, c =
    // 0.25 and alpha 0.75.
    _currentColor.a = _fromAlpha + (_toAlpha - _fromAlpha) * c;
    Apply();
    if (t >= 1.0f) {
        // Cleared only after Apply, so the end alpha reaches the image; it stays enabled.
        _fadeStartTime = -platform::Mathf::Infinity;
    }
}

void UIPanelFader::Apply() {
    if (_panelImage) {
        _panelImage->SetColor(_currentColor);
    }
}

}  // namespace Utilities
