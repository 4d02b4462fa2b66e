#pragma once
// The air between the camera and the scene: a sky gradient drawn behind everything (from the
// horizon colour at eye level to the top colour straight up) and distance fog that fades what
// is far toward the fog colour. One is current for the process; an Environment component in a
// scene makes its settings current while it is enabled.
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace platform {

struct RenderEnvironment {
    bool sky = false;
    Color skyTopColor{0.35f, 0.6f, 0.95f, 1.0f};
    Color skyHorizonColor{0.8f, 0.9f, 1.0f, 1.0f};
    bool fog = false;
    Color fogColor{0.8f, 0.9f, 1.0f, 1.0f};
    // World units from the camera where the fog begins and where it is whole.
    float fogStart = 20.0f;
    float fogEnd = 80.0f;

    // Fog weight 0 (clear) to 1 (all fog) at a distance from the camera.
    float FogAt(float distance) const;

    static const RenderEnvironment& Current();
    static void SetCurrent(const RenderEnvironment& environment);
    // No sky, no fog.
    static void Reset();
};

class Environment final : public Component {
  public:
    RenderEnvironment Settings() const;
    void SetSettings(const RenderEnvironment& settings);

    void OnEnable() override;
    // Puts back the environment that was current before, unless another took over since.
    void OnDisable() override;

    static void Describe(Fields<Environment>& f);

  private:
    bool _sky = true;
    Color _skyTopColor{0.35f, 0.6f, 0.95f, 1.0f};
    Color _skyHorizonColor{0.8f, 0.9f, 1.0f, 1.0f};
    bool _fog = true;
    Color _fogColor{0.8f, 0.9f, 1.0f, 1.0f};
    float _fogStart = 20.0f;
    float _fogEnd = 80.0f;
    RenderEnvironment previous_;
    bool applied_ = false;
    unsigned generation_ = 0;
};

}  // namespace platform
