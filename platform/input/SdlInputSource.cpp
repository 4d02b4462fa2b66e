/*
 * Collects SDL events between polls and turns them into one raw input state per poll. HandleEvent
 * converts positions to bottom-left pixels with the sizes known at that moment and updates the
 * fingers, buttons, keys and mouse motion; Sample reports them and then clears what belongs to a
 * single poll. Presses are latched apart from the held state, and a finger keeps its entry until
 * its end has been reported, so short taps survive. ApplyCursor decides whether Sample reports
 * relative motion.
 */
#include "platform/input/SdlInputSource.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

namespace {

// SDL numbers the buttons left, middle, right, while RawInputState wants primary, secondary,
// middle, so the order needs a mapping. Other buttons give -1, which HandleEvent ignores.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Lets ApplyCursor skip SDL's cursor calls when the video subsystem was never started.
bool VideoRunning() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

SdlInputSource::SdlInputSource(SDL_Window* window) : window_(window) {
    // Input lets the mouse act as the first finger itself; SDL's own translations would make
    // every press count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    ReadWindowSizes();
}

void SdlInputSource::SetSizes(int pointsWidth, int pointsHeight, int pixelsWidth,
                              int pixelsHeight) {
    // A size of 0 is allowed: PointToPixels then uses a scale of 1 for zero points, and a sampled
    // screen size of 0 makes Input keep its own.
    pointsWidth_ = std::max(0, pointsWidth);
    pointsHeight_ = std::max(0, pointsHeight);
    pixelsWidth_ = std::max(0, pixelsWidth);
    pixelsHeight_ = std::max(0, pixelsHeight);
}

void SdlInputSource::ReadWindowSizes() {
    // Without a window the sizes given to SetSizes stay in force.
    if (window_ == nullptr) {
        return;
    }
    int pw = 0;
    int ph = 0;
    int dw = 0;
    int dh = 0;
    SDL_GetWindowSize(window_, &pw, &ph);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // When no drawable size is reported, pixels are taken to equal points.
    if (dw <= 0 || dh <= 0) {
        dw = pw;
        dh = ph;
    }
    SetSizes(pw, ph, dw, dh);
}

Vector2 SdlInputSource::PointToPixels(float x, float y) const {
    // High-dpi windows report the mouse in points but draw in pixels.
    const float sx = pointsWidth_ > 0
                         ? static_cast<float>(pixelsWidth_) / static_cast<float>(pointsWidth_)
                         : 1.0f;
    const float sy = pointsHeight_ > 0
                         ? static_cast<float>(pixelsHeight_) / static_cast<float>(pointsHeight_)
                         : 1.0f;
    // SDL's y runs down from the top, so it is flipped after scaling. With 800 x 600 points on
    // 1600 x 1200 pixels, (100, 50) becomes (200, 1200 - 100) = (200, 1100).
    return {x * sx, static_cast<float>(pixelsHeight_) - y * sy};
}

// SDL reports fingers as fractions of the window from its top-left corner, so no point scale is
// involved: on 1600 x 1200 pixels, (0.25, 0.25) becomes (400, 900).
Vector2 SdlInputSource::NormalizedToPixels(float x, float y) const {
    return {x * static_cast<float>(pixelsWidth_), (1.0f - y) * static_cast<float>(pixelsHeight_)};
}

int SdlInputSource::FreeFingerId() const {
    // The lowest id not in use, as phones number their fingers.
    for (int id = 0;; ++id) {
        // Fingers that have lifted but still await their last report count as used, so one poll
        // never lists two touches with the same id. With 0 and 2 taken, the result is 1.
        const bool used = std::any_of(fingers_.begin(), fingers_.end(),
                                      [id](const Finger& f) { return f.id == id; });
        if (!used) {
            return id;
        }
    }
}

void SdlInputSource::FingerDown(std::int64_t touchId, std::int64_t sdlId, Vector2 position) {
    for (Finger& f : fingers_) {
        // Only a finger still down matches. If SDL reuses an id before the lifted finger has been
        // reported, the new touch gets its own entry and the old one still ends properly.
        if (f.touchId == touchId && f.sdlId == sdlId && f.down) {
            // A second down without an up: the finger simply is where the new one says.
            f.position = position;
            return;
        }
    }
    Finger finger;
    finger.touchId = touchId;
    finger.sdlId = sdlId;
    finger.id = FreeFingerId();
    finger.position = position;
    // Kept apart from position, which later moves overwrite, so the first poll can still tell
    // where the finger landed.
    finger.pressPosition = position;
    fingers_.push_back(finger);
}

// A move for a finger that is unknown, lifted or cancelled matches no entry and is dropped.
void SdlInputSource::FingerMoved(std::int64_t touchId, std::int64_t sdlId, Vector2 position) {
    for (Finger& f : fingers_) {
        if (f.touchId == touchId && f.sdlId == sdlId && f.down) {
            f.position = position;
            return;
        }
    }
}

void SdlInputSource::FingerUp(std::int64_t touchId, std::int64_t sdlId, Vector2 position) {
    for (Finger& f : fingers_) {
        if (f.touchId == touchId && f.sdlId == sdlId && f.down) {
            f.down = false;
            // A finger already seen by a poll ends at the next one, at the lift position. One not
            // yet seen must first be shown down, so its lift waits in upPosition: landing at (10,
            // 10) and lifting at (12, 10) between polls gives a held touch at (10, 10), then a
            // release at (12, 10).
            if (f.sampled) {
                f.position = position;
            } else {
                f.upPending = true;
                f.upPosition = position;
            }
            return;
        }
    }
}

void SdlInputSource::CancelFingers() {
    for (Finger& f : fingers_) {
        // Fingers already lifted keep their ordinary release.
        if (f.down) {
            f.down = false;
            f.canceled = true;
        }
    }
}

// Leaves the pressed-since-last-poll latches set, so a press that came just before is still
// reported once.
void SdlInputSource::ReleaseAll() {
    // Keys and buttons let go while the window was not listening never send their up events.
    buttons_.fill(false);
    keys_.fill(false);
}

void SdlInputSource::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& t = event.tfinger;
            if (t.touchId == SDL_MOUSE_TOUCHID) {
                return;  // made up from the mouse, which Input already treats as a finger
            }
            const Vector2 position = NormalizedToPixels(t.x, t.y);
            if (event.type == SDL_FINGERDOWN) {
                FingerDown(t.touchId, t.fingerId, position);
            } else if (event.type == SDL_FINGERMOTION) {
                FingerMoved(t.touchId, t.fingerId, position);
            } else {
                FingerUp(t.touchId, t.fingerId, position);
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            if (m.which == SDL_TOUCH_MOUSEID) {
                return;  // made up from a finger, which is already a touch
            }
            mousePosition_ = PointToPixels(static_cast<float>(m.x), static_cast<float>(m.y));
            const Vector2 origin = PointToPixels(0.0f, 0.0f);
            const Vector2 moved =
                PointToPixels(static_cast<float>(m.xrel), static_cast<float>(m.yrel));
            // PointToPixels flips y around the window height, which is wrong for a distance, so
            // the converted origin is subtracted. At scale 2 and 1200 pixels high, a move of (3,
            // 4) gives (6, 1192) - (0, 1200) = (6, -8). Several events between polls add up.
            relativeMotion_ += moved - origin;
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            const int index = ButtonIndex(b.button);
            if (b.which == SDL_TOUCH_MOUSEID || index < 0) {
                return;
            }
            mousePosition_ = PointToPixels(static_cast<float>(b.x), static_cast<float>(b.y));
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            buttons_[static_cast<size_t>(index)] = down;
            if (down) {
                // The up event leaves this set; only Sample clears it, so a click that starts and
                // ends between polls is still seen as held once.
                buttonsPressed_[static_cast<size_t>(index)] = true;
                if (index == 0) {
                    primaryPressPosition_ = mousePosition_;
                }
            }
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The keycode, not the scancode, is used, so keys follow the user's keyboard layout.
            const KeyCode key = KeyFromSdl(event.key.keysym.sym);
            if (key == KeyCode::None) {
                return;
            }
            const auto index = static_cast<size_t>(key);
            const bool down = event.type == SDL_KEYDOWN;
            keys_[index] = down;
            if (down) {
                keysPressed_[index] = true;
            }
            return;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    if (window_ != nullptr) {
                        // SDL can send both events for one resize; reading the sizes twice gives
                        // the same result.
                        ReadWindowSizes();
                    } else if (event.window.data1 > 0 && event.window.data2 > 0) {
                        // Without a window the pixel density stays as it was.
                        const float scale = pointsWidth_ > 0 ? static_cast<float>(pixelsWidth_) /
                                                                   static_cast<float>(pointsWidth_)
                                                             : 1.0f;
                        // The density is worked out from the old sizes before SetSizes replaces
                        // them. At a scale of 2, a resize to 400 x 300 points gives 800 x 600
                        // pixels.
                        SetSizes(event.window.data1, event.window.data2,
                                 static_cast<int>(static_cast<float>(event.window.data1) * scale),
                                 static_cast<int>(static_cast<float>(event.window.data2) * scale));
                    }
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ReleaseAll();
                    return;
                default:
                    return;
            }
        case SDL_APP_WILLENTERBACKGROUND:
            // The system takes the screen away; fingers on it are cancelled, not lifted.
            CancelFingers();
            ReleaseAll();
            return;
        default:
            return;
    }
}

