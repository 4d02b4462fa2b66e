/*
 * Drives the static Input interface poll by poll from a scripted source and checks the touches,
 * buttons, keys, axes and screen size it reports. A test queues frames or sets a lasting state on
 * the source, and each Input::Poll takes in one frame and derives phases and edges from how it
 * differs from the one before. The number and order of polls are therefore part of what is tested.
 * The keyboard axis test also begins a frame before polling, because easing depends on the frame's
 * delta. The last test leaves the polling to a scene's system.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputPolling.h"
#include "platform/input/ScriptedInputSource.h"

using namespace platform;

namespace {

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        source = std::make_shared<ScriptedInputSource>();
        Input::SetSource(source);
    }

    // Shared with Input, so a test can go on scripting the source after handing it over.
    std::shared_ptr<ScriptedInputSource> source;
};

// What one poll should report about the touch at index 0. With a count of 0 the other fields are
// only filler and are not looked at.
struct Expected {
    int count;
    TouchPhase phase;
    Vector2 position;
    Vector2 delta;
};

// Polls once per entry, so the entries describe consecutive polls, starting with the next one. A
// wrong count ends this helper, not the test that called it.
void ExpectFrames(const std::vector<Expected>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i);
        Input::Poll();
        const Expected& e = frames[i];
        ASSERT_EQ(Input::TouchCount(), e.count);
        // With no touches, index 0 is out of range and GetTouch would only log that.
        if (e.count == 0) {
            continue;
        }
        const Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, e.phase);
        EXPECT_EQ(t.position, e.position);
        EXPECT_EQ(t.deltaPosition, e.delta);
    }
}

const Vector2 kZero{0.0f};

}  // namespace

TEST_F(InputTest, ScriptedTapGoesThroughEveryPhaseThenDisappears) {
    // Four scripted frames. The two extra polls below check that the ended touch is gone and stays
    // gone.
    source->Press(100, 200).Hold(1).MoveTo(150, 220).Release();
    ExpectFrames({
        {1, TouchPhase::Began, {100, 200}, kZero},
        {1, TouchPhase::Stationary, {100, 200}, kZero},
        {1, TouchPhase::Moved, {150, 220}, {50, 20}},
        {1, TouchPhase::Ended, {150, 220}, kZero},
        {0, TouchPhase::Began, kZero, kZero},
        {0, TouchPhase::Began, kZero, kZero},
    });
    EXPECT_TRUE(source->Finished());
}

TEST_F(InputTest, MoveToSpreadsTheDragOverFramesAndPressesFirstWhenUp) {
    // The finger is up, so it first presses at (0, 0), which takes a poll of its own. The distance
    // of 30 is then covered in three steps of 10.
    source->MoveTo(30, 0, 3);
    ExpectFrames({
        {1, TouchPhase::Began, {0, 0}, kZero},
        {1, TouchPhase::Moved, {10, 0}, {10, 0}},
        {1, TouchPhase::Moved, {20, 0}, {10, 0}},
        {1, TouchPhase::Moved, {30, 0}, {10, 0}},
        // An empty queue keeps the finger where the script left it.
        {1, TouchPhase::Stationary, {30, 0}, kZero},
    });
}

TEST_F(InputTest, ATouchKeepsWhereItLandedThoughItMovedBeforeTheFirstPoll) {
    // The mouse is seen at (40, 30) but reports that it went down at (40, 90).
    RawInputState mouse;
    mouse.mouseButtons[0] = true;
    mouse.mousePosition = {40, 30};
    mouse.mousePressPosition = Vector2{40, 90};
    RawInputState held = mouse;
    // The next frame no longer reports the landing, so Input itself has to remember it.
    held.mousePressPosition.reset();
    RawInputState finger;
    // The same for a finger: it landed at (1, 2) and had reached (5, 6) by the first poll.
    finger.touches.push_back(RawTouch{0, {5, 6}, false, false, Vector2{1, 2}});
    RawInputState fingerHeld;
    fingerHeld.touches.push_back(RawTouch{0, {5, 9}, false, false});
    // landed is the frame of the first poll and then that of the second; press must hold in both,
    // while now is the position at the first.
    struct Case {
        const char* what;
        RawInputState landed;
        RawInputState then;
        Vector2 press;
        Vector2 now;
    };
    const std::vector<Case> cases = {
        {"mouse", mouse, held, {40, 90}, {40, 30}},
        {"finger", finger, fingerHeld, {1, 2}, {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case afresh; otherwise the mouse still held from the first case would carry
        // its touch into the next.
        Input::Reset();
        source = std::make_shared<ScriptedInputSource>();
        Input::SetSource(source);
        source->PushFrame(c.landed).PushFrame(c.then);
        Input::Poll();
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
        EXPECT_EQ(Input::GetTouch(0).position, c.now);
        EXPECT_EQ(Input::GetTouch(0).pressPosition, c.press);
        Input::Poll();
        ASSERT_EQ(Input::TouchCount(), 1);
        // Polled again without a reported landing, and the finger has moved on to (5, 9), yet the
        // press position stays.
        EXPECT_EQ(Input::GetTouch(0).pressPosition, c.press);
    }
    // Without a reported landing a touch begins where it first shows.
    Input::Reset();
    source = std::make_shared<ScriptedInputSource>();
    Input::SetSource(source);
    source->Press(7, 8).MoveTo(20, 8);
    Input::Poll();
    Input::Poll();
    // The touch has moved to (20, 8) by now, so this tells the press position from the current
    // one.
    EXPECT_EQ(Input::GetTouch(0).pressPosition, (Vector2{7, 8}));
}

TEST_F(InputTest, CanceledTouchIsReportedOnceAndNotRestarted) {
    // The two empty polls at the end would show a second Began if the canceled finger were taken
    // for a new one.
    source->Press(5, 5).Cancel();
    ExpectFrames({
        {1, TouchPhase::Began, {5, 5}, kZero},
        {1, TouchPhase::Canceled, {5, 5}, kZero},
        {0, TouchPhase::Began, kZero, kZero},
        {0, TouchPhase::Began, kZero, kZero},
    });
}

TEST_F(InputTest, FingerDownAndUpWithinOnePollStillShowsBeganThenEnded) {
    RawInputState tap;
    // The finger is already released in the first frame that mentions it, so this one frame holds
    // both the press and the release.
    tap.touches.push_back(RawTouch{3, {40, 50}, true, false});
    source->PushFrame(tap).PushFrame(RawInputState{});
    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    // The raw frame is empty now. The end was held back from the previous poll, so that Began and
    // Ended each get a poll of their own, and it keeps the last position.
    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{40, 50}));
    Input::Poll();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TouchesKeepTheOrderTheyBeganIn) {
    RawInputState both;
    // Finger 7 begins before finger 2, so the order follows neither the ids nor, later on, the
    // order in the raw frame.
    both.touches = {RawTouch{7, {1, 1}}, RawTouch{2, {2, 2}}};
    RawInputState secondOnly;
    secondOnly.touches = {RawTouch{2, {2, 3}}};
    RawInputState reordered;
    reordered.touches = {RawTouch{9, {9, 9}}, RawTouch{2, {2, 3}}};
    source->PushFrame(both).PushFrame(secondOnly).PushFrame(reordered);

    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 2);
    // Finger 7 is missing from this frame without a release flag; that alone ends it, and it keeps
    // index 0 for this last poll.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 2);
    // The raw frame lists 9 first, but 2 began earlier and moves up to index 0 now that 7 is gone.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 9);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputTest, PrimaryMouseButtonBecomesTouchZeroWithEdges) {
    // From here on the script moves the mouse with its primary button instead of a finger.
    source->SetPointerIsMouse(true);
    source->Press(10, 20).MoveTo(15, 20).Release();

    Input::Poll();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), (Vector3{10, 20, 0}));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFingerId);

    Input::Poll();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);

    Input::Poll();
    // The button's up edge and the touch's Ended phase fall in the same poll, and both last for
    // that poll only.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    Input::Poll();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, MouseMakesNoTouchWhenMouseActsAsTouchIsOff) {
    EXPECT_TRUE(Input::MouseActsAsTouch());
    Input::SetMouseActsAsTouch(false);
    source->SetPointerIsMouse(true);
    source->Press(10, 20);
    Input::Poll();
    // The setting drops only the touch; the button itself still reads as held.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, MouseTouchComesBeforeRealTouches) {
    RawInputState frame;
    frame.touches = {RawTouch{4, {1, 1}}};
    // The first frame has the finger alone and the mouse joins in the second. The mouse still
    // takes index 0, an exception to the order of beginning.
    source->PushFrame(frame);
    frame.mouseButtons[0] = true;
    frame.mousePosition = {300, 400};
    source->PushFrame(frame);
    Input::Poll();
    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{300, 400}));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, BotSetsThePointerEveryFrame) {
    struct Step {
        bool down;
        Vector2 position;
        int count;
        TouchPhase phase;
    };
    // The fifth step has the pointer up for a whole poll, so pressing again in the sixth begins a
    // new touch rather than continuing the old one.
    const std::vector<Step> steps = {
        {true, {1, 1}, 1, TouchPhase::Began},  {true, {1, 1}, 1, TouchPhase::Stationary},
        {true, {2, 1}, 1, TouchPhase::Moved},  {false, {2, 1}, 1, TouchPhase::Ended},
        {false, {2, 1}, 0, TouchPhase::Began}, {true, {8, 8}, 1, TouchPhase::Began},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "step " << i);
        // Sets the state for the coming poll directly, with no script queued ahead.
        source->SetPointer(steps[i].down, steps[i].position);
        Input::Poll();
        ASSERT_EQ(Input::TouchCount(), steps[i].count);
        if (steps[i].count > 0) {
            EXPECT_EQ(Input::GetTouch(0).phase, steps[i].phase);
        }
    }
}

TEST_F(InputTest, KeysHaveHeldAndEdgeStatesByCodeAndByName) {
    source->SetKey(KeyCode::LeftShift, true);
    Input::Poll();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKey("left shift"));
    // Names are matched without regard to case, and plain "shift" below also answers for the left
    // key.
    EXPECT_TRUE(Input::GetKeyDown("Left Shift"));
    EXPECT_TRUE(Input::GetKey("shift"));
    // The key is still held, so only the down edge disappears; the source keeps a key's state
    // until it is set again.
    Input::Poll();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    source->SetKey(KeyCode::LeftShift, false);
    Input::Poll();
    EXPECT_TRUE(Input::GetKeyUp("left shift"));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    Input::Poll();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftShift));
}

TEST_F(InputTest, KeyNamesRoundTripAndUnknownNamesWarnOnce) {
    // Starts at 1, leaving out the key value 0; every other key's name must lead back to that same
    // key.
    for (int i = 1; i < kKeyCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyFromName("escape"), KeyCode::Escape);
    // A second name for the key, beside the one KeyName gives.
    EXPECT_EQ(KeyFromName("enter"), KeyCode::Return);
    EXPECT_EQ(KeyFromName("a"), KeyCode::A);

    LogCapture log;
    // Two lookups of the same unknown name must leave a single warning, or a game asking every
    // frame would flood the log.
    EXPECT_FALSE(Input::GetKey("hyper"));
    EXPECT_FALSE(Input::GetKey("hyper"));
    EXPECT_EQ(log.Count("[Input.GetKey] unknown key name: hyper"), 1);
}

TEST_F(InputTest, KeyboardAxesEaseAndSnapOnReversal) {
    source->SetKey(KeyCode::D, true);
    Time::BeginFrame(0.1f);
    Input::Poll();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // The raw axis jumps to 1 at once while the eased one climbs by 3 per second: 0.1 s gives 0.3.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);
    // Five more frames would bring the sum to 1.8, so this checks that the value stops at 1.
    for (int i = 0; i < 5; ++i) {
        Time::BeginFrame(0.1f);
        Input::Poll();
    }
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    source->SetKey(KeyCode::D, false);
    source->SetKey(KeyCode::LeftArrow, true);
    source->SetKey(KeyCode::UpArrow, true);
    Time::BeginFrame(0.1f);
    Input::Poll();
    // The direction flips while the axis stands at 1. It drops to 0 first and then eases the other
    // way, giving -0.3; easing straight from 1 would give 0.7.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);

    source->SetKey(KeyCode::LeftArrow, false);
    Time::BeginFrame(0.05f);
    Input::Poll();
    // With no key held it returns to 0 at the same rate: 0.05 s takes 0.15 off -0.3.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.15f, 1e-5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputTest, MouseAxesFollowMotionAndPreferRelativeMotion) {
    source->SetPointerIsMouse(true);
    source->SetPointer(false, {100, 100});
    Input::Poll();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);  // the first poll has no motion
    source->SetPointer(false, {120, 90});
    Input::Poll();
    // The axis is a tenth of the motion in pixels: 20 to the right gives 2, and 10 down gives -1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);

    RawInputState locked;
    // The position is unchanged from the last poll, so a value taken from positions would be 0.
    // The reported motion of 30 must win and give 3.
    locked.mousePosition = {120, 90};
    locked.mouseMotion = Vector2{0, 30};
    source->PushFrame(locked);
    Input::Poll();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 3.0f);

    LogCapture log;
    EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(log.Count("[Input.GetAxis] unknown axis: Jump"), 1);
}

TEST_F(InputTest, ScreenSizeDefaultsToPortraitAndFollowsTheSource) {
    EXPECT_EQ(Input::ScreenWidth(), 1080);
    EXPECT_EQ(Input::ScreenHeight(), 1920);
    source->SetScreenSize(720, 1280);
    Input::Poll();
    EXPECT_EQ(Input::ScreenWidth(), 720);
    EXPECT_EQ(Input::ScreenHeight(), 1280);

    LogCapture log;
    // A width of 0 is refused with a log line, and the size from the source stays.
    Input::SetScreenSize(0, 100);
    EXPECT_EQ(Input::ScreenWidth(), 720);
    EXPECT_TRUE(log.Contains("[Input.SetScreenSize]"));
}

TEST_F(InputTest, CursorStateReachesTheSource) {
    Input::SetCursorLockState(CursorLockMode::Locked);
    Input::SetCursorVisible(false);
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::Locked);
    EXPECT_EQ(source->AppliedLockMode(), CursorLockMode::Locked);
    EXPECT_FALSE(source->AppliedCursorVisible());

    auto next = std::make_shared<ScriptedInputSource>();
    // A new source is brought up to date when it is set, without a further call to set the cursor
    // state.
    Input::SetSource(next);
    EXPECT_EQ(next->AppliedLockMode(), CursorLockMode::Locked);
}

TEST_F(InputTest, BadIndicesAndButtonsReadAsNothing) {
    LogCapture log;
    // Nothing has been polled, so there is no touch 0: the call logs and returns an empty touch
    // instead of failing.
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.position, kZero);
    EXPECT_TRUE(log.Contains("[Input.GetTouch] index 0 out of range"));
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetMouseButtonDown(-1));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

TEST_F(InputTest, WithoutSourceEverythingReadsReleased) {
    source->SetKey(KeyCode::Space, true);
    source->SetPointer(true, {3, 3});
    Input::Poll();
    Input::SetSource(nullptr);
    // Without a source the poll sees everything as up, so what was held gets its usual release
    // edge and Ended phase rather than vanishing.
    Input::Poll();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::Poll();
    EXPECT_EQ(Input::TouchCount(), 0);
}

namespace {
// Notes in each fixed step the phase of the first touch, or nullopt when there is none. seen has
// to be set before the first frame runs, as FixedUpdate uses it unchecked.
struct TouchReader : Component {
    std::vector<std::optional<TouchPhase>>* seen = nullptr;
    void FixedUpdate() override {
        seen->push_back(Input::TouchCount() > 0 ? std::optional(Input::GetTouch(0).phase)
                                                : std::nullopt);
    }
};
}  // namespace

TEST_F(InputTest, PollingSystemPollsBeforeTheFixedSteps) {
    Scene scene;
    scene.GetOrAddSystem<InputPolling>();
    std::vector<std::optional<TouchPhase>> seen;
    scene.CreateObject("reader")->AddComponent<TouchReader>()->seen = &seen;
    source->Press(1, 1).Release();
    // Each frame of 0.02 s gives one fixed step, hence three entries. If polling came after the
    // fixed steps, the first entry would be nullopt and the phases would arrive one frame late.
    scene.RunFrame(0.02f);
    scene.RunFrame(0.02f);
    scene.RunFrame(0.02f);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], TouchPhase::Began);
    EXPECT_EQ(seen[1], TouchPhase::Ended);
    EXPECT_EQ(seen[2], std::nullopt);
}
