#pragma once
#include <memory>
#include <string_view>

#include "platform/input/InputSource.h"
#include "platform/math/Vector.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};       // pixels, origin bottom-left, y up
    Vector2 deltaPosition{0.0f};  // since the previous poll; zero on Began
    TouchPhase phase = TouchPhase::Began;
    // Where the contact began: where the finger landed, even when it had moved on before the
    // first poll that saw it.
    Vector2 pressPosition{0.0f};
};

// The raw pointer, key and screen state that game code reads, updated once per frame by Poll.
// Touches keep the order in which they began. With MouseActsAsTouch the primary mouse button
// adds a touch with fingerId 0 at index 0, ahead of any real touch.
class Input {
  public:
    static constexpr int kMouseFingerId = 0;

    // Reads the source and derives this frame's phases and edges. Without a source the pointer
    // and keys read as released.
    static void Poll();

    static void SetSource(std::shared_ptr<InputSource> source);
    static InputSource* Source();
    // Forgets every state, the source and the settings (tests).
    static void Reset();

    static int TouchCount();
    // An empty Began touch, with an error logged, when the index is out of range.
    static Touch GetTouch(int index);

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 MousePosition();  // z is 0

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By key name, see KeyFromName; an unknown name reads false and is reported once.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);

    // "Horizontal" and "Vertical" (A/D, W/S and the arrows) ease toward -1, 0 or 1 at
    // kAxisSensitivity per second of unscaled time and snap to 0 when the direction reverses;
    // "Mouse X" and "Mouse Y" are the mouse motion of this frame times kMouseSensitivity.
    // An unknown name reads 0 and is reported once.
    static float GetAxis(std::string_view name);
    // The same without easing.
    static float GetAxisRaw(std::string_view name);
    static constexpr float kAxisSensitivity = 3.0f;
    static constexpr float kMouseSensitivity = 0.1f;

    static int ScreenWidth();
    static int ScreenHeight();
    // Sizes below 1 are refused with an error.
    static void SetScreenSize(int width, int height);

    static bool MouseActsAsTouch();
    static void SetMouseActsAsTouch(bool enabled);

    static CursorLockMode CursorLockState();
    static void SetCursorLockState(CursorLockMode mode);
    static bool CursorVisible();
    static void SetCursorVisible(bool visible);
};

}  // namespace platform
