/*
 * Reads hole settings from JSON through their field table and checks the values and the scale
 * formula without a scene or a hole. Small JSON objects test the reading and the arithmetic, and
 * the game's own settings file is loaded to check that its curves meet what the animations rely
 * on.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/player/HoleSettings.h"
#include "platform/assets/Fields.h"
#include "tests/game/player/HoleFixture.h"

namespace hole_test {
namespace {

// Fields absent from the JSON keep the values a new HoleSettings has. The checks are EXPECT and
// not ASSERT, because a googletest ASSERT may stand only in a function returning void.
Hole::HoleSettings Read(const nlohmann::json& json) {
    Hole::HoleSettings settings;
    ReadContext context;
    context.file = "test";
    EXPECT_TRUE(ReadFields(FieldsOf<Hole::HoleSettings>(), &settings, json, context));
    EXPECT_EQ(context.errors, 0);
    return settings;
}

TEST(HoleSettings, TargetScaleGrowsByTheStepToThePowerOfTheLevelsGained) {
    const Hole::HoleSettings defaults;
    const Hole::HoleSettings written =
        Read({{"_scaleBase", 1.0f}, {"_scaleStepBase", 1.1f}, {"_scaleStepPower", 1.1f}});
    // The scale is base + step * (level - 1)^power. Level 4 gives 1 + 1.1 * 3^1.1, about 4.68.
    const struct {
        int level;
        float scale;
    } cases[] = {{1, 1.0f}, {2, 2.1f}, {3, 3.36f}, {4, 4.68f}, {5, 6.05f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(defaults.GetTargetScale(c.level), c.scale, 0.005f) << "level " << c.level;
        // Exact equality holds because a float stored in JSON as a double comes back as the same
        // float.
        EXPECT_EQ(written.GetTargetScale(c.level), defaults.GetTargetScale(c.level));
    }
    // 1 + 1.1 * 2^1.1 in single precision.
    EXPECT_FLOAT_EQ(defaults.GetTargetScale(3), 1.0f + 1.1f * std::pow(2.0f, 1.1f));
}

TEST(HoleSettings, LevelOneIsTheBaseScaleWhateverTheStepForAPositivePower) {
    // Level 1 has gained no level, and 0 to a positive power is 0, so the step drops out. A power
    // of 0 is left out of the list: pow(0, 0) is 1 and would add a whole step.
    for (float stepBase : {0.0f, 1.1f, 7.5f}) {
        for (float power : {0.25f, 1.1f, 3.0f}) {
            const Hole::HoleSettings s = Read(
                {{"_scaleBase", 1.75f}, {"_scaleStepBase", stepBase}, {"_scaleStepPower", power}});
            EXPECT_EQ(s.GetTargetScale(1), 1.75f) << stepBase << " ^ " << power;
        }
    }
}

TEST(HoleSettings, FieldsReadFromDataWithTheirDefaultsOtherwise) {
    const Hole::HoleSettings s = Read({{"_groundScale", 40},
                                       {"_sweepScaleAnimationDuration", 0.25},
                                       {"_shootScaleAnimationCurveY", {{0, 0}, {1, 0.5}}}});
    // The integer 40 is accepted for a float field. The checks from ScaleCorrection down are on
    // fields the JSON does not name.
    EXPECT_EQ(s.GroundScale(), 40.0f);
    EXPECT_EQ(s.SweepScaleAnimationDuration(), 0.25f);
    EXPECT_FLOAT_EQ(s.ShootScaleAnimationCurveY().Evaluate(1.0f), 0.5f);
    EXPECT_EQ(s.ScaleCorrection(), 0.5f);
    EXPECT_EQ(s.ScaleAnimationDuration(), 0.4f);
    EXPECT_EQ(s.SweepScaleAnimationMaxScaleMultiplier(), 1.1f);
    EXPECT_EQ(s.ShootScaleAnimationDurationZ(), 0.6f);
    EXPECT_EQ(s.ShootScaleAnimationMaxScaleMultiplierX(), 1.1f);
}

// The designer's curves: the growth eases out and lands on the target, the pulse swells a little
// and comes back, the shot squashes and settles.
TEST(HoleSettings, GameCurvesStartAndEndWhereTheAnimationsNeedThem) {
    const Hole::HoleSettings s =
        Read(nlohmann::json::parse(ReadRepoAsset("Settings/HoleSettings.json")));
    EXPECT_EQ(s.ScaleAnimationCurve().Evaluate(0.0f), 0.0f);
    EXPECT_EQ(s.ScaleAnimationCurve().Evaluate(1.0f), 1.0f);
    // Over half the growth is done at half time, which is what easing out means here.
    EXPECT_GT(s.ScaleAnimationCurve().Evaluate(0.5f), 0.5f);
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        const float growth = s.ScaleAnimationCurve().Evaluate(t);
        // Sampled at 101 points, the growth curve stays within 0 to 1, so the clamp that the hole
        // applies does not flatten any of these samples.
        EXPECT_GE(growth, 0.0f);
        EXPECT_LE(growth, 1.0f);
        peak = std::max(peak, s.SweepScaleAnimationCurve().Evaluate(t));
    }
    // Curve value times multiplier is the share added to the level's scale, so the pulse must
    // swell the hole by more than 5 and less than 25 percent.
    EXPECT_GT(peak * s.SweepScaleAnimationMaxScaleMultiplier(), 0.05f);
    EXPECT_LT(peak * s.SweepScaleAnimationMaxScaleMultiplier(), 0.25f);
    for (const auto* curve : {&s.SweepScaleAnimationCurve(), &s.ShootScaleAnimationCurveX(),
                              &s.ShootScaleAnimationCurveY(), &s.ShootScaleAnimationCurveZ()}) {
        EXPECT_EQ(curve->Evaluate(0.0f), 0.0f);
        // An end of 0 makes the factor 0 * multiplier + 1 = 1, so the hole returns to its level's
        // scale. Since the hole holds the curve's end, another value would leave it deformed.
        EXPECT_EQ(curve->Evaluate(1.0f), 0.0f);
    }
}

}  // namespace
}  // namespace hole_test
