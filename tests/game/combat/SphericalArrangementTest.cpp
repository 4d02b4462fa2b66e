/*
 * Checks how a target is placed on a sphere from a polar angle, an elevation and a radius, and how
 * updaters move those angles over time. The fixture builds a small scene from JSON, with the
 * target and the controller as siblings, and its tests then run frames of 0.02 s. In a frame the
 * updater changes the controller's angles and the controller turns them into the target's position
 * and rotation. The orbit path is computed apart from this as a list of points, which the linear
 * updater hands to a line renderer. Angles are in degrees on the controller but in radians for
 * SphericalToCartesian.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "game/combat/SphericalArrangementBehaviours.h"
#include "game/combat/SphericalArrangementController.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/render/LineRenderer.h"
#include "tests/platform/math/MathExpect.h"

using namespace platform;
using Game::SphericalArrangementPingPongUpdater;
using Utilities::SphericalArrangementController;

namespace {

constexpr float kRadians = 0.017453292f;

class SphericalArrangementTest : public ::testing::Test {
  protected:
    // The JSON below names components by type, so the types have to be registered before a scene
    // is built from it.
    void SetUp() override { RegisterAllComponents(); }

    // A controller placing "Target", with the behaviours given (component nodes) on its object.
    SphericalArrangementController* Build(const std::string& controllerFields,
                                          const std::string& behaviours = "") {
        // Both arguments are pasted into the text right after an existing entry, so one that is
        // not empty must begin with a comma. The fields land inside the controller's node, the
        // behaviours after it in the same component list.
        const std::string text = R"({"name": "Orbit", "children": [{"name": "Target"},
            {"name": "Arrangement", "components": [{"type": "SphericalArrangementController",
              "_targetTransform": {"ref": "Target"})" +
                                 controllerFields + "}" + behaviours + "]}]}";
        BuildReport report;
        LogCapture log;
        GameObject* root = Templates::Build(scene, nlohmann::json::parse(text), "<test>", nullptr,
                                            nullptr, &report);
        // Shows the first captured log line on failure, since a mistyped field or reference would
        // otherwise surface only as a later mismatch.
        EXPECT_EQ(report.errors, 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
        // The scene owns this object. The pointer is null until Build has run, so tests read it
        // only afterwards.
        target = &root->GetTransform().Find("Target")->GetGameObject().GetTransform();
        return root->GetTransform()
            .Find("Arrangement")
            ->GetGameObject()
            .GetComponent<SphericalArrangementController>();
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene.RunFrame(0.02f);
        }
    }

    Scene scene;
    Transform* target = nullptr;
};

TEST(SphericalToCartesian, AnglesToPoints) {
    struct Case {
        float radius, polar, elevation;
        Vector3 point;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, {1, 0, 0}},    {1.0f, 0.0f, 90.0f, {0, 1, 0}},
        {2.0f, 90.0f, 0.0f, {0, 0, 2}},  // polar turns from +x toward +z
        {3.0f, 180.0f, 0.0f, {-3, 0, 0}}, {2.0f, 45.0f, 30.0f, {1.2247449f, 1.0f, 1.2247449f}},
    };
    // The elevation shortens the horizontal part: for radius 2, polar 45 and elevation 30, x and z
    // are 2 * cos 30 * cos 45 = 1.2247 and y is 2 * sin 30 = 1.
    for (const Case& c : cases) {
        EXPECT_VEC3_NEAR(SphericalArrangementController::SphericalToCartesian(
                             c.radius, c.polar * kRadians, c.elevation * kRadians),
                         c.point, 1e-5f)
            << c.polar << ", " << c.elevation;
    }
}

TEST_F(SphericalArrangementTest, PlacesTheTargetLookingAwayFromTheOriginWithUpAlongTheSphere) {
    SphericalArrangementController* controller =
        Build(R"(, "_polar": 90, "_elevation": 0, "_radius": 4)");
    Tick();
    EXPECT_VEC3_NEAR(target->Position(), Vector3(0, 0, 4), 1e-5f);
    EXPECT_VEC3_NEAR(target->Forward(), Vector3(0, 0, 1), 1e-4f);
    EXPECT_VEC3_NEAR(target->Up(), Vector3(0, 1, 0), 1e-3f);
    // One degree short of the pole, and the polar angle goes back from 90 to 0, so the target lies
    // in the x-y plane at about (0.07, 4, 0). Nothing moves until the next tick.
    controller->SetElevation(90.0f - 1.0f);
    controller->AddPolar(-90.0f);
    Tick();
    const Vector3 expected =
        4.0f * Vector3(std::cos(89.0f * kRadians), std::sin(89.0f * kRadians), 0);
    EXPECT_VEC3_NEAR(target->Position(), expected, 1e-4f);
    // With the automatic update off the angles change but nothing moves.
    controller->EnabledAutoUpdateTransform(false);
    controller->SetPolar(200.0f);
    Tick();
    EXPECT_VEC3_NEAR(target->Position(), expected, 1e-4f);
    // The setter still stores the angle; only the step that writes it to the target is switched
    // off.
    EXPECT_EQ(controller->Polar(), 200.0f);
}

TEST_F(SphericalArrangementTest, LinearUpdaterTurnsPerTickAndDrawsAFullCircle) {
    SphericalArrangementController* controller = Build(
        R"(, "_polar": 0, "_elevation": 0, "_sphericalArrangementBehaviours": [
            {"ref": "Arrangement", "component": "SphericalArrangementLinearUpdater"}])",
        R"(, {"type": "SphericalArrangementLinearUpdater", "_movePolarSpeed": 1,
              "_moveElevationSpeed": 0.5, "_orbitLineRenderer": {"ref": "Arrangement",
              "component": "LineRenderer"}}, {"type": "LineRenderer"})");
    // The speeds are degrees per tick and not per second: ten ticks at 1 and 0.5 give 10 and 5.
    Tick(10);
    EXPECT_NEAR(controller->Polar(), 10.0f, 1e-4f);
    EXPECT_NEAR(controller->Elevation(), 5.0f, 1e-4f);

    // Polar speed 1 and elevation 0 with a step multiplier of 5: 0, 5, ... 360 degrees.
    const auto* line = scene.Find("Orbit/Arrangement")->GetComponent<LineRenderer>();
    controller->SetPolar(0.0f);
    controller->SetElevation(0.0f);
    // Equal start and end with a step that is not zero mean a full circle. 360 / 5 = 72 steps plus
    // the starting point make 73 points, and index 18 is 18 * 5 = 90 degrees.
    const auto circle = controller->GetOrbitPositions(0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 360.0f);
    ASSERT_EQ(circle.size(), 73u);
    EXPECT_VEC3_NEAR(circle.front(), Vector3(1, 0, 0), 1e-5f);
    EXPECT_VEC3_NEAR(circle[18], Vector3(0, 0, 1), 1e-5f);
    EXPECT_VEC3_NEAR(circle.back(), Vector3(1, 0, 0), 1e-4f);
    // Makes the updater redraw its line. The elevation step is 0.5 * 5 = 2.5 degrees, so its
    // circle takes 144 steps and 145 points, more than the polar circle's 73, and the slower one
    // sets the count.
    controller->OnSettingsEdited();
    // The updater's own path also circles its elevation (speed 0.5): both run full circles.
    EXPECT_EQ(line->PositionCount(), 145);
}

TEST_F(SphericalArrangementTest, OrbitPathsStopAtTheirSpanOrTheirCount) {
    SphericalArrangementController* controller = Build("");
    struct Case {
        float fromP, toP, dP, fromE, toE, dE, max;
        size_t count;
    };
    // The count is the steps needed plus the starting point. From 350 to 10 the path crosses 0, so
    // 20 / 5 + 1 = 5. With spans of 30 and 40 by 10 the longer one decides, giving 5. A polar
    // circle by 30 needs 360 / 30 + 1 = 13 points, although the elevation is done after 3. The
    // last parameter limits the number of points.
    const Case cases[] = {
        {0, 90, 10, 0, 0, 0, 360, 10},   // a quarter: 0 ... 90
        {350, 10, 5, 0, 0, 0, 360, 5},   // across 0: a span of 20
        {0, 90, -5, 0, 0, 0, 50, 50},    // a negative delta never gets there
        {0, 0, 0, 0, 0, 0, 360, 1},      // nothing to go: one point
        {0, 30, 10, 0, 40, 10, 360, 5},  // both must reach their spans
        {0, 0, 30, 0, 20, 10, 360, 13},  // a polar circle alone decides the end
        {0, 0, 90, 10, 10, 5, 360, 73},  // both circles: the later one ends it
        {0, 0, 5, 0, 0, 0, 10, 10},      // the count cuts the circle
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            controller->GetOrbitPositions(c.fromP, c.toP, c.dP, c.fromE, c.toE, c.dE, c.max).size(),
            c.count)
            << c.fromP << " -> " << c.toP << " by " << c.dP << ", " << c.fromE << " -> " << c.toE
            << " by " << c.dE;
    }
    LogCapture log;
    // A step of zero never covers the span of 90, and the limit passed in is far too high to help.
    // The path is cut at 100000 points with one warning, so wrong settings cannot keep it growing.
    EXPECT_EQ(controller->GetOrbitPositions(0, 90, 0, 0, 0, 0, 1e9f).size(), 100000u);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
}

TEST(SphericalArrangementSwing, FoldsAtHalfACycleAndStartsAtItsOffset) {
    // A straight curve: the tent then rises over the first quarter and falls over the second.
    const AnimationCurve line({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
    struct Case {
        float offset, rate, share;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},   {0.0f, 0.25f, 0.5f}, {0.0f, 0.5f, 1.0f},
        {0.0f, 0.75f, 0.5f},  {0.25f, 0.0f, 0.5f},  // a quarter cycle in from the start
        {0.25f, 0.25f, 1.0f}, {0.75f, 0.5f, 0.5f},
    };
    // With this curve the share peaks where offset and rate add up to 0.5 and returns to 0 at 1.
    // Sums past 1 wrap: 0.75 + 0.5 = 1.25 counts as 0.25, which gives 0.5.
    for (const Case& c : cases) {
        EXPECT_NEAR(SphericalArrangementPingPongUpdater::Swing(line, c.offset, c.rate), c.share,
                    1e-5f)
            << c.offset << " + " << c.rate;
    }
}

TEST_F(SphericalArrangementTest, PingPongUpdaterSwingsFromWhereItWasCreated) {
    SphericalArrangementController* controller = Build(
        R"(, "_polar": 30, "_elevation": 10, "_sphericalArrangementBehaviours": [
            {"ref": "Arrangement", "component": "SphericalArrangementPingPongUpdater"}])",
        R"(, {"type": "SphericalArrangementPingPongUpdater", "_movePolarRange": 20,
              "_polarPingPongAnimationCurve": [[0, 0, 1, 1], [1, 1, 1, 1]],
              "_polarPingPongPeriod": 1, "_moveElevationRange": 0,
              "_elevationPingPongAnimationCurve": [[0, 0, 1, 1], [1, 1, 1, 1]]})");
    std::vector<float> polar;
    // With a period of 1 s, fifty ticks of 0.02 s make one full swing out and back.
    for (int i = 0; i < 50; ++i) {
        Tick();
        polar.push_back(controller->Polar());
    }
    // Half a cycle in (25 ticks) the swing is at its top: 30 + 20.
    EXPECT_NEAR(polar[24], 50.0f, 0.05f);
    // Index 11 is after 12 ticks, or 0.24 s, where the share is 0.48 and the angle about 39.6. The
    // wide tolerance covers the distance to 40.
    EXPECT_NEAR(polar[11], 40.0f, 2.0f);
    for (float p : polar) {
        EXPECT_GE(p, 30.0f - 1e-4f);
        EXPECT_LE(p, 50.0f + 1e-4f);
    }
    // A range of 0 keeps the elevation at its starting value, even though its curve is evaluated
    // like the other.
    EXPECT_NEAR(controller->Elevation(), 10.0f, 1e-5f);
    // The target must match the angle of the same tick. If it were placed before the updater ran,
    // it would lag one tick behind, which at this speed is far more than the tolerance.
    EXPECT_VEC3_NEAR(target->Position(),
                     SphericalArrangementController::SphericalToCartesian(
                         1.0f, polar.back() * kRadians, 10.0f * kRadians),
                     1e-4f);
}

}  // namespace
