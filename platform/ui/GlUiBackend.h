#pragma once
#include <cstdint>
#include <memory>

#include "platform/ui/UiRenderSystem.h"

namespace platform {

class GlTextureCache;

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
    bool Initialize();
    void Release();

    bool tried_ = false;
    bool ready_ = false;
    unsigned program_ = 0;
    int screenUniform_ = -1;
    int textureUniform_ = -1;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    size_t vboBytes_ = 0;
    std::unique_ptr<GlTextureCache> textures_;
};

}  // namespace platform
