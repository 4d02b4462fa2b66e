/*
 * Sources turn their settings into ImpulseEvents kept by the scene's ImpulseSystem, and listeners
 * add the summed signal to a camera's position correction. Emission, sampling and expiry all read
 * Time::GetTime(), so they agree on an impulse's age. Sampling changes nothing in the system, so
 * several cameras can feel the same impulse.
 */
#include "platform/camera/Impulse.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

void ImpulseSource::Describe(Fields<ImpulseSource>& f) {
    f.Field("_defaultVelocity", &ImpulseSource::_defaultVelocity)
        .Field("_amplitudeGain", &ImpulseSource::_amplitudeGain)
        .Field("_frequency", &ImpulseSource::_frequency)
        .Field("_duration", &ImpulseSource::_duration)
        .Field("_dissipationDistance", &ImpulseSource::_dissipationDistance);
}

void ImpulseSource::DescribeMethods(Methods<ImpulseSource>& m) {
    // The cast picks the float overload out of the three functions named GenerateImpulse.
    m.Method("GenerateImpulse",
             static_cast<void (ImpulseSource::*)(float)>(&ImpulseSource::GenerateImpulse))
        .Defaults(1.0f);
}

void ImpulseListener::Describe(Fields<ImpulseListener>& f) {
    f.Field("_gain", &ImpulseListener::_gain).Field("_applyAfter", &ImpulseListener::_applyAfter);
}

Vector3 ImpulseEvent::SignalAt(const Vector3& position, float time) const {
    const float elapsed = time - startTime;
    // Nothing is felt outside [0, duration), and the division below never sees a zero duration.
    if (elapsed < 0.0f || elapsed >= duration || duration <= 0.0f) {
        return Vec3::Zero;
    }
    const float u = elapsed / duration;
    // The squared fade flattens out as it nears zero, so the shake ends without a jump. At 0.15 s
    // of 0.3 s, u is 0.5 and the envelope 0.25; at 12 Hz the wave is about -0.95, giving about
    // -0.24 of the velocity.
    const float envelope = (1.0f - u) * (1.0f - u);
    const float wave = frequency > 0.0f ? std::sin(2.0f * Mathf::PI * frequency * elapsed)
                                        : std::sin(Mathf::PI * u);
    float falloff = 1.0f;
    if (dissipationDistance > 0.0f) {
        // At distance 5 with a dissipation distance of 20 the falloff is 0.75. The clamp stops
        // farther positions from getting a negative factor, which would reverse the shake.
        falloff = Mathf::Clamp01(1.0f - Vec3::Distance(position, origin) / dissipationDistance);
    }
    return velocity * (envelope * wave * falloff);
}

void ImpulseSystem::AddImpulse(const ImpulseEvent& impulse) {
    impulses_.push_back(impulse);
}

Vector3 ImpulseSystem::SignalAt(const Vector3& position, float time) const {
    Vector3 sum{0.0f};
    for (const ImpulseEvent& impulse : impulses_) {
        sum += impulse.SignalAt(position, time);
    }
    return sum;
}

void ImpulseSystem::BeginFrame() {
    const float now = Time::GetTime();
    // Expired uses the same end as SignalAt, so an erased impulse was already contributing zero.
    std::erase_if(impulses_, [now](const ImpulseEvent& e) { return e.Expired(now); });
}

void ImpulseSource::GenerateImpulse() {
    GenerateImpulseAt(GetTransform().Position(), _defaultVelocity);
}

void ImpulseSource::GenerateImpulse(float force) {
    GenerateImpulseAt(GetTransform().Position(), _defaultVelocity * force);
}

void ImpulseSource::GenerateImpulse(const Vector3& velocity) {
    GenerateImpulseAt(GetTransform().Position(), velocity);
}

void ImpulseSource::GenerateImpulseAt(const Vector3& position, const Vector3& velocity) {
    // Written as a negated comparison so that NaN is refused as well. An infinite duration would
    // never expire and would stay in the system.
    if (!(_duration > 0.0f) || !std::isfinite(_duration)) {
        Log::Error(
            Format("[ImpulseSource.GenerateImpulse] '{0}': duration {1} must be above "
                   "zero; no impulse",
                   Name(), _duration));
        return;
    }
    const Vector3 scaled = velocity * _amplitudeGain;
    // Checked after scaling, because a finite velocity times the gain can still overflow. One NaN
    // here would turn the sum of all impulses into NaN.
    if (!std::isfinite(scaled.x) || !std::isfinite(scaled.y) || !std::isfinite(scaled.z) ||
        !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        Log::Error(
            Format("[ImpulseSource.GenerateImpulse] '{0}': velocity or position is not "
                   "finite; no impulse",
                   Name()));
        return;
    }
    ImpulseEvent impulse;
    impulse.velocity = scaled;
    impulse.origin = position;
    impulse.startTime = Time::GetTime();
    impulse.duration = _duration;
    impulse.frequency = _frequency;
    impulse.dissipationDistance = _dissipationDistance;
    GetScene().GetOrAddSystem<ImpulseSystem>()->AddImpulse(impulse);
}

void ImpulseListener::PostPipelineStage(VirtualCamera& camera, CameraStage stage,
                                        CameraState& state, float /*deltaTime*/) {
    // The pipeline reports four stages per update; without this test the signal would be added
    // after each of them.
    if (stage != _applyAfter) {
        return;
    }
    // The system is created by the first impulse, so finding none means there is nothing to feel.
    auto* system = camera.GetScene().GetSystem<ImpulseSystem>();
    if (system == nullptr) {
        return;
    }
    // Sampling at the raw position keeps earlier corrections from altering the falloff.
    state.positionCorrection += system->SignalAt(state.rawPosition, Time::GetTime()) * _gain;
}

}  // namespace platform
