#pragma once
#include <vector>

#include "platform/assets/MethodsFwd.h"
#include "platform/camera/VirtualCamera.h"

namespace platform {

// One shake in flight: a displacement along velocity that oscillates and fades to exactly
// zero over its duration. No randomness, so a replay shakes the same way.
struct ImpulseEvent {
    Vector3 velocity{0.0f};
    Vector3 origin{0.0f};
    float startTime = 0.0f;
    float duration = 0.3f;
    // Oscillations per second; 0 or less gives one bump out and back.
    float frequency = 12.0f;
    // 0 or less reaches every listener at full strength; otherwise the strength falls linearly
    // to zero at this distance from the origin.
    float dissipationDistance = 0.0f;

    Vector3 SignalAt(const Vector3& position, float time) const;
    bool Expired(float time) const { return time - startTime >= duration; }
};

// The impulses in flight in a scene, on the scaled clock.
class ImpulseSystem final : public SceneSystem {
  public:
    explicit ImpulseSystem(Scene& /*scene*/) {}

    void AddImpulse(const ImpulseEvent& impulse);
    // The summed displacement of every impulse at a listener position and time.
    Vector3 SignalAt(const Vector3& position, float time) const;
    size_t ActiveImpulseCount() const { return impulses_.size(); }
    void Clear() { impulses_.clear(); }

    // Drops impulses that have died out.
    void BeginFrame() override;

  private:
    std::vector<ImpulseEvent> impulses_;
};

// Emits impulses with its own shape settings. The velocity sets the direction and the peak
// displacement in world units (scaled by the amplitude gain).
class ImpulseSource final : public Component {
  public:
    void GenerateImpulse();
    void GenerateImpulse(float force);
    void GenerateImpulse(const Vector3& velocity);
    void GenerateImpulseAt(const Vector3& position, const Vector3& velocity);

    const Vector3& DefaultVelocity() const { return _defaultVelocity; }
    void SetDefaultVelocity(const Vector3& velocity) { _defaultVelocity = velocity; }
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    float Frequency() const { return _frequency; }
    void SetFrequency(float hertz) { _frequency = hertz; }
    float AmplitudeGain() const { return _amplitudeGain; }
    void SetAmplitudeGain(float gain) { _amplitudeGain = gain; }
    float DissipationDistance() const { return _dissipationDistance; }
    void SetDissipationDistance(float distance) { _dissipationDistance = distance; }

    static void Describe(Fields<ImpulseSource>& f);
    // Data calls "GenerateImpulse" with a force (1 when left out) on the default velocity.
    static void DescribeMethods(Methods<ImpulseSource>& m);

  private:
    Vector3 _defaultVelocity{0.0f, -1.0f, 0.0f};
    float _amplitudeGain = 1.0f;
    float _frequency = 12.0f;
    float _duration = 0.3f;
    float _dissipationDistance = 0.0f;
};

// Adds the impulses felt at the camera to its position correction, after the chosen stage
// (noise by default), so the raw pose and the next frame stay untouched.
class ImpulseListener final : public CameraExtension {
  public:
    void PostPipelineStage(VirtualCamera& camera, CameraStage stage, CameraState& state,
                           float deltaTime) override;

    float Gain() const { return _gain; }
    void SetGain(float gain) { _gain = gain; }

    static void Describe(Fields<ImpulseListener>& f);

  private:
    float _gain = 1.0f;
    CameraStage _applyAfter = CameraStage::Noise;
};

}  // namespace platform
