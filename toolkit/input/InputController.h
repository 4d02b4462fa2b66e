/*
 * Turns touch samples into press, move and release states plus drag vectors. ManualFixedUpdate
 * samples the touch, compares the down and up flags with those of the previous tick to find the
 * edges, and then derives the drag values. The getters only return what that tick stored, so all
 * readers within a tick see the same state. A touch present for three ticks and gone in the fourth
 * reads as pressed, move, move, released.
 */
#pragma once
#include "platform/math/Vector.h"

namespace Utilities {

// One consistent single-pointer state per fixed-step tick, built from the first touch that
// platform::Input reports (on desktop the mouse arrives as that touch). Its owner calls
// ManualFixedUpdate once per tick before anything reads it.
class InputController {
  public:
    void ManualFixedUpdate();

    bool IsPressed() const { return isPressed_; }
    bool IsDown() const { return isDown_; }
    bool IsMove() const { return isMove_; }
    bool IsReleased() const { return isReleased_; }
    // True on every tick without a usable touch, not just the release tick; before the first
    // update both this and IsDown are false.
    bool IsUp() const { return isUp_; }

    const platform::Vector3& PressedPosition() const { return pressedPosition_; }
    // Written only on ticks where the touch is held past its press tick, so it keeps an old value
    // otherwise.
    const platform::Vector3& BeforeInputPosition() const { return beforeInputPosition_; }
    // Keeps the last sampled point while there is no touch.
    const platform::Vector3& InputPosition() const { return inputPosition_; }
    const platform::Vector3& DeltaInputPosition() const { return deltaInputPosition_; }
    const platform::Vector3& DeltaInputPositionNormalizedScreen() const {
        return deltaInputPositionNormalizedScreen_;
    }
    const platform::Vector3& NormalizedInputPosition() const { return normalizedInputPosition_; }
    // Maps the screen to -1..1 with 0 at the centre: x = 300 on a width of 1200 gives 0.25 * 2 - 1
    // = -0.5.
    const platform::Vector3& NormalizedCentroidInputPosition() const {
        return normalizedCentroidInputPosition_;
    }
    const platform::Vector3& DiffPressedInputPosition() const { return diffPressedInputPosition_; }
    const platform::Vector3& DiffPressedInputPositionNormalizedScreen() const {
        return diffPressedInputPositionNormalizedScreen_;
    }
    const platform::Vector3& Direction() const { return direction_; }
    const platform::Vector3& DeltaDirection() const { return deltaDirection_; }
    // The sign of the drag since the press: 1 or -1 while held, with no vertical drag counting as
    // 1, and 0 when not held.
    float InputForwardAxis() const { return inputForwardAxis_; }
    float InputRightAxis() const { return inputRightAxis_; }

  private:
    void SampleTouch();
    void UpdatePosition(const platform::Vector3& position);

    bool isPressed_ = false;
    bool isDown_ = false;
    bool isMove_ = false;
    bool isReleased_ = false;
    bool isUp_ = false;
    bool prevIsDown_ = false;
    // Starts false, so a first tick without a touch would look like a release; isUpdateOnce_ holds
    // that back.
    bool prevIsUp_ = false;
    bool isUpdateOnce_ = false;
    platform::Vector3 pressedPosition_{0.0f};
    platform::Vector3 pressPositionOfTouch_{0.0f};  // the sampled touch's landing point
    platform::Vector3 beforeInputPosition_{0.0f};
    platform::Vector3 inputPosition_{0.0f};
    platform::Vector3 deltaInputPosition_{0.0f};
    platform::Vector3 deltaInputPositionNormalizedScreen_{0.0f};
    platform::Vector3 normalizedInputPosition_{0.5f, 0.5f, 0.5f};
    platform::Vector3 normalizedCentroidInputPosition_{0.0f};
    platform::Vector3 diffPressedInputPosition_{0.0f};
    platform::Vector3 diffPressedInputPositionNormalizedScreen_{0.0f};
    platform::Vector3 direction_{0.0f};
    platform::Vector3 deltaDirection_{0.0f};
    float inputForwardAxis_ = 0.0f;
    float inputRightAxis_ = 0.0f;
};

}  // namespace Utilities
