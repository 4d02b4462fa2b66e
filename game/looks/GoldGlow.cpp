/*
 * Drives a pulsing emission colour on the renderers found beneath an object. Awake fixes a phase
 * from the object's position, and each Update turns the current time into a strength, scales the
 * colour by it and writes the result through property blocks. The strength depends only on time,
 * rate and phase, so nothing accumulates between frames.
 */
#include "game/looks/GoldGlow.h"

#include <cmath>
#include <numbers>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace Looks {

void GoldGlow::Describe(platform::Fields<GoldGlow>& f) {
    f.Field("_color", &GoldGlow::_color).Field("_pulsesPerSecond", &GoldGlow::_pulsesPerSecond);
}

void GoldGlow::Awake() {
    const platform::Vector3 p = GetTransform().Position();
    // The remainder keeps the phase within one pulse, from 0 up to 1: x = 1, z = 1 gives 0.98.
    _phase = std::fmod(std::abs(p.x * 0.37f + p.z * 0.61f), 1.0f);
}

void GoldGlow::Set(const platform::Color& color, float pulsesPerSecond) {
    _color = color;
    _pulsesPerSecond = pulsesPerSecond;
}

float GoldGlow::StrengthAt(float seconds) const {
    const float turn = 2.0f * std::numbers::pi_v<float> * (seconds * _pulsesPerSecond + _phase);
    // Mostly a soft glow, with a short bright glint once a pulse.
    const float wave = 0.5f + 0.5f * std::sin(turn);
    // Cubing holds the wave low for longer: the strength runs from 0.35 to 1, yet at mid-wave
    // (0.5) it is only about 0.43.
    return 0.35f + 0.65f * wave * wave * wave;
}

void GoldGlow::Update() {
    const float k = StrengthAt(platform::Time::GetTime());
    const platform::Color glow{_color.r * k, _color.g * k, _color.b * k, 1.0f};
    for (platform::MeshRenderer* r :
         GetGameObject().GetComponentsInChildren<platform::MeshRenderer>(true)) {
        platform::MaterialPropertyBlock properties;
        r->GetPropertyBlock(properties);
        properties.SetColor(platform::ShaderProperty::EmissionColor(), glow);
        r->SetPropertyBlock(properties);
    }
}

}  // namespace Looks
