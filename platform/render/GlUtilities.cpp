/*
 * Wraps the repeated OpenGL steps of a renderer: building a shader program from two sources,
 * describing vertex attributes, reporting errors and keeping textures on the GPU. GlShaderHeader's
 * text goes in front of both stages in GlLinkProgram, which returns a program the caller must
 * delete. The texture cache needs CreateWhite before its first draw, then Get for each lookup,
 * FreeUnused now and then, and Release at the end. All of this calls GL directly, so a context
 * must be current.
 */
#include "platform/render/GlUtilities.h"

#include <cstring>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/GlApi.h"

namespace platform {

namespace {

// A shader's compile status or a program's link status; logs the info log on failure.
bool Succeeded(GLuint object, GLenum status, PFNGLGETSHADERIVPROC getParameter,
               PFNGLGETSHADERINFOLOGPROC getInfoLog, const std::string& failure) {
    // Starts at 0 so that a query that fails without writing a result counts as a failure.
    GLint ok = 0;
    getParameter(object, status, &ok);
    if (ok != 0) {
        return true;
    }
    // A log longer than 2047 characters is cut, since the last byte holds the terminator.
    char info[2048] = {};
    getInfoLog(object, sizeof(info), nullptr, info);
    Log::Error(Format("{0}: {1}", failure, info));
    return false;
}

// Returns a shader the caller must delete, or 0 after logging; the failed shader object is already
// deleted then.
GLuint Compile(GLenum stage, const std::string& source, const char* where, const char* name) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    if (!Succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                   Format("[{0}] {1} shader did not compile", where, name))) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool GlIsEs() {
#if defined(__EMSCRIPTEN__)
    return true;
#else
    return !epoxy_is_desktop_gl();
#endif
}

bool GlHasExtension(const char* name) {
#if defined(__EMSCRIPTEN__)
    // WebGL lists what the browser supports, and the context enabled all of it when it was made.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        if (extension != nullptr && std::strcmp(extension, name) == 0) {
            return true;
        }
    }
    return false;
#else
    return epoxy_has_gl_extension(name);
#endif
}

// GLSL wants the version line ahead of all other code, so this text must come first in the source.
// Desktop GL ignores esPrecisions.
std::string GlShaderHeader(bool gles, const char* esPrecisions) {
    return gles ? std::string("#version 300 es\nprecision highp float;\n") + esPrecisions
                : std::string("#version 330 core\n");
}

unsigned GlLinkProgram(const std::string& header, const char* vertex, const char* fragment,
                       const char* where, const char* name) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex, where, name);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment, where, name);
    // Both stages are compiled before this test, so one run logs the errors of both. Deleting
    // shader 0 does nothing, so the stage that failed needs no check.
    if (vs == 0 || fs == 0) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes away with the program, so
    // deleting the program later frees everything.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!Succeeded(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog,
                   Format("[{0}] {1} program did not link", where, name))) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void GlFloatAttribute(unsigned location, int size, int stride, std::size_t offset,
                      unsigned divisor) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
    // With 0 the location keeps the divisor it has, which is 0 in a new vertex array.
    if (divisor != 0) {
        glVertexAttribDivisor(location, divisor);
    }
}

bool GlReportError(const char* where, bool* once) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        return false;
    }
    // Only the message is suppressed after the first time; the caller still gets true for each
    // later error.
    if (once == nullptr || !*once) {
        if (once != nullptr) {
            *once = true;
        }
        Log::Error(Format("[{0}] GL error {1}", where, static_cast<unsigned>(error)));
    }
    return true;
}

// The weak pointer lets the cache notice that a texture has died without keeping it alive. The
// entry does not free its GL name when destroyed, so whoever erases it must delete the name first.
struct GlTextureCache::Entry {
    GLuint name = 0;
    std::uint64_t version = 0;
    std::weak_ptr<Texture2D> source;
};

GlTextureCache::GlTextureCache() = default;
// Makes no GL calls, so Release has to run beforehand to free the textures.
GlTextureCache::~GlTextureCache() = default;

void GlTextureCache::CreateWhite() {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

unsigned GlTextureCache::Get(const std::shared_ptr<Texture2D>& texture) {
    if (!texture) {
        return white_;
    }
    // Indexing adds an empty slot for an unseen id, which is filled below. If the slot holds
    // version 3 and the texture is now at 4, the image is uploaded again under the same GL name.
    auto& slot = textures_[texture->Id()];
    if (slot && slot->version == texture->Version()) {
        return slot->name;
    }
    if (!slot) {
        slot = std::make_unique<Entry>();
        glGenTextures(1, &slot->name);
    }
    slot->version = texture->Version();
    slot->source = texture;
    glBindTexture(GL_TEXTURE_2D, slot->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->Pixels().data());
    const GLint filter = texture->Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture->Wrap() == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return slot->name;
}

void GlTextureCache::FreeUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->source.expired()) {
            glDeleteTextures(1, &it->second->name);
            // Erasing returns the next valid iterator, so the loop header does not advance.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlTextureCache::Release() {
    for (auto& [id, texture] : textures_) {
        glDeleteTextures(1, &texture->name);
    }
    textures_.clear();
    glDeleteTextures(1, &white_);
    // Back to 0, so a second Release is harmless, but Get returns 0 for a null texture until
    // CreateWhite runs again.
    white_ = 0;
}

}  // namespace platform
