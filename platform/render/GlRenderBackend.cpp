/*
 * Draws views of instanced mesh batches through OpenGL, with one shadowed light, fog, sky and
 * blending. BeginFrame sets GL up on its first call and has to come first, since the drawing
 * methods do nothing until ready_ is set. RenderView fills the shadow map and draws the view,
 * PresentScene copies the scene target to the window, and EndFrame drops meshes nobody holds.
 * Meshes and render textures have GL copies cached by id and rebuilt when their version changes.
 * One instance buffer serves the draws in turn and is refilled for each.
 */
#include "platform/render/GlRenderBackend.h"

#include <SDL.h>
#include "platform/render/GlApi.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/Culling.h"
#include "platform/render/DrawOrder.h"
#include "platform/render/GlMaterialPrograms.h"
#include "platform/render/GlUtilities.h"
#include "platform/render/ShaderLibrary.h"

namespace platform {

namespace {

// Sixteen floats of matrix and three colours of four make 28. Upload describes these fields to GL
// by byte offset, so a new or reordered field must be matched there and in the shaders' locations
// 4 to 10.
static_assert(sizeof(InstanceData) == sizeof(float) * 28, "instance data is read as 28 floats");

// Written once for GLSL 3.30; the ES header swaps the version line and adds precisions.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iBase;
layout(location = 9) in vec4 iSide;
layout(location = 10) in vec4 iEmission;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uFaceAxis;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPosition;
out vec4 vAlbedo;
flat out vec3 vEmission;
out vec3 vWorld;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The inverse transpose of the model's 3x3 up to its determinant: its cofactors, turned
    // round when the model mirrors. A software rasteriser shades vertices on one thread, where a
    // full inverse per vertex shows.
    vec3 c0 = iModel0.xyz;
    vec3 c1 = iModel1.xyz;
    vec3 c2 = iModel2.xyz;
    vec3 across = cross(c1, c2);
    float handed = dot(c0, across) < 0.0 ? -1.0 : 1.0;
    vNormal = normalize(mat3(across, cross(c2, c0), cross(c0, c1)) * aNormal) * handed;
    // Faces are the surfaces across the face axis in the mesh's own frame; the rest are sides.
    float facing = abs(dot(normalize(aNormal), normalize(uFaceAxis)));
    vAlbedo = mix(iSide, iBase, smoothstep(0.55, 0.75, facing)) * aColor;
    vEmission = iEmission.rgb;
    vUv = aUv;
    vLightPosition = uLightViewProjection * world;
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

// Fog weight runs from 0 at the start distance to 1 at the end: with 10 and 50, a point 30 away is
// half fog. Points outside the shadow map count as lit. Inside it the strength softens the result:
// an average of 0.5 at strength 0.6 gives mix(1, 0.5, 0.6), or 0.7 of the light. Shadow scales
// just the direct light; ambient and emission are untouched by it, while fog covers the sum.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPosition;
in vec4 vAlbedo;
flat in vec3 vEmission;
in vec3 vWorld;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2D uBaseMap;
uniform int uBaseMapped;  // 0: no base map, which would only multiply by white
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform int uShadows;
uniform int uUnlit;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on
layout(location = 0) out vec4 fragColor;
vec3 Fogged(vec3 color) {
    if (uFog.z < 0.5) {
        return color;
    }
    float span = max(uFog.y - uFog.x, 0.0001);
    float weight = clamp((distance(vWorld, uCameraPosition) - uFog.x) / span, 0.0, 1.0);
    return mix(color, uFogColor, weight);
}
float Shadow() {
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    // Four compares of the linearly filtered map half a texel apart: a 3x3 tent, whose edges
    // stay soft where one compare (2x2) shows the map's texels as steps.
    float lit = 0.0;
    for (int x = -1; x <= 1; x += 2) {
        for (int y = -1; y <= 1; y += 2) {
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * 0.5 * uShadowTexel, p.z - 0.0004));
        }
    }
    return mix(1.0, lit * 0.25, uShadowStrength);
}
void main() {
    vec4 albedo = vAlbedo;
    if (uBaseMapped != 0) {
        albedo *= texture(uBaseMap, vUv);
    }
    if (uUnlit != 0) {
        fragColor = vec4(Fogged(albedo.rgb + vEmission), albedo.a);
        return;
    }
    float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
    float shadow = uShadows != 0 ? Shadow() : 1.0;
    vec3 lit = albedo.rgb * (uAmbient + uLightColor * diffuse * shadow);
    fragColor = vec4(Fogged(lit + vEmission), albedo.a);
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

const char* kShadowFragment = R"(
void main() {}
)";

// One triangle over the whole window at the clip depth TRIANGLE_DEPTH, with its corners' uv.
// The present pass draws it at 0, the sky on the far plane.
const char* kFullWindowVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, TRIANGLE_DEPTH, 1.0);
}
)";

// The scene target sampled with linear filtering over the window. Drawn rather than blitted so
// it also works when the window's own buffer is multisampled.
const char* kPresentFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uSource, vUv);
}
)";

