#pragma once
// GL tests draw into a hidden SDL window and read the frame back as pixels. Tests that open
// one carry "Screenshot" in their name: the sanitizer run skips Mesa's leak check for them.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Window.h"

namespace testsupport {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// An RGBA8 picture, top row first: a PNG file read back, or the current back buffer.
class Picture {
  public:
    Picture() = default;
    // Loaded() is false when the file cannot be read as an image.
    explicit Picture(const std::string& pngPath);
    // The current back buffer; call after drawing, before the swap.
    bool Capture();

    bool Loaded() const { return !rgba_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // From the top left, as the file stores it.
    Rgba At(int x, int y) const;
    // From the bottom left, as the layout and the camera measure.
    Rgba AtScreen(int x, int y) const { return At(x, height_ - 1 - y); }
    // Pixels in [x0, x1) x [y0, y1) of screen coordinates for which the test holds.
    template <class F>
    int Count(int x0, int y0, int x1, int y1, F&& test) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
                n += test(AtScreen(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
    // Every pixel the same colour.
    bool Flat() const;
    bool Opaque() const;

  private:
    std::vector<std::uint8_t> rgba_;
    int width_ = 0;
    int height_ = 0;
};

// A hidden window with a GL 3.3 core or OpenGL ES 3.0 context on SDL's offscreen driver (unless
// the environment names another), and the folder for its screenshots: SINKHOLE_SCREENSHOT_DIR
// when set, where they are kept, else a temporary folder removed with this object.
class OffscreenGl {
  public:
    OffscreenGl() = default;
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // Empty when the window opened with the asked kind of context (OpenGL ES when `gles`, desktop
    // GL when not, either when not given); otherwise why the test should be skipped.
    std::string Open(int width, int height, std::optional<bool> gles = std::nullopt,
                     int msaaSamples = 0);
    // Closes the window and puts Screen back to its default size.
    void Close();
    platform::Window& Window() { return window_; }
    // Where a screenshot of that file name goes.
    std::string PathFor(const std::string& fileName) const;
    // Saves the drawn frame there (failing the test when it cannot), swaps the buffers and
    // returns the path.
    std::string SaveAndSwap(const std::string& fileName);

  private:
    platform::Window window_;
    std::filesystem::path folder_;
    bool keepFiles_ = false;
};

// "gl-" or "gles-" before the name, so that both kinds' pictures can be kept side by side.
std::string ContextFileName(bool gles, const std::string& name);

// Opens and closes a small window: whether this machine can make a GL context at all.
bool OffscreenGlAvailable();

}  // namespace testsupport
