#pragma once
// PNG files read back for the window tests, and whether this machine can make a GL context.
#include <string>

namespace apptest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

class PngImage {
  public:
    explicit PngImage(const std::string& path);
    ~PngImage();
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    bool Loaded() const { return data_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // From the top left, as the file stores it.
    Rgba At(int x, int y) const;
    // Every pixel the same colour.
    bool Flat() const;
    bool Opaque() const;

  private:
    unsigned char* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Opens and closes an off-screen SDL window with a GL context (SDL_VIDEODRIVER=offscreen
// unless the environment names another driver).
bool OffscreenGlAvailable();

}  // namespace apptest
