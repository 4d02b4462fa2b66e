/*
 * Checks how a keyframed curve is built, edited and sampled. Curves come from the Linear,
 * EaseInOut and Constant factories or from explicit key lists, and Evaluate is compared with
 * values worked out by hand, both on the keys and between them. The last test changes one curve
 * step by step, so its later expectations depend on the keys left by the earlier calls.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/math/AnimationCurve.h"

using namespace platform;

TEST(AnimationCurve, EmptyAndSingleKey) {
    EXPECT_EQ(AnimationCurve{}.Evaluate(0.3f), 0.0f);
    // The third and fourth key fields are the incoming and outgoing slopes. They are non-zero here
    // so that extending the curve along a tangent would show: at t = 3 it would give 7 - 5 = 2
    // instead of the held 7.
    const AnimationCurve one{{Keyframe{2.0f, 7.0f, 5.0f, -5.0f}}};
    for (float t : {-10.0f, 2.0f, 3.0f}) {
        EXPECT_EQ(one.Evaluate(t), 7.0f) << t;
    }
}

TEST(AnimationCurve, LinearIsAStraightLineHeldFlatOutside) {
    const AnimationCurve line = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 10.0f);
    struct Case {
        float time;
        float value;
    };
    // The slope is (10 - 2) / (3 - 1) = 4, so t = 2.9 gives 2 + 1.9 * 4 = 9.6. Times before 1 or
    // after 3 take the nearer end value.
    const Case cases[] = {{-5.0f, 2.0f}, {1.0f, 2.0f},  {1.5f, 4.0f}, {2.0f, 6.0f},
                          {2.9f, 9.6f},  {3.0f, 10.0f}, {8.0f, 10.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(line.Evaluate(c.time), c.value, 1e-5f) << c.time;
    }
}

TEST(AnimationCurve, EaseInOutLeavesAndArrivesFlat) {
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 4.0f);
    EXPECT_NEAR(ease.Evaluate(1.0f), 2.0f, 1e-5f);
    // Smoothstep shape: 3s^2 - 2s^3 at s = 0.25.
    EXPECT_NEAR(ease.Evaluate(0.5f), 4.0f * 0.15625f, 1e-5f);
    // A finite difference over h is not exactly zero even on a flat end. The first step rises
    // about 4 * 3 * (h / 2)^2 = 3e-6, a slope of 0.003, which the 1e-2 tolerance admits.
    const float h = 1e-3f;
    EXPECT_NEAR((ease.Evaluate(h) - ease.Evaluate(0.0f)) / h, 0.0f, 1e-2f);
    EXPECT_NEAR((ease.Evaluate(2.0f) - ease.Evaluate(2.0f - h)) / h, 0.0f, 1e-2f);

    const AnimationCurve constant = AnimationCurve::Constant(0.0f, 1.0f, 3.0f);
    EXPECT_EQ(constant.Evaluate(0.5f), 3.0f);
}

TEST(AnimationCurve, TangentsAreSlopesPerUnitTime) {
    // A four-second segment: the slope leaving the first key and arriving at the second must
    // match the tangents, which only happens if they are scaled by the interval.
    const AnimationCurve curve{
        {Keyframe{1.0f, 2.0f, 0.0f, 3.0f}, Keyframe{5.0f, -1.0f, -2.0f, 0.0f}}};
    const float h = 1e-3f;
    EXPECT_NEAR((curve.Evaluate(1.0f + h) - curve.Evaluate(1.0f)) / h, 3.0f, 2e-2f);
    EXPECT_NEAR((curve.Evaluate(5.0f) - curve.Evaluate(5.0f - h)) / h, -2.0f, 2e-2f);
    // Hermite at s = 0.5: (v0 + v1) / 2 + (m0 - m1) / 8 with m = tangent * 4.
    EXPECT_NEAR(curve.Evaluate(3.0f), 0.5f + (12.0f + 8.0f) / 8.0f, 1e-4f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 2.0f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(5.0f), -1.0f, 1e-6f);
}

TEST(AnimationCurve, InfiniteTangentHoldsUntilTheNextKey) {
    const float inf = std::numeric_limits<float>::infinity();
    // The infinite outgoing slope on the first key turns only that segment into a step. The next
    // segment has finite slopes and blends from 5 to 9, so it is already above 5 at t = 1.5.
    const AnimationCurve steps{{Keyframe{0.0f, 1.0f, 0.0f, inf}, Keyframe{1.0f, 5.0f, 0.0f, 0.0f},
                                Keyframe{2.0f, 9.0f, 0.0f, 0.0f}}};
    EXPECT_EQ(steps.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(steps.Evaluate(1.0f), 5.0f);
    EXPECT_GT(steps.Evaluate(1.5f), 5.0f);
}

TEST(AnimationCurve, KeysStaySortedAndUniqueInTime) {
    // Two keys share time 2. The one listed first wins, so the value there is 20 and not 99.
    AnimationCurve curve{{Keyframe{2.0f, 20.0f}, Keyframe{0.0f, 0.0f}, Keyframe{2.0f, 99.0f}}};
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve[1].value, 20.0f);

    // AddKey returns the index the key takes in time order, or -1 when that time is already
    // occupied, in which case the existing key keeps its value.
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 1);
    EXPECT_EQ(curve.AddKey(Keyframe{3.0f, 30.0f}), 3);
    EXPECT_EQ(curve.AddKey(Keyframe{-1.0f, -10.0f}), 0);
    EXPECT_EQ(curve.AddKey(1.0f, 55.0f), -1);
    std::vector<float> times;
    for (const Keyframe& k : curve.Keys()) {
        times.push_back(k.time);
    }
    EXPECT_EQ(times, (std::vector<float>{-1, 0, 1, 2, 3}));
    EXPECT_EQ(curve.Evaluate(1.0f), 10.0f);

    // The returned index is counted after the move: taking -1 out and inserting 2.5 gives 0, 1, 2,
    // 2.5, 3, so the key lands at 3.
    EXPECT_EQ(curve.MoveKey(0, Keyframe{2.5f, 25.0f}), 3);
    EXPECT_EQ(curve[3].value, 25.0f);
    // Time 3 is taken by another key, so the move is refused and the key at index 0 stays at time
    // 0.
    EXPECT_EQ(curve.MoveKey(0, Keyframe{3.0f, 0.0f}), -1);
    EXPECT_EQ(curve[0].time, 0.0f);
    curve.RemoveKey(0);
    // An index past the end is ignored, so only the previous call shortens the list, from five
    // keys to four.
    curve.RemoveKey(42);
    EXPECT_EQ(curve.Length(), 4);
    EXPECT_EQ(curve[0].time, 1.0f);
}
