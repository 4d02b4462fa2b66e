/*
 * Runs the hole in a test scene tick by tick and compares where it stands and how large its root
 * is drawn with figures worked out by hand. A test builds the hole, calls Initialize, starts a
 * move or a scale animation and then ticks, since both advance with the ticks and not in the call.
 * Movement is read from the hole's world position, animation from the local scale of the root
 * anchor. The level's target is a separate value, CurrentScale, which can be ahead of the drawn
 * scale.
 */
#include <nlohmann/json.hpp>

#include "platform/core/Format.h"
#include "tests/game/player/HoleFixture.h"

namespace hole_test {
namespace {

class HoleMotion : public HoleScene {
  protected:
    // The game's settings on a growth of the new asset's values (level 2 is scale 2.1), with
    // some fields replaced; the shipped growth is designer data these figures do not follow.
    void BuildWith(const nlohmann::json& changes) {
        nlohmann::json settings =
            nlohmann::json::parse(ReadRepoAsset("Settings/HoleSettings.json"));
        // A later update wins, so a test may override even these three values. The merge replaces
        // whole top-level keys: a curve passed in changes takes the place of the asset's curve and
        // does not mix with its points.
        settings.update({{"_scaleBase", 1.0}, {"_scaleStepBase", 1.1}, {"_scaleStepPower", 1.1}});
        settings.update(changes);
        BuildHole(settings.dump());
        hole->Initialize(0.1f, &obstacles->GetTransform());
    }
    // The scale drawn at this tick, as opposed to hole->CurrentScale(), which already holds the
    // target while an animation is still under way.
    Vector3 Scale() const { return rootAnchor->LocalScale(); }
};

TEST_F(HoleMotion, VelocityMovesTheBodyAFiftiethPerTick) {
    BuildHole();
    const Vector3 start = hole->WorldPosition();
    hole->Move({1, 1}, {3, 3});
    Tick(3);
    EXPECT_EQ(hole->WorldPosition(), start) << "moves only once initialised";

    // Move is not called again: the axis and speed given before Initialize are kept and take
    // effect from the next tick.
    hole->Initialize(0.1f, &obstacles->GetTransform());
    for (int i = 1; i <= 10; ++i) {
        Tick();
        const Vector3 p = hole->WorldPosition();
        // Axis 1 times 3 units a second over 50 ticks a second is 0.06 a tick. Checking against i
        // * 0.06 from the start also catches a drift that a per-tick difference would hide.
        EXPECT_NEAR(p.x, start.x + 0.06f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(p.z, start.z + 0.06f * static_cast<float>(i), 1e-4f);
        EXPECT_EQ(p.y, start.y);
    }
    EXPECT_EQ(hole->MoveAnchor(), &hole->GetTransform().Find("MoveAnchor")->GetTransform());
    EXPECT_EQ(hole->MoveAnchor()->Position(), hole->WorldPosition());
}

TEST_F(HoleMotion, ZeroAxisAndStopLeaveTheHoleWhereItIs) {
    BuildHole();
    hole->Initialize(0.1f, &obstacles->GetTransform());
    // Both rows must leave the hole still although a speed of 3 is set: the first has no
    // direction, the second has its move cancelled before a tick could use it.
    const struct {
        const char* name;
        Vector2 axis;
        bool stop;
    } cases[] = {{"zero axis", {0, 0}, false}, {"stop after a move", {1, -1}, true}};
    for (const auto& c : cases) {
        hole->Move(c.axis, {3, 3});
        if (c.stop) {
            hole->Stop();
        }
        const Vector3 before = hole->WorldPosition();
        Tick(5);
        EXPECT_EQ(hole->WorldPosition(), before) << c.name;
    }
    // Speed is per axis: x moves by axis.x * speed.x, z by axis.y * speed.y.
    hole->Move({1, -1}, {5, 2.5f});
    const Vector3 before = hole->WorldPosition();
    Tick(1);
    // 5 / 50 = 0.1 on x and -2.5 / 50 = -0.05 on z. Unequal speeds show a swap of the two axes,
    // which {3, 3} would hide.
    EXPECT_NEAR(hole->WorldPosition().x - before.x, 0.1f, 1e-5f);
    EXPECT_NEAR(hole->WorldPosition().z - before.z, -0.05f, 1e-5f);
}

TEST_F(HoleMotion, FieldBoundsKeepTheCentreInsideAndNoAreaLeavesItFree) {
    BuildHole();
    hole->Initialize(0.1f, &obstacles->GetTransform());
    struct Case {
        const char* name;
        Hole::FieldBounds bounds;
        Vector2 axis;
        Vector3 end;  // after 100 ticks at 3 units a second: 6 units if nothing stops it
    };
    // The limits act on each axis alone. In the second row z reaches -1 after 17 ticks of 0.06 and
    // stops, while x goes on to -2, which it reaches at tick 34; a hole that stopped dead at the
    // first edge would fail there.
    const std::vector<Case> cases = {
        {"stops at the right edge", {{-2, -1}, {1.5f, 4}}, {1, 0}, {1.5f, 0, 0}},
        {"slides along the near edge", {{-2, -1}, {1.5f, 4}}, {-1, -1}, {-2, 0, -1}},
        {"far edge, free across", {{-9, -1}, {9, 0.5f}}, {1, 1}, {6, 0, 0.5f}},
        {"no area: unbounded", {{0, 0}, {0, 0}}, {1, 1}, {6, 0, 6}},
        {"max below min: unbounded", {{3, 3}, {-3, -3}}, {-1, 0}, {-6, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each case starts where the last one ended, its figures taken from there.
        const Vector3 start = hole->WorldPosition();
        // Bounds are in world x and z, so z goes into the second component. Moving both corners by
        // the same shift keeps the size, so an area of zero or less stays so.
        const Vector2 shift{start.x, start.z};
        hole->SetMoveBounds({c.bounds.min + shift, c.bounds.max + shift});
        // Bounds without an area are not stored. They also clear those of the case before: the
        // fourth case starts on the far edge of the third and must still travel 6 units on z.
        EXPECT_EQ(hole->MoveBounds().has_value(), c.bounds.HasArea()) << c.name;
        hole->Move(c.axis, {3, 3});
        Tick(100);
        hole->Stop();
        const Vector3 p = hole->WorldPosition() - start;
        EXPECT_NEAR(p.x, c.end.x, 1e-3f) << c.name;
        EXPECT_NEAR(p.z, c.end.z, 1e-3f) << c.name;
    }
}

TEST_F(HoleMotion, InitializeLogsTheLevelOneScaleAndLeavesTheRootScaleAlone) {
    // The capture has to exist before BuildWith, because the line it looks for is written while
    // the hole is being set up.
    LogCapture log;
    BuildWith({{"_scaleBase", 1.5}});
    EXPECT_TRUE(log.Contains("[HoleController.Awake] initial hole scale: 1.5"));
    // The target is 1.5 at once, but the root is not scaled until an animation runs.
    EXPECT_EQ(hole->CurrentScale(), 1.5f);
    EXPECT_EQ(Scale(), Vector3(1.0f));
}

// The curve is a list of time and value pairs. The value is the part of the way from the starting
// scale to the target, and endFraction is the part expected once the animation is over.
struct GrowthCase {
    const char* name;
    nlohmann::json curve;
    float endFraction;
};

class HoleGrowth : public HoleMotion, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(HoleGrowth, FollowsTheClampedCurveToTheTarget) {
    BuildWith({{"_scaleAnimationCurve", GetParam().curve}});
    LogCapture log;
    hole->BeginScaleUp(3);
    // Level 3 is two levels gained: 1 + 1.1 * 2^1.1, about 3.358. The target is already in
    // CurrentScale before the first tick.
    const float target = 1.0f + 1.1f * std::pow(2.0f, 1.1f);
    EXPECT_FLOAT_EQ(hole->CurrentScale(), target);
    EXPECT_TRUE(log.Contains(Format(
        "[HoleController.BeginScaleUp] level: 3, from scale: 1, target scale: {0}", target)));
    // Starts at the scale before the growth, so it falls below 1 only if the clamp at the lower
    // end fails.
    float lowest = 1.0f;
    // 0.4 s is 20 ticks; the ticks after must hold the end.
    for (int i = 0; i < 30; ++i) {
        Tick();
        lowest = std::min(lowest, Scale().x);
        // Without the upper clamp the curve value 1.4 would give 1 + 1.4 * 2.358, about 4.3, well
        // past the target.
        EXPECT_LE(Scale().x, target + 1e-5f);
    }
    EXPECT_GE(lowest, 1.0f);
    // For EndsAtAHalf this is 1 + 2.358 * 0.5, about 2.179: the growth rests where its curve ends
    // and does not snap to the target.
    EXPECT_NEAR(Scale().x, 1.0f + (target - 1.0f) * GetParam().endFraction, 1e-5f);
    EXPECT_EQ(Scale().x, Scale().y);
    EXPECT_EQ(Scale().x, Scale().z);
}

// The dip to -0.5 would give 1 - 1.179, a negative scale, if it were not held at 0. The names
// become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Curves, HoleGrowth,
    ::testing::Values(GrowthCase{"EndsAtOne", {{0, 0}, {1, 1}}, 1.0f},
                      GrowthCase{"EndsAtAHalf", {{0, 0}, {1, 0.5}}, 0.5f},
                      GrowthCase{"OvershootIsClamped", {{0, 0}, {0.5, 1.4}, {1, 1.3}}, 1.0f},
                      GrowthCase{"DipIsClamped", {{0, 0}, {0.5, -0.5}, {1, 1}}, 1.0f}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HoleMotion, GrowthTakesItsDurationFromTheCurrentScale) {
    BuildWith({{"_scaleAnimationCurve", {{0, 0}, {1, 1}}}});
    // Moves the drawn scale away from the level's 1.0, to show that a growth starts from what the
    // root has now.
    rootAnchor->SetLocalScale(Vector3(1.5f));
    LogCapture log;
    hole->BeginScaleUp(2);
    EXPECT_TRUE(log.Contains("from scale: 1.5, target scale: 2.1"));
    Tick(10);
    // Half way through a linear growth.
    EXPECT_NEAR(Scale().x, 1.8f, 0.04f);
    // 21 ticks in all, one more than the growth lasts, so the end value must be exact.
    Tick(11);
    EXPECT_FLOAT_EQ(Scale().x, 2.1f);
}

TEST_F(HoleMotion, PulseCancelsAGrowthAndEndsAtTheLevelScaleTimesItsCurveEnd) {
    BuildWith({{"_scaleAnimationCurve", {{0, 0}, {1, 1}}},
               {"_sweepScaleAnimationCurve", {{0, 0}, {0.5, 0.2}, {1, 0.5}}}});
    hole->BeginScaleUp(3);
    // Five ticks leave the growth a quarter done, so the pulse interrupts it in mid-course.
    Tick(5);
    hole->BeginSweepScaleAnimation(2);
    EXPECT_FLOAT_EQ(hole->CurrentScale(), 2.1f);
    float highest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        Tick();
        highest = std::max(highest, Scale().x);
    }
    // 2.1 * (0.5 * 1.1 + 1) = 3.255, below the level 3 target of about 3.358. A growth that kept
    // running would therefore push highest over the limit.
    const float end = 2.1f * (0.5f * 1.1f + 1.0f);
    EXPECT_FLOAT_EQ(Scale().x, end);
    EXPECT_LE(highest, end + 1e-5f) << "the growth to level 3 no longer runs";
    Tick(20);
    EXPECT_FLOAT_EQ(Scale().x, end);
}

TEST_F(HoleMotion, PulseIsNotClampedAndReturnsWithTheGameCurve) {
    BuildWith({{"_sweepScaleAnimationCurve", {{0, 0}, {0.5, 2.0}, {1, 0}}}});
    hole->BeginSweepScaleAnimation(1);
    float highest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        Tick();
        highest = std::max(highest, Scale().x);
    }
    // The peak is 3.2, and the limit lies a little lower because a tick need not fall exactly on
    // the curve's highest point.
    EXPECT_GT(highest, 3.0f) << "2 * 1.1 + 1 at the peak";
    EXPECT_FLOAT_EQ(Scale().x, 1.0f);
}

TEST_F(HoleMotion, ShotSquashesPerAxisAndHoldsTheCurveEndsUntilTheNextShot) {
    // The axes have their own curves, durations and multipliers. Y ends after 10 ticks and must
    // then hold its value while the others go on; Z has a flat curve of 0, so its multiplier of 2
    // changes nothing.
    BuildWith({{"_shootScaleAnimationCurveX", {{0, 0}, {0.3, 0.3}, {1, 0.2}}},
               {"_shootScaleAnimationCurveY", {{0, 0}, {1, -0.1}}},
               {"_shootScaleAnimationCurveZ", {{0, 0}, {1, 0}}},
               {"_shootScaleAnimationDurationY", 0.2},
               {"_shootScaleAnimationMaxScaleMultiplierZ", 2.0}});
    hole->BeginShootScaleAnimation(2);
    EXPECT_FLOAT_EQ(hole->CurrentScale(), 1.0f) << "a shot does not change the level's target";
    Tick(40);
    // The factor is curve end * multiplier + 1 on the level 2 scale: x 2.1 * 1.22 = 2.562, y 2.1 *
    // 0.89 = 1.869, z 2.1 * 1.
    const Vector3 held(2.1f * (0.2f * 1.1f + 1.0f), 2.1f * (-0.1f * 1.1f + 1.0f), 2.1f);
    EXPECT_NEAR(Scale().x, held.x, 1e-5f);
    EXPECT_NEAR(Scale().y, held.y, 1e-5f);
    EXPECT_NEAR(Scale().z, held.z, 1e-5f);
    Tick(50);
    EXPECT_NEAR(Scale().x, held.x, 1e-5f);
    EXPECT_NEAR(Scale().y, held.y, 1e-5f);

    // The next shot starts over from its own level's scale.
    hole->BeginShootScaleAnimation(1);
    Tick(1);
    // Level 1 starts from 1.0. Had the shot begun from the held 2.562, the first tick would be far
    // above 1.2.
    EXPECT_LT(Scale().x, 1.2f);
    Tick(40);
    EXPECT_NEAR(Scale().x, 1.22f, 1e-5f);
}

}  // namespace
}  // namespace hole_test
