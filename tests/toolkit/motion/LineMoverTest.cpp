/*
 * Tests a polyline that grows by evenly spaced points and a mover that walks along it on the fixed
 * clock. The controller keeps its points in the LineRenderer of the same object, and the mover
 * reads the path from the controller it is given. Tests lay the path first, then set the step
 * length, call StartMove and advance with Tick.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"
#include "toolkit/motion/LineMover.h"

namespace {

using namespace platform;
using Utilities::LineMover;
using Utilities::PolylineController;

class LineScene : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* o = scene.CreateObject("Line");
        o->AddComponent<LineRenderer>();
        line = o->AddComponent<PolylineController>();
        mover = o->AddComponent<LineMover>();
        // The mover has to be handed its line explicitly; both pointers stay owned by the scene
        // object.
        mover->SetPolylineController(line);
    }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(Time::FixedDeltaTime() * 1.0001f);
        }
    }
    Scene scene;
    PolylineController* line = nullptr;
    LineMover* mover = nullptr;
};

TEST_F(LineScene, PointsAreAppendedOneSpacingApartAndTheRemainderDropped) {
    line->AddPosition({0, 0, 0});
    // With the default spacing of 1, going from 0 to 3.5 adds points at 1, 2 and 3 and drops the
    // last 0.5.
    line->AddPosition({3.5f, 0, 0});
    const std::vector<Vector3> points = line->GetLinePositions();
    ASSERT_EQ(points.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, static_cast<float>(i), 1e-5f);
    }
    // Spacing counts from the last stored point, 3, not from the last requested one, 3.5. The gap
    // of 0.9 is under 1, so nothing is added.
    line->AddPosition({3.9f, 0, 0});
    EXPECT_EQ(line->PositionCount(), 4);
}

TEST_F(LineScene, AGlobalOffsetShiftsEveryPointAndStillReachesTheTarget) {
    line->SetGlobalOffset({0, 0.5f, 0});
    line->AddPosition({0, 0, 0});
    // The stored points carry the offset while the request does not. If only one end of the
    // distance included it, the new points would slope away from y = 0.5.
    line->AddPosition({2.2f, 0, 0});
    const std::vector<Vector3> points = line->GetLinePositions();
    ASSERT_EQ(points.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(points[i].x, static_cast<float>(i), 1e-5f);
        EXPECT_NEAR(points[i].y, 0.5f, 1e-5f);
    }
}

TEST_F(LineScene, ASpacingOfZeroAddsNothingAndSaysSoOnce) {
    line->SetAllowAddPointDistance(0.0f);
    line->AddPosition({0, 0, 0});
    LogCapture log;
    // The first point needs no spacing and is already in. These two calls add nothing and share a
    // single log line.
    line->AddPosition({2, 0, 0});
    line->AddPosition({3, 0, 0});
    EXPECT_EQ(line->PositionCount(), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(LineScene, AConstantStepWalksSegmentsThenArrives) {
    for (float x : {0.0f, 1.0f, 2.0f}) {
        line->AddPosition({x, 0, 0});
    }
    // Equal minimum and maximum keep the step at 0.5 throughout, with no ramp.
    mover->SetDeltaMoveDistance(0.5f, 0.5f);
    mover->StartMove(0);
    struct Step {
        float x;
        int index;
        bool arrived;
    };
    // Reaching a point and moving on from it fall in different ticks: tick 2 lands on x = 1 with
    // index 0, and tick 3 moves to index 1 and on to 1.5. At the end, tick 5 only raises the index
    // to 2, past the last segment, and tick 6 reports the arrival.
    const Step expected[] = {
        {0.5f, 0, false}, {1.0f, 0, false}, {1.5f, 1, false},
        {2.0f, 1, false}, {2.0f, 2, false}, {2.0f, 2, true},
    };
    for (size_t tick = 0; tick < std::size(expected); ++tick) {
        Tick();
        EXPECT_NEAR(mover->CurrentMovedPosition().x, expected[tick].x, 1e-5f)
            << "tick " << tick + 1;
        EXPECT_EQ(mover->CurrentMovePositionIndex(), expected[tick].index) << "tick " << tick + 1;
        EXPECT_EQ(mover->IsArrived(), expected[tick].arrived) << "tick " << tick + 1;
    }
    EXPECT_FALSE(mover->IsMoving());
    EXPECT_EQ(mover->CurrentMovedDirection(), Vector3(1, 0, 0));
    EXPECT_EQ(mover->StartToEndDirection(), Vector3(1, 0, 0));
}

TEST_F(LineScene, TheStepRampsFromMinimumToMaximumOverTheStartUp) {
    line->AddPosition({0, 0, 0});
    line->AddPosition({100, 0, 0});
    mover->SetDeltaMoveDistance(0.1f, 0.5f);
    mover->SetGainCurve(AnimationCurve::Linear(0, 0, 1, 1), 0.5f);
    mover->StartMove();
    float previous = 0.1f;
    for (int tick = 1; tick <= 30; ++tick) {
        Tick();
        const float step = mover->CurrentDeltaMoveDistance();
        // The start-up of 0.5 s is 25 ticks of 0.02 s. At tick 10 the step is 0.1 + 0.4 * 10 / 25
        // = 0.26; from tick 25 on it stays at 0.5.
        EXPECT_NEAR(step, 0.1f + 0.4f * std::min(tick, 25) / 25.0f, 1e-3f) << "tick " << tick;
        EXPECT_GE(step, previous);
        previous = step;
    }
}

TEST_F(LineScene, DirectionsOfShortPathsAreZero) {
    // With no points at all, an index of 3 must still give a zero vector rather than read past the
    // end.
    EXPECT_EQ(mover->GetStartDirection(3), Vector3(0.0f));
    EXPECT_EQ(mover->StartToEndDirection(), Vector3(0.0f));
    line->SetAllowAddPointDistance(0.5f);
    line->AddPosition({1, 0, 0});
    // The first two points coincide when the line is given its points directly.
    line->GetComponent<LineRenderer>()->SetPositions({{1, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // Normalizing a segment of zero length would divide by zero, so the direction is zero instead.
    // The mover can still start on such a segment.
    EXPECT_EQ(mover->GetStartDirection(0), Vector3(0.0f));
    mover->StartMove(0);
    EXPECT_TRUE(mover->IsMoving());
    EXPECT_EQ(mover->CurrentMovedDirection(), Vector3(0.0f));
    // A start index past the last segment starts on the last segment.
    mover->StartMove(9);
    EXPECT_EQ(mover->CurrentMovePositionIndex(), 1);
    mover->Clear();
    EXPECT_FALSE(mover->IsMoving());
    EXPECT_FALSE(mover->HasPosition());
}

}  // namespace
