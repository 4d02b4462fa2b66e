#pragma once
#include <cstdint>

#include "platform/assets/FieldsFwd.h"
#include "platform/math/Vector.h"

// Shared tuning of number blocks: the tilt of their glyph row and how they grow with their
// number.
class NumberSetterSettings {
  public:
    const platform::Vector3& AngleOffsetValue() const { return _angleOffsetValue; }
    bool AutoScaleWithNumEnabled() const { return _autoScaleWithNumEnabled; }
    // Uniform scale: the base scale at 1, plus one step per unit above 1.
    platform::Vector3 GetScaleWithNum(std::int32_t num) const;

    static void Describe(platform::Fields<NumberSetterSettings>& f);

  private:
    platform::Vector3 _angleOffsetValue{0.0f};
    bool _autoScaleWithNumEnabled = false;
    float _baseScale = 1.0f;
    float _scaleStepWithNum = 0.001f;
};
