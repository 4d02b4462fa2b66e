/*
 * Draws batches whose material names a shader from the table here. Build links the entries for the
 * current context and files them under their names; Use finds one, makes it current and fills in
 * the view's uniforms, then the batch's properties. The caller issues the draw afterwards, so the
 * program must still be current then. Uniform locations for properties are looked up on first need
 * and kept with the program until Release.
 */
#include "platform/render/GlMaterialPrograms.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/GlApi.h"
#include "platform/render/GlUtilities.h"
#include "platform/render/Material.h"

namespace platform {

namespace {

// The sea: a plane whose vertices rise and fall in two crossing swells, its colour the fade from
// "_BeforeBaseColor" to "_BaseColor" by "_TransitionRate", lit softly, with a sheen where the
// surface is seen at a grazing angle. "_WaveHeight" and "_WaveLength" are in world units.
// "_DryRect" (min x, min z, max x, max z in the world) is land the sea leaves out, so what lies
// below the water line there, such as the inside of the hole, stays in sight; empty when max x
// is not above min x.
const char* kSeaVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iBase;
uniform mat4 uViewProjection;
uniform float uTime;
uniform float _WaveHeight;
uniform float _WaveLength;
uniform float _WaveSpeed;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vBase;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    float k = 6.2831853 / max(_WaveLength, 0.01);
    float t = uTime * _WaveSpeed;
    float a = k * (world.x * 0.8 + world.z * 0.6) + t;
    float b = k * 0.7 * (world.x * -0.5 + world.z * 0.87) + t * 1.3;
    world.y += _WaveHeight * (sin(a) + 0.5 * sin(b));
    // The slope of the two swells gives the normal.
    float dx = _WaveHeight * k * (0.8 * cos(a) - 0.5 * 0.7 * 0.5 * cos(b));
    float dz = _WaveHeight * k * (0.6 * cos(a) + 0.87 * 0.7 * 0.5 * cos(b));
    vNormal = normalize(vec3(-dx, 1.0, -dz));
    vWorld = world.xyz;
    vBase = iBase;
    gl_Position = uViewProjection * world;
}
)";

// The full base colour arrives through vBase, from the instance data and not as a uniform; a rate
// of 0 shows _BeforeBaseColor and 1 shows vBase. The sheen's fourth power confines it to grazing
// angles: seen straight on the term is 0, at a cosine of 0.1 it is 0.9 to the fourth, about 0.66.
const char* kSeaFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vBase;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec4 _BeforeBaseColor;
uniform float _TransitionRate;
uniform vec4 _SheenColor;
uniform vec4 _DryRect;
layout(location = 0) out vec4 fragColor;
void main() {
    if (_DryRect.z > _DryRect.x && vWorld.x > _DryRect.x && vWorld.x < _DryRect.z &&
        vWorld.z > _DryRect.y && vWorld.z < _DryRect.w) {
        discard;
    }
    vec4 base = mix(_BeforeBaseColor, vBase, clamp(_TransitionRate, 0.0, 1.0));
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);
    vec3 halfway = normalize(toEye - uLightDirection);
    float glint = pow(max(dot(n, halfway), 0.0), 60.0);
    vec3 color = base.rgb * (uAmbient + uLightColor * diffuse * 0.7);
    color += _SheenColor.rgb * _SheenColor.a * fresnel + uLightColor * glint * 0.35;
    fragColor = vec4(color, base.a);
}
)";

struct Source {
    const char* name;
    const char* vertex;
    const char* fragment;
};
// A new shader needs a row here. Its vertex inputs must keep the lit program's locations, because
// both draw from the same vertex array of a mesh.
const Source kSources[] = {{"Sea", kSeaVertex, kSeaFragment}};

}  // namespace

// The uniforms that Use sets for the view are located once, in Build. A shader may leave some out:
// their location is then -1, which GL ignores when a value is set.
struct GlMaterialPrograms::Program {
    GLuint name = 0;
    GLint viewProjection = -1, time = -1, lightDirection = -1, lightColor = -1, ambient = -1,
          cameraPosition = -1;
    // Uniform locations by property id, looked up on first use (-1 when the program has none).
    std::unordered_map<int, GLint> properties;
    // A miss is stored too, as -1, so a property the shader lacks costs one GL query and
    // afterwards a map lookup.
    GLint Location(int id) {
        auto [it, added] = properties.emplace(id, -1);
        if (added) {
            it->second = glGetUniformLocation(name, Shader::PropertyName(id).c_str());
        }
        return it->second;
    }
};

// Defined here, where Program is complete, because destroying the unique_ptr values needs its full
// type. Destruction makes no GL call; Release does that while the context is current.
GlMaterialPrograms::GlMaterialPrograms() = default;
GlMaterialPrograms::~GlMaterialPrograms() = default;

bool GlMaterialPrograms::Build(bool gles) {
    const std::string header = GlShaderHeader(gles);
    for (const Source& source : kSources) {
        auto program = std::make_unique<Program>();
        program->name = GlLinkProgram(header, source.vertex, source.fragment,
                                      "GlMaterialPrograms.Build", source.name);
        // GL hands out no program named 0, so 0 marks a failed link; the first failure ends the
        // build.
        if (program->name == 0) {
            return false;
        }
        Program& p = *program;
        p.viewProjection = glGetUniformLocation(p.name, "uViewProjection");
        p.time = glGetUniformLocation(p.name, "uTime");
        p.lightDirection = glGetUniformLocation(p.name, "uLightDirection");
        p.lightColor = glGetUniformLocation(p.name, "uLightColor");
        p.ambient = glGetUniformLocation(p.name, "uAmbient");
        p.cameraPosition = glGetUniformLocation(p.name, "uCameraPosition");
        programs_.emplace(source.name, std::move(program));
    }
    return true;
}

void GlMaterialPrograms::Release() {
    for (auto& [name, program] : programs_) {
        glDeleteProgram(program->name);
    }
    programs_.clear();
}

bool GlMaterialPrograms::Use(std::string_view shader, const ViewData& view,
                             const Matrix4x4& viewProjection, const DrawBatch& batch) {
    // The lookup comes first, so an unknown name returns false with the GL state untouched.
    auto it = programs_.find(std::string(shader));
    if (it == programs_.end()) {
        return false;
    }
    Program& p = *it->second;
    // The glUniform calls act on the current program, so this must precede them.
    glUseProgram(p.name);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1f(p.time, view.time);
    const Vector3 direction =
        view.light.enabled ? Vec3::Normalized(view.light.direction) : Vec3::Down;
    // A disabled light becomes black with a fixed downward direction, so the shader needs no
    // switch for it.
    const Color light = view.light.enabled ? view.light.color * view.light.intensity : Color::Black;
    glUniform3f(p.lightDirection, direction.x, direction.y, direction.z);
    glUniform3f(p.lightColor, light.r, light.g, light.b);
    glUniform3f(p.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
    glUniform3f(p.cameraPosition, view.cameraPosition.x, view.cameraPosition.y,
                view.cameraPosition.z);
    for (const PropertySet::Entry& e : batch.properties.Entries()) {
        const GLint at = p.Location(e.id);
        if (at < 0) {
            continue;
        }
        // The uniform's declared type must match the kind: Float fits a float such as _WaveHeight,
        // Vector a vec4 such as _SheenColor. Entries of other kinds set nothing.
        if (e.kind == PropertySet::Kind::Float) {
            glUniform1f(at, e.value.x);
        } else if (e.kind == PropertySet::Kind::Vector) {
            glUniform4f(at, e.value.x, e.value.y, e.value.z, e.value.w);
        }
    }
    return true;
}

}  // namespace platform
