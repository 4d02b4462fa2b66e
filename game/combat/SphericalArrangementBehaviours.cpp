/*
 * Moves the angles of the arrangement controller found on the same object and draws the path they
 * follow. The base class finds that controller in Awake; the controller then calls
 * ManualFixedUpdate on the behaviours in its list every fixed step and UpdateOrbitLine after an
 * edit. The linear updater adds to the current angles, while the ping-pong updater sets them
 * outright from the values it stored in Awake, so it overrides other changes to them. Without a
 * controller neither moves or draws anything.
 */
#include "game/combat/SphericalArrangementBehaviours.h"

#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/assets/RefCodec.h"
#include "toolkit/geometry/MathUtilities.h"

namespace Game {

using Utilities::SphericalArrangementController;

void SphericalArrangementBehaviours::Describe(platform::Fields<SphericalArrangementBehaviours>&) {}

// Looks the controller up once. If the object has none the reference stays null, which is why the
// updaters test Controller() before each use.
void SphericalArrangementBehaviours::Awake() {
    _sphericalArrangementController = platform::Ref<SphericalArrangementController>(
        GetComponent<SphericalArrangementController>());
}

// Takes the points by value so that a caller's temporary can be moved through to the renderer. The
// count is read first, while the vector still holds its points.
void SphericalArrangementBehaviours::DrawOrbitLine(platform::LineRenderer* renderer,
                                                   std::vector<platform::Vector3> points) {
    if (renderer == nullptr) {
        return;
    }
    renderer->SetPositionCount(static_cast<int>(points.size()));
    renderer->SetPositions(std::move(points));
}

void SphericalArrangementLinearUpdater::Describe(
    platform::Fields<SphericalArrangementLinearUpdater>& f) {
    f.Field("_movePolarSpeed", &SphericalArrangementLinearUpdater::_movePolarSpeed)
        .Field("_moveElevationSpeed", &SphericalArrangementLinearUpdater::_moveElevationSpeed)
        .Field("_orbitLineRenderer", &SphericalArrangementLinearUpdater::_orbitLineRenderer)
        .Field("_orbitLineMaxPositions", &SphericalArrangementLinearUpdater::_orbitLineMaxPositions)
        .Field("_orbitLineStepMultiplier",
               &SphericalArrangementLinearUpdater::_orbitLineStepMultiplier);
}

// The sums are not wrapped at 360: a polar speed of 2 adds 100 degrees in 50 steps and the angle
// goes on growing.
void SphericalArrangementLinearUpdater::ManualFixedUpdate() {
    if (SphericalArrangementController* controller = Controller()) {
        controller->AddPolar(_movePolarSpeed);
        controller->AddElevation(_moveElevationSpeed);
    }
}

void SphericalArrangementLinearUpdater::UpdateOrbitLine() {
    const SphericalArrangementController* controller = Controller();
    if (controller == nullptr || _orbitLineRenderer.Get() == nullptr) {
        return;
    }
    // Equal from and to angles with a positive step ask for a full circle, while a speed of 0
    // gives a step of 0 and keeps that angle fixed. The absolute value is needed because progress
    // must grow to reach the end. With a speed of 0.5 and a multiplier of 5 the step is 2.5
    // degrees, so a circle takes 144 steps and 145 points, within the default limit of 360.
    DrawOrbitLine(
        _orbitLineRenderer.Get(),
        controller->GetOrbitPositions(controller->Polar(), controller->Polar(),
                                      std::abs(_movePolarSpeed) * _orbitLineStepMultiplier,
                                      controller->Elevation(), controller->Elevation(),
                                      std::abs(_moveElevationSpeed) * _orbitLineStepMultiplier,
                                      static_cast<float>(_orbitLineMaxPositions)));
}

void SphericalArrangementPingPongUpdater::Describe(
    platform::Fields<SphericalArrangementPingPongUpdater>& f) {
    using U = SphericalArrangementPingPongUpdater;
    f.Field("_movePolarRange", &U::_movePolarRange)
        .Field("_polarPingPongAnimationCurve", &U::_polarPingPongAnimationCurve)
        .Field("_polarPingPongPeriod", &U::_polarPingPongPeriod)
        .Field("_initialPolarOffset", &U::_initialPolarOffset)
        .Field("_moveElevationRange", &U::_moveElevationRange)
        .Field("_elevationPingPongAnimationCurve", &U::_elevationPingPongAnimationCurve)
        .Field("_elevationPingPongPeriod", &U::_elevationPingPongPeriod)
        .Field("_initialElevationOffset", &U::_initialElevationOffset)
        .Field("_orbitLineRenderer", &U::_orbitLineRenderer)
        .Field("_orbitLineMaxPositions", &U::_orbitLineMaxPositions)
        .Field("_orbitLineStepMultiplier", &U::_orbitLineStepMultiplier);
}

// The base Awake must run first, since it finds the controller whose angles are read next. Those
// angles become the fixed start of each swing, so later changes to the controller's angles do not
// shift it.
void SphericalArrangementPingPongUpdater::Awake() {
    SphericalArrangementBehaviours::Awake();
    if (const SphericalArrangementController* controller = Controller()) {
        _initialPolar = controller->Polar();
        _initialElevation = controller->Elevation();
    }
    _polarPingPongTimer.SetDuration(_polarPingPongPeriod);
    _elevationPingPongTimer.SetDuration(_elevationPingPongPeriod);
    _polarPingPongTimer.EnabledLoop(true);
    _elevationPingPongTimer.EnabledLoop(true);
    _polarPingPongTimer.Start();
    _elevationPingPongTimer.Start();
}

// Folding makes the way back retrace the way out: with no offset, rates 0.25 and 0.75 both give
// 0.25 and so the same share. For an offset of 0 or more the curve is therefore read only between
// 0 and 0.5.
float SphericalArrangementPingPongUpdater::Swing(const platform::AnimationCurve& curve,
                                                 float initialOffset, float rate) {
    float a = std::fmod(initialOffset + rate, 1.0f);
    if (a > 0.5f) {
        a = 1.0f - a;
    }
    const float v = curve.Evaluate(a);
    return Utilities::MathUtilities::TableCurve(v, 0.0f, 0.5f, 0.5f, 1.0f);
}

// Each angle has its own timer, so the two swings can have different periods. The angle is
// computed afresh from its start and not accumulated, so no rounding drift builds up: a start of
// 30, a range of 10 and a share of 0.5 give 35.
void SphericalArrangementPingPongUpdater::ManualFixedUpdate() {
    _polarPingPongTimer.ManualFixedUpdate([this](float rate) {
        if (SphericalArrangementController* controller = Controller()) {
            controller->SetPolar(_initialPolar +
                                 Swing(_polarPingPongAnimationCurve, _initialPolarOffset, rate) *
                                     _movePolarRange);
        }
    });
    _elevationPingPongTimer.ManualFixedUpdate([this](float rate) {
        if (SphericalArrangementController* controller = Controller()) {
            controller->SetElevation(_initialElevation + Swing(_elevationPingPongAnimationCurve,
                                                               _initialElevationOffset, rate) *
                                                             _moveElevationRange);
        }
    });
}

void SphericalArrangementPingPongUpdater::UpdateOrbitLine() {
    const SphericalArrangementController* controller = Controller();
    if (controller == nullptr || _orbitLineRenderer.Get() == nullptr) {
        return;
    }
    // The step is the multiplier divided by the range, so a wider range is drawn in finer steps: a
    // multiplier of 5 over a range of 10 gives 0.5 degrees, hence 20 steps and 21 points. A range
    // of 0 gets a step of 0, which avoids the division and leaves that angle fixed.
    const float polarStep =
        _movePolarRange > 0.0f ? _orbitLineStepMultiplier / _movePolarRange : 0.0f;
    const float elevationStep =
        _moveElevationRange > 0.0f ? _orbitLineStepMultiplier / _moveElevationRange : 0.0f;
    DrawOrbitLine(_orbitLineRenderer.Get(),
                  controller->GetOrbitPositions(
                      controller->Polar(), controller->Polar() + _movePolarRange, polarStep,
                      controller->Elevation(), controller->Elevation() + _moveElevationRange,
                      elevationStep, static_cast<float>(_orbitLineMaxPositions)));
}

}  // namespace Game
