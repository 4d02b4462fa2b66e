/*
 * Opens a hidden GL window for tests, saves its frames as PNG files and reads them back as pixels.
 * Open must succeed before SaveAndSwap, because it also chooses the folder the files go to; a
 * Picture built from the returned path then answers questions about the colours. The window, the
 * folder and the choice to keep files live in OffscreenGl, whose destructor closes the one and
 * removes the other unless it is kept.
 */
#include "tests/support/OffscreenGl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/app/Screenshot.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"

namespace testsupport {

namespace {
int opened = 0;  // gives each object of a process its own temporary folder
}  // namespace

Picture::Picture(const std::string& pngPath) {
    int channels = 0;
    // The final 4 makes stb convert to RGBA whatever the file holds; channels only receives the
    // file's own count. On failure the pixels stay empty, which is what Loaded() tests.
    unsigned char* data = stbi_load(pngPath.c_str(), &width_, &height_, &channels, 4);
    if (data != nullptr) {
        rgba_.assign(data, data + static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
        stbi_image_free(data);
    }
}

bool Picture::Capture() {
    return platform::Screenshot::Capture(rgba_, width_, height_);
}

Rgba Picture::At(int x, int y) const {
    // Four bytes a pixel, row by row: (60, 60) in a picture 120 wide starts at (60 * 120 + 60) * 4
    // = 29040. The coordinates must lie inside the picture.
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {rgba_[i], rgba_[i + 1], rgba_[i + 2], rgba_[i + 3]};
}

// Needs a loaded picture, since the pixel at (0, 0) is read before the loops check the size.
bool Picture::Flat() const {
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

bool Picture::Opaque() const {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (At(x, y).a != 255) {
                return false;
            }
        }
    }
    return true;
}

OffscreenGl::~OffscreenGl() {
    Close();
    if (!keepFiles_ && !folder_.empty()) {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(folder_, ec);
    }
}

std::string OffscreenGl::Open(int width, int height, std::optional<bool> gles, int msaaSamples) {
    // The last argument 0 leaves a driver already named in the environment in place.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::LogCapture quiet;
    platform::WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.highDpi = false;
    options.msaaSamples = msaaSamples;
    options.preferGles = gles.value_or(false);
    if (!window_.Open(options)) {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        return std::string("no OpenGL context could be created (SDL video driver ") +
               (driver != nullptr ? driver : "") + "); GL tests need Mesa or a GPU";
    }
    // Checked only when the caller asked for a kind. The window stays open on this path until
    // Close or the destructor.
    if (gles.has_value() && window_.IsGles() != *gles) {
        return std::string(*gles ? "no OpenGL ES 3.0 context" : "no desktop GL context") +
               " on this machine; the other kind was made";
    }
    // Chosen once, so opening again keeps the same folder. Process id and counter keep parallel
    // runs and several objects in one process apart.
    if (folder_.empty()) {
        const char* keep = std::getenv("SINKHOLE_SCREENSHOT_DIR");
        keepFiles_ = keep != nullptr;
        folder_ = keep != nullptr ? std::filesystem::path(keep)
                                  : std::filesystem::temp_directory_path() /
                                        ("sinkhole-screens-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(++opened));
        std::filesystem::create_directories(folder_);
    }
    return {};
}

void OffscreenGl::Close() {
    window_.Close();
    platform::Screen::Reset();
}

std::string OffscreenGl::PathFor(const std::string& fileName) const {
    return (folder_ / fileName).string();
}

std::string OffscreenGl::SaveAndSwap(const std::string& fileName) {
    const std::string path = PathFor(fileName);
    // Saved before the swap, after which the back buffer's contents are undefined. A failure is
    // recorded but does not stop the test, so the path is returned either way.
    EXPECT_TRUE(platform::Screenshot::SavePng(path));
    window_.Swap();
    return path;
}

std::string ContextFileName(bool gles, const std::string& name) {
    return (gles ? "gles-" : "gl-") + name;
}

bool OffscreenGlAvailable() {
    OffscreenGl gl;
    return gl.Open(16, 16).empty();
}

}  // namespace testsupport
