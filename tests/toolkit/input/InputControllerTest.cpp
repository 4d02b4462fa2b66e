/*
 * Drives a touch and mouse controller with scripted input and checks the flags, positions, offsets
 * and directions it derives. A script queues frames, Input polls the next one, and the
 * controller's fixed update works from the result, so the source has to be set before the first
 * poll. The source is held statically by Input, while the controller keeps its own memory of the
 * last contact. Unless a test sets another size, the screen is 1080 x 1920.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "toolkit/input/InputController.h"

using platform::Input;
using platform::ScriptedInputSource;
using platform::Vector3;
using Utilities::InputController;

namespace {

// Each test gets a new script, because the source set on Input is static and would otherwise carry
// over from the test before.
class InputControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        script = std::make_shared<ScriptedInputSource>();
        Input::SetSource(script);
    }

    // One frame's poll followed by one fixed-step tick.
    void Tick() {
        // The poll comes first so that the controller sees this frame; the other way round, its
        // flags would lag by one tick.
        Input::Poll();
        controller.ManualFixedUpdate();
    }

    std::shared_ptr<ScriptedInputSource> script;
    InputController controller;
};

// Meant for results of a division, such as 130 / 1080, which floats can't hold exactly. Whole
// pixel values are compared with EXPECT_EQ.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

}  // namespace

// An ended touch still counts as down, so three scripted frames give three down ticks, and the
// release shows on the fourth, the first without a touch. IsPressed and IsReleased last one tick
// each. IsMove covers the down ticks after the first, even the third, where the finger stays at
// (110, 100).
TEST_F(InputControllerTest, OneTapLastingThreeTicks) {
    struct Row {
        bool isDown, isPressed, isMove, isReleased, isUp;
    };
    const std::vector<Row> rows = {
        {true, true, false, false, false},   // touch began
        {true, false, true, false, false},   // touch moved
        {true, false, true, false, false},   // touch ended
        {false, false, false, true, true},   // no touch
        {false, false, false, false, true},  // no touch
    };
    script->Press(100, 100).MoveTo(110, 100).Release();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "tick " << i + 1);
        Tick();
        EXPECT_EQ(controller.IsDown(), rows[i].isDown);
        EXPECT_EQ(controller.IsPressed(), rows[i].isPressed);
        EXPECT_EQ(controller.IsMove(), rows[i].isMove);
        EXPECT_EQ(controller.IsReleased(), rows[i].isReleased);
        EXPECT_EQ(controller.IsUp(), rows[i].isUp);
    }
}

// Until a tick has run, IsUp is false even with no touch, and the normalised position is a fixed
// 0.5 on all three axes rather than a value computed from the zero position.
TEST_F(InputControllerTest, StartsAtItsInitialValues) {
    EXPECT_FALSE(controller.IsUp());
    EXPECT_EQ(controller.NormalizedInputPosition(), (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(controller.InputPosition(), Vector3{0.0f});
    EXPECT_EQ(controller.InputForwardAxis(), 0.0f);
}

// A release needs an earlier contact, so an idle first tick sets IsUp without IsReleased.
TEST_F(InputControllerTest, FirstTickWithoutContactIsUpButNotReleased) {
    Tick();
    EXPECT_TRUE(controller.IsUp());
    EXPECT_FALSE(controller.IsReleased());
    EXPECT_FALSE(controller.IsDown());
    // Position and normalised position are untouched while up.
    EXPECT_EQ(controller.NormalizedInputPosition(), (Vector3{0.5f, 0.5f, 0.5f}));
}

TEST_F(InputControllerTest, CanceledTouchReleasesWithoutMovingThePosition) {
    script->Press(200, 300);
    platform::RawInputState canceled;
    // Cancelled, not ended: unlike an ended touch it isn't down on its own tick, and its point
    // (900, 900) is ignored in favour of the last good one.
    canceled.touches.push_back(platform::RawTouch{0, {900, 900}, false, true});
    script->PushFrame(canceled);
    Tick();
    Tick();
    EXPECT_FALSE(controller.IsDown());
    EXPECT_TRUE(controller.IsUp());
    EXPECT_TRUE(controller.IsReleased());
    EXPECT_EQ(controller.InputPosition(), (Vector3{200, 300, 0}));
}

TEST_F(InputControllerTest, PositionAndNormalisedPositionKeepTheLastContactWhileUp) {
    // 270 / 1080 and 480 / 1920 are both 0.25. The centroid form maps 0..1 to -1..1, so it gives
    // 0.25 * 2 - 1 = -0.5.
    script->Press(270, 480).Release().Hold(2);
    Tick();
    Tick();
    Tick();
    Tick();
    EXPECT_TRUE(controller.IsUp());
    EXPECT_EQ(controller.InputPosition(), (Vector3{270, 480, 0}));
    ExpectNear(controller.NormalizedInputPosition(), {0.25f, 0.25f, 0.0f});
    ExpectNear(controller.NormalizedCentroidInputPosition(), {-0.5f, -0.5f, 0.0f});
    EXPECT_EQ(controller.DiffPressedInputPosition(), Vector3{0.0f});
    EXPECT_EQ(controller.DeltaInputPosition(), Vector3{0.0f});
}

TEST_F(InputControllerTest, DragGivesDeltasOffsetsDirectionsAndScreenFractions) {
    // The move is (30, 40), which has length 50, hence the direction (0.6, 0.8). The press tick
    // has no earlier point to compare with, so its delta and direction are zero.
    script->Press(100, 100).MoveTo(130, 140);
    Tick();
    EXPECT_EQ(controller.PressedPosition(), (Vector3{100, 100, 0}));
    EXPECT_EQ(controller.DeltaInputPosition(), Vector3{0.0f});
    EXPECT_EQ(controller.Direction(), Vector3{0.0f});
    Tick();
    EXPECT_EQ(controller.BeforeInputPosition(), (Vector3{100, 100, 0}));
    EXPECT_EQ(controller.DeltaInputPosition(), (Vector3{30, 40, 0}));
    EXPECT_EQ(controller.DiffPressedInputPosition(), (Vector3{30, 40, 0}));
    ExpectNear(controller.Direction(), {0.6f, 0.8f, 0.0f});
    ExpectNear(controller.DeltaDirection(), {0.6f, 0.8f, 0.0f});
    ExpectNear(controller.DeltaInputPositionNormalizedScreen(), {30.0f / 1080, 40.0f / 1920, 0});
    ExpectNear(controller.DiffPressedInputPositionNormalizedScreen(),
               {30.0f / 1080, 40.0f / 1920, 0});
    ExpectNear(controller.NormalizedInputPosition(), {130.0f / 1080, 140.0f / 1920, 0});
    EXPECT_EQ(controller.InputForwardAxis(), 1.0f);
    EXPECT_EQ(controller.InputRightAxis(), 1.0f);
}

TEST_F(InputControllerTest, HoldingStillAfterADragKeepsTheOffsetAndZeroesTheDelta) {
    // The offset is measured from the press point and stays at -50, while the delta is measured
    // from the previous tick and drops to zero once the finger rests.
    script->Press(100, 100).MoveTo(100, 50).Hold(1);
    Tick();
    Tick();
    Tick();
    EXPECT_TRUE(controller.IsMove());
    EXPECT_EQ(controller.DiffPressedInputPosition(), (Vector3{0, -50, 0}));
    EXPECT_EQ(controller.DeltaInputPosition(), Vector3{0.0f});
    EXPECT_EQ(controller.DeltaDirection(), Vector3{0.0f});
    EXPECT_EQ(controller.BeforeInputPosition(), (Vector3{100, 50, 0}));
    EXPECT_EQ(controller.InputForwardAxis(), -1.0f);
}

// The forward axis takes the sign of y and the right axis that of x; the length is dropped, so -50
// and -10 both give -1.
TEST_F(InputControllerTest, AxesFollowTheSignsOfTheDragWithZeroCountingAsPositive) {
    struct Case {
        float x, y;
        float forward, right;
    };
    const std::vector<Case> cases = {
        {50, 0, 1, 1},    // along x only: zero y counts as forward
        {-50, 0, 1, -1},  // left
        {0, -50, -1, 1},  // down: zero x counts as right
        {-10, -20, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        // A kept controller would still hold the last case's contact, so the input state, the
        // script and the controller are all renewed before the next press.
        Input::Reset();
        script = std::make_shared<ScriptedInputSource>();
        Input::SetSource(script);
        controller = InputController{};
        script->Press(500, 500).MoveTo(500 + c.x, 500 + c.y);
        Tick();
        Tick();
        EXPECT_EQ(controller.InputForwardAxis(), c.forward);
        EXPECT_EQ(controller.InputRightAxis(), c.right);
    }
}

TEST_F(InputControllerTest, ReleaseClearsOffsetsAndAxesButKeepsTheLastDeltaDirection) {
    // The finger lifts at a new point, so the ended tick still moves.
    platform::RawInputState lifted;
    lifted.touches.push_back(platform::RawTouch{0, {0, 10}, true, false});
    script->Press(0, 0).PushFrame(lifted).Release();
    Tick();
    Tick();
    EXPECT_TRUE(controller.IsDown());
    ExpectNear(controller.DeltaDirection(), {0, 1, 0});
    // On this first tick without a touch, the last step's direction, (0, 10) scaled to (0, 1), and
    // the last point are kept while the offsets and axes go to zero.
    Tick();
    EXPECT_TRUE(controller.IsReleased());
    ExpectNear(controller.DeltaDirection(), {0, 1, 0});
    EXPECT_EQ(controller.Direction(), Vector3{0.0f});
    EXPECT_EQ(controller.DiffPressedInputPosition(), Vector3{0.0f});
    EXPECT_EQ(controller.DiffPressedInputPositionNormalizedScreen(), Vector3{0.0f});
    EXPECT_EQ(controller.DeltaInputPositionNormalizedScreen(), Vector3{0.0f});
    EXPECT_EQ(controller.InputForwardAxis(), 0.0f);
    EXPECT_EQ(controller.InputRightAxis(), 0.0f);
    EXPECT_EQ(controller.InputPosition(), (Vector3{0, 10, 0}));
}

TEST_F(InputControllerTest, ANewPressStartsItsOffsetFromTheNewPoint) {
    script->Press(10, 10).MoveTo(60, 10).Release().Hold(1).Press(300, 300).MoveTo(300, 320);
    // The five ticks are press, move, ended, empty and second press, so the loop stops as the new
    // press lands. Measured from the old point (60, 10), the delta would be (240, 290) instead of
    // zero.
    for (int i = 0; i < 5; ++i) {
        Tick();
    }
    EXPECT_TRUE(controller.IsPressed());
    EXPECT_EQ(controller.PressedPosition(), (Vector3{300, 300, 0}));
    EXPECT_EQ(controller.DiffPressedInputPosition(), Vector3{0.0f});
    EXPECT_EQ(controller.DeltaInputPosition(), Vector3{0.0f});
    Tick();
    EXPECT_EQ(controller.DiffPressedInputPosition(), (Vector3{0, 20, 0}));
}

TEST_F(InputControllerTest, MouseDragArrivesAsTheFirstTouch) {
    script->SetPointerIsMouse(true);
    // (540, 960) is the middle of the screen, where both centred coordinates are zero.
    script->Press(540, 960).MoveTo(540, 1060);
    Tick();
    EXPECT_TRUE(controller.IsPressed());
    ExpectNear(controller.NormalizedCentroidInputPosition(), {0, 0, 0});
    Tick();
    EXPECT_EQ(controller.DiffPressedInputPosition(), (Vector3{0, 100, 0}));
}

TEST_F(InputControllerTest, ScreenFractionsUseTheCurrentScreenSize) {
    // 50 / 500 and 100 / 1000 both give 0.1; against 1080 x 1920 they would be about 0.046 and
    // 0.052.
    script->SetScreenSize(500, 1000);
    script->Press(0, 0).MoveTo(50, 100);
    Tick();
    Tick();
    ExpectNear(controller.DiffPressedInputPositionNormalizedScreen(), {0.1f, 0.1f, 0});
    ExpectNear(controller.NormalizedInputPosition(), {0.1f, 0.1f, 0});
}

TEST_F(InputControllerTest, APressAndAMoveInOneTickCountTheDragFromWhereTheFingerLanded) {
    // Finger and mouse alike; the bot's pointer, set live, lands where it first shows.
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "finger");
        Input::Reset();
        script = std::make_shared<ScriptedInputSource>();
        script->SetPointerIsMouse(mouse);
        Input::SetSource(script);
        controller = InputController{};
        // One frame holds both the landing at y 960 and the move to y 840. Taking 840 as the press
        // point would lose the offset of 840 - 960 = -120 on the ticks that follow.
        script->PressAndMove(540, 960, 540, 840).Hold(3);
        Tick();
        EXPECT_TRUE(controller.IsPressed());
        EXPECT_EQ(controller.PressedPosition(), (Vector3{540, 960, 0}));
        EXPECT_EQ(controller.InputPosition(), (Vector3{540, 840, 0}));
        // Held still from here on: the offset from the landing stays, and so does the drag.
        for (int i = 0; i < 3; ++i) {
            Tick();
            EXPECT_EQ(controller.DiffPressedInputPosition(), (Vector3{0, -120, 0}));
            EXPECT_EQ(controller.DeltaInputPosition(), Vector3{0.0f});
            ExpectNear(controller.Direction(), {0, -1, 0});
        }
    }
}

TEST_F(InputControllerTest, ATouchFirstSampledAfterItBeganStillCountsFromItsLanding) {
    // A frame ran no fixed step while the touch began (a fast display): the first tick that
    // sees it finds it moved already.
    script->PressAndMove(100, 100, 100, 160).MoveTo(100, 200);
    // This poll uses up the landing frame without a fixed update, so the controller first meets
    // the touch at (100, 200). It must still report a press, and from (100, 100).
    Input::Poll();
    Tick();
    EXPECT_TRUE(controller.IsPressed());
    EXPECT_EQ(controller.PressedPosition(), (Vector3{100, 100, 0}));
    Tick();
    EXPECT_EQ(controller.DiffPressedInputPosition(), (Vector3{0, 100, 0}));
}
