#pragma once
#include <optional>
#include <vector>

#include "platform/assets/CodecsFwd.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Gradient.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Renderer.h"

namespace platform {

// A value picked uniformly between min and max for each particle. Data: a number, [min, max]
// or {"min", "max"}.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    FloatRange() = default;
    FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads naturally
    FloatRange(float low, float high) : min(low), max(high) {}
    // Draws from the shared Random only when min and max differ.
    float Sample() const;
};

template <>
struct FieldCodec<FloatRange> {
    static bool Read(const nlohmann::json& v, FloatRange& out, ReadContext& c,
                     const std::string& f);
    static nlohmann::json Write(const FloatRange& v, WriteContext& c);
};

// `count` particles at `time` seconds into each cycle, then again `cycles - 1` more times
// `interval` seconds apart.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
    static void Describe(Fields<ParticleBurst>& f);
};

enum class ParticleSimulationSpace { Local = 0, World = 1 };
// Where new particles start and which way they go: None (the origin, along +y), Sphere (inside
// a sphere of the radius, outwards), Hemisphere (its upper half), Cone (from a disc of the
// radius, within the angle of +y).
enum class ParticleShape { None = 0, Sphere = 1, Hemisphere = 2, Cone = 3 };
enum class ParticleRenderMode { Billboard = 0, Mesh = 1 };
enum class ParticleStopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };

struct Particle {
    Vector3 position{0.0f};  // in the simulation space
    Vector3 velocity{0.0f};
    float startSize = 1.0f;
    float size = 1.0f;
    Color startColor = Color::White;
    Color color = Color::White;
    float lifetime = 1.0f;
    float age = 0.0f;
};

// Overrides for Emit; whatever is left empty comes from the system's own settings.
struct EmitParams {
    std::optional<Vector3> position;  // in the simulation space; skips the shape's position
    std::optional<Vector3> velocity;
    std::optional<float> startSize;
    std::optional<float> startLifetime;
    std::optional<Color> startColor;
};

// Emits, moves and draws particles, simulated once per frame in Update with the scaled frame
// time (Random is the shared, seedable one, so runs repeat). Drawn as camera-facing quads
// (billboards) or as small meshes, all of one system (and of every system sharing its mesh and
// material) in one instanced draw call, coloured by "_BaseColor" times the particle colour.
// Without a material it uses a shared white unlit one.
class ParticleSystem final : public Renderer {
  public:
    ParticleSystem();

    // Rewinds to time 0 (no particles, bursts armed again) and plays; with children, every
    // particle system below too.
    void Play(bool withChildren = true);
    // Stops emitting; the living particles play out unless asked to clear.
    void Stop(bool withChildren = true,
              ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits at once, whether playing or not (Emit(count) uses the system's settings).
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    // Advances by dt seconds as a frame would.
    void Simulate(float dt);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    // Playing or with particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Seconds into the current cycle.
    float Time() const { return time_; }

    float Duration() const { return duration_; }
    void SetDuration(float seconds);
    bool Looping() const { return looping_; }
    void SetLooping(bool looping) { looping_ = looping; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    const FloatRange& StartLifetime() const { return startLifetime_; }
    void SetStartLifetime(FloatRange range) { startLifetime_ = range; }
    const FloatRange& StartSpeed() const { return startSpeed_; }
    void SetStartSpeed(FloatRange range) { startSpeed_ = range; }
    const FloatRange& StartSize() const { return startSize_; }
    void SetStartSize(FloatRange range) { startSize_ = range; }
    const Color& StartColor() const { return startColor_; }
    void SetStartColor(const Color& color) { startColor_ = color; }
    float GravityModifier() const { return gravityModifier_; }
    void SetGravityModifier(float modifier) { gravityModifier_ = modifier; }
    int MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count);
    float RateOverTime() const { return rateOverTime_; }
    void SetRateOverTime(float perSecond) { rateOverTime_ = std::max(perSecond, 0.0f); }
    const std::vector<ParticleBurst>& Bursts() const { return bursts_; }
    void SetBursts(std::vector<ParticleBurst> bursts) { bursts_ = std::move(bursts); }
    ParticleSimulationSpace SimulationSpace() const { return space_; }
    void SetSimulationSpace(ParticleSimulationSpace space) { space_ = space; }
    ParticleShape Shape() const { return shape_; }
    void SetShape(ParticleShape shape, float radius = 1.0f, float angle = 25.0f);
    // A multiplier of the start size over the particle's life (0..1); off without keys.
    void SetSizeOverLifetime(AnimationCurve curve) { sizeOverLifetime_ = std::move(curve); }
    // A tint of the start colour over the particle's life (0..1); off without keys.
    void SetColorOverLifetime(Gradient gradient) { colorOverLifetime_ = std::move(gradient); }
    ParticleRenderMode RenderMode() const { return renderMode_; }
    // Mesh mode draws this mesh (a quad when none is set).
    void SetRenderMode(ParticleRenderMode mode, MeshRef mesh = nullptr);

    std::shared_ptr<Mesh> DrawnMesh() const override;
    bool DrawsInstances() const override { return true; }
    void AppendInstances(const Camera& camera, const InstanceData& base,
                         std::vector<InstanceData>& out) const override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // "_duration", "_looping", "_playOnAwake", "_startLifetime", "_startSpeed", "_startSize",
    // "_startColor", "_gravityModifier", "_maxParticles", "_rateOverTime", "_bursts",
    // "_simulationSpace", "_shape", "_shapeRadius", "_shapeAngle", "_sizeOverLifetime",
    // "_colorOverLifetime", "_renderMode", "_mesh", plus the renderer's fields.
    static void Describe(Fields<ParticleSystem>& f);

  private:
    void Rewind();
    void EmitOne(const EmitParams* params);
    void FireBursts(float from, float to);
    template <class F>
    void ForEachInTree(bool withChildren, F&& f);

    float duration_ = 5.0f;
    bool looping_ = true;
    bool playOnAwake_ = true;
    FloatRange startLifetime_{5.0f};
    FloatRange startSpeed_{5.0f};
    FloatRange startSize_{1.0f};
    Color startColor_ = Color::White;
    float gravityModifier_ = 0.0f;
    int maxParticles_ = 1000;
    float rateOverTime_ = 10.0f;
    std::vector<ParticleBurst> bursts_;
    ParticleSimulationSpace space_ = ParticleSimulationSpace::Local;
    ParticleShape shape_ = ParticleShape::Cone;
    float shapeRadius_ = 1.0f;
    float shapeAngle_ = 25.0f;
    AnimationCurve sizeOverLifetime_;
    Gradient colorOverLifetime_;
    ParticleRenderMode renderMode_ = ParticleRenderMode::Billboard;
    MeshRef mesh_;

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
};

}  // namespace platform
