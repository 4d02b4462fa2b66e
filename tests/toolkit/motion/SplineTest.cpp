/*
 * Checks the Bezier formulas on their own, then BezierSpline and SplineWalker as components on
 * scene objects. The spline tests lean on the default curve, a straight line along x, so that
 * expected values can be worked out by hand; a handle, joint or transform is then changed to see
 * what follows it. The walker tests feed fixed time steps and compare the walker's progress and
 * pose with the spline. SplineScene registers the motion components before each test and gives it
 * a fresh scene.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "toolkit/motion/Bezier.h"
#include "toolkit/motion/BezierSpline.h"
#include "toolkit/motion/RegisterMotion.h"
#include "toolkit/motion/SplineWalkers.h"

namespace {

using namespace platform;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-5f) {
    // One distance covers the three axes at once; a failure prints the value got, not the one
    // wanted.
    EXPECT_LT(Vec3::Distance(a, b), tolerance) << a.x << ", " << a.y << ", " << a.z;
}

class SplineScene : public ::testing::Test {
  protected:
    void SetUp() override { RegisterMotionComponents(); }
    // Makes a new object on each call, so a loop that calls it starts every case from an untouched
    // spline.
    BezierSpline* Spline() { return scene.CreateObject("Spline")->AddComponent<BezierSpline>(); }
    Scene scene;
};

TEST(BezierTest, PointsDerivativesAndLengthEstimates) {
    const Vector3 p0{0, 0, 0}, p1{0, 1, 0}, p2{1, 1, 0}, p3{1, 0, 0};
    // The weights at 0.5 are 1/8, 3/8, 3/8, 1/8, so x = 3/8 + 1/8 and y = 3/8 + 3/8.
    ExpectNear(Bezier::GetPoint(p0, p1, p2, p3, 0.5f), {0.5f, 0.75f, 0});
    // The cubic clamps t to 1, so 2 gives the end point.
    ExpectNear(Bezier::GetPoint(p0, p1, p2, p3, 2.0f), p3);
    ExpectNear(Bezier::GetFirstDerivative(p0, p1, p2, p3, 0.0f), {0, 3, 0});
    ExpectNear(Bezier::GetPoint(p0, p1, p2, 0.5f), {0.25f, 0.75f, 0});
    // The quadratic derivative is not clamped.
    ExpectNear(Bezier::GetFirstDerivative(p0, p1, p2, 2.0f), {4, -2, 0});
    // The estimate is the mean of the chord, 1, and the control polygon, 1 + 1 + 1.
    EXPECT_FLOAT_EQ(Bezier::GetLength(p0, p1, p2, p3), (1.0f + 3.0f) / 2.0f);
}

TEST_F(SplineScene, TheDefaultSplineAndOneMoreCurve) {
    BezierSpline* spline = Spline();
    EXPECT_EQ(spline->ControlPointCount(), 4);
    EXPECT_EQ(spline->CurveCount(), 1);
    // The default points sit at x = 1, 2, 3, 4: (1 + 6 + 9 + 4) / 8 = 2.5.
    ExpectNear(spline->GetPoint(0.5f), {2.5f, 0, 0});
    EXPECT_FLOAT_EQ(spline->GetLength(), 3.0f);
    spline->AddCurve();
    EXPECT_EQ(spline->ControlPointCount(), 7);
    EXPECT_EQ(spline->CurveCount(), 2);
    for (int i = 4; i < 7; ++i) {
        EXPECT_FLOAT_EQ(spline->GetControlPoint(i).x, static_cast<float>(i + 1));
    }
    // Over two curves 0.75 scales to 1.5: the second curve at its own 0.5, halfway between x = 4
    // and 7.
    ExpectNear(spline->GetPoint(0.75f), {5.5f, 0, 0});
    ExpectNear(spline->GetPoint(1.0f), {7, 0, 0});
    ExpectNear(spline->GetDirection(0.3f), {1, 0, 0});
    EXPECT_FLOAT_EQ(spline->GetLength(), 6.0f);
}

TEST_F(SplineScene, PointsAreInTheObjectsSpace) {
    BezierSpline* spline = Spline();
    spline->GetTransform().SetPosition({0, 2, 0});
    // The turn takes +x to -z, so the first point (1, 0, 0) lands at (0, 0, -1), lifted by 2. A
    // direction turns too but takes no offset.
    spline->GetTransform().SetRotation(Quat::Euler(0, 90, 0));
    ExpectNear(spline->GetPoint(0.0f), {0, 2, -1});
    ExpectNear(spline->GetDirection(0.5f), {0, 0, -1});
}

TEST_F(SplineScene, JointModesKeepTheHandlesInLine) {
    struct Case {
        BezierControlPointMode mode;
        Vector3 expected;
    };
    // The handle at 2 moves to (3, 1, 0); the opposite handle of joint 3 was at (4 + 1, 0, 0).
    const Case cases[] = {
        {BezierControlPointMode::Free, {5, 0, 0}},
        {BezierControlPointMode::Mirrored, {5, -1, 0}},
        {BezierControlPointMode::Aligned,
         {4.0f + 1.0f / std::sqrt(2.0f), -1.0f / std::sqrt(2.0f), 0}},
    };
    // Joint 3 is at (4, 0, 0). Mirrored reflects the moved handle through it: 2 * 4 - 3 = 5 and y
    // = -1. Aligned takes the same direction but keeps the opposite handle's old length of 1.
    for (const Case& c : cases) {
        BezierSpline* spline = Spline();
        spline->AddCurve();
        spline->SetControlPointMode(3, c.mode);
        spline->SetControlPoint(2, {3, 1, 0});
        ExpectNear(spline->GetControlPoint(4), c.expected);
        // The mode belongs to the joint, so setting it on 3 shows on both handles.
        EXPECT_EQ(spline->GetControlPointMode(2), c.mode);
        EXPECT_EQ(spline->GetControlPointMode(4), c.mode);
    }
    // Moving a joint carries both its handles.
    BezierSpline* spline = Spline();
    spline->AddCurve();
    spline->SetControlPoint(3, {4, 2, 0});
    ExpectNear(spline->GetControlPoint(2), {3, 2, 0});
    ExpectNear(spline->GetControlPoint(4), {5, 2, 0});
}

TEST_F(SplineScene, ALoopJoinsItsEnds) {
    BezierSpline* spline = Spline();
    spline->AddCurve();
    spline->SetControlPointMode(0, BezierControlPointMode::Mirrored);
    spline->SetLoop(true);
    ExpectNear(spline->GetControlPoint(6), spline->GetControlPoint(0));
    EXPECT_EQ(spline->GetControlPointMode(6), BezierControlPointMode::Mirrored);
    // The handles around the joined end mirror each other about point 0.
    ExpectNear(spline->GetControlPoint(0) - spline->GetControlPoint(5),
               spline->GetControlPoint(1) - spline->GetControlPoint(0));
    spline->SetControlPoint(0, {0, 1, 0});
    ExpectNear(spline->GetControlPoint(6), {0, 1, 0});
}

TEST_F(SplineScene, BadPointCountsInDataGiveTheDefaultSpline) {
    const nlohmann::json node = {
        {"name", "Bad"},
        {"components",
         {{{"type", "BezierSpline"}, {"points", {{0, 0, 0}, {1, 0, 0}}}, {"modes", {0}}}}}};
    LogCapture log;
    GameObject* o = Templates::Build(scene, node, "Bad.json", nullptr);
    auto* spline = o->GetComponent<BezierSpline>();
    EXPECT_EQ(spline->ControlPointCount(), 4);
    ExpectNear(spline->GetPoint(0.5f), {2.5f, 0, 0});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("Bad: points"), std::string::npos);
}

TEST_F(SplineScene, APingPongWalkerGoesThereAndBack) {
    BezierSpline* spline = Spline();
    auto* walker = scene.CreateObject("Walker")->AddComponent<SplineWalker>();
    walker->SetSpline(spline);
    walker->SetDuration(2.0f);
    walker->SetMode(SplineWalkerMode::PingPong);
    struct Case {
        float at;
        float progress;
        bool forward;
    };
    const Case cases[] = {{1.0f, 0.5f, true},
                          {2.0f, 1.0f, true},
                          {3.0f, 0.5f, false},
                          {4.0f, 0.0f, false},
                          {4.5f, 0.25f, true}};
    float time = 0.0f;
    for (const Case& c : cases) {
        // The margin absorbs rounding in the summed time; one step too many would shift progress
        // by 0.025, far over the tolerance.
        while (time < c.at - 1e-4f) {
            walker->Advance(0.05f);
            time += 0.05f;
        }
        EXPECT_NEAR(walker->Progress(), c.progress, 1e-3f) << c.at;
        EXPECT_EQ(walker->GoingForward(), c.forward) << c.at;
        ExpectNear(walker->GetTransform().LocalPosition(), spline->GetPoint(walker->Progress()));
    }
}

TEST_F(SplineScene, OnceStopsAtTheEndAndLoopStartsAgain) {
    BezierSpline* spline = Spline();
    for (const auto mode : {SplineWalkerMode::Once, SplineWalkerMode::Loop}) {
        auto* walker = scene.CreateObject("Walker")->AddComponent<SplineWalker>();
        walker->SetSpline(spline);
        walker->SetDuration(1.0f);
        walker->SetMode(mode);
        walker->SetLookForward(true);
        // Five quarter steps make 1.25 durations: Once holds at 1, Loop wraps to 0.25.
        for (int i = 0; i < 5; ++i) {
            walker->Advance(0.25f);
        }
        EXPECT_NEAR(walker->Progress(), mode == SplineWalkerMode::Once ? 1.0f : 0.25f, 1e-5f);
        ExpectNear(walker->GetTransform().Forward(), {1, 0, 0});
    }
}

}  // namespace
