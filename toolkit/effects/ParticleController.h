#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Event.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"

namespace Utilities {

// One particle system behind a small interface, so that pooled effects can be restarted,
// moved, coloured and scaled the same way whatever the effect looks like.
class ParticleController : public platform::Component {
  public:
    // Finds the particle system on the same object.
    void Awake() override;
    // Rewinds the system and its children to time 0 and plays it.
    virtual void Play();
    // Moves to the world position, then plays from the start.
    virtual void Play(const platform::Vector3& position);
    // Emits that many particles at once with the overrides.
    virtual void Emit(const platform::EmitParams& emitParams, int emitCount);
    // Stops emitting; living particles play out.
    virtual void Stop();
    // The start colour becomes this constant colour.
    virtual void SetStartColor(const platform::Color& color);

    bool IsPlaying() const;
    bool IsValid() const { return _particleSystem.Get() != nullptr; }
    platform::ParticleSystem* GetParticleSystem() const { return _particleSystem.Get(); }

    void SetPosition(const platform::Vector3& p);
    void OffsetPosition(const platform::Vector3& p);
    void OffsetLocalPosition(const platform::Vector3& p);
    // A uniform world scale whatever the parents' scales are.
    void SetScale(float scale);

    void Update() override;

    static void Describe(platform::Fields<ParticleController>&);

  protected:
    // The system, or null with an error naming the operation.
    platform::ParticleSystem* Require(const char* operation) const;

    platform::Ref<platform::ParticleSystem> _particleSystem;

  public:
    // Raised every frame while the system plays.
    platform::Event<> OnUpdatePlaying;
};

}  // namespace Utilities