void SdlInputSource::Sample(RawInputState& state) {
    // Ended fingers are only noted here and erased after the loop, since erasing from the vector
    // while walking it would invalidate the iteration. Ids are unique within fingers_, so they are
    // enough to find the entries.
    std::vector<int> ended;
    for (Finger& f : fingers_) {
        RawTouch touch;
        touch.fingerId = f.id;
        touch.position = f.position;
        // Only the first poll that lists a finger carries its landing point.
        if (!f.sampled) {
            touch.pressPosition = f.pressPosition;
        }
        // This poll shows the finger as held. Moving it to the lift position and clearing the flag
        // sends it through the other branch next time, where it is released and removed.
        if (f.upPending) {
            f.upPending = false;
            f.position = f.upPosition;
        } else {
            touch.released = !f.down && !f.canceled;
            touch.canceled = f.canceled;
            if (!f.down) {
                ended.push_back(f.id);
            }
        }
        f.sampled = true;
        state.touches.push_back(touch);
    }
    std::erase_if(fingers_, [&ended](const Finger& f) {
        return std::find(ended.begin(), ended.end(), f.id) != ended.end();
    });

    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Held now or pressed since the last poll; the latch is cleared below, so a finished click
        // reads as up at the next poll.
        state.mouseButtons[i] = buttons_[i] || buttonsPressed_[i];
    }
    // A click already over shows where it pressed first, and where it let go at the next poll.
    state.mousePosition =
        buttonsPressed_[0] && !buttons_[0] ? primaryPressPosition_ : mousePosition_;
    if (buttonsPressed_[0]) {
        state.mousePressPosition = primaryPressPosition_;
    }
    buttonsPressed_.fill(false);
    // With a free cursor the motion stays empty and Input uses the change in position instead.
    if (lockMode_ == CursorLockMode::Locked) {
        state.mouseMotion = relativeMotion_;
    }
    // Cleared in every mode, so each poll reports only the motion since the one before.
    relativeMotion_ = Vector2{0.0f};

    for (size_t i = 0; i < keys_.size(); ++i) {
        state.keys[i] = keys_[i] || keysPressed_[i];
    }
    keysPressed_.fill(false);

    state.screenWidth = pixelsWidth_;
    state.screenHeight = pixelsHeight_;
}

