/*
 * Turns a polar angle, an elevation and a radius into a position and rotation for the target, and
 * samples paths on the same sphere. In a fixed step the behaviours change the angles first and
 * UpdateTransform then reads them; after an edit the behaviours redraw their paths, calling back
 * into GetOrbitPositions for the points. Angles are kept in degrees and converted to radians just
 * before SphericalToCartesian.
 */
#include "game/combat/SphericalArrangementController.h"

#include <cmath>

#include "game/combat/SphericalArrangementBehaviours.h"
#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Log.h"
#include "platform/math/Quaternion.h"
#include "toolkit/core/ListUtilities.h"

namespace Utilities {

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = 0.017453292f;
// Up is found from a point this much higher.
constexpr float kUpProbeDegrees = 0.01f;
// A path that can never finish (no delta moves it toward its end) runs to its maximum count;
// this bounds a designer's count so a mistyped one cannot exhaust memory.
constexpr float kMaxOrbitPositions = 100000.0f;

using BehaviourRef = platform::Ref<Game::SphericalArrangementBehaviours>;
}  // namespace

void SphericalArrangementController::Describe(platform::Fields<SphericalArrangementController>& f) {
    f.Field("_targetTransform", &SphericalArrangementController::_targetTransform)
        .Field("_polar", &SphericalArrangementController::_polar)
        .Field("_elevation", &SphericalArrangementController::_elevation)
        .Field("_radius", &SphericalArrangementController::_radius)
        .Field("_enabledAutoUpdateTransform",
               &SphericalArrangementController::_enabledAutoUpdateTransform)
        .Field("_sphericalArrangementBehaviours",
               &SphericalArrangementController::_sphericalArrangementBehaviours);
}

// The elevation shrinks the horizontal circle on which the polar angle turns. Radius 2, polar 0
// and an elevation of 30 degrees in radians give flat 1.732 and the point (1.732, 1, 0).
platform::Vector3 SphericalArrangementController::SphericalToCartesian(float radius, float polar,
                                                                       float elevation) {
    const float flat = std::cos(elevation) * radius;
    return {flat * std::cos(polar), std::sin(elevation) * radius, flat * std::sin(polar)};
}

void SphericalArrangementController::FixedUpdate() {
    ListUtilities::EachExec(_sphericalArrangementBehaviours, [](const BehaviourRef& behaviour) {
        if (Game::SphericalArrangementBehaviours* b = behaviour.Get()) {
            b->ManualFixedUpdate();
        }
    });
    // With the automatic update off the behaviours still move the angles, but the target stays put
    // until UpdateTransform is called.
    if (_enabledAutoUpdateTransform) {
        UpdateTransform();
    }
}

void SphericalArrangementController::UpdateTransform() {
    const float toRadians = kPi / 180.0f;
    const platform::Vector3 p =
        SphericalToCartesian(_radius, _polar * toRadians, _elevation * toRadians);
    // The step from p to a point slightly higher on the same meridian runs along the sphere toward
    // rising elevation, which serves as the up direction once normalized. It needs a radius other
    // than 0, or the two points coincide.
    const platform::Vector3 q = SphericalToCartesian(_radius, _polar * toRadians,
                                                     (_elevation + kUpProbeDegrees) * toRadians);
    const platform::Vector3 up = platform::Vec3::Normalized(q - p);
    if (platform::Transform* target = _targetTransform.Get()) {
        // The sphere is centred on the origin, so p is also the outward direction and the target
        // faces away from the centre.
        target->SetPositionAndRotation(p, platform::Quat::LookRotation(p, up));
    }
}

// Places the target even when the automatic update is off, unlike FixedUpdate.
void SphericalArrangementController::OnSettingsEdited() {
    ListUtilities::EachExec(_sphericalArrangementBehaviours, [](const BehaviourRef& behaviour) {
        if (Game::SphericalArrangementBehaviours* b = behaviour.Get()) {
            b->UpdateOrbitLine();
        }
    });
    UpdateTransform();
}

// Walks both angles in step, one point per round, and stops on the count or on the end of the
// path, whichever comes first.
std::vector<platform::Vector3> SphericalArrangementController::GetOrbitPositions(
    float fromPolar, float toPolar, float deltaPolar, float fromElevation, float toElevation,
    float deltaElevation, float maxCount, bool /*fill*/) const {
    const bool polarCircle = deltaPolar > 0.0f && fromPolar == toPolar;
    const bool elevationCircle = deltaElevation > 0.0f && fromElevation == toElevation;
    // Adding 360 before the remainder carries a path across the wrap: from 350 to 10 is -340, then
    // 20 degrees. Angles a whole turn apart give a span of 0, so a full circle is asked for with
    // equal angles instead.
    const float polarSpan = polarCircle ? 360.0f : std::fmod(toPolar - fromPolar + 360.0f, 360.0f);
    const float elevationSpan =
        elevationCircle ? 360.0f : std::fmod(toElevation - fromElevation + 360.0f, 360.0f);
    const bool polarFixed = fromPolar == toPolar && deltaPolar <= 0.0f;
    const bool elevationFixed = fromElevation == toElevation && deltaElevation <= 0.0f;
    if (maxCount > kMaxOrbitPositions) {
        platform::Log::Warning(
            "[SphericalArrangementController.GetOrbitPositions] {0}: {1} points asked, {2} made",
            Name(), maxCount, kMaxOrbitPositions);
        maxCount = kMaxOrbitPositions;
    }

    std::vector<platform::Vector3> points;
    float polarProgress = 0.0f;
    float elevationProgress = 0.0f;
    for (;;) {
        points.push_back(
            SphericalToCartesian(_radius, (fromPolar + polarProgress) * kDegreesToRadians,
                                 (fromElevation + elevationProgress) * kDegreesToRadians));
        // Tested after the point is added, so the result holds at least one point even for a
        // maxCount of 0.
        if (static_cast<float>(points.size()) >= maxCount) {
            break;
        }
        // Progress may step past the span instead of landing on it: a span of 20 with a delta of 3
        // ends at 21.
        const bool polarDone = polarProgress >= polarSpan;
        const bool elevationDone = elevationProgress >= elevationSpan;
        // A lone circle decides the end by itself, and the other angle keeps advancing by its
        // delta until the circle closes. Otherwise both must finish, so the slower one decides:
        // two circles with deltas 5 and 2 take 180 steps.
        const bool done = polarCircle && !elevationCircle   ? polarDone
                          : elevationCircle && !polarCircle ? elevationDone
                                                            : polarDone && elevationDone;
        if (done) {
            break;
        }
        if (!polarFixed) {
            polarProgress += deltaPolar;
        }
        if (!elevationFixed) {
            elevationProgress += deltaElevation;
        }
    }
    return points;
}

}  // namespace Utilities
