#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace Looks {

// Makes a gold block read as special: its glyphs glow and pulse, each block at its own phase
// (taken from where it stands) so a row of them twinkles rather than blinks together.
class GoldGlow : public platform::Component {
  public:
    void Awake() override;
    void Update() override;

    void Set(const platform::Color& color, float pulsesPerSecond);
    // The glow's strength, 0 to 1, at a time.
    float StrengthAt(float seconds) const;

    static void Describe(platform::Fields<GoldGlow>& f);

  private:
    platform::Color _color{1.0f, 0.75f, 0.2f, 1.0f};
    float _pulsesPerSecond = 0.8f;
    float _phase = 0.0f;
};

}  // namespace Looks
