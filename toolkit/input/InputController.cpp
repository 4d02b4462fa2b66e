#include "toolkit/input/InputController.h"

#include "platform/input/Input.h"

namespace Utilities {

using platform::Input;
using platform::TouchPhase;
using platform::Vector3;

void InputController::ManualFixedUpdate() {
    const Vector3 previous = inputPosition_;

    SampleTouch();

    isPressed_ = isDown_ && !prevIsDown_;
    // The very first tick has no earlier contact to release.
    isReleased_ = isUp_ && !prevIsUp_ && isUpdateOnce_;
    isMove_ = isDown_ && !isPressed_;
    prevIsDown_ = isDown_;
    prevIsUp_ = isUp_;
    isUpdateOnce_ = true;

    const bool held = isDown_ && !isPressed_;
    if (!held) {
        deltaInputPosition_ = Vector3{0.0f};
        if (isPressed_) {
            // Where the finger landed, not where it is now: a press and a quick move can
            // arrive in one tick, and the drag must count from the landing.
            pressedPosition_ = pressPositionOfTouch_;
        }
        diffPressedInputPosition_ = Vector3{0.0f};
        direction_ = Vector3{0.0f};
        inputForwardAxis_ = 0.0f;
        inputRightAxis_ = 0.0f;
        // DeltaDirection keeps the last drag's heading.
    } else {
        beforeInputPosition_ = previous;
        deltaInputPosition_ = inputPosition_ - previous;
        diffPressedInputPosition_ = inputPosition_ - pressedPosition_;
        direction_ = platform::Vec3::Normalized(diffPressedInputPosition_);
        deltaDirection_ = platform::Vec3::Normalized(deltaInputPosition_);
        inputForwardAxis_ = direction_.y >= 0.0f ? 1.0f : -1.0f;
        inputRightAxis_ = direction_.x >= 0.0f ? 1.0f : -1.0f;
    }

    const float w = static_cast<float>(Input::ScreenWidth());
    const float h = static_cast<float>(Input::ScreenHeight());
    deltaInputPositionNormalizedScreen_ =
        Vector3{deltaInputPosition_.x / w, deltaInputPosition_.y / h, 0.0f};
    diffPressedInputPositionNormalizedScreen_ =
        Vector3{diffPressedInputPosition_.x / w, diffPressedInputPosition_.y / h, 0.0f};
}

void InputController::SampleTouch() {
    isDown_ = false;
    isUp_ = true;
    if (Input::TouchCount() == 0) {
        return;
    }
    const platform::Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Canceled) {
        return;
    }
    // An ended touch still counts as down; the release shows on the tick after.
    UpdatePosition(Vector3{touch.position, 0.0f});
    pressPositionOfTouch_ = Vector3{touch.pressPosition, 0.0f};
    isDown_ = true;
    isUp_ = false;
}

void InputController::UpdatePosition(const Vector3& position) {
    const float w = static_cast<float>(Input::ScreenWidth());
    const float h = static_cast<float>(Input::ScreenHeight());
    inputPosition_ = position;
    normalizedInputPosition_ = Vector3{position.x / w, position.y / h, position.z};
    normalizedCentroidInputPosition_ =
        Vector3{position.x / w * 2.0f - 1.0f, position.y / h * 2.0f - 1.0f, position.z};
}

}  // namespace Utilities
