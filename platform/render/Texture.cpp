/*
 * Keeps an image as a flat byte array, four bytes per pixel, whose size is fixed at construction.
 * Colors pass through ToByte on the way in and are divided by 255 on the way out. Changes to
 * pixels, filter or wrap raise the version, while the id stays the same, so the pair tells a
 * backend which texture changed.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
std::uint64_t NextTextureId() {
    // Atomic, so textures created on different threads still get distinct ids.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
std::uint8_t ToByte(float v) {
    // Clamps first, then rounds to nearest: 0.5 gives 127.5 and is stored as 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), id_(NextTextureId()) {
    if (width < 1 || height < 1) {
        Log::Error(Format("[Texture2D.Create] size {0}x{1} is not positive; using {2}x{3}", width,
                          height, width_, height_));
    }
    // All bytes 255 means opaque white, which White() relies on. Widening before the
    // multiplication keeps large sizes from overflowing int.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
}

void Texture2D::SetFilter(FilterMode mode) {
    filter_ = mode;
    ++version_;
}

void Texture2D::SetWrap(WrapMode mode) {
    wrap_ = mode;
    ++version_;
}

bool Texture2D::SetPixels(std::vector<std::uint8_t> rgba) {
    if (rgba.size() != pixels_.size()) {
        Log::Error(Format("[Texture2D.SetPixels] {0} bytes for a {1}x{2} texture; ignored",
                          rgba.size(), width_, height_));
        return false;
    }
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        Log::Error(
            Format("[Texture2D.SetPixel] ({0}, {1}) is outside {2}x{3}", x, y, width_, height_));
        return;
    }
    // Row by row, four bytes each: (1, 2) in a texture 4 wide starts at (2 * 4 + 1) * 4 = 36.
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = ToByte(color.r);
    pixels_[i + 1] = ToByte(color.g);
    pixels_[i + 2] = ToByte(color.b);
    pixels_[i + 3] = ToByte(color.a);
    ++version_;
}

Color Texture2D::GetPixel(int x, int y) const {
    // Unlike SetPixel, coordinates outside are moved to the nearest edge, whatever the wrap mode.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f,
            pixels_[i + 3] / 255.0f};
}

void Texture2D::Fill(const Color& color) {
    const std::uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b),
                                  ToByte(color.a)};
    for (size_t i = 0; i < pixels_.size(); ++i) {
        pixels_[i] = rgba[i % 4];
    }
    ++version_;
}

std::shared_ptr<Texture2D> Texture2D::White() {
    // Built once on first use and shared, so a change made through one pointer shows for every
    // holder.
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->SetName("White");
        return t;
    }();
    return white;
}

}  // namespace platform
