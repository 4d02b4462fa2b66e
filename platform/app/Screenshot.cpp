/*
 * Copies the window's back buffer into memory with glReadPixels, turns the rows the right way up
 * and can hand the result to stb_image_write as a PNG. SavePng builds on Capture, and both report
 * failure by logging and returning false.
 */
#include "platform/app/Screenshot.h"

#include <SDL.h>
#include "platform/render/GlApi.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

// The width and height are written before the pixels are read, so they may have changed even on
// failure; rgba is touched only once the read has succeeded.
bool Screenshot::Capture(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window == nullptr || SDL_GL_GetCurrentContext() == nullptr) {
        Log::Error("[Screenshot.Capture] no current GL context");
        return false;
    }
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (width < 1 || height < 1) {
        Log::Error("[Screenshot.Capture] the window has no drawable area");
        return false;
    }
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<size_t>(height));
    // Framebuffer 0 is the window's own; without this the read would come from whatever offscreen
    // target was bound last. The binding is not put back afterwards.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, which matches the row size used for the buffer and the
    // copies.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        Log::Error(Format("[Screenshot.Capture] reading pixels failed (GL error {0})",
                          static_cast<unsigned>(error)));
        return false;
    }
    // GL rows start at the bottom; images start at the top.
    rgba.resize(bottomUp.size());
    // With a height of 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomUp.data() + row * static_cast<size_t>(height - 1 - y), row,
                    rgba.data() + row * static_cast<size_t>(y));
    }
    // Alpha is every fourth byte, starting at index 3; whatever blending left there would make the
    // image partly see-through.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return true;
}

bool Screenshot::SavePng(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!Capture(rgba, width, height)) {
        return false;
    }
    // The last argument is the stride in bytes, four per pixel with no padding; stb returns 0 when
    // it fails.
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        Log::Error(Format("[Screenshot.SavePng] could not write {0}", path));
        return false;
    }
    return true;
}

}  // namespace platform
