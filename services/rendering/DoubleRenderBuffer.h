#pragma once
// Two off-screen targets read and written in turn (ping-pong): a pass reads Read, draws into
// Write, then Swap makes what it wrote the next pass's input. The owner calls Dispose.
// SwapRenderBuffer is the same pair, always in half floats.
#include <memory>
#include <vector>

#include "platform/render/RenderTexture.h"

namespace Utilities {

class DoubleRenderBuffer {
  public:
    DoubleRenderBuffer(platform::RenderTextureFormat renderTextureFormat, int width, int height);
    virtual ~DoubleRenderBuffer() = default;
    DoubleRenderBuffer(const DoubleRenderBuffer&) = delete;
    DoubleRenderBuffer& operator=(const DoubleRenderBuffer&) = delete;

    // Dispose, then Create.
    void Init();
    // Clears and releases both textures and drops them; nothing when already disposed.
    void Dispose();
    void Swap();

    // Both require a buffer that has not been disposed.
    platform::RenderTexture& Read() const { return *_buffers[0]; }
    platform::RenderTexture& Write() const { return *_buffers[1]; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    platform::RenderTextureFormat PixelFormat() const { return _renderTextureFormat; }
    bool IsDisposed() const { return _buffers.empty(); }

  private:
    void Create();

    std::vector<std::unique_ptr<platform::RenderTexture>> _buffers;
    platform::RenderTextureFormat _renderTextureFormat;
    int _width;
    int _height;
};

class SwapRenderBuffer final : public DoubleRenderBuffer {
  public:
    SwapRenderBuffer(int width, int height)
        : DoubleRenderBuffer(platform::RenderTextureFormat::RGBA16F, width, height) {}
};

}  // namespace Utilities
