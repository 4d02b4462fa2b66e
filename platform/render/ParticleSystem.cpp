/*
 * Simulates particles on the CPU and turns them into instance records for drawing. Each frame
 * Update passes the frame time to Simulate, which ages and moves the living particles and then
 * spends the same time on bursts and the steady rate; both end in EmitOne, the one place where a
 * particle is created. The flags, time_ and emitDebt_ carry the emission state from frame to
 * frame, and Play rewinds them before a new run. AppendInstances only reads this state, so drawing
 * for several cameras advances nothing.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"

namespace platform {

namespace {
constexpr float kGravity = 9.81f;

// Built on the first call and then handed out as the same object, so a colour set on it shows in
// every system that fell back to it.
std::shared_ptr<Material> DefaultParticleMaterial() {
    static const auto material = [] {
        auto m = std::make_shared<Material>("Particle", "Unlit");
        m->SetColor(ShaderProperty::BaseColor(), Color::White);
        m->SetColor(ShaderProperty::SideColor(), Color::White);
        return m;
    }();
    return material;
}

bool HasKeys(const Gradient& g) {
    return !g.ColorKeys().empty() || !g.AlphaKeys().empty();
}
}  // namespace

float FloatRange::Sample() const {
    // The bounds are sorted first, so a reversed pair such as [5, 2] draws from 2 to 5.
    return min == max ? min : Random::Range(std::min(min, max), std::max(min, max));
}

// `out` is assigned only after a whole value has been read, so a failed read keeps the previous
// range. A bare 3 becomes 3 to 3.
bool FieldCodec<FloatRange>::Read(const nlohmann::json& v, FloatRange& out, ReadContext& c,
                                  const std::string& f) {
    if (v.is_number()) {
        out = FloatRange(v.get<float>());
        return true;
    }
    Vector2 pair{0.0f};
    if ((v.is_array() && v.size() == 2) || v.is_object()) {
        if (v.is_object()) {
            // The contains tests must come first: operator[] on a const json object is undefined
            // for a missing key.
            if (!v.contains("min") || !v.contains("max") || !v["min"].is_number() ||
                !v["max"].is_number()) {
                c.Error(f, "expected numbers for 'min' and 'max'");
                return false;
            }
            pair = {v["min"].get<float>(), v["max"].get<float>()};
        } else if (!codec_detail::ReadFloats(v, &pair.x, 2, c, f)) {
            return false;
        }
        out = FloatRange(pair.x, pair.y);
        return true;
    }
    c.Error(f, "expected a number or [min, max]");
    return false;
}

nlohmann::json FieldCodec<FloatRange>::Write(const FloatRange& v, WriteContext&) {
    if (v.min == v.max) {
        return v.min;
    }
    // Two numbers in braces become a JSON array, the [min, max] form that Read accepts.
    return {v.min, v.max};
}

void ParticleBurst::Describe(Fields<ParticleBurst>& f) {
    f.Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycles", &ParticleBurst::cycles)
        .Field("interval", &ParticleBurst::interval);
}

ParticleSystem::ParticleSystem() {
    SetCastShadows(false);
}

// Describe binds data to the members directly, not through the setters, so the limits that the
// setters keep are applied again here.
void ParticleSystem::Awake() {
    if (SharedMaterials().empty()) {
        SetSharedMaterial(DefaultParticleMaterial());
    }
    // The negated test also catches NaN. Simulate needs a positive duration, because with 0 a pass
    // of its emission loop would use up no time.
    if (!(duration_ > 0.0f)) {
        Log::Error(Format("[ParticleSystem.Awake] {0}: duration {1} is not positive; using 5",
                          Name(), duration_));
        duration_ = 5.0f;
    }
    maxParticles_ = std::max(maxParticles_, 0);
    rateOverTime_ = std::max(rateOverTime_, 0.0f);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake_) {
        // Children are left out, since including them would start a child whose own playOnAwake_
        // is off. Play rewinds, so enabling again starts from time 0.
        Play(false);
    }
}

void ParticleSystem::Update() {
    // A stopped system with living particles still counts as alive, so they go on ageing and
    // moving until the last one expires.
    if (IsAlive()) {
        Simulate(Time::DeltaTime());
    }
}

// Calls f on this system and then on those of every transform below, using a stack instead of
// recursion. The stack holds raw pointers, so f must not delete transforms in the tree. Other
// particle systems on this same object are not visited.
template <class F>
void ParticleSystem::ForEachInTree(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) {
        return;
    }
    std::vector<Transform*> pending(GetTransform().Children().begin(),
                                    GetTransform().Children().end());
    while (!pending.empty()) {
        Transform* t = pending.back();
        pending.pop_back();
        for (ParticleSystem* child : t->GetGameObject().GetComponents<ParticleSystem>()) {
            f(*child);
        }
        pending.insert(pending.end(), t->Children().begin(), t->Children().end());
    }
}

// Clearing emitDebt_ matters too: a fraction left from the last run would bring the first particle
// early.
void ParticleSystem::Rewind() {
    particles_.clear();
    time_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleSystem::Play(bool withChildren) {
    ForEachInTree(withChildren, [](ParticleSystem& s) {
        s.Rewind();
        s.playing_ = true;
        s.emitting_ = true;
    });
}

// With both flags off, Simulate skips its emission loop but still moves what is alive. time_ keeps
// its value until the next Play.
void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEachInTree(withChildren, [behavior](ParticleSystem& s) {
        s.emitting_ = false;
        s.playing_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
            s.particles_.clear();
        }
    });
}

void ParticleSystem::Clear(bool withChildren) {
    // The flags and the clock stay as they are, so a playing system goes on emitting.
    ForEachInTree(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::SetDuration(float seconds) {
    if (!(seconds > 0.0f)) {
        Log::Error(
            Format("[ParticleSystem.SetDuration] {0}: {1} is not positive", Name(), seconds));
        return;
    }
    duration_ = seconds;
}

void ParticleSystem::SetMaxParticles(int count) {
    maxParticles_ = std::max(count, 0);
}

void ParticleSystem::SetShape(ParticleShape shape, float radius, float angle) {
    shape_ = shape;
    shapeRadius_ = std::max(radius, 0.0f);
    // The angle is the tilt in degrees at the rim of the disc; at 90 a particle starting there
    // moves straight sideways.
    shapeAngle_ = std::clamp(angle, 0.0f, 90.0f);
}

void ParticleSystem::SetRenderMode(ParticleRenderMode mode, MeshRef mesh) {
    renderMode_ = mode;
    mesh_ = std::move(mesh);
}

void ParticleSystem::Emit(int count) {
    // A zero or negative count emits nothing.
    for (int i = 0; i < count; ++i) {
        EmitOne(nullptr);
    }
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    for (int i = 0; i < count; ++i) {
        EmitOne(&params);
    }
}

// Speed, lifetime, size and shape are drawn before the overrides replace them, so an override does
// not change how many random numbers a particle uses and seeded runs stay in step.
void ParticleSystem::EmitOne(const EmitParams* params) {
    // At the cap the new particle is dropped, not queued, and no random numbers are drawn for it.
    if (static_cast<int>(particles_.size()) >= maxParticles_) {
        return;
    }
    Vector3 position{0.0f};
    Vector3 direction = Vec3::Up;
    switch (shape_) {
        case ParticleShape::None:
            break;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            position = Random::InsideUnitSphere() * shapeRadius_;
            // Normalizing a position at the centre, which is every position when the radius is 0,
            // would divide by zero, so a random direction stands in.
            direction =
                glm::length(position) > 1e-6f ? glm::normalize(position) : Random::OnUnitSphere();
            // Mirroring y in both keeps the direction in line with the position.
            if (shape_ == ParticleShape::Hemisphere) {
                position.y = std::abs(position.y);
                direction.y = std::abs(direction.y);
            }
            break;
        }
        case ParticleShape::Cone: {
            const Vector2 disc = Random::InsideUnitCircle();
            position = Vector3(disc.x, 0.0f, disc.y) * shapeRadius_;
            // Tilted away from the axis the further out on the disc it starts.
            const float reach = glm::length(disc);
            const Vector2 outward = reach > 1e-6f ? disc / reach : Vector2(1.0f, 0.0f);
            // reach is measured on the unit disc, so the radius does not alter the spread. With an
            // angle of 25, a particle halfway out leans 12.5 degrees and one at the rim 25.
            const float tilt = glm::radians(shapeAngle_) * reach;
            direction =
                Vector3(outward.x * std::sin(tilt), std::cos(tilt), outward.y * std::sin(tilt));
            break;
        }
    }
    Particle p;
    const float speed = startSpeed_.Sample();
    p.lifetime = startLifetime_.Sample();
    p.startSize = startSize_.Sample();
    p.startColor = startColor_;
    const bool world = space_ == ParticleSimulationSpace::World;
    // A world-space particle goes through the transform once, here, and is then independent of it;
    // a local one follows the object because AppendInstances applies the matrix at each draw.
    p.position = world ? GetTransform().TransformPoint(position) : position;
    p.velocity = (world ? GetTransform().TransformDirection(direction) : direction) * speed;
    if (params != nullptr) {
        if (params->position) {
            p.position = *params->position;
        }
        if (params->velocity) {
            p.velocity = *params->velocity;
        }
        if (params->startSize) {
            p.startSize = *params->startSize;
        }
        if (params->startLifetime) {
            p.lifetime = *params->startLifetime;
        }
        if (params->startColor) {
            p.startColor = *params->startColor;
        }
    }
    // NaN is turned away as well; it would never satisfy age >= lifetime in Simulate, so the
    // particle would never be removed.
    if (!(p.lifetime > 0.0f)) {
        return;
    }
    // The curves are read at life 0 because Simulate emits after its update pass, and the particle
    // is drawn before that pass first reaches it.
    const float size = sizeOverLifetime_.Length() > 0 ? sizeOverLifetime_.Evaluate(0.0f) : 1.0f;
    p.size = p.startSize * size;
    p.color = HasKeys(colorOverLifetime_) ? p.startColor * colorOverLifetime_.Evaluate(0.0f)
                                          : p.startColor;
    particles_.push_back(p);
}

// The window is half-open: a burst exactly at `from` fires and one at `to` waits for the next
// call, so adjoining windows neither miss nor repeat it. Nothing records what has fired; setting
// time_ back to 0 is what arms the bursts again. With time 1, cycles 3 and interval 0.5 it fires
// at 1, 1.5 and 2.
void ParticleSystem::FireBursts(float from, float to) {
    for (const ParticleBurst& burst : bursts_) {
        for (int cycle = 0; cycle < std::max(burst.cycles, 1); ++cycle) {
            const float at =
                burst.time + static_cast<float>(cycle) * std::max(burst.interval, 0.0f);
            if (at >= from && at < to) {
                Emit(burst.count);
            }
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    // A paused frame with dt 0 changes nothing, so a burst at time 0 waits until time moves.
    if (!(dt > 0.0f)) {
        return;
    }
    // Living particles age and move first; those emitted this frame start at age 0.
    const bool world = space_ == ParticleSimulationSpace::World;
    const Vector3 gravityWorld = Vector3(0.0f, -kGravity * gravityModifier_, 0.0f);
    // Velocities are kept in the simulation space, so for local particles the pull is turned into
    // the object's axes; they still fall towards world down when the object is tilted.
    const Vector3 gravity =
        world ? gravityWorld : GetTransform().InverseTransformDirection(gravityWorld);
    // Expired particles go before the update pass, which keeps age / lifetime below 1 there.
    std::erase_if(particles_, [dt](Particle& p) {
        p.age += dt;
        return p.age >= p.lifetime;
    });
    const bool sized = sizeOverLifetime_.Length() > 0;
    const bool tinted = HasKeys(colorOverLifetime_);
    for (Particle& p : particles_) {
        // Velocity changes first and the position uses the new value (semi-implicit Euler);
        // swapping the two would alter every path.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float life = p.age / p.lifetime;
        p.size = sized ? p.startSize * sizeOverLifetime_.Evaluate(life) : p.startSize;
        p.color = tinted ? p.startColor * colorOverLifetime_.Evaluate(life) : p.startColor;
    }

    // The time is spent in slices that stop at the end of the cycle. For a looping system with
    // duration 5, time_ 4.9 and dt 0.3, the first pass covers 4.9 to 5 and the second 0 to 0.2.
    float remaining = dt;
    // Guards against a huge frame replaying many cycles.
    for (int cycles = 0; playing_ && emitting_ && remaining > 0.0f && cycles < 64; ++cycles) {
        const float from = time_;
        const float to = time_ + remaining;
        const float end = std::min(to, duration_);
        FireBursts(from, end);
        // Carrying the fraction keeps the rate independent of the frame rate: at 10 per second and
        // frames of 0.04 s the debt grows to 0.4, 0.8 and 1.2, so the third frame emits one
        // particle and keeps 0.2.
        emitDebt_ += rateOverTime_ * (end - from);
        const int due = static_cast<int>(std::floor(emitDebt_));
        // The debt is paid before emitting, so particles refused at the cap are not made up later.
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
        if (to < duration_) {
            time_ = to;
            break;
        }
        remaining = to - duration_;
        if (looping_) {
            time_ = 0.0f;
        } else {
            time_ = duration_;
            emitting_ = false;
        }
    }
    // A system that does not loop ends only when its last particle has died; until then it still
    // reports that it is playing.
    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;
    }
}

std::shared_ptr<Mesh> ParticleSystem::DrawnMesh() const {
    if (renderMode_ == ParticleRenderMode::Mesh && mesh_) {
        return mesh_;
    }
    // A mesh set in Billboard mode is ignored. The quad is loaded once and shared, which lets
    // systems with the same material be drawn together.
    static const MeshRef quad = RenderAssets::LoadMesh("Quad");
    return quad;
}

void ParticleSystem::AppendInstances(const Camera& camera, const InstanceData& base,
                                     std::vector<InstanceData>& out) const {
    const bool world = space_ == ParticleSimulationSpace::World;
    const Matrix4x4 toWorld = world ? Matrix4x4{1.0f} : GetTransform().LocalToWorldMatrix();
    const Vector3 lossy = glm::abs(GetTransform().LossyScale());
    // Particles grow evenly by the largest axis, so an object scale of (1, 3, 2) makes them 3
    // times as large without stretching, in world space too.
    const float scale = std::max({lossy.x, lossy.y, lossy.z});
    // Taking the camera's rotation keeps billboards parallel to the image; the built-in quad faces
    // -z, towards that camera.
    const Quaternion facing = renderMode_ == ParticleRenderMode::Billboard
                                  ? camera.GetTransform().Rotation()
                                  : (world ? Quat::Identity : GetTransform().Rotation());
    const Matrix4x4 rotation = glm::mat4_cast(facing);
    out.reserve(out.size() + particles_.size());
    for (const Particle& p : particles_) {
        const Vector3 at = Vector3(toWorld * Vector4(p.position, 1.0f));
        InstanceData instance = base;
        // The product applies from right to left: scale, then rotate, then move.
        instance.model =
            glm::scale(glm::translate(Matrix4x4{1.0f}, at) * rotation, Vector3(p.size * scale));
        const Vector4 tint = p.color.ToVector4();
        instance.baseColor = base.baseColor * tint;
        instance.sideColor = base.sideColor * tint;
        out.push_back(instance);
    }
}

// The quoted names are the data format, so renaming one cuts off existing data. Run-time state
// such as particles_ and time_ is not listed.
void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
    f.Inherit<Renderer>()
        .Field("_duration", &ParticleSystem::duration_)
        .Field("_looping", &ParticleSystem::looping_)
        .Field("_playOnAwake", &ParticleSystem::playOnAwake_)
        .Field("_startLifetime", &ParticleSystem::startLifetime_)
        .Field("_startSpeed", &ParticleSystem::startSpeed_)
        .Field("_startSize", &ParticleSystem::startSize_)
        .Field("_startColor", &ParticleSystem::startColor_)
        .Field("_gravityModifier", &ParticleSystem::gravityModifier_)
        .Field("_maxParticles", &ParticleSystem::maxParticles_)
        .Field("_rateOverTime", &ParticleSystem::rateOverTime_)
        .Field("_bursts", &ParticleSystem::bursts_)
        .Field("_simulationSpace", &ParticleSystem::space_)
        .Field("_shape", &ParticleSystem::shape_)
        .Field("_shapeRadius", &ParticleSystem::shapeRadius_)
        .Field("_shapeAngle", &ParticleSystem::shapeAngle_)
        .Field("_sizeOverLifetime", &ParticleSystem::sizeOverLifetime_)
        .Field("_colorOverLifetime", &ParticleSystem::colorOverLifetime_)
        .Field("_renderMode", &ParticleSystem::renderMode_)
        .Field("_mesh", &ParticleSystem::mesh_);
}

}  // namespace platform
