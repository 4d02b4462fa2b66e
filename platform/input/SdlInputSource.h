#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/input/InputSource.h"

union SDL_Event;
struct SDL_Window;

namespace platform {

// Input from SDL events, handed over one by one (Window's event callback) and read by Input at
// each poll. Positions come out in drawable pixels with the origin bottom-left. A press and a
// release that both arrive between two polls still show up: held at one poll, released at the
// next, so a quick tap or click is never lost and begins where it landed.
class SdlInputSource final : public InputSource {
  public:
    // `window` (may be null) gives the sizes and takes the cursor settings. Also asks SDL not
    // to turn touches into mouse events or the mouse into touches, since Input already lets
    // the mouse act as the first finger.
    explicit SdlInputSource(SDL_Window* window = nullptr);

    void HandleEvent(const SDL_Event& event);
    void Sample(RawInputState& state) override;
    void ApplyCursor(CursorLockMode mode, bool visible) override;

    // The window's size in screen points and its drawable size in pixels; read from the window
    // at construction and on every resize, set by hand where there is no window (tests).
    void SetSizes(int pointsWidth, int pointsHeight, int pixelsWidth, int pixelsHeight);
    int PixelWidth() const { return pixelsWidth_; }
    int PixelHeight() const { return pixelsHeight_; }

    // KeyCode::None for keys the game does not use.
    static KeyCode KeyFromSdl(std::int32_t sdlKeycode);

  private:
    struct Finger {
        std::int64_t touchId = 0;
        std::int64_t sdlId = 0;
        int id = 0;
        Vector2 position{0.0f};
        Vector2 pressPosition{0.0f};
        bool down = true;
        bool canceled = false;
        bool sampled = false;
        // Lifted before any poll saw it: shown down where it landed, then lifted here.
        bool upPending = false;
        Vector2 upPosition{0.0f};
    };

    void ReadWindowSizes();
    Vector2 PointToPixels(float x, float y) const;
    Vector2 NormalizedToPixels(float x, float y) const;
    void FingerDown(std::int64_t touchId, std::int64_t sdlId, Vector2 position);
    void FingerMoved(std::int64_t touchId, std::int64_t sdlId, Vector2 position);
    void FingerUp(std::int64_t touchId, std::int64_t sdlId, Vector2 position);
    void CancelFingers();
    void ReleaseAll();
    int FreeFingerId() const;

    SDL_Window* window_;
    int pointsWidth_ = 0;
    int pointsHeight_ = 0;
    int pixelsWidth_ = 0;
    int pixelsHeight_ = 0;

    std::vector<Finger> fingers_;
    std::array<bool, kMouseButtonCount> buttons_{};
    // Pressed since the last poll: reported held once even if released already.
    std::array<bool, kMouseButtonCount> buttonsPressed_{};
    std::array<bool, kKeyCount> keys_{};
    std::array<bool, kKeyCount> keysPressed_{};
    Vector2 mousePosition_{0.0f};
    Vector2 primaryPressPosition_{0.0f};
    Vector2 relativeMotion_{0.0f};
    CursorLockMode lockMode_ = CursorLockMode::None;
};

}  // namespace platform
