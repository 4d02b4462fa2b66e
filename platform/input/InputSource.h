#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

namespace platform {

// The keys the game and its tools use. Names follow SDL's key names ("A", "Space", "Left Shift").
// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

inline constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
inline constexpr int kMouseButtonCount = 3;

// SDL's name of the key ("Left Shift"); "" for None.
std::string_view KeyName(KeyCode key);
// Case-insensitive; accepts SDL names and a few common aliases ("enter", "esc", "shift").
// KeyCode::None when the name is unknown.
KeyCode KeyFromName(std::string_view name);

enum class CursorLockMode { None, Locked, Confined };

// One finger as a source sees it this frame. Positions are pixels, origin bottom-left, y up.
struct RawTouch {
    int fingerId = 0;
    Vector2 position{0.0f};
    // The finger left the screen this frame at `position`. A finger that simply stops being
    // listed is treated the same way, at its last position.
    bool released = false;
    // The system took the touch away (a call, a gesture); reported as Canceled.
    bool canceled = false;
    // Where the finger landed, on the first poll that lists it, when it has moved since.
    std::optional<Vector2> pressPosition{};
};

// Everything a source knows about the pointer, keys and screen at one poll.
struct RawInputState {
    std::vector<RawTouch> touches;
    std::array<bool, kMouseButtonCount>
        mouseButtons{};  // held now: 0 primary, 1 secondary, 2 middle
    Vector2 mousePosition{0.0f};
    // Where the primary button went down, when it went down since the last poll.
    std::optional<Vector2> mousePressPosition{};
    // Motion since the last poll in pixels, y up. Left empty, Input takes the position change;
    // a source with relative motion (a locked cursor) fills it.
    std::optional<Vector2> mouseMotion;
    std::array<bool, kKeyCount> keys{};  // held now, indexed by KeyCode
    // The drawable size; 0 keeps the size Input already has.
    int screenWidth = 0;
    int screenHeight = 0;
};

// Where raw input comes from: the window, a script, a recording. Input polls it once per frame.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // Fills `state` (reset to empty by the caller) with the input as it stands now.
    virtual void Sample(RawInputState& state) = 0;
    // Called when the game changes the cursor lock or visibility.
    virtual void ApplyCursor(CursorLockMode /*mode*/, bool /*visible*/) {}
};

}  // namespace platform
