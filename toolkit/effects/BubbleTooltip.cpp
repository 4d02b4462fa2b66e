/*
 * Runs a text popup from two fixed-clock timers, one for opacity and one for position. Either
 * StartAnimation drops the old timers, shows the object, records an anchor and creates new timers,
 * whose start actions apply rate 0 at once. FixedUpdate then feeds each timer's rate to SetOpacity
 * and MoveStep until the fade completes, which hides the object. The existence of the timers is
 * the running state, so they are dropped whenever a popup ends or restarts.
 */
#include "toolkit/effects/BubbleTooltip.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"

namespace Utilities {

using platform::Vector3;

// Only the settings are listed; the timers, anchors and followed target are set anew by each
// start.
void BubbleTooltip::Describe(platform::Fields<BubbleTooltip>& f) {
    f.Field("_textLabel", &BubbleTooltip::_textLabel)
        .Field("_isWorldSpace", &BubbleTooltip::_isWorldSpace)
        .Field("_useLookAtCamera", &BubbleTooltip::_useLookAtCamera)
        .Field("_fadeAnimationCurve", &BubbleTooltip::_fadeAnimationCurve)
        .Field("_fadeAnimationDuration", &BubbleTooltip::_fadeAnimationDuration)
        .Field("_fadeFromOpacity", &BubbleTooltip::_fadeFromOpacity)
        .Field("_fadeToOpacity", &BubbleTooltip::_fadeToOpacity)
        .Field("_moveAnimationCurve", &BubbleTooltip::_moveAnimationCurve)
        .Field("_moveAnimationDuration", &BubbleTooltip::_moveAnimationDuration)
        .Field("_moveFromPosition", &BubbleTooltip::_moveFromPosition)
        .Field("_moveToPosition", &BubbleTooltip::_moveToPosition);
}

namespace {

const platform::Transform* MainCameraTransform() {
    const platform::Camera* camera = platform::Camera::Main();
    return camera != nullptr ? &camera->GetTransform() : nullptr;
}

// A negative length would keep the rate below 1 for ever and the popup on screen.
float UsableDuration(float seconds, const char* what, const std::string& name) {
    // Zero is accepted: started at 2.00, the step at 2.00 gives 0/0 and does nothing, and the one
    // at 2.02 divides by zero to infinity and completes.
    if (seconds >= 0.0f) {
        return seconds;
    }
    platform::Log::Warning(platform::Format(
        "[BubbleTooltip.StartAnimation] {0}: {1} duration {2} is negative; using 0", name, what,
        seconds));
    return 0.0f;
}

}  // namespace

void BubbleTooltip::Awake() {
    // A label that is already set wins over the search through the children.
    if (!_textLabel) {
        _textLabel =
            platform::Ref<platform::Text>(GetGameObject().GetComponentInChildren<platform::Text>());
    }
}

void BubbleTooltip::Initialize() {
    GetGameObject().SetActive(false);
}

void BubbleTooltip::BeginAnimation(const std::string& str) {
    StopTimers();
    GetGameObject().SetActive(true);
    // Without a label the popup still runs its course, since SetOpacity skips a missing label and
    // the fade timer hides the object as usual.
    if (platform::Text* label = _textLabel.Get()) {
        label->SetText(str);
    } else {
        platform::Log::Error(platform::Format(
            "[BubbleTooltip.StartAnimation] {0}: no text label to show '{1}'", Name(), str));
    }
}

// The timers start after the popup is placed, so that their start actions already see the
// new anchor: the popup shows at the curves' first values from its very first frame.
void BubbleTooltip::StartTimers() {
    _fadeAnimationTimer = std::make_unique<Timer>(
        UsableDuration(_fadeAnimationDuration, "fade", GetGameObject().Name()));
    // Added before Start, which raises OnStarted during the call. The timer is new for each popup,
    // so actions do not pile up over restarts.
    _fadeAnimationTimer->OnStarted.Add([this] { SetOpacity(0.0f); });
    _fadeAnimationTimer->Start();
    _moveAnimationTimer = std::make_unique<Timer>(
        UsableDuration(_moveAnimationDuration, "move", GetGameObject().Name()));
    _moveAnimationTimer->OnStarted.Add([this] { MoveStep(0.0f); });
    _moveAnimationTimer->Start();
}

void BubbleTooltip::StartAnimation(const std::string& str, const Vector3& position) {
    BeginAnimation(str);
    if (_isWorldSpace) {
        GetTransform().SetPosition(position);
    } else {
        GetTransform().SetLocalPosition(position);
    }
    _initialWorldPosition = position;
    _initialLocalPosition = GetTransform().LocalPosition();
    // A target left from an earlier start would send MoveStep down the follow branch instead of
    // using this fixed point.
    _targetTransform.Reset();
    _offsetPosition = Vector3(0.0f);

    StartTimers();
}

void BubbleTooltip::StartAnimation(const std::string& str, platform::Transform* targetTransform,
                                   float offsetToCameraRate) {
    // Refused before BeginAnimation, so a popup that is already running carries on undisturbed.
    if (targetTransform == nullptr) {
        platform::Log::Error(platform::Format(
            "[BubbleTooltip.StartAnimation] {0}: no target to follow for '{1}'", Name(), str));
        return;
    }
    BeginAnimation(str);
    const Vector3 targetPosition = targetTransform->Position();
    GetTransform().SetPosition(targetPosition);
    _initialWorldPosition = targetPosition;
    _targetTransform = platform::Ref<platform::Transform>(targetTransform);
    _offsetToCameraRate = offsetToCameraRate;
    // Every start clears the offset, so SetOffsetPosition has to be called after StartAnimation;
    // it shows from the next MoveStep.
    _offsetPosition = Vector3(0.0f);
    _lastFollowAnchor = targetPosition;

    StartTimers();
}

// The fade alone decides how long the popup lives. A longer move is cut off, and a shorter one
// leaves the popup where its last step put it until the fade ends.
void BubbleTooltip::FixedUpdate() {
    if (_fadeAnimationTimer) {
        // The timer must not be dropped inside its own update, so completion is acted on after.
        bool completed = false;
        _fadeAnimationTimer->ManualFixedUpdate([this](float rate) { SetOpacity(rate); },
                                               [&completed] { completed = true; });
        if (completed) {
            EndAnimation();
            return;
        }
    }
    if (_moveAnimationTimer) {
        _moveAnimationTimer->ManualFixedUpdate([this](float rate) { MoveStep(rate); });
    }
}

void BubbleTooltip::StopTimers() {
    if (_fadeAnimationTimer) {
        _fadeAnimationTimer->Stop();
        _fadeAnimationTimer.reset();
    }
    if (_moveAnimationTimer) {
        _moveAnimationTimer->Stop();
        _moveAnimationTimer.reset();
    }
}

void BubbleTooltip::EndAnimation() {
    StopTimers();
    GetGameObject().SetActive(false);
}

// The curve's value is the opacity itself, while the fallback blends the two limits: from 1 to 0,
// a rate of 0.25 gives 0.75.
float BubbleTooltip::FadeOpacityAt(float rate) const {
    if (_fadeAnimationCurve.Length() == 0) {
        return _fadeFromOpacity + (_fadeToOpacity - _fadeFromOpacity) * rate;
    }
    return _fadeAnimationCurve.Evaluate(rate);
}

float BubbleTooltip::DriftFractionAt(float rate) const {
    if (_moveAnimationCurve.Length() == 0) {
        return rate;
    }
    return _moveAnimationCurve.Evaluate(rate);
}

void BubbleTooltip::SetOpacity(float rate) {
    if (platform::Text* label = _textLabel.Get()) {
        label->SetAlpha(std::clamp(FadeOpacityAt(rate), 0.0f, 1.0f));
    }
}

void BubbleTooltip::MoveStep(float rate) {
    // The fraction is held to the path, so a curve that overshoots stops at either end. From
    // (0,0,0) to (0,2,0), 0.5 gives a drift of (0,1,0).
    const float c = std::clamp(DriftFractionAt(rate), 0.0f, 1.0f);
    const Vector3 drift = _moveFromPosition + (_moveToPosition - _moveFromPosition) * c;
    const platform::Transform* camera = MainCameraTransform();
    platform::Transform& transform = GetTransform();

    // WasSet is asked rather than Get so that a popup whose target has died stays in this branch
    // and keeps its last anchor.
    if (_targetTransform.WasSet()) {
        if (const platform::Transform* target = _targetTransform.Get()) {
            const float k = std::clamp(_offsetToCameraRate, 0.0f, 1.0f);
            const Vector3 targetPosition = target->Position();
            // Moves the anchor along the line to the camera: with the target at x 0, the camera at
            // x 10 and k 0.2, it lands at x 2. Without a camera it is the target itself.
            _lastFollowAnchor = camera != nullptr
                                    ? targetPosition + (camera->Position() - targetPosition) * k
                                    : targetPosition;
        }
        transform.SetPosition(drift + _lastFollowAnchor + _offsetPosition);
    } else if (_isWorldSpace) {
        transform.SetPosition(_initialWorldPosition + drift);
    } else {
        transform.SetLocalPosition(_initialLocalPosition + drift);
    }

    // Done after the move, because the direction is measured from the popup's new position.
    if (_useLookAtCamera && camera != nullptr) {
        const Vector3 toCamera = camera->Position() - transform.Position();
        // Too short a vector has no usable direction, so the old rotation is kept. The limit is on
        // the squared length, which makes it a distance of 1e-6.
        if (glm::dot(toCamera, toCamera) > 1e-12f) {
            transform.SetRotation(platform::Quat::LookRotation(toCamera));
        }
    }
}

}  // namespace Utilities
