#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace platform {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

// An RGBA8 image in CPU memory, rows from the bottom up; a backend uploads it when its
// Version() changes.
class Texture2D {
  public:
    Texture2D(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint64_t Id() const { return id_; }
    std::uint64_t Version() const { return version_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode mode);
    WrapMode Wrap() const { return wrap_; }
    void SetWrap(WrapMode mode);

    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // Width * height * 4 bytes; anything else is refused with an error.
    bool SetPixels(std::vector<std::uint8_t> rgba);
    void SetPixel(int x, int y, const Color& color);
    Color GetPixel(int x, int y) const;
    void Fill(const Color& color);

    static std::shared_ptr<Texture2D> White();

  private:
    int width_;
    int height_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    std::string name_;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Repeat;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace platform