// The sky behind everything: each pixel's view ray, horizon colour at eye level to the top
// colour straight up (and the horizon colour below it, where the ground usually is).
const char* kSkyFragment = R"(
in vec2 vUv;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
    float height = clamp(direction.y, 0.0, 1.0);
    fragColor = vec4(mix(uSkyHorizon, uSkyTop, smoothstep(0.0, 0.3, height)), 1.0);
}
)";

// ES declares no default precision for shadow samplers.
const char* kEsShadowPrecision = "precision highp sampler2DShadow;\n";

// The part of the scene the shadow map covers: what the camera sees up to kShadowDistance,
// within the box around everything drawn. Fitting the whole scene (a wide ground, props far
// off) spreads the map so thin that shadows blur into smudges and the depth bias lifts them
// off their casters.
constexpr float kShadowDistance = 40.0f;

struct ShadowFit {
    Vector3 centre{0.0f};
    float radius = 0.5f;
};

// Unprojects the four corner rays of the view, cuts them at kShadowDistance and takes the box
// around the resulting points. That box is limited to the scene's bounds in x and z, and the
// sphere around it becomes the light's coverage. RenderView sizes the light's projection from the
// radius, so a smaller one means finer shadow texels.
ShadowFit FitShadow(const ViewData& view) {
    const Matrix4x4 inverse = glm::inverse(view.projection * view.view);
    Vector3 low = view.sceneMax;
    Vector3 high = view.sceneMin;
    bool any = false;
    for (int corner = 0; corner < 4; ++corner) {
        const float x = (corner & 1) ? 1.0f : -1.0f;
        const float y = (corner & 2) ? 1.0f : -1.0f;
        Vector4 nearPoint = inverse * Vector4(x, y, -1.0f, 1.0f);
        Vector4 farPoint = inverse * Vector4(x, y, 1.0f, 1.0f);
        // A w near zero marks a point with no finite position, so the corner is skipped rather
        // than divided by it. If all four are skipped, any stays false and the scene's own box is
        // used.
        if (std::abs(nearPoint.w) < 1e-6f || std::abs(farPoint.w) < 1e-6f) {
            continue;
        }
        const Vector3 a = Vector3(nearPoint) / nearPoint.w;
        const Vector3 b = Vector3(farPoint) / farPoint.w;
        const float length = glm::length(b - a);
        // The cut is measured from the near plane along the corner's ray. A ray 200 long is scaled
        // by 40 / 200 = 0.2 and ends 40 from its start; one of 30 is kept whole.
        const Vector3 reach =
            length > kShadowDistance ? a + (b - a) * (kShadowDistance / length) : b;
        for (const Vector3& p : {a, reach}) {
            low = any ? glm::min(low, p) : p;
            high = any ? glm::max(high, p) : p;
            any = true;
        }
    }
    Vector3 boxMin = view.sceneMin;
    Vector3 boxMax = view.sceneMax;
    // Height is not limited by the view, because a caster above what the camera sees can still
    // throw its shadow into it.
    if (any) {
        // Ground-plane extent from the view, height from what is drawn.
        boxMin = Vector3(std::max(low.x, view.sceneMin.x), view.sceneMin.y,
                         std::max(low.z, view.sceneMin.z));
        boxMax = Vector3(std::min(high.x, view.sceneMax.x), view.sceneMax.y,
                         std::min(high.z, view.sceneMax.z));
        // Crossed limits mean that the view and the scene do not overlap in x or z. The whole
        // scene box then replaces the inside-out one.
        if (boxMin.x > boxMax.x || boxMin.z > boxMax.z) {
            boxMin = view.sceneMin;
            boxMax = view.sceneMax;
        }
    }
    ShadowFit fit;
    fit.centre = (boxMin + boxMax) * 0.5f;
    // Half the diagonal reaches the box's corners whichever way the light points: a box of 6 by 2
    // by 3 has a diagonal of 7 and so a radius of 3.5. The floor of 0.5 keeps the light's
    // projection from collapsing to zero size.
    fit.radius = std::max(glm::length(boxMax - boxMin) * 0.5f, 0.5f);
    return fit;
}

// One see-through instance sends its whole batch to the blended pass, as a batch is drawn in a
// single call. Alpha from 0.999 up counts as opaque, which leaves room for rounding.
bool IsTransparent(const DrawBatch& batch) {
    return batch.blend ||
           std::any_of(batch.instances.begin(), batch.instances.end(), [](const InstanceData& i) {
               return i.baseColor.a < 0.999f || i.sideColor.a < 0.999f;
           });
}

}  // namespace

// GL copy of a mesh, kept in meshes_ by mesh id. The source is held weakly so that the cache does
// not keep the mesh alive, and the has flags tell DrawBatchInstances which attributes need a
// constant in place of an array.
struct GlRenderBackend::GpuMesh {
    GLuint vao = 0;
    GLuint buffers[5] = {};                             // positions, normals, uvs, colours, indices
    std::vector<std::pair<size_t, GLsizei>> subMeshes;  // byte offset, index count
    std::uint64_t version = 0;
    std::weak_ptr<Mesh> source;
    bool hasNormals = false;
    bool hasUvs = false;
    bool hasColors = false;
};

