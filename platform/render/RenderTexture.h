#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Texture.h"

namespace platform {

// The colour buffer's pixels: four 8-bit channels, or four half floats (where the device cannot
// draw into half floats the GPU copy falls back to 8 bits, with one warning).
enum class RenderTextureFormat { RGBA8, RGBA16F };

// An off-screen colour and optional depth target on the GPU. Constructing one only
// describes it; Create makes it usable and Release frees the GPU copy (a backend also makes it
// on first use). Size and sample count change only while it is released.
class RenderTexture {
  public:
    // depthBits 0 (no depth) or 16/24/32; antiAliasing 1, 2, 4 or 8 samples.
    RenderTexture(int width, int height, int depthBits = 24, int antiAliasing = 1);
    // linear false stores sRGB-encoded 8-bit colour (half floats are always linear).
    RenderTexture(int width, int height, int depthBits, RenderTextureFormat format, bool linear);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int DepthBits() const { return depthBits_; }
    int AntiAliasing() const { return antiAliasing_; }
    RenderTextureFormat PixelFormat() const { return format_; }
    // True unless the colour is stored sRGB-encoded.
    bool Linear() const { return linear_ || format_ == RenderTextureFormat::RGBA16F; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode mode) { filter_ = mode; }
    // Unique for the process; backends key their GPU copies on it.
    std::uint64_t Id() const { return id_; }
    // Changes on every Create and Release.
    std::uint64_t Version() const { return version_; }

    // Refused, with an error, while created or for sizes below 1.
    bool SetSize(int width, int height);
    bool SetAntiAliasing(int samples);

    // False, with an error, when the description is unusable.
    bool Create();
    void Release();
    bool IsCreated() const { return created_; }

    // Where clears go: null is the window.
    static RenderTexture* Active();
    static void SetActive(RenderTexture* texture);
    // Clears the active target through the active scene's render system.
    static void ClearActive(bool clearDepth, bool clearColor, const Color& color);

    // Ids whose GPU copies should go; backends drain this every frame.
    static std::vector<std::uint64_t> TakeReleased();

  private:
    int width_;
    int height_;
    int depthBits_;
    int antiAliasing_;
    RenderTextureFormat format_ = RenderTextureFormat::RGBA8;
    bool linear_ = true;
    std::string name_;
    FilterMode filter_ = FilterMode::Bilinear;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    bool created_ = false;
};

}  // namespace platform
