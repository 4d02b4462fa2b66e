#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"

namespace Utilities {

// Fades a full-panel image's alpha along a curve on the fixed-step clock, from BeginAnimation
// over the fade duration.
class UIPanelFader final : public platform::Component {
  public:
    // Hides the panel and puts back the colour last applied.
    void Init();
    // Shows the panel in its original colour and starts the fade from now.
    void BeginAnimation();
    bool IsFading() const { return _fadeStartTime >= 0.0f; }
    const platform::Color& CurrentColor() const { return _currentColor; }
    const platform::Color& DefaultColor() const { return _defaultColor; }
    void SetFadeAnimationCurve(platform::AnimationCurve curve) {
        _fadeAnimationCurve = std::move(curve);
    }

    void Awake() override;
    void FixedUpdate() override;

    static void Describe(platform::Fields<UIPanelFader>& f);

  private:
    void Apply();

    platform::Ref<platform::Image> _panelImage;
    // Linear unless the data gives a curve.
    platform::AnimationCurve _fadeAnimationCurve = platform::AnimationCurve::Linear(0, 0, 1, 1);
    float _fromAlpha = 0.0f;
    float _toAlpha = 1.0f;
    float _fadeDuration = 1.0f;
    platform::Color _defaultColor = platform::Color::White;
    platform::Color _currentColor = platform::Color::White;
    // Fixed-step clock at BeginAnimation; minus infinity while no fade runs.
    float _fadeStartTime = -platform::Mathf::Infinity;
};

}  // namespace Utilities