// A framebuffer to draw into; when multisampled, a second single-sample one that it resolves
// into, whose texture is what others read.
struct GlRenderBackend::GpuTarget {
    int width = 0;
    int height = 0;
    int samples = 1;
    std::uint64_t version = 0;
    GLuint fbo = 0;
    GLuint color = 0;  // texture, or a multisampled renderbuffer
    GLuint depth = 0;  // renderbuffer
    GLuint resolveFbo = 0;
    GLuint resolveTexture = 0;
    bool resolved = true;
    // Records the format really built, not the one asked for; ReadPixels picks its read type by
    // it.
    bool halfFloat = false;
    GLuint ReadTexture() const { return samples > 1 ? resolveTexture : color; }
    GLuint ReadFbo() const { return samples > 1 ? resolveFbo : fbo; }
};

struct GlRenderBackend::Programs {
    GLuint lit = 0;
    GLuint shadow = 0;
    GLuint present = 0;
    GLint presentSource = -1;
    // The full-window passes make their corners from gl_VertexID and read no attributes, yet a
    // core profile context still wants a vertex array bound.
    GLuint emptyVao = 0;
    GLint viewProjection = -1, lightViewProjection = -1, faceAxis = -1, lightDirection = -1,
          lightColor = -1, ambient = -1, baseMap = -1, shadowMap = -1, shadowStrength = -1,
          shadowTexel = -1, shadows = -1, unlit = -1, baseMapped = -1;
    GLint shadowLightViewProjection = -1;
    GLint cameraPosition = -1, fogColor = -1, fog = -1;
    GLuint sky = 0;
    GLint skyInverseViewProjection = -1, skyCameraPosition = -1, skyTop = -1, skyHorizon = -1;
};

GlRenderBackend::GlRenderBackend(int shadowMapResolution)
    : shadowResolution_(std::clamp(shadowMapResolution, 256, 8192)),
      textures_(std::make_unique<GlTextureCache>()) {}

GlRenderBackend::~GlRenderBackend() {
    Release();
}

// Takes effect at the next shadowed view, when EnsureShadowTarget sees that the size differs.
void GlRenderBackend::SetShadowMapResolution(int resolution) {
    shadowResolution_ = std::clamp(resolution, 256, 8192);
}

bool GlRenderBackend::Initialize() {
    // Set before the checks, so that a failure is not repeated in each later frame.
    tried_ = true;
    if (SDL_GL_GetCurrentContext() == nullptr) {
        Log::Error("[GlRenderBackend.Initialize] no current GL context; nothing will be drawn");
        return false;
    }
    gles_ = GlIsEs();
    programs_ = std::make_unique<Programs>();
    const std::string header = GlShaderHeader(gles_, kEsShadowPrecision);
    const char* where = "GlRenderBackend.Initialize";
    programs_->lit = GlLinkProgram(header, kLitVertex, kLitFragment, where, "lit");
    programs_->shadow = GlLinkProgram(header, kShadowVertex, kShadowFragment, where, "shadow");
    // GLSL wants the version line first, so the define goes after the header. One vertex source
    // thus serves two programs that differ in depth.
    programs_->present = GlLinkProgram(header + "#define TRIANGLE_DEPTH 0.0\n", kFullWindowVertex,
                                       kPresentFragment, where, "present");
    // The sky's triangle lies on the far plane, so that drawn after the opaque scene with the
    // depth test on it shades only the pixels nothing covers.
    programs_->sky = GlLinkProgram(header + "#define TRIANGLE_DEPTH 1.0\n", kFullWindowVertex,
                                   kSkyFragment, where, "sky");
    if (programs_->lit == 0 || programs_->shadow == 0 || programs_->present == 0 ||
        programs_->sky == 0) {
        return false;
    }
    materialPrograms_ = std::make_unique<GlMaterialPrograms>();
    if (!materialPrograms_->Build(gles_)) {
        return false;
    }
    // Half floats are colour-renderable in desktop GL 3.3; ES 3.0 and WebGL 2 need the extension.
    halfFloatTargets_ = !gles_ || GlHasExtension("GL_EXT_color_buffer_float") ||
                        GlHasExtension("GL_EXT_color_buffer_half_float");
    programs_->presentSource = glGetUniformLocation(programs_->present, "uSource");
    glGenVertexArrays(1, &programs_->emptyVao);
    Programs& p = *programs_;
    p.viewProjection = glGetUniformLocation(p.lit, "uViewProjection");
    p.lightViewProjection = glGetUniformLocation(p.lit, "uLightViewProjection");
    p.faceAxis = glGetUniformLocation(p.lit, "uFaceAxis");
    p.lightDirection = glGetUniformLocation(p.lit, "uLightDirection");
    p.lightColor = glGetUniformLocation(p.lit, "uLightColor");
    p.ambient = glGetUniformLocation(p.lit, "uAmbient");
    p.baseMap = glGetUniformLocation(p.lit, "uBaseMap");
    p.shadowMap = glGetUniformLocation(p.lit, "uShadowMap");
    p.shadowStrength = glGetUniformLocation(p.lit, "uShadowStrength");
    p.shadowTexel = glGetUniformLocation(p.lit, "uShadowTexel");
    p.baseMapped = glGetUniformLocation(p.lit, "uBaseMapped");
    p.shadows = glGetUniformLocation(p.lit, "uShadows");
    p.unlit = glGetUniformLocation(p.lit, "uUnlit");
    p.shadowLightViewProjection = glGetUniformLocation(p.shadow, "uLightViewProjection");
    p.cameraPosition = glGetUniformLocation(p.lit, "uCameraPosition");
    p.fogColor = glGetUniformLocation(p.lit, "uFogColor");
    p.fog = glGetUniformLocation(p.lit, "uFog");
    p.skyInverseViewProjection = glGetUniformLocation(p.sky, "uInverseViewProjection");
    p.skyCameraPosition = glGetUniformLocation(p.sky, "uCameraPosition");
    p.skyTop = glGetUniformLocation(p.sky, "uSkyTop");
    p.skyHorizon = glGetUniformLocation(p.sky, "uSkyHorizon");

    glGenBuffers(1, &instanceBuffer_);
    textures_->CreateWhite();
    if (GlReportError(where)) {
        return false;
    }
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // At least 1, so the clamps to this limit in BuildTarget and PrepareSceneTarget have a valid
    // range.
    maxSamples_ = std::max(1, static_cast<int>(maxSamples));
    Log::Info(Format("[GlRenderBackend.Initialize] {0}",
                     reinterpret_cast<const char*>(glGetString(GL_VERSION))));
    return true;
}

