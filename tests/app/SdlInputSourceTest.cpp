// SDL events, as the window hands them over, turned into what Input reports.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "platform/input/Input.h"
#include "platform/input/SdlInputSource.h"

using namespace platform;

namespace {

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left. The default
// device differs from SDL_MOUSE_TOUCHID, which marks touches SDL makes out of mouse events.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Mouse positions are in window points from the top left, not pixels. Passing SDL_TOUCH_MOUSEID as
// which marks the event as one SDL made from a finger.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// The relative part is given separately because a locked cursor moves without its position
// changing.
SDL_Event MouseMotion(int x, int y, int xrel, int yrel, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    e.motion.which = which;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

// For a size change, data1 and data2 carry the new width and height in points.
SDL_Event WindowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// A 100 x 200 point window drawn at twice the density: 200 x 400 pixels.
class SdlInputSourceTest : public ::testing::Test {
  protected:
    // Sizes go in as points, then pixels, and their ratio gives the density of 2. Input is shared
    // by all tests, so each one installs a new source and starts without held keys or fingers.
    void SetUp() override {
        source = std::make_shared<SdlInputSource>();
        source->SetSizes(100, 200, 200, 400);
        Input::SetSource(source);
    }

    void Send(const SDL_Event& e) { source->HandleEvent(e); }

    std::shared_ptr<SdlInputSource> source;
};

// One poll and what touch 0 must look like after it. With a count of 0, phase and position are not
// looked at, so those rows fill them with placeholders.
struct Step {
    std::vector<SDL_Event> events;  // arriving before the poll
    int count;
    TouchPhase phase;  // of touch 0
    Vector2 position;
    int fingerId = 0;
};

// Events go in first and a single poll follows, the way one frame gathers its input. A failed
// count ends only this helper, before GetTouch could be asked for a touch that is not there; the
// trace tells which poll it was.
void Play(SdlInputSource& source, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "poll " << i);
        for (const SDL_Event& e : steps[i].events) {
            source.HandleEvent(e);
        }
        Input::Poll();
        ASSERT_EQ(Input::TouchCount(), steps[i].count);
        if (steps[i].count > 0) {
            const Touch t = Input::GetTouch(0);
            EXPECT_EQ(t.phase, steps[i].phase);
            EXPECT_FLOAT_EQ(t.position.x, steps[i].position.x);
            EXPECT_FLOAT_EQ(t.position.y, steps[i].position.y);
            EXPECT_EQ(t.fingerId, steps[i].fingerId);
        }
    }
}

// Fractions scale to 200 by 400 pixels and y flips: (0.25, 0.25) becomes x = 50, y = 400 - 100 =
// 300. A lifted finger is still listed as Ended for one poll, with its last position, and is gone
// in the next.
TEST_F(SdlInputSourceTest, FingersBecomeTouchesInPixelsFromTheBottomLeft) {
    Play(*source,
         {
             {{Finger(SDL_FINGERDOWN, 41, 0.25f, 0.25f)}, 1, TouchPhase::Began, {50, 300}},
             {{Finger(SDL_FINGERMOTION, 41, 0.5f, 0.5f)}, 1, TouchPhase::Moved, {100, 200}},
             {{}, 1, TouchPhase::Stationary, {100, 200}},
             {{Finger(SDL_FINGERUP, 41, 0.5f, 0.75f)}, 1, TouchPhase::Ended, {100, 100}},
             {{}, 0, TouchPhase::Began, {}},
         });
}

// Down and up reach the same poll, yet a touch needs one poll for each phase, so the release waits
// for the second. The press is at the bottom left, (0, 0), and the release at the top right, (200,
// 400), which shows that the first poll does not leak the later position.
TEST_F(SdlInputSourceTest, ATapInsideOneFrameStillBeginsAndEnds) {
    Play(*source, {
                      {{Finger(SDL_FINGERDOWN, 5, 0.0f, 1.0f), Finger(SDL_FINGERUP, 5, 1.0f, 0.0f)},
                       1,
                       TouchPhase::Began,
                       {0, 0}},
                      {{}, 1, TouchPhase::Ended, {200, 400}},
                      {{}, 0, TouchPhase::Began, {}},
                  });
}

TEST_F(SdlInputSourceTest, APressAndAMoveBeforeOnePollBeginWhereThePointerLanded) {
    // The mouse: button down at points (50, 100), dragged 60 points down before the poll.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 100));
    // The press at point y = 100 is pixel 400 - 200 = 200, and the drag to 160 is 400 - 320 = 80.
    // Position follows the drag, while pressPosition keeps the landing point for as long as the
    // touch lasts.
    Send(MouseMotion(50, 160, 0, 60));
    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 80}));
    EXPECT_EQ(Input::GetTouch(0).pressPosition, (Vector2{100, 200}));
    Input::Poll();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).pressPosition, (Vector2{100, 200}));
    // The first poll reports the end and the second drops the touch, leaving the list empty for
    // the finger case.
    Send(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 160));
    Input::Poll();
    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 0);

    // A finger the same way.
    Send(Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
    Send(Finger(SDL_FINGERMOTION, 8, 0.5f, 0.75f));
    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 100}));
    EXPECT_EQ(Input::GetTouch(0).pressPosition, (Vector2{100, 200}));
}

// SDL's own finger ids can be any number, so they are mapped to small ones, each the lowest that
// is free.
TEST_F(SdlInputSourceTest, FingersAreNumberedFromZeroAndIdsAreReused) {
    Send(Finger(SDL_FINGERDOWN, 900, 0.1f, 0.5f));
    Send(Finger(SDL_FINGERDOWN, 901, 0.9f, 0.5f));
    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_FLOAT_EQ(Input::GetTouch(1).position.x, 180.0f);

    // After the poll that reports its end, finger 900 gives up id 0 and the newcomer 902 takes it.
    // The list is ordered by arrival, though, so the older finger moves to index 0 with its id
    // still 1: an index is not a stable name for a finger.
    Send(Finger(SDL_FINGERUP, 900, 0.1f, 0.5f));
    Input::Poll();
    Send(Finger(SDL_FINGERDOWN, 902, 0.5f, 0.5f));
    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(1).position.x, 100.0f);
}

