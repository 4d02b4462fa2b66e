/*
 * Runs a colour gradient along a row of glyph renderers, over and over. Awake gives each renderer
 * the goal materials, prepares one property block per material and works out the time offset
 * between neighbouring slots. Update advances one shared clock and writes each slot's base and
 * emission colours. The map keyed by renderer links the two, so a renderer that was not there at
 * Awake is skipped.
 */
#include "game/numbers/GoalNumberSetter.h"

#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {
// Looked up once, on first use rather than at static initialisation.
int BaseColorId() {
    static const int id = platform::Shader::PropertyToID("_BaseColor");
    return id;
}
int EmissionColorId() {
    static const int id = platform::Shader::PropertyToID("_EmissionColor");
    return id;
}
}  // namespace

void GoalNumberSetter::Describe(platform::Fields<GoalNumberSetter>& f) {
    f.Inherit<NumberSetter>()
        .Field("_goalMaterials", &GoalNumberSetter::_goalMaterials)
        .Field("_interval", &GoalNumberSetter::_interval)
        .Field("_gradient", &GoalNumberSetter::_gradient)
        .Field("_colorStepCount", &GoalNumberSetter::_colorStepCount)
        .Field("_hdrColorIntensity", &GoalNumberSetter::_hdrColorIntensity);
}

void GoalNumberSetter::Awake() {
    _propertyBlocks.clear();
    for (const auto& ref : MeshRenderers()) {
        if (platform::MeshRenderer* renderer = ref.Get()) {
            renderer->SetSharedMaterials(_goalMaterials);
            _propertyBlocks[renderer] =
                std::vector<platform::MaterialPropertyBlock>(_goalMaterials.size());
        }
    }
    _elapsedTime = 0.0f;
    if (_colorStepCount > 0 && _interval > 0.0f) {
        // An interval of 2 with 10 steps sets neighbours 0.2 seconds apart, so slot 10 shows the
        // same colour as slot 0.
        _diff = _interval / static_cast<float>(_colorStepCount);
    } else {
        // The slots' offset is undefined; they glow in step, and a cycle that is no length
        // stays at the gradient's start.
        _badCycle.Warning(
            "[GoalNumberSetter] {0}: interval {1} and {2} colour steps make no cycle; the glyphs "
            "glow in step",
            Name(), _interval, _colorStepCount);
        _diff = 0.0f;
    }
}

// Does nothing, so the danger and special flags leave the cycling colours alone.
void GoalNumberSetter::SetColor(bool /*isdanger*/, bool /*isSpecial*/) {}

// Keeps the slot order and leaves out glyphs whose object is inactive.
std::vector<platform::Transform*> GoalNumberSetter::GetNumberTransforms() const {
    std::vector<platform::Transform*> shown;
    for (const auto& ref : MeshRenderers()) {
        if (platform::MeshRenderer* renderer = ref.Get();
            renderer != nullptr && renderer->GetGameObject().ActiveInHierarchy()) {
            shown.push_back(&renderer->GetTransform());
        }
    }
    return shown;
}

void GoalNumberSetter::Update() {
    const bool cycles = _interval > 0.0f;
    _elapsedTime += platform::Time::DeltaTime();
    if (cycles && _elapsedTime > _interval) {
        // Takes off whole cycles at once, however long the frame: 5.5 at an interval of 2 becomes
        // 1.5. A small clock also keeps its float precision.
        _elapsedTime -= _interval * std::floor(_elapsedTime / _interval);
    }
    const auto& renderers = MeshRenderers();
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        platform::MeshRenderer* renderer = renderers[i].Get();
        const auto found = _propertyBlocks.find(renderer);
        if (renderer == nullptr || found == _propertyBlocks.end()) {
            continue;
        }
        float phase = 0.0f;
        if (cycles) {
            const float t = _elapsedTime + _diff * static_cast<float>(i);
            // Wrapped again, since the slot's offset can push the time past the interval: 2.5 at
            // an interval of 2 gives phase 0.25.
            phase = (t - _interval * std::floor(t / _interval)) / _interval;
        }
        const platform::Color c = _gradient.Evaluate(phase);
        const platform::Color glow = c * _hdrColorIntensity;
        std::vector<platform::MaterialPropertyBlock>& blocks = found->second;
        for (std::size_t m = 0; m < blocks.size(); ++m) {
            blocks[m].SetColor(BaseColorId(), c);
            blocks[m].SetColor(EmissionColorId(), glow);
            // The blocks were sized from _goalMaterials, so m is also the material's index on the
            // renderer.
            renderer->SetPropertyBlock(blocks[m], static_cast<int>(m));
        }
    }
}
