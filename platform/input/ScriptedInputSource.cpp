/*
 * Plays back a queue of prepared input frames, one per poll. Pointer commands go through Append,
 * which remembers the pointer in scripted_ and lets Build turn it into a whole frame with the keys
 * and screen size set at that moment, so later key or size changes do not reach frames already
 * queued. Sample moves the front frame into live_ and hands out a copy; the direct setters edit
 * live_ itself, which the next queued frame replaces.
 */
#include "platform/input/ScriptedInputSource.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

void ScriptedInputSource::Sample(RawInputState& state) {
    if (!queue_.empty()) {
        live_ = std::move(queue_.front());
        queue_.pop_front();
    }
    state = live_;
}

void ScriptedInputSource::ApplyCursor(CursorLockMode mode, bool visible) {
    lockMode_ = mode;
    cursorVisible_ = visible;
}

RawInputState ScriptedInputSource::Build(const Pointer& pointer) const {
    RawInputState state;
    state.keys = keys_;
    state.screenWidth = width_;
    state.screenHeight = height_;
    state.mousePosition = pointer.position;
    // A pointer that is up and not cancelled adds nothing: the touch simply stops being listed,
    // which counts as a release at its last position.
    if (pointer.down) {
        if (pointerIsMouse_) {
            state.mouseButtons[0] = true;
            state.mousePressPosition = pointer.pressPosition;
        } else {
            state.touches.push_back(
                RawTouch{0, pointer.position, false, false, pointer.pressPosition});
        }
    } else if (pointer.canceled && !pointerIsMouse_) {
        state.touches.push_back(RawTouch{0, pointer.position, false, true});
    }
    return state;
}

void ScriptedInputSource::Append(const Pointer& pointer) {
    scripted_ = pointer;
    queue_.push_back(Build(pointer));
}

ScriptedInputSource& ScriptedInputSource::Press(float x, float y) {
    Append(Pointer{true, false, Vector2{x, y}});
    return *this;
}

ScriptedInputSource& ScriptedInputSource::PressAndMove(float pressX, float pressY, float x,
                                                       float y) {
    Append(Pointer{true, false, Vector2{x, y}, Vector2{pressX, pressY}});
    // The landing belongs to this frame only; later frames hold where the pointer went.
    scripted_.pressPosition.reset();
    return *this;
}

ScriptedInputSource& ScriptedInputSource::MoveTo(float x, float y, int frames) {
    if (frames < 1) {
        Log::Error(
            Format("[ScriptedInputSource.MoveTo] frames must be at least 1, got {0}", frames));
        return *this;
    }
    const Vector2 target{x, y};
    // A pointer that is up costs one extra frame: from (0, 0), MoveTo(10, 0, 2) queues x = 0, 5,
    // 10.
    if (!scripted_.down) {
        Press(scripted_.position.x, scripted_.position.y);
    }
    const Vector2 start = scripted_.position;
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        // The last step takes the target itself, so rounding in the interpolation cannot leave the
        // pointer beside it.
        Append(Pointer{true, false, i == frames ? target : start + (target - start) * t});
    }
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Release() {
    Append(Pointer{false, false, scripted_.position});
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Cancel() {
    Append(Pointer{false, true, scripted_.position});
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Hold(int frames) {
    if (frames < 0) {
        Log::Error(
            Format("[ScriptedInputSource.Hold] frames must not be negative, got {0}", frames));
        return *this;
    }
    for (int i = 0; i < frames; ++i) {
        Append(scripted_);
    }
    return *this;
}

ScriptedInputSource& ScriptedInputSource::HoldKey(KeyCode key) {
    if (key != KeyCode::None && key != KeyCode::Count) {
        keys_[static_cast<size_t>(key)] = true;
    }
    return *this;
}

ScriptedInputSource& ScriptedInputSource::ReleaseKey(KeyCode key) {
    if (key != KeyCode::None && key != KeyCode::Count) {
        keys_[static_cast<size_t>(key)] = false;
    }
    return *this;
}

ScriptedInputSource& ScriptedInputSource::PushFrame(const RawInputState& frame) {
    // Leaves scripted_ and keys_ alone, so the next command carries on from the pointer before
    // this frame.
    queue_.push_back(frame);
    return *this;
}

void ScriptedInputSource::SetPointer(bool down, Vector2 position) {
    const Pointer pointer{down, false, position};
    RawInputState state = Build(pointer);
    // Build filled in the keys meant for queued frames; the live ones may differ, for example
    // after PushFrame, and must survive a pointer change.
    state.keys = live_.keys;
    live_ = std::move(state);
    // With frames still queued, later commands must continue from the last of those, not from this
    // position.
    if (queue_.empty()) {
        scripted_ = pointer;
    }
}

void ScriptedInputSource::SetKey(KeyCode key, bool held) {
    // Neither value is a real key, and Count as an index would lie past the end of the arrays.
    if (key == KeyCode::None || key == KeyCode::Count) {
        return;
    }
    keys_[static_cast<size_t>(key)] = held;
    live_.keys[static_cast<size_t>(key)] = held;
}

void ScriptedInputSource::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error(
            Format("[ScriptedInputSource.SetScreenSize] refused size {0} x {1}", width, height));
        return;
    }
    width_ = width;
    height_ = height;
    live_.screenWidth = width;
    live_.screenHeight = height;
}

void ScriptedInputSource::Clear() {
    queue_.clear();
}

}  // namespace platform
