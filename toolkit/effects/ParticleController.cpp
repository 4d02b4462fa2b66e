/*
 * Forwards effect commands to a particle system that Awake looks up once and caches. Commands to
 * the system go through Require, so without a system they log an error and do nothing. The
 * position and scale methods act on this object's transform and work without a system. Update
 * raises OnUpdatePlaying while the system plays.
 */
#include "toolkit/effects/ParticleController.h"

#include "platform/assets/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "toolkit/geometry/TransformUtilities.h"

namespace Utilities {

void ParticleController::Describe(platform::Fields<ParticleController>&) {}

void ParticleController::Awake() {
    _particleSystem =
        platform::Ref<platform::ParticleSystem>(GetComponent<platform::ParticleSystem>());
}

// The operation name goes into the message, so the log tells which call found no system. Callers
// must test the result.
platform::ParticleSystem* ParticleController::Require(const char* operation) const {
    platform::ParticleSystem* system = _particleSystem.Get();
    if (system == nullptr) {
        platform::Log::Error(platform::Format("[ParticleController.{0}] {1}: no particle system",
                                              operation, Name()));
    }
    return system;
}

// Reads the reference directly, not through Require: Update asks every frame, and a missing system
// would log an error each time.
bool ParticleController::IsPlaying() const {
    const platform::ParticleSystem* system = _particleSystem.Get();
    return system != nullptr && system->IsPlaying();
}

void ParticleController::Play() {
    if (platform::ParticleSystem* system = Require("Play")) {
        system->Play(true);
    }
}

// Moves first, so the effect starts at the new place. The plain Play call is virtual, so a
// subclass that overrides it changes this path too.
void ParticleController::Play(const platform::Vector3& position) {
    SetPosition(position);
    Play();
}

void ParticleController::Emit(const platform::EmitParams& emitParams, int emitCount) {
    // A negative count is refused before the system is looked up; zero is passed on.
    if (emitCount < 0) {
        platform::Log::Warning(platform::Format(
            "[ParticleController.Emit] {0}: negative count {1} ignored", Name(), emitCount));
        return;
    }
    if (platform::ParticleSystem* system = Require("Emit")) {
        system->Emit(emitParams, emitCount);
    }
}

void ParticleController::Stop() {
    if (platform::ParticleSystem* system = Require("Stop")) {
        system->Stop();
    }
}

void ParticleController::SetStartColor(const platform::Color& color) {
    if (platform::ParticleSystem* system = Require("SetStartColor")) {
        system->SetStartColor(color);
    }
}

void ParticleController::SetPosition(const platform::Vector3& p) {
    GetTransform().SetPosition(p);
}

void ParticleController::OffsetPosition(const platform::Vector3& p) {
    GetTransform().SetPosition(GetTransform().Position() + p);
}

// The offset is added in the parent's space, so a rotated or scaled parent changes its effect in
// the world, unlike OffsetPosition.
void ParticleController::OffsetLocalPosition(const platform::Vector3& p) {
    GetTransform().SetLocalPosition(GetTransform().LocalPosition() + p);
}

void ParticleController::SetScale(float scale) {
    TransformUtilities::SetLossyScale(&GetTransform(), platform::Vector3(scale));
}

void ParticleController::Update() {
    if (IsPlaying() && !OnUpdatePlaying.Empty()) {
        OnUpdatePlaying.Raise();
    }
}

}  // namespace Utilities
