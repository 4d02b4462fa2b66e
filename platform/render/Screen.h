#pragma once
#include <optional>

namespace platform {

// The size of the surface the game draws to, in pixels, and the display's reported density.
// The window keeps it current; headless runs keep the portrait default.
class Screen {
  public:
    static int Width();
    static int Height();
    // Dots per inch as the display reports it; 0 when it reports nothing.
    static float Dpi();
    // The reported density, or kFallbackDpi when the display reports none (headless, the
    // offscreen driver, some browsers): what density arithmetic should divide by.
    static float EffectiveDpi();
    static constexpr float kFallbackDpi = 160.0f;

    // The strip at the top that the display keeps for itself (a notch, a status bar), in
    // pixels, when the platform can tell; canvases then keep their layout below it. A build
    // that learns it (a browser's safe-area inset) reports it here.
    static std::optional<float> SafeAreaTop();
    static void SetSafeAreaTop(float pixels);

    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    // Back to 540 x 960, no reported dpi and no reported safe area.
    static void Reset();
};

}  // namespace platform
