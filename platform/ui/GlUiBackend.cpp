#include "platform/ui/GlUiBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// Written once for GLSL 3.30; the ES header swaps the version line and adds precision.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
// Distance in pixels to a box with rounded corners; negative inside.
float RoundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + vec2(radius);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
    vec4 color = texture(uTexture, vUv) * vColor;
    float mode = vShape.w;
    if (mode > 0.5) {
        float d = mode < 1.5 ? RoundedBox(vLocal, vShape.xy, vShape.z) : length(vLocal) - vShape.z;
        color.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = color;
}
)";

std::string Header(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

GLuint Compile(GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char info[2048] = {};
        glGetShaderInfoLog(shader, sizeof(info), nullptr, info);
        Log::Error(Format("[GlUiBackend.Initialize] UI shader did not compile: {0}", info));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

struct GlUiBackend::GpuTexture {
    GLuint name = 0;
    std::uint64_t version = 0;
    std::weak_ptr<Texture2D> source;
};

GlUiBackend::GlUiBackend() = default;

GlUiBackend::~GlUiBackend() {
    Release();
}

bool GlUiBackend::Initialize() {
    tried_ = true;
    if (SDL_GL_GetCurrentContext() == nullptr) {
        Log::Error("[GlUiBackend.Initialize] no current GL context; the UI will not be drawn");
        return false;
    }
    const bool gles = !epoxy_is_desktop_gl();
    const GLuint vs = Compile(GL_VERTEX_SHADER, Header(gles) + kVertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, Header(gles) + kFragment);
    if (vs == 0 || fs == 0) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char info[2048] = {};
        glGetProgramInfoLog(program_, sizeof(info), nullptr, info);
        Log::Error(Format("[GlUiBackend.Initialize] UI program did not link: {0}", info));
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    screenUniform_ = glGetUniformLocation(program_, "uScreen");
    textureUniform_ = glGetUniformLocation(program_, "uTexture");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    auto attribute = [stride](GLuint location, GLint size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(UiVertex, position));
    attribute(1, 2, offsetof(UiVertex, uv));
    attribute(2, 4, offsetof(UiVertex, color));
    attribute(3, 2, offsetof(UiVertex, local));
    attribute(4, 4, offsetof(UiVertex, shape));
    glBindVertexArray(0);

    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        Log::Error(Format("[GlUiBackend.Initialize] GL error {0}", static_cast<unsigned>(error)));
        return false;
    }
    return true;
}

void GlUiBackend::Release() {
    if (!tried_ || SDL_GL_GetCurrentContext() == nullptr) {
        return;
    }
    for (auto& [id, texture] : textures_) {
        glDeleteTextures(1, &texture->name);
    }
    textures_.clear();
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
    ready_ = false;
}

unsigned GlUiBackend::TextureFor(const std::shared_ptr<Texture2D>& texture) {
    if (!texture) {
        return white_;
    }
    auto& slot = textures_[texture->Id()];
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        glGenTextures(1, &slot->name);
    }
    glBindTexture(GL_TEXTURE_2D, slot->name);
    if (slot->version != texture->Version()) {
        slot->version = texture->Version();
        slot->source = texture;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->Pixels().data());
        const GLint filter = texture->Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = texture->Wrap() == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return slot->name;
}

int GlUiBackend::Draw(const UiDrawList& list) {
    if (!tried_) {
        ready_ = Initialize();
    }
    if (!ready_ || list.vertices.empty() || list.width < 1 || list.height < 1) {
        return 0;
    }
    // Textures whose owners are gone are freed here, between frames.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->source.expired() && it->second->version != 0) {
            glDeleteTextures(1, &it->second->name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }

    glViewport(0, 0, list.width, list.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(screenUniform_, static_cast<float>(list.width), static_cast<float>(list.height));
    glUniform1i(textureUniform_, 0);
    glActiveTexture(GL_TEXTURE0);

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = list.vertices.size() * sizeof(UiVertex);
    if (bytes > vboBytes_) {
        vboBytes_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.vertices.data());

    int calls = 0;
    for (const UiDrawCommand& command : list.commands) {
        if (command.vertexCount <= 0) {
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(command.texture));
        glDrawArrays(GL_TRIANGLES, command.firstVertex, command.vertexCount);
        ++calls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            Log::Error(Format("[GlUiBackend.Draw] GL error {0}", static_cast<unsigned>(error)));
        }
    }
    return calls;
}

}  // namespace platform
