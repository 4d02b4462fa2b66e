#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/ui/UiRenderSystem.h"

namespace platform {

// Draws the UI through OpenGL 3.3 core or OpenGL ES 3.0 (whichever context is current on the
// first frame) into the bound framebuffer, blended, without depth. One shader: texture times
// colour, cut to the quad's signed-distance shape. Textures are uploaded on first use and again
// when their version changes, and freed once they are gone.
class GlUiBackend final : public UiBackend {
  public:
    GlUiBackend();
    ~GlUiBackend() override;
    GlUiBackend(const GlUiBackend&) = delete;
    GlUiBackend& operator=(const GlUiBackend&) = delete;

    const char* Name() const override { return "gl"; }
    int Draw(const UiDrawList& list) override;
    // False when no context was current or the shader did not build (logged once).
    bool Ready() const { return ready_; }

  private:
    struct GpuTexture;
    bool Initialize();
    void Release();
    unsigned TextureFor(const std::shared_ptr<Texture2D>& texture);

    bool tried_ = false;
    bool ready_ = false;
    unsigned program_ = 0;
    int screenUniform_ = -1;
    int textureUniform_ = -1;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    size_t vboBytes_ = 0;
    unsigned white_ = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<GpuTexture>> textures_;
};

}  // namespace platform
