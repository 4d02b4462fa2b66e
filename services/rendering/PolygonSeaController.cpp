/*
 * Moves its object along z with a target and cross-fades a material colour, both driven by
 * FixedUpdate. Start records the position and offset that the following relies on. SetBaseColor
 * moves the current colour into the before slot, writes both colours to the renderer and restarts
 * the timer, whose callbacks then pass the rate on through ApplyTransitionRate. One property
 * block, made by the first SetBaseColor, serves all these writes.
 */
#include "services/rendering/PolygonSeaController.h"

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Utilities {

namespace {
const char* kBeforeBaseColor = "_BeforeBaseColor";
const char* kBaseColor = "_BaseColor";
const char* kTransitionRate = "_TransitionRate";
}  // namespace

void PolygonSeaController::Describe(platform::Fields<PolygonSeaController>& f) {
    f.Field("_seaRenderer", &PolygonSeaController::_seaRenderer)
        .Field("_offsetTarget", &PolygonSeaController::_offsetTarget)
        .Field("_transitionDuration", &PolygonSeaController::_transitionDuration);
}

void PolygonSeaController::DescribeMethods(platform::Methods<PolygonSeaController>& m) {
    // The name used by data leads to the text version, not to the overload that takes a Color.
    m.Method("SetBaseColor", &PolygonSeaController::SetBaseColorText);
}

void PolygonSeaController::Start() {
    _initialPosition = GetTransform().Position();
    if (platform::Transform* target = _offsetTarget.Get()) {
        // With the object at z 10 and the target at z 4 the offset is 6, so a target at z 20 later
        // puts the object at 26. Without a target here the offset stays zero, and one set later is
        // matched exactly in z.
        _initialOffset = _initialPosition - target->Position();
    }
}

void PolygonSeaController::FixedUpdate() {
    if (platform::Transform* target = _offsetTarget.Get()) {
        // x and y are rewritten from the start position on each step, so moving the object on
        // those axes elsewhere does not last while a target is set.
        GetTransform().SetPosition(
            {_initialPosition.x, _initialPosition.y, target->Position().z + _initialOffset.z});
    }
    if (_transitionTimer) {
        _transitionTimer->ManualFixedUpdate(
            [this](float rate) {
                _transitionRate = rate;
                ApplyTransitionRate();
            },
            [this] {
                _transitionRate = 1.0f;
                ApplyTransitionRate();
            });
    }
}

void PolygonSeaController::SetBaseColorText(const std::string& color) {
    if (const auto parsed = platform::Color::FromHex(color)) {
        SetBaseColor(*parsed);
        return;
    }
    platform::Log::Warning(
        platform::Format("[PolygonSeaController.SetBaseColor] {0}: '{1}' is not a colour",
                         GetGameObject().Name(), color));
}

void PolygonSeaController::SetBaseColor(const platform::Color& color) {
    if (!_materialPropertyBlock) {
        _materialPropertyBlock = std::make_unique<platform::MaterialPropertyBlock>();
    }
    _beforeBaseColor = _currentBaseColor;
    _currentBaseColor = color;
    if (platform::MeshRenderer* renderer = _seaRenderer.Get()) {
        // The renderer's present overrides are read into the block first, so the write back
        // carries the other properties along with the two colours.
        renderer->GetPropertyBlock(*_materialPropertyBlock);
        _materialPropertyBlock->SetColor(kBeforeBaseColor, _beforeBaseColor);
        _materialPropertyBlock->SetColor(kBaseColor, _currentBaseColor);
        renderer->SetPropertyBlock(*_materialPropertyBlock);
    }
    if (_transitionTimer) {
        // Rate 0 goes out before the timer runs; otherwise the rate left from the last fade would
        // apply to the new colours until the next fixed step.
        _transitionRate = 0.0f;
        ApplyTransitionRate();
        _transitionTimer->Start();
        return;
    }
    // The first call creates the timer without starting it and shows the colour at full rate. The
    // duration is handed to the timer only here.
    _transitionTimer = std::make_unique<Timer>(_transitionDuration);
    _transitionRate = 1.0f;
    ApplyTransitionRate();
}

void PolygonSeaController::ApplyTransitionRate() {
    platform::MeshRenderer* renderer = _seaRenderer.Get();
    if (renderer == nullptr || !_materialPropertyBlock) {
        return;
    }
    renderer->GetPropertyBlock(*_materialPropertyBlock);
    _materialPropertyBlock->SetFloat(kTransitionRate, _transitionRate);
    renderer->SetPropertyBlock(*_materialPropertyBlock);
}

}  // namespace Utilities
