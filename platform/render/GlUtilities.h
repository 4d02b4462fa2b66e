#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/Texture.h"

namespace platform {

// Pieces both GL backends build on. GL names are plain unsigned ints here so that this header
// needs no GL header.

// True when the current context is OpenGL ES rather than desktop GL.
bool GlIsEs();

// True when the current context offers the extension, named as GL names it ("GL_EXT_...").
bool GlHasExtension(const char* name);

// Shaders are written once for GLSL 3.30; on ES the version line changes and default precisions
// are declared (`esPrecisions` adds more, e.g. for shadow samplers).
std::string GlShaderHeader(bool gles, const char* esPrecisions = "");

// Compiles both stages behind the header and links them; 0 when either step fails, logged as
// "[<where>] <name> shader did not compile: ..." or "... program did not link: ...".
unsigned GlLinkProgram(const std::string& header, const char* vertex, const char* fragment,
                       const char* where, const char* name);

// Enables a float vertex attribute read from the bound array buffer; a divisor of 1 steps it once
// per instance.
void GlFloatAttribute(unsigned location, int size, int stride, std::size_t offset,
                      unsigned divisor = 0);

// Logs "[<where>] GL error N" for a pending GL error; with `once`, only the first time that flag
// sees one. True when there was an error.
bool GlReportError(const char* where, bool* once = nullptr);

// GPU copies of Texture2D images, uploaded on first use and again when their version changes,
// plus a 1 x 1 white texture for draws without one.
class GlTextureCache {
  public:
    GlTextureCache();
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    void CreateWhite();
    // The GL name to bind for the texture (white for none); may change the active unit's binding.
    unsigned Get(const std::shared_ptr<Texture2D>& texture);
    // Frees the copies of textures that nobody holds any more.
    void FreeUnused();
    // Frees everything, the white texture too; the context must still be current.
    void Release();

  private:
    struct Entry;
    unsigned white_ = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<Entry>> textures_;
};

}  // namespace platform