void SdlInputSource::ApplyCursor(CursorLockMode mode, bool visible) {
    // Set before the video check, because Sample depends on the mode even when no SDL cursor call
    // can be made.
    lockMode_ = mode;
    // Motion gathered under the old mode is dropped; otherwise locking the cursor could begin with
    // a jump.
    relativeMotion_ = Vector2{0.0f};
    if (!VideoRunning()) {
        return;
    }
    // Relative mode hides the cursor and reports motion past the window's edges.
    SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    // Confined keeps the cursor usable but inside the window, which is what SDL's grab does; the
    // other modes let go of it.
    if (window_ != nullptr) {
        SDL_SetWindowGrab(window_, mode == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    }
    SDL_ShowCursor(visible && mode != CursorLockMode::Locked ? SDL_ENABLE : SDL_DISABLE);
}

KeyCode SdlInputSource::KeyFromSdl(std::int32_t sdlKeycode) {
    // The three ranges rely on SDL's codes and KeyCode both running in the same unbroken order, so
    // new values must not be inserted inside them. SDLK_c is 2 past SDLK_a and becomes A + 2,
    // which is C.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlKeycode - SDLK_a));
    }
    // Covers the top row only; keypad digits have codes of their own and end up as None.
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdlKeycode - SDLK_0));
    }
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sdlKeycode - SDLK_F1));
    }
    switch (sdlKeycode) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back button
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

}  // namespace platform
