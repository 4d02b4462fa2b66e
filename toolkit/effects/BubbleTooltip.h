#pragma once
#include <memory>
#include <string>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Scene.h"
#include "platform/math/AnimationCurve.h"
#include "platform/ui/Text.h"
#include "toolkit/core/Timer.h"

namespace Utilities {

// A floating text popup: shown at a point (or on a followed object), it drifts along the move
// curve, fades along the fade curve, faces the main camera and hides itself when the fade ends.
// Pools hand popups out without taking them back, so every start restarts cleanly.
class BubbleTooltip : public platform::Component {
  public:
    // Hides the popup; pools call it on every new copy.
    void Initialize();
    // Plays the popup at a fixed point: a world position, or local to the parent when the
    // popup is not in world space.
    void StartAnimation(const std::string& str, const platform::Vector3& position);
    // Plays the popup on a target, its anchor pulled toward the main camera by the rate.
    void StartAnimation(const std::string& str, platform::Transform* targetTransform,
                        float offsetToCameraRate);
    // The extra offset while following a target.
    void SetOffsetPosition(const platform::Vector3& offset) { _offsetPosition = offset; }

    bool IsAnimating() const { return _fadeAnimationTimer != nullptr; }
    platform::Text* TextLabel() const { return _textLabel.Get(); }
    const Timer* FadeAnimationTimer() const { return _fadeAnimationTimer.get(); }
    const Timer* MoveAnimationTimer() const { return _moveAnimationTimer.get(); }

    void Awake() override;
    void FixedUpdate() override;

    static void Describe(platform::Fields<BubbleTooltip>& f);

  private:
    // Shared start of both modes: timers dropped, the popup shown and the text set.
    void BeginAnimation(const std::string& str);
    void StartTimers();
    void EndAnimation();
    void StopTimers();
    void SetOpacity(float rate);
    void MoveStep(float rate);
    // A curve without keys would hide the text or freeze it: fall back to a straight line.
    float FadeOpacityAt(float rate) const;
    float DriftFractionAt(float rate) const;

    platform::Ref<platform::Text> _textLabel;
    bool _isWorldSpace = true;
    bool _useLookAtCamera = true;
    platform::AnimationCurve _fadeAnimationCurve;
    float _fadeAnimationDuration = 1.0f;
    // Only used when the fade curve has no keys.
    float _fadeFromOpacity = 1.0f;
    float _fadeToOpacity = 0.0f;
    platform::AnimationCurve _moveAnimationCurve;
    float _moveAnimationDuration = 1.0f;
    platform::Vector3 _moveFromPosition{0.0f};
    platform::Vector3 _moveToPosition{0.0f};
    std::unique_ptr<Timer> _fadeAnimationTimer;
    std::unique_ptr<Timer> _moveAnimationTimer;
    platform::Vector3 _initialWorldPosition{0.0f};
    platform::Vector3 _initialLocalPosition{0.0f};
    platform::Ref<platform::Transform> _targetTransform;
    float _offsetToCameraRate = 0.0f;
    platform::Vector3 _offsetPosition{0.0f};
    // Where the followed target last anchored the popup; it stays there if the target dies.
    platform::Vector3 _lastFollowAnchor{0.0f};
};

}  // namespace Utilities
