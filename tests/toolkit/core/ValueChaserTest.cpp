/*
 * Checks the value chasers, which move a current value towards a target by a fixed share of the
 * remaining gap at each Update. No time is passed in, so the pace depends on the number of calls.
 * The scalar and vector kinds follow the same rule. The setters change target, value and
 * multiplier separately, while Sync sets value and target together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/core/TargetValueChaser.h"

using namespace platform;
using Utilities::TargetValueChaserV1;
using Utilities::TargetValueChaserV2;
using Utilities::TargetValueChaserV3;

namespace {

TEST(TargetValueChaser, StepsCloseAFixedFractionOfTheGap) {
    struct Case {
        const char* name;
        float target;
        float multiplier;
        float initial;
        std::vector<float> expected;
    };
    // A step adds (target - current) * multiplier. Above one it overshoots: 0 + 10 * 1.5 = 15,
    // then 15 - 5 * 1.5 = 7.5. Downwards: 4 - 8 * 0.25 = 2, then 2 - 6 * 0.25 = 0.5.
    const std::vector<Case> cases = {
        {"half", 10.0f, 0.5f, 0.0f, {5.0f, 7.5f, 8.75f}},
        {"one jumps", 10.0f, 1.0f, 0.0f, {10.0f, 10.0f}},
        {"zero freezes", 10.0f, 0.0f, 3.0f, {3.0f, 3.0f}},
        {"above one overshoots", 10.0f, 1.5f, 0.0f, {15.0f, 7.5f}},
        {"downwards", -4.0f, 0.25f, 4.0f, {2.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        TargetValueChaserV1 chaser(c.target, c.multiplier, c.initial);
        for (float expected : c.expected) {
            chaser.Update();
            EXPECT_FLOAT_EQ(chaser.GetCurrentValue(), expected) << c.name;
        }
        EXPECT_EQ(chaser.GetTargetValue(), c.target) << c.name;
    }
}

TEST(TargetValueChaser, DefaultsAndSetters) {
    TargetValueChaserV1 chaser;
    EXPECT_EQ(chaser.GetTargetValue(), 0.0f);
    EXPECT_EQ(chaser.GetCurrentValue(), 0.0f);
    EXPECT_FLOAT_EQ(chaser.GetDeltaMultiplier(), 0.005f);
    EXPECT_FLOAT_EQ(TargetValueChaserV3().GetDeltaMultiplier(), 0.005f);
    EXPECT_EQ(TargetValueChaserV3().GetCurrentValue(), Vector3(0.0f));

    chaser.SetTargetValue(8.0f);
    EXPECT_EQ(chaser.GetCurrentValue(), 0.0f) << "a new target moves nothing by itself";
    chaser.SetCurrentValue(2.0f);
    EXPECT_EQ(chaser.GetTargetValue(), 8.0f) << "a jump leaves the target";
    chaser.SetDeltaMultiplier(0.5f);
    // 2 + (8 - 2) * 0.5 = 5, which needs all three setters to have taken effect.
    chaser.Update();
    EXPECT_FLOAT_EQ(chaser.GetCurrentValue(), 5.0f);
}

TEST(TargetValueChaser, SyncedChaserStaysAtRest) {
    TargetValueChaserV1 scalar(10.0f, 0.3f, 0.0f);
    TargetValueChaserV3 vector(Vector3(1.0f), 0.3f, Vector3(0.0f));
    scalar.Sync(0.1f);
    vector.Sync(Vector3(0.1f, -2.7f, 1e6f));
    for (int i = 0; i < 50; ++i) {
        scalar.Update();
        vector.Update();
    }
    // Exact equality holds although 0.1 has no exact float form: value and target are the same
    // float, so the gap is 0 and nothing is added.
    EXPECT_EQ(scalar.GetCurrentValue(), 0.1f);
    EXPECT_EQ(vector.GetCurrentValue(), Vector3(0.1f, -2.7f, 1e6f));
}

TEST(TargetValueChaser, VectorComponentsEachCloseTheSameFractionOfTheirOwnGap) {
    TargetValueChaserV3 v3(Vector3(10.0f, -20.0f, 4.0f), 0.25f, Vector3(2.0f, 0.0f, 4.0f));
    v3.Update();
    // x closes 8 * 0.25 = 2 of its gap, y moves by -20 * 0.25 = -5, and z has no gap to close.
    EXPECT_FLOAT_EQ(v3.GetCurrentValue().x, 4.0f);
    EXPECT_FLOAT_EQ(v3.GetCurrentValue().y, -5.0f);
    EXPECT_FLOAT_EQ(v3.GetCurrentValue().z, 4.0f);

    TargetValueChaserV2 v2(Vector2(1.0f, -1.0f), 0.5f, Vector2(0.0f));
    v2.Update();
    // The first update reaches 0.5, and half of the remaining 0.5 then gives 0.75.
    v2.Update();
    EXPECT_FLOAT_EQ(v2.GetCurrentValue().x, 0.75f);
    EXPECT_FLOAT_EQ(v2.GetCurrentValue().y, -0.75f);
}

}  // namespace