// Moving the mouse without a button gives a position but no touch; only the left button makes one,
// under its own finger id.
TEST_F(SdlInputSourceTest, TheMouseIsTheFirstTouchInDrawablePixelsAndQuickClicksAreKept) {
    // Points (10, 20) of the 2x window: pixels (20, 400 - 40).
    Send(MouseMotion(10, 20, 0, 0));
    Input::Poll();
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 20.0f);
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 360.0f);
    EXPECT_EQ(Input::TouchCount(), 0);

    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    // The release lies at point x = 30, pixel 60. The click is spread over two polls, so the first
    // still shows the press at pixel 20 and the second the release at 60.
    Send(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 20));
    Input::Poll();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFingerId);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 20.0f);
    Input::Poll();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 60.0f);

    struct Case {
        Uint8 sdlButton;
        int index;
    };
    // SDL numbers the middle button before the right one, while Input has right as 1 and middle as
    // 2, so the mapping cannot be a plain subtraction.
    for (const Case& c : {Case{SDL_BUTTON_RIGHT, 1}, Case{SDL_BUTTON_MIDDLE, 2}}) {
        Send(MouseButton(SDL_MOUSEBUTTONDOWN, c.sdlButton, 0, 0));
        Input::Poll();
        EXPECT_TRUE(Input::GetMouseButton(c.index)) << c.index;
        Send(MouseButton(SDL_MOUSEBUTTONUP, c.sdlButton, 0, 0));
        Input::Poll();
        EXPECT_FALSE(Input::GetMouseButton(c.index)) << c.index;
    }
}

// SDL can turn touches into mouse events and the reverse. Counting those copies would make one
// finger press twice, so they are dropped by their device mark, and the mouse position stays at 0
// too. The hints must also read "0", which tells SDL not to make them at all.
TEST_F(SdlInputSourceTest, SdlsTranslationsBetweenMouseAndFingersAreNotCountedTwice) {
    Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50, SDL_TOUCH_MOUSEID));
    Send(MouseMotion(70, 70, 20, 20, SDL_TOUCH_MOUSEID));
    Input::Poll();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 0.0f);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
}

// The first event only places the pointer, so that the motion measured later comes from the locked
// phase alone.
TEST_F(SdlInputSourceTest, ALockedCursorReportsRelativeMotion) {
    Send(MouseMotion(50, 50, 0, 0));
    Input::Poll();
    Input::SetCursorLockState(CursorLockMode::Locked);
    // Relative mode keeps the position and reports the motion; y turns up, points turn pixels.
    Send(MouseMotion(50, 50, 3, 1));
    // Motions between polls add up: x is 3 + 2 = 5 points, or 10 pixels, and y is 1 + 3 = 4 points
    // down, or -8 pixels. A poll uses the sum up, hence 0 after the next one.
    Send(MouseMotion(50, 50, 2, 3));
    Input::Poll();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 10.0f * Input::kMouseSensitivity);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -8.0f * Input::kMouseSensitivity);
    Input::Poll();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
}

TEST_F(SdlInputSourceTest, KeysMapToKeyCodesAndATapIsSeen) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // Both ends of the letter, digit and function key ranges are listed to catch an offset error.
    // Several keys share a code, such as keypad enter with Return and the back key with Escape,
    // and a key without a mapping gives None.
    const Case cases[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_LCTRL, KeyCode::LeftControl},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlInputSource::KeyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
    }

    Send(Key(SDL_KEYDOWN, SDLK_d));
    Input::Poll();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    Send(Key(SDL_KEYUP, SDLK_d));
    // Space goes down and up before the poll, so its release is held back until the next one. The
    // release of D is reported at once, because its press was already seen.
    Send(Key(SDL_KEYDOWN, SDLK_SPACE));
    Send(Key(SDL_KEYUP, SDLK_SPACE));
    Input::Poll();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    Input::Poll();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
}

// While the window has no focus it would miss the release events, so held keys and mouse buttons
// would stay stuck. Losing focus therefore releases them but leaves the finger alone; only going
// to the background ends it, as Canceled and not Ended, so that it does not count as a finished
// tap.
TEST_F(SdlInputSourceTest, LosingFocusLetsGoAndGoingToTheBackgroundCancelsTouches) {
    Send(Key(SDL_KEYDOWN, SDLK_w));
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 0));
    Send(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    Input::Poll();
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Input::Poll();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    ASSERT_EQ(Input::TouchCount(), 1);

    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    Send(background);
    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Input::Poll();
    EXPECT_EQ(Input::TouchCount(), 0);
}

// The event brings only points, 300 by 150, and the density of 2 set at the start is applied again
// to give 600 by 300 pixels.
TEST_F(SdlInputSourceTest, ResizesReachTheInputScreenSize) {
    Input::Poll();
    EXPECT_EQ(Input::ScreenWidth(), 200);
    EXPECT_EQ(Input::ScreenHeight(), 400);
    Send(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 150));
    Input::Poll();
    EXPECT_EQ(Input::ScreenWidth(), 600);
    EXPECT_EQ(Input::ScreenHeight(), 300);
    // Touches after the resize land on the new size.
    Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.0f));
    // Half of the new width is 300, and the top edge is now y = 300; with the old size the finger
    // would land at (100, 400).
    Input::Poll();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 300.0f);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 300.0f);
}

}  // namespace
