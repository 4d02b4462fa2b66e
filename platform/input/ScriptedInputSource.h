#pragma once
#include <deque>
#include <optional>

#include "platform/input/InputSource.h"

namespace platform {

// Input for tests and bots. Commands append frames to a queue; each poll takes the next frame.
// When the queue is empty the last state stays (a held finger stays held), and a bot may set
// that state directly with SetPointer before each frame.
//
// The pointer is a finger (touch id 0) or, with SetPointerIsMouse(true), the primary mouse
// button; Input turns the latter into touch 0 while MouseActsAsTouch is on.
class ScriptedInputSource final : public InputSource {
  public:
    void Sample(RawInputState& state) override;
    void ApplyCursor(CursorLockMode mode, bool visible) override;

    // One frame with the pointer down at (x, y).
    ScriptedInputSource& Press(float x, float y);
    // One frame with the pointer down at (x, y) after landing at (pressX, pressY) since the last
    // poll: a press and a quick move that arrive together.
    ScriptedInputSource& PressAndMove(float pressX, float pressY, float x, float y);
    // `frames` frames down, moving in equal steps to (x, y). Presses first when the pointer is up.
    ScriptedInputSource& MoveTo(float x, float y, int frames = 1);
    // One frame with the pointer up.
    ScriptedInputSource& Release();
    // One frame in which the system cancels the touch (the mouse just releases).
    ScriptedInputSource& Cancel();
    // `frames` frames repeating the current state.
    ScriptedInputSource& Hold(int frames);
    // Key changes take effect from the next frame appended.
    ScriptedInputSource& HoldKey(KeyCode key);
    ScriptedInputSource& ReleaseKey(KeyCode key);
    // A whole raw frame, as it should be sampled.
    ScriptedInputSource& PushFrame(const RawInputState& frame);

    // The live state, used once the queue is empty.
    void SetPointer(bool down, Vector2 position);
    void SetKey(KeyCode key, bool held);
    void SetScreenSize(int width, int height);
    void SetPointerIsMouse(bool mouse) { pointerIsMouse_ = mouse; }

    int PendingFrames() const { return static_cast<int>(queue_.size()); }
    bool Finished() const { return queue_.empty(); }
    void Clear();

    CursorLockMode AppliedLockMode() const { return lockMode_; }
    bool AppliedCursorVisible() const { return cursorVisible_; }

  private:
    struct Pointer {
        bool down = false;
        bool canceled = false;
        Vector2 position{0.0f};
        std::optional<Vector2> pressPosition{};
    };
    RawInputState Build(const Pointer& pointer) const;
    void Append(const Pointer& pointer);

    std::deque<RawInputState> queue_;
    Pointer scripted_;    // the pointer after the last queued command
    RawInputState live_;  // sampled when the queue is empty
    std::array<bool, kKeyCount> keys_{};
    bool pointerIsMouse_ = false;
    int width_ = 0;
    int height_ = 0;
    CursorLockMode lockMode_ = CursorLockMode::None;
    bool cursorVisible_ = true;
};

}  // namespace platform
