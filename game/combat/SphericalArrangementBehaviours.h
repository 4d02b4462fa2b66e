#pragma once
// Motion behaviours of a spherical arrangement, ticked by the controller on their object: a
// constant turn of the angles, and a swing of each angle to and fro along a designer's curve.
// Either can draw the path ahead as a polyline when the arrangement is edited.
#include "game/combat/SphericalArrangementController.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/math/AnimationCurve.h"
#include "platform/render/LineRenderer.h"
#include "toolkit/core/Timer.h"

namespace Game {

class SphericalArrangementBehaviours : public platform::Component {
  public:
    virtual void ManualFixedUpdate() {}
    virtual void UpdateOrbitLine() {}

    Utilities::SphericalArrangementController* Controller() const {
        return _sphericalArrangementController.Get();
    }

    void Awake() override;

    static void Describe(platform::Fields<SphericalArrangementBehaviours>& f);

  protected:
    // Gives the points to the polyline renderer, when there is one.
    static void DrawOrbitLine(platform::LineRenderer* renderer,
                              std::vector<platform::Vector3> points);

  private:
    platform::Ref<Utilities::SphericalArrangementController> _sphericalArrangementController;
};

// Adds its speeds (degrees per fixed step, not scaled by time) to the angles.
class SphericalArrangementLinearUpdater final : public SphericalArrangementBehaviours {
  public:
    void ManualFixedUpdate() override;
    void UpdateOrbitLine() override;

    static void Describe(platform::Fields<SphericalArrangementLinearUpdater>& f);

  private:
    float _movePolarSpeed = 0.0f;
    float _moveElevationSpeed = 0.0f;
    platform::Ref<platform::LineRenderer> _orbitLineRenderer;
    std::int32_t _orbitLineMaxPositions = 360;
    float _orbitLineStepMultiplier = 5.0f;
};

// Swings each angle from its value at creation up to its range and back, once a period: the
// fraction of the cycle (plus an offset in cycles) folds at half a cycle, the curve shapes it,
// and a tent over the curve's value gives the share of the range.
class SphericalArrangementPingPongUpdater final : public SphericalArrangementBehaviours {
  public:
    void ManualFixedUpdate() override;
    void UpdateOrbitLine() override;

    void Awake() override;

    static void Describe(platform::Fields<SphericalArrangementPingPongUpdater>& f);

    // The share of the range, 0 ... 1, at a fraction of the cycle.
    static float Swing(const platform::AnimationCurve& curve, float initialOffset, float rate);

  private:
    float _movePolarRange = 10.0f;
    platform::AnimationCurve _polarPingPongAnimationCurve;
    float _polarPingPongPeriod = 1.0f;
    float _initialPolarOffset = 0.0f;
    float _moveElevationRange = 10.0f;
    platform::AnimationCurve _elevationPingPongAnimationCurve;
    float _elevationPingPongPeriod = 1.0f;
    float _initialElevationOffset = 0.0f;
    platform::Ref<platform::LineRenderer> _orbitLineRenderer;
    std::int32_t _orbitLineMaxPositions = 360;
    float _orbitLineStepMultiplier = 5.0f;
    Utilities::Timer _polarPingPongTimer;
    Utilities::Timer _elevationPingPongTimer;
    float _initialPolar = 0.0f;
    float _initialElevation = 0.0f;
};

}  // namespace Game
