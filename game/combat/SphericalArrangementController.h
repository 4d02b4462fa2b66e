#pragma once
// Keeps a target on a sphere round the world origin: spherical coordinates (a polar angle
// round the vertical axis from +x toward +z, an elevation above the horizontal plane and a
// radius, angles in degrees) place and orient it every fixed step, after the behaviours in the
// list have moved the angles.
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"

namespace Game {
class SphericalArrangementBehaviours;
}

namespace Utilities {

class SphericalArrangementController final : public platform::Component {
  public:
    float Polar() const { return _polar; }
    float Elevation() const { return _elevation; }
    float Radius() const { return _radius; }
    void AddPolar(float delta) { _polar += delta; }
    void AddElevation(float delta) { _elevation += delta; }
    void SetPolar(float polar) { _polar = polar; }
    void SetElevation(float elevation) { _elevation = elevation; }
    void EnabledAutoUpdateTransform(bool enabled) { _enabledAutoUpdateTransform = enabled; }

    // (cos e * r * cos p, sin e * r, cos e * r * sin p), angles in radians.
    static platform::Vector3 SphericalToCartesian(float radius, float polar, float elevation);

    // Points on this sphere from the from-angles on, each progress advancing by its delta
    // (degrees), until the path is done or maxCount points are made. An angle whose delta is
    // positive and whose from and to are equal runs a full circle; one whose from and to are
    // equal with no positive delta stays put. The fill flag changes nothing.
    std::vector<platform::Vector3> GetOrbitPositions(float fromPolar, float toPolar,
                                                     float deltaPolar, float fromElevation,
                                                     float toElevation, float deltaElevation,
                                                     float maxCount, bool fill = false) const;

    // Places and orients the target from the angles now.
    void UpdateTransform();
    // What the authoring tool runs after a change of the fields: the behaviours redraw their
    // paths and the target is placed.
    void OnSettingsEdited();

    void FixedUpdate() override;

    static void Describe(platform::Fields<SphericalArrangementController>& f);

  private:
    platform::Ref<platform::Transform> _targetTransform;
    float _polar = 0.01f;
    float _elevation = 0.01f;
    float _radius = 1.0f;
    bool _enabledAutoUpdateTransform = true;
    std::vector<platform::Ref<Game::SphericalArrangementBehaviours>>
        _sphericalArrangementBehaviours;
};

}  // namespace Utilities
