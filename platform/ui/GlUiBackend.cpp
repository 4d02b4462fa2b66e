/*
 * Turns a finished list of quads into OpenGL draw calls, with one shader program and one vertex
 * buffer that is refilled each frame. The first Draw runs Initialize, and its outcome decides
 * whether later calls draw or return 0. A drawing call uploads the whole vertex array first and
 * then issues one draw per non-empty command in list order, so later quads blend over earlier
 * ones. The GL context must be current while drawing and also on destruction, or the GL objects
 * are not deleted.
 */
#include "platform/ui/GlUiBackend.h"

#include <SDL.h>
#include "platform/render/GlApi.h"

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/GlUtilities.h"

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

// The fourth shape component picks the cut: up to 0.5 none, below 1.5 a rounded box, otherwise a
// circle. Coverage falls from 1 to 0 across one pixel at the edge: d = -0.5 gives 1, d = 0 gives
// 0.5 and d = 0.5 gives 0. With half size (50, 20) and radius 10, the point (50, 0) has q = (10,
// -10) and distance 10 - 10 = 0, exactly on the edge.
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

}  // namespace

// Defined here rather than in the header because the unique_ptr needs the complete GlTextureCache
// type. The shader and buffers wait for the first Draw.
GlUiBackend::GlUiBackend() : textures_(std::make_unique<GlTextureCache>()) {}

GlUiBackend::~GlUiBackend() {
    Release();
}

bool GlUiBackend::Initialize() {
    // Set before anything can fail, so a failed setup is not repeated, nor logged again, on every
    // frame.
    tried_ = true;
    if (SDL_GL_GetCurrentContext() == nullptr) {
        Log::Error("[GlUiBackend.Initialize] no current GL context; the UI will not be drawn");
        return false;
    }
    program_ =
        GlLinkProgram(GlShaderHeader(GlIsEs()), kVertex, kFragment, "GlUiBackend.Initialize", "UI");
    if (program_ == 0) {
        return false;
    }
    screenUniform_ = glGetUniformLocation(program_, "uScreen");
    textureUniform_ = glGetUniformLocation(program_, "uTexture");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array object remembers the attribute layout, so Draw only has to bind it again.
    // Locations 0 to 4 and their component counts must match the inputs of kVertex and the fields
    // of UiVertex.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    GlFloatAttribute(0, 2, stride, offsetof(UiVertex, position));
    GlFloatAttribute(1, 2, stride, offsetof(UiVertex, uv));
    GlFloatAttribute(2, 4, stride, offsetof(UiVertex, color));
    GlFloatAttribute(3, 2, stride, offsetof(UiVertex, local));
    GlFloatAttribute(4, 4, stride, offsetof(UiVertex, shape));
    glBindVertexArray(0);

    textures_->CreateWhite();
    return !GlReportError("GlUiBackend.Initialize");
}

void GlUiBackend::Release() {
    // GL objects can only be deleted with a current context. After a partly failed Initialize the
    // unset names are still 0, which the GL delete calls ignore.
    if (!tried_ || SDL_GL_GetCurrentContext() == nullptr) {
        return;
    }
    textures_->Release();
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
    ready_ = false;
}

int GlUiBackend::Draw(const UiDrawList& list) {
    if (!tried_) {
        ready_ = Initialize();
    }
    // Leaves before any GL state is touched. The size check also keeps the vertex shader from
    // dividing by a zero screen size.
    if (!ready_ || list.vertices.empty() || list.width < 1 || list.height < 1) {
        return 0;
    }
    // Textures whose owners are gone are freed here, between frames.
    textures_->FreeUnused();

    glViewport(0, 0, list.width, list.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up in the framebuffer: 0.5 drawn over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(screenUniform_, static_cast<float>(list.width), static_cast<float>(list.height));
    glUniform1i(textureUniform_, 0);
    glActiveTexture(GL_TEXTURE0);

    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array object, so the uploads below need
    // it bound explicitly.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = list.vertices.size() * sizeof(UiVertex);
    if (bytes > vboBytes_) {
        // Grows to twice the need so that a slowly growing UI does not reallocate each frame: 1000
        // bytes reserve 2000, and the next allocation comes only above 2000.
        vboBytes_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.vertices.data());

    int calls = 0;
    for (const UiDrawCommand& command : list.commands) {
        if (command.vertexCount <= 0) {
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, textures_->Get(command.texture));
        glDrawArrays(GL_TRIANGLES, command.firstVertex, command.vertexCount);
        ++calls;
    }
    glBindVertexArray(0);
    // Blending ends off and depth testing on, whatever the caller had set before.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    static bool reported = false;
    GlReportError("GlUiBackend.Draw", &reported);
    return calls;
}

}  // namespace platform
