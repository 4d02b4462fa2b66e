#pragma once
// Keeps a sea plane under a moving object (it follows the target in depth only) and cross-fades
// the sea's base colour: the material reads "_BeforeBaseColor", "_BaseColor" and
// "_TransitionRate" (the Sea shader blends them), all set through the renderer's property
// overrides so the shared material is never copied.
#include <memory>
#include <string>

#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "toolkit/core/Timer.h"

namespace Utilities {

class PolygonSeaController : public platform::Component {
  public:
    void Start() override;
    void FixedUpdate() override;

    // Starts a cross-fade to color; the first call shows it at once.
    void SetBaseColor(const platform::Color& color);
    // For data: "#RRGGBB" or "#RRGGBBAA".
    void SetBaseColorText(const std::string& color);

    void SetSeaRenderer(platform::MeshRenderer* renderer) { _seaRenderer = renderer; }
    void SetOffsetTarget(platform::Transform* target) { _offsetTarget = target; }
    void SetTransitionDuration(float seconds) { _transitionDuration = seconds; }

    float TransitionRate() const { return _transitionRate; }
    float TransitionDuration() const { return _transitionDuration; }
    const platform::Color& BeforeBaseColor() const { return _beforeBaseColor; }
    const platform::Color& CurrentBaseColor() const { return _currentBaseColor; }

    static void Describe(platform::Fields<PolygonSeaController>& f);
    static void DescribeMethods(platform::Methods<PolygonSeaController>& m);

  private:
    void ApplyTransitionRate();

    platform::Ref<platform::MeshRenderer> _seaRenderer;
    platform::Ref<platform::Transform> _offsetTarget;
    float _transitionDuration = 1.0f;
    float _transitionRate = 1.0f;
    platform::Vector3 _initialPosition{0.0f};
    platform::Vector3 _initialOffset{0.0f};
    platform::Color _beforeBaseColor = platform::Color::White;
    platform::Color _currentBaseColor = platform::Color::White;
    std::unique_ptr<platform::MaterialPropertyBlock> _materialPropertyBlock;
    std::unique_ptr<Timer> _transitionTimer;
};

}  // namespace Utilities
