#pragma once
// A number block whose glyphs glow with a colour gradient that travels along the row, one
// phase step per slot, cycling over time. It keeps the glyphs and layout it was authored with
// (its creation does not lay the row out again) and number updates leave its colours alone.
#include <unordered_map>
#include <vector>

#include "game/numbers/NumberSetter.h"
#include "platform/core/Log.h"
#include "platform/math/Gradient.h"
#include "platform/render/Material.h"

class GoalNumberSetter final : public NumberSetter {
  public:
    // The transforms of the glyph slots shown now (active in the scene), in slot order.
    std::vector<platform::Transform*> GetNumberTransforms() const;
    void SetColor(bool isdanger, bool isSpecial) override;

    float ElapsedTime() const { return _elapsedTime; }

    void Awake() override;
    void Update() override;

    static void Describe(platform::Fields<GoalNumberSetter>& f);

  private:
    std::vector<platform::MaterialRef> _goalMaterials;
    float _interval = 1.0f;
    platform::Gradient _gradient;
    std::int32_t _colorStepCount = 6;
    float _hdrColorIntensity = 0.2f;
    float _diff = 0.0f;
    // Per glyph renderer present at creation, one block per material slot.
    std::unordered_map<const platform::Renderer*, std::vector<platform::MaterialPropertyBlock>>
        _propertyBlocks;
    float _elapsedTime = 0.0f;
    platform::LogOnce _badCycle;
};