// Needs a ready backend and a current context, without which the GL names cannot be deleted.
// Clearing ready_ at the end turns a second call into a no-op, and tried_ stays set, so BeginFrame
// does not start the backend again.
void GlRenderBackend::Release() {
    if (!ready_ || SDL_GL_GetCurrentContext() == nullptr) {
        return;
    }
    for (auto& [id, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh->vao);
        glDeleteBuffers(5, mesh->buffers);
    }
    meshes_.clear();
    textures_->Release();
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    for (auto& [id, target] : targets_) {
        FreeTarget(*target);
    }
    targets_.clear();
    if (sceneTarget_) {
        FreeTarget(*sceneTarget_);
        sceneTarget_.reset();
    }
    glDeleteProgram(programs_->lit);
    glDeleteProgram(programs_->shadow);
    glDeleteProgram(programs_->present);
    glDeleteProgram(programs_->sky);
    glDeleteVertexArrays(1, &programs_->emptyVao);
    materialPrograms_->Release();
    ready_ = false;
}

// Sets GL up on the first call, then frees the targets of render textures released since the last
// frame. An id without an entry belongs to a texture that has no target here, and is passed over.
void GlRenderBackend::BeginFrame(int /*width*/, int /*height*/) {
    if (!tried_) {
        ready_ = Initialize();
    }
    if (!ready_) {
        return;
    }
    for (std::uint64_t id : RenderTexture::TakeReleased()) {
        if (auto it = targets_.find(id); it != targets_.end()) {
            FreeTarget(*it->second);
            targets_.erase(it);
        }
    }
}

