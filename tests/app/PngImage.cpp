/*
 * Decodes a PNG into one buffer that the object owns, and answers questions about its pixels. At,
 * Flat and Opaque read that buffer unchecked, so callers test Loaded() first. The GL probe is
 * separate and leaves no window open.
 */
#include "tests/app/PngImage.h"

#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"

namespace apptest {

PngImage::PngImage(const std::string& path) {
    int channels = 0;
    // The final 4 forces RGBA whatever the file holds; a failed load returns null.
    data_ = stbi_load(path.c_str(), &width_, &height_, &channels, 4);
}

PngImage::~PngImage() {
    stbi_image_free(data_);
}

Rgba PngImage::At(int x, int y) const {
    // Rows follow each other without padding: at width 10, pixel (3, 2) starts at byte (2 * 10 +
    // 3) * 4 = 92.
    const unsigned char* p = data_ + (static_cast<size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool PngImage::Flat() const {
    const Rgba first = At(0, 0);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (!(At(x, y) == first)) {
                return false;
            }
        }
    }
    return true;
}

bool PngImage::Opaque() const {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (At(x, y).a != 255) {
                return false;
            }
        }
    }
    return true;
}

bool OffscreenGlAvailable() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::LogCapture quiet;
    platform::Window window;
    platform::WindowOptions options;
    options.width = 16;
    options.height = 16;
    options.hidden = true;
    const bool ok = window.Open(options);
    window.Close();
    platform::Screen::Reset();
    return ok;
}

}  // namespace apptest