// Rebuilds t with the given size and format, replacing whatever it held. A multisampled target
// gets a renderbuffer to draw into plus a texture that Resolve fills; a single-sample one draws
// straight into its texture. On failure t is left empty and the result is false. Framebuffer 0 is
// bound afterwards either way, so callers must bind what they need next.
bool GlRenderBackend::BuildTarget(GpuTarget& t, int width, int height, int samples, int depthBits,
                                  bool linear, RenderTextureFormat format, bool srgb) {
    // Must come before t.samples changes, since FreeTarget decides by it whether the old colour
    // object is a texture or a renderbuffer.
    FreeTarget(t);
    t.width = width;
    t.height = height;
    t.samples = std::clamp(samples, 1, maxSamples_);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    GLenum internalFormat = srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    GLenum pixelType = GL_UNSIGNED_BYTE;
    if (format == RenderTextureFormat::RGBA16F) {
        if (halfFloatTargets_) {
            internalFormat = GL_RGBA16F;
            pixelType = GL_HALF_FLOAT;
            t.halfFloat = true;
        } else if (!warnedHalfFloat_) {
            warnedHalfFloat_ = true;
            Log::Warning(
                "[GlRenderBackend.BuildTarget] this device cannot draw into half floats; "
                "RGBA16F targets use RGBA8");
        }
    }
    auto makeTexture = [&](GLuint& name) {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0,
                     GL_RGBA, pixelType, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    // A depth of 16 bits is taken as asked, and other positive values get 24. With 0 no depth
    // buffer is attached.
    const GLenum depthFormat = depthBits == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (t.samples > 1) {
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples, internalFormat, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    } else {
        makeTexture(t.color);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    }
    if (depthBits > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        if (t.samples > 1) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples, depthFormat, width,
                                             height);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    // The status concerns the framebuffer bound at this moment, so it is read before the resolve
    // framebuffer is bound and checked in its turn.
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (t.samples > 1) {
        makeTexture(t.resolveTexture);
        glGenFramebuffers(1, &t.resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               t.resolveTexture, 0);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error(Format("[GlRenderBackend.BuildTarget] {0} x {1} with {2} samples is incomplete",
                          width, height, t.samples));
        FreeTarget(t);
        return false;
    }
    return true;
}

// Works on empty and half-built targets as well, because GL ignores the name 0. The reset at the
// end clears the names, so a second call deletes nothing twice.
void GlRenderBackend::FreeTarget(GpuTarget& t) {
    if (t.samples > 1) {
        glDeleteRenderbuffers(1, &t.color);
    } else {
        glDeleteTextures(1, &t.color);
    }
    glDeleteRenderbuffers(1, &t.depth);
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteFramebuffers(1, &t.resolveFbo);
    glDeleteTextures(1, &t.resolveTexture);
    t = GpuTarget{};
}

// Finds or builds the GL target for a render texture; null when the texture is not created or the
// build fails. The target lives on the heap, so the pointer stays valid while other entries come
// and go, until this one is erased.
GlRenderBackend::GpuTarget* GlRenderBackend::TargetFor(const RenderTexture& texture) {
    if (!texture.IsCreated()) {
        return nullptr;
    }
    auto& slot = targets_[texture.Id()];
    if (slot && slot->version == texture.Version()) {
        return slot.get();
    }
    if (!slot) {
        slot = std::make_unique<GpuTarget>();
    }
    if (!BuildTarget(*slot, texture.Width(), texture.Height(), texture.AntiAliasing(),
                     texture.DepthBits(), texture.Filter() == FilterMode::Bilinear,
                     texture.PixelFormat(), !texture.Linear())) {
        // The lookup above added the slot, so a failed build takes it out again.
        targets_.erase(texture.Id());
        return nullptr;
    }
    slot->version = texture.Version();
    return slot.get();
}

// Merges the samples into the texture that others read, skipping the copy if the target was not
// bound for drawing since the last one. When it does copy, framebuffer 0 is left bound.
void GlRenderBackend::Resolve(GpuTarget& t) {
    if (t.samples <= 1 || t.resolved) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    t.resolved = true;
}

// Call this between views rather than inside one: building or resolving the target changes the
// framebuffer binding. The result is 0 when there is no usable target.
unsigned GlRenderBackend::ColorTextureOf(const RenderTexture& texture) {
    if (!ready_) {
        return 0;
    }
    GpuTarget* t = TargetFor(texture);
    if (t == nullptr) {
        return 0;
    }
    Resolve(*t);
    return t->ReadTexture();
}

// Fills rgba with four bytes a pixel, so 320 by 200 makes 256000. GL returns the bottom row first,
// and this order is kept.
bool GlRenderBackend::ReadPixels(const RenderTexture& texture, std::vector<std::uint8_t>& rgba) {
    if (!ready_) {
        return false;
    }
    GpuTarget* t = TargetFor(texture);
    if (t == nullptr) {
        return false;
    }
    Resolve(*t);
    rgba.resize(static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->ReadFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (t->halfFloat) {
        // ES reads float buffers only as floats.
        std::vector<float> values(rgba.size());
        glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_FLOAT, values.data());
        for (size_t i = 0; i < values.size(); ++i) {
            // Values above 1 are cut to 255. Adding 0.5 rounds to the nearest byte: 0.5 becomes
            // 127.5, then 128, where plain truncation would give 127.
            rgba[i] = static_cast<std::uint8_t>(std::clamp(values[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    } else {
        glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

// Null means the window, and so does a texture whose target cannot be built. Binding marks the
// samples as unresolved up front, as the caller is about to draw or clear.
void GlRenderBackend::BindTarget(const RenderTexture* texture) {
    if (texture == nullptr) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    GpuTarget* t = TargetFor(*texture);
    glBindFramebuffer(GL_FRAMEBUFFER, t != nullptr ? t->fbo : 0);
    if (t != nullptr) {
        t->resolved = false;
    }
}

// Keeps the offscreen scene target while size and sample count hold. If the build fails there is
// no scene target: RenderView then draws to the window and PresentScene returns at once.
void GlRenderBackend::PrepareSceneTarget(const SceneTarget& target) {
    if (!ready_) {
        return;
    }
    // Clamped before the comparison because the target stores the clamped count. Asking for 16
    // where the device allows 8 would otherwise rebuild it on each call.
    const int samples = std::clamp(target.samples, 1, maxSamples_);
    if (sceneTarget_ && sceneTarget_->width == target.width &&
        sceneTarget_->height == target.height && sceneTarget_->samples == samples) {
        return;
    }
    if (!sceneTarget_) {
        sceneTarget_ = std::make_unique<GpuTarget>();
    }
    if (!BuildTarget(*sceneTarget_, target.width, target.height, samples, 24, true)) {
        sceneTarget_.reset();
    }
}

void GlRenderBackend::PresentScene(int windowWidth, int windowHeight) {
    if (!ready_ || !sceneTarget_) {
        return;
    }
    // RenderView binds the scene framebuffer directly, without BindTarget, so the flag is cleared
    // here to make sure Resolve copies the new samples.
    sceneTarget_->resolved = false;
    Resolve(*sceneTarget_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_DEPTH_TEST);
    // The full-window triangle winds counterclockwise, so the culling RenderView sets up, with
    // clockwise faces in front, would remove it.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(programs_->present);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTarget_->ReadTexture());
    glUniform1i(programs_->presentSource, 0);
    glBindVertexArray(programs_->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Prepares the window for flat drawing over the finished picture, in the order it is issued. Depth
// writes stay off afterwards; RenderView and ClearTarget turn them on before they clear depth.
void GlRenderBackend::BeginOverlay(int width, int height) {
    if (!ready_) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderBackend::ClearTarget(const RenderTexture* target, bool clearDepth, bool clearColor,
                                  const Color& color) {
    if (!ready_ || (!clearDepth && !clearColor)) {
        return;
    }
    BindTarget(target);
    if (target != nullptr) {
        glViewport(0, 0, target->Width(), target->Height());
    }
    GLbitfield mask = 0;
    if (clearColor) {
        glClearColor(color.r, color.g, color.b, color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth) {
        // glClear obeys the depth mask, so a mask left off by BeginOverlay would keep the old
        // depths.
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Brings the GL copy of a mesh up to date and returns it. New data reuses the same GL names, so
// the cost is paid on the first draw and after a version change. The mesh must not be null.
GlRenderBackend::GpuMesh* GlRenderBackend::Upload(const std::shared_ptr<Mesh>& mesh) {
    auto& slot = meshes_[mesh->Id()];
    if (slot && slot->version == mesh->Version()) {
        return slot.get();
    }
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(5, slot->buffers);
    }
    GpuMesh& g = *slot;
    g.version = mesh->Version();
    g.source = mesh;
    g.hasNormals = !mesh->Normals().empty();
    g.hasUvs = !mesh->Uvs().empty();
    g.hasColors = !mesh->Colors().empty();
    // From here until it is unbound, this vertex array records the attribute pointers and the
    // index buffer.
    glBindVertexArray(g.vao);
    auto attribute = [](GLuint buffer, GLuint location, GLint size, const void* data,
                        size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
        GlFloatAttribute(location, size, 0, 0);
    };
    attribute(g.buffers[0], 0, 3, mesh->Vertices().data(),
              mesh->Vertices().size() * sizeof(Vector3));
    if (g.hasNormals) {
        attribute(g.buffers[1], 1, 3, mesh->Normals().data(),
                  mesh->Normals().size() * sizeof(Vector3));
    } else {
        // The mesh may have had normals before an update. With the array off, the shader gets the
        // constant that DrawBatchInstances sets.
        glDisableVertexAttribArray(1);
    }
    if (g.hasUvs) {
        attribute(g.buffers[2], 2, 2, mesh->Uvs().data(), mesh->Uvs().size() * sizeof(Vector2));
    } else {
        glDisableVertexAttribArray(2);
    }
    if (g.hasColors) {
        attribute(g.buffers[3], 3, 4, mesh->Colors().data(), mesh->Colors().size() * sizeof(Color));
    } else {
        glDisableVertexAttribArray(3);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    // A mat4 takes four attribute locations, one per column: column 2 goes to location 6 and
    // starts 32 bytes into the instance, so the model matrix must be its first field. The divisor
    // of 1 advances them per instance, not per vertex.
    for (GLuint column = 0; column < 4; ++column) {
        GlFloatAttribute(4 + column, 4, stride, sizeof(Vector4) * column, 1);
    }
    const size_t colours[3] = {offsetof(InstanceData, baseColor), offsetof(InstanceData, sideColor),
                               offsetof(InstanceData, emissionColor)};
    for (GLuint i = 0; i < 3; ++i) {
        GlFloatAttribute(8 + i, 4, stride, colours[i], 1);
    }
    const std::vector<std::uint32_t> indices = mesh->Triangles();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.buffers[4]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Unbound before another index buffer can be bound, which would otherwise replace this mesh's
    // own in the vertex array.
    glBindVertexArray(0);
    g.subMeshes.clear();
    size_t offset = 0;
    // Submeshes lie one after another in the shared index buffer, so counts of 36 and 12 give byte
    // offsets 0 and 144. An empty submesh keeps its entry with a count of 0, so the numbers of the
    // others still match.
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
        const size_t count = mesh->GetTriangles(s).size();
        g.subMeshes.emplace_back(offset * sizeof(std::uint32_t), static_cast<GLsizei>(count));
        offset += count;
    }
    return &g;
}

// Makes the depth texture and its framebuffer on first use and gives the texture new storage when
// the resolution changes, under the same name.
void GlRenderBackend::EnsureShadowTarget() {
    if (shadowFbo_ != 0 && shadowTargetResolution_ == shadowResolution_) {
        return;
    }
    if (shadowFbo_ == 0) {
        glGenFramebuffers(1, &shadowFbo_);
        glGenTextures(1, &shadowTexture_);
    }
    shadowTargetResolution_ = shadowResolution_;
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowResolution_, shadowResolution_, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a sample gives 1 where the tested depth is at most the stored one, which
    // means lit, and 0 elsewhere. Linear filtering then blends neighbouring results instead of
    // depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("[GlRenderBackend.EnsureShadowTarget] the shadow map framebuffer is incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Uploads the mesh if needed, refills the shared instance buffer and issues one instanced draw.
// The result is the number of draw calls, 0 or 1, which the callers add to the stats. The program
// to draw with must already be in use.
int GlRenderBackend::DrawBatchInstances(const DrawBatch& batch,
                                        const std::vector<InstanceData>& instances,
                                        bool shadowPass) {
    if (!batch.mesh || instances.empty()) {
        return 0;
    }
    GpuMesh* g = Upload(batch.mesh);
    if (batch.subMesh < 0 || static_cast<size_t>(batch.subMesh) >= g->subMeshes.size()) {
        return 0;
    }
    const auto [offset, count] = g->subMeshes[static_cast<size_t>(batch.subMesh)];
    if (count == 0) {
        return 0;
    }
    glBindVertexArray(g->vao);
    // The shadow shader reads positions and model columns alone, so it can skip this. The
    // constants belong to the context and not to the vertex array, and are therefore set for each
    // draw.
    if (!shadowPass) {
        // Constant values stand in for attributes the mesh lacks.
        if (!g->hasNormals) {
            glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
        }
        if (!g->hasUvs) {
            glVertexAttrib2f(2, 0.0f, 0.0f);
        }
        if (!g->hasColors) {
            glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Giving the buffer new storage lets the driver leave data still used by earlier draws alone
    // instead of waiting for them. The vertex arrays keep pointing to it because its name does not
    // change.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                 instances.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(offset),
                            static_cast<GLsizei>(instances.size()));
    return 1;
}

// Draws one view in a fixed order: shadow map, clear, opaque batches, sky, blended batches. The
// lit shader samples the finished shadow map, and sky and blended batches are tested against the
// depths the opaque ones leave. The stats stay 0 while the backend is not ready.
BackendStats GlRenderBackend::RenderView(const ViewData& view,
                                         const std::vector<DrawBatch>& batches) {
    BackendStats stats;
    if (!ready_) {
        return stats;
    }
    for (const DrawBatch& batch : batches) {
        // Counted before culling, so this is what was asked for and not what was drawn.
        stats.instances += static_cast<int>(batch.instances.size());
    }
    Programs& p = *programs_;

    // Shadow pass: an orthographic view along the light that encloses everything drawn.
    Matrix4x4 lightViewProjection{1.0f};
    const bool shadows = view.light.enabled && view.light.shadows && !batches.empty();
    if (shadows) {
        EnsureShadowTarget();
        const ShadowFit fit = FitShadow(view);
        const Vector3 centre = fit.centre;
        const float radius = fit.radius;
        const Vector3 direction = Vec3::Normalized(view.light.direction);
        // A view matrix needs an up vector that is not parallel to its direction, so a nearly
        // vertical light takes forward instead.
        const Vector3 up = std::abs(direction.y) > 0.99f ? Vec3::Forward : Vec3::Up;
        // The eye stands two radii back, so the sphere spans depths of one to three radii, and the
        // planes at 0.5 and 3.5 leave half a radius to spare at both ends. With radius 10 that is
        // 10 to 30 within 5 to 35.
        const Matrix4x4 lightView = glm::lookAtLH(centre - direction * radius * 2.0f, centre, up);
        const Matrix4x4 lightProjection =
            glm::orthoLH_NO(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
        lightViewProjection = lightProjection * lightView;

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowResolution_, shadowResolution_);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // What the light sees first of a closed caster faces it, so the map is the same without
        // the faces turned away, at half the triangles.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths away from the light, more on steep faces, so that a lit surface
        // does not shadow itself through rounding. The lit shader takes a further 0.0004 off the
        // depth it tests.
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(p.shadow);
        glUniformMatrix4fv(p.shadowLightViewProjection, 1, GL_FALSE,
                           glm::value_ptr(lightViewProjection));
        // Casters outside the light's box would only be clipped away.
        const ClipVolume lightVolume(lightViewProjection);
        for (const DrawBatch& batch : batches) {
            if (batch.castShadows && batch.mesh) {
                // visible_ is shared scratch space: the draw copies it into GL before the next
                // batch clears it.
                KeepVisible(batch, lightVolume, visible_);
                stats.drawCalls += DrawBatchInstances(batch, visible_, true);
            }
        }
        // Left on, the offset would shift the depths of the visible scene as well.
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    if (view.target != nullptr) {
        BindTarget(view.target);
    } else if (view.sceneTarget && sceneTarget_) {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_->fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, view.width, view.height);
    glDepthMask(GL_TRUE);
    // Other flags leave the target's colour and depth as they were.
    if (view.clearFlags == CameraClearFlags::SolidColor) {
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const Matrix4x4 viewProjection = view.projection * view.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise in the engine's left-handed frame.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    // These uniforms hold for the whole view. They stay with the lit program while a material's
    // program or the sky's is in use, so returning to it needs no second upload.
    glUseProgram(p.lit);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(p.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    const Vector3 direction =
        view.light.enabled ? Vec3::Normalized(view.light.direction) : Vec3::Down;
    const Color light = view.light.enabled ? view.light.color * view.light.intensity : Color::Black;
    glUniform3f(p.lightDirection, direction.x, direction.y, direction.z);
    glUniform3f(p.lightColor, light.r, light.g, light.b);
    glUniform3f(p.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
    glUniform1i(p.shadows, shadows ? 1 : 0);
    glUniform1f(p.shadowStrength, view.light.shadowStrength);
    glUniform1f(p.shadowTexel, 1.0f / static_cast<float>(shadowResolution_));
    glUniform1i(p.baseMap, 0);
    glUniform1i(p.shadowMap, 1);
    const RenderEnvironment& air = view.environment;
    glUniform3f(p.cameraPosition, view.cameraPosition.x, view.cameraPosition.y,
                view.cameraPosition.z);
    glUniform3f(p.fogColor, air.fogColor.r, air.fogColor.g, air.fogColor.b);
    glUniform3f(p.fog, air.fogStart, air.fogEnd, air.fog ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    // A sampler2DShadow must see a depth texture even when shadows are off.
    if (shadowTexture_ == 0) {
        EnsureShadowTarget();
    }
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);

    // Opaque batches nearest first, then the sky into what they left, then blended ones in their
    // given order.
    std::vector<const DrawBatch*> opaque;
    std::vector<const DrawBatch*> blended;
    // The lists hold pointers into batches, which must stay unchanged until the view is drawn.
    for (const DrawBatch& batch : batches) {
        (IsTransparent(batch) ? blended : opaque).push_back(&batch);
    }
    SortNearestFirst(opaque, view);
    const ClipVolume volume(viewProjection);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const DrawBatch* batch : opaque) {
        stats.drawCalls += DrawLit(*batch, view, viewProjection, volume);
    }
    // A view that keeps the colours drawn before it gets no sky, which would cover them wherever
    // nothing nearer is in the depth buffer.
    if (view.clearFlags == CameraClearFlags::SolidColor && view.environment.sky) {
        DrawSky(view, viewProjection);
        ++stats.drawCalls;
        // DrawSky leaves its own program in use and culling off, and the blended batches need both
        // put back.
        glUseProgram(p.lit);
        glEnable(GL_CULL_FACE);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones in front but write no depth, so one drawn
    // early does not hide another behind it.
    glDepthMask(GL_FALSE);
    for (const DrawBatch* batch : blended) {
        stats.drawCalls += DrawLit(*batch, view, viewProjection, volume);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    static bool reported = false;
    GlReportError("GlRenderBackend.RenderView", &reported);
    return stats;
}

// Draws one batch with its material's shader and returns the number of draw calls. RenderView must
// have set the lit program's view uniforms and made it current; this leaves that program in use
// again, because the next batch sets its uniforms straight away.
int GlRenderBackend::DrawLit(const DrawBatch& batch, const ViewData& view,
                             const Matrix4x4& viewProjection, const ClipVolume& volume) {
    const Programs& p = *programs_;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_->Get(batch.baseMap));
    if (batch.material && !ShaderLibrary::IsBuiltIn(batch.material->ShaderName())) {
        int drawn = 0;
        // Its vertex shader may move vertices beyond the mesh's bounds: nothing is left out.
        if (materialPrograms_->Use(batch.material->ShaderName(), view, viewProjection, batch)) {
            drawn = DrawBatchInstances(batch, batch.instances, false);
        }
        glUseProgram(p.lit);
        return drawn;
    }
    glUniform3f(p.faceAxis, batch.faceAxis.x, batch.faceAxis.y, batch.faceAxis.z);
    glUniform1i(p.baseMapped, batch.baseMap ? 1 : 0);
    // Unlit shares the lit program and is picked by a uniform, set for each built-in batch so that
    // the last one's choice does not carry over.
    glUniform1i(p.unlit, batch.material && batch.material->ShaderName() == "Unlit" ? 1 : 0);
    // KeepVisible reads the mesh's bounds through this pointer, so a batch without a mesh has to
    // stop here.
    if (!batch.mesh) {
        return 0;
    }
    KeepVisible(batch, volume, visible_);
    return DrawBatchInstances(batch, visible_, false);
}

// The shader turns a pixel's far-plane point back into the world with the inverse matrix and
// subtracts the camera position to get the view ray.
void GlRenderBackend::DrawSky(const ViewData& view, const Matrix4x4& viewProjection) {
    const Programs& p = *programs_;
    // On the far plane, behind the opaque scene: only the pixels it left uncovered pass.
    glEnable(GL_DEPTH_TEST);
    // The sky has depth 1, equal to a cleared buffer, so a strict less-than test would reject it
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(p.sky);
    const Matrix4x4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(p.skyInverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(p.skyCameraPosition, view.cameraPosition.x, view.cameraPosition.y,
                view.cameraPosition.z);
    const Color& top = view.environment.skyTopColor;
    const Color& horizon = view.environment.skyHorizonColor;
    glUniform3f(p.skyTop, top.r, top.g, top.b);
    glUniform3f(p.skyHorizon, horizon.r, horizon.g, horizon.b);
    glBindVertexArray(p.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void GlRenderBackend::EndFrame() {
    if (!ready_) {
        return;
    }
    // GPU copies of meshes and textures that nobody holds any more.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second->source.expired()) {
            // GpuMesh holds bare GL names, so erasing the entry alone would not free the vertex
            // array and buffers.
            glDeleteVertexArrays(1, &it->second->vao);
            glDeleteBuffers(5, it->second->buffers);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    textures_->FreeUnused();
}

}  // namespace platform
