/*
 * Checks per-component vector arithmetic, averages, extremes and the random helpers for vectors
 * and rotations. The arithmetic runs through a table of named cases, while division by zero and
 * empty averages are checked for infinities and NaN. The random helpers use one shared generator,
 * so their tests reseed it and replay the same draws by hand, which fixes the number and order of
 * draws as well as the values.
 */
#include <cmath>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "tests/platform/math/MathExpect.h"
#include "toolkit/geometry/QuaternionUtilities.h"
#include "toolkit/geometry/Vector2Utilities.h"
#include "toolkit/geometry/Vector3Utilities.h"

using platform::Random;
using platform::Vector2;
using platform::Vector3;
using Utilities::Vector3Utilities;

TEST(Vector3Utilities, ComponentHelpers) {
    struct Case {
        const char* what;
        Vector3 got;
        Vector3 expected;
    };
    const Vector3 v{1, 2, 3};
    // SignedPower raises the magnitude and puts the sign back: -2 squared gives -4, and the root
    // of -4 gives -2 instead of NaN. In the inverted Clamp, -5 is below 1 and gives 1, 0.5 is not
    // below 0.2 and gives 0, and 0.1 is below 0.2 and gives 0.2.
    const Case cases[] = {
        {"Fill", Vector3Utilities::Fill(-2.5f), {-2.5f, -2.5f, -2.5f}},
        {"Add vectors", Vector3Utilities::Add(v, {1, -1, 0.5f}), {2, 1, 3.5f}},
        {"Add scalar to every component", Vector3Utilities::Add(v, 10), {11, 12, 13}},
        {"AddY", Vector3Utilities::AddY(v, 4), {1, 6, 3}},
        {"AddY twice", Vector3Utilities::AddY(v, 4, -1.5f), {1, 4.5f, 3}},
        {"ReplaceY", Vector3Utilities::ReplaceY(v, -7), {1, -7, 3}},
        {"Multiply scalar", Vector3Utilities::Multiply(v, 2), {2, 4, 6}},
        {"Multiply per axis", Vector3Utilities::Multiply(v, {2, 0, -1}), {2, 0, -3}},
        {"Multiply three", Vector3Utilities::Multiply(v, {2, 0, -1}, {0.5f, 9, 2}), {1, 0, -6}},
        {"Divide", Vector3Utilities::Divide({1, 4, -9}, {2, 8, 3}), {0.5f, 0.5f, -3}},
        {"SignedPower square", Vector3Utilities::SignedPower({-2, 0, 3}, 2), {-4, 0, 9}},
        {"SignedPower root", Vector3Utilities::SignedPower({-4, 9, 0.25f}, 0.5f), {-2, 3, 0.5f}},
        {"Clamp", Vector3Utilities::Clamp({-5, 0.5f, 5}, {0, 0, 0}, {1, 1, 1}), {0, 0.5f, 1}},
        // min > max: below min gives min, everything else gives max.
        {"Clamp inverted",
         Vector3Utilities::Clamp({-5, 0.5f, 0.1f}, {1, 0.2f, 0.2f}, {0, 0, 0}),
         {1, 0, 0.2f}},
        {"Clamp01", Vector3Utilities::Clamp01({-0.1f, 0.3f, 1.7f}), {0, 0.3f, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_VEC3_NEAR(c.got, c.expected, 1e-6f) << c.what;
    }
}

TEST(Vector3Utilities, DivideByZeroFollowsFloatRules) {
    // Nothing is guarded: 1/0 is positive infinity, -1/0 negative infinity and 0/0 NaN. Callers
    // must rule out zero divisors themselves.
    const Vector3 q = Vector3Utilities::Divide({1, -1, 0}, {0, 0, 0});
    EXPECT_TRUE(std::isinf(q.x) && q.x > 0);
    EXPECT_TRUE(std::isinf(q.y) && q.y < 0);
    EXPECT_TRUE(std::isnan(q.z));
}

TEST(Vector3Utilities, AverageOverListsSpansAndSelectors) {
    const std::vector<Vector3> points{{0, 0, 0}, {2, 4, 6}, {4, 2, -3}};
    EXPECT_VEC3_NEAR(Vector3Utilities::Average(points), Vector3(2, 2, 1), 1e-6f);
    // Dropping the first point, which is zero, leaves the sum at (6, 6, 3) but divides it by 2
    // instead of 3.
    EXPECT_VEC3_NEAR(Vector3Utilities::Average(std::span(points).subspan(1)), Vector3(3, 3, 1.5f),
                     1e-6f);

    struct Item {
        Vector3 position;
    };
    const std::vector<Item> items{{{1, 1, 1}}, {{3, 5, -1}}};
    EXPECT_VEC3_NEAR(Vector3Utilities::Average(items, [](const Item& i) { return i.position; }),
                     Vector3(2, 3, 0), 1e-6f);

    // Nothing to average: undefined components, not a crash.
    EXPECT_TRUE(std::isnan(Vector3Utilities::Average(std::vector<Vector3>{}).x));
    EXPECT_TRUE(std::isnan(Vector3Utilities::Average(std::span<const Vector3>{}).y));
    EXPECT_TRUE(std::isnan(Vector3Utilities::Average(std::vector<Item>{}, [](const Item& i) {
                               return i.position;
                           }).z));
}

TEST(Vector3Utilities, MaxAndMinElement) {
    EXPECT_EQ(Vector3Utilities::MaxElement({-1, 7, 3}), 7.0f);
    EXPECT_EQ(Vector3Utilities::MinElement({-1, 7, 3}), -1.0f);
    // With all components negative, a maximum that started from zero would wrongly return 0.
    EXPECT_EQ(Vector3Utilities::MaxElement({-4, -2, -9}), -2.0f);
    EXPECT_EQ(Vector3Utilities::MinElement({5, 5, 5}), 5.0f);
}

TEST(RandomUtilities, DrawFromTheSharedGeneratorInAxisOrder) {
    const Vector3 min{-1, 10, 100};
    const Vector3 max{1, 20, 200};
    // The same seed repeats the same sequence, so exact equality is expected below. The draws are
    // separate statements because C++ does not fix the order in which constructor arguments are
    // evaluated.
    Random::Seed(7);
    const float x = Random::Range(min.x, max.x);
    const float y = Random::Range(min.y, max.y);
    const float z = Random::Range(min.z, max.z);
    Random::Seed(7);
    EXPECT_EQ(Vector3Utilities::RandomRange(min, max), Vector3(x, y, z));

    Random::Seed(8);
    const float a = Random::Range(2.0f, 3.0f);
    const float b = Random::Range(2.0f, 3.0f);
    const float c = Random::Range(2.0f, 3.0f);
    Random::Seed(8);
    EXPECT_EQ(Vector3Utilities::RandomRange(2.0f, 3.0f), Vector3(a, b, c));
    // Rules out one draw being copied into all three components.
    EXPECT_FALSE(a == b && b == c);

    Random::Seed(9);
    const float u = Random::Range(-5.0f, 5.0f);
    const float v = Random::Range(0.0f, 0.5f);
    Random::Seed(9);
    EXPECT_EQ(Utilities::Vector2Utilities::RandomRange({-5, 0}, {5, 0.5f}), Vector2(u, v));

    Random::Seed(10);
    // The angles are drawn in the order x, y, z, each over the full turn from -180 to 180 degrees.
    // Another order would use the same numbers on different axes.
    const float ex = Random::Range(-180.0f, 180.0f);
    const float ey = Random::Range(-180.0f, 180.0f);
    const float ez = Random::Range(-180.0f, 180.0f);
    Random::Seed(10);
    EXPECT_EQ(Utilities::QuaternionUtilities::RandomQuaternion(),
              platform::Quat::Euler(ex, ey, ez));
}

TEST(RandomUtilities, StayWithinTheirRanges) {
    const Vector3 min{-1, 10, 5};
    // The z range is a single point, so each draw there must return exactly 5.
    const Vector3 max{1, 20, 5};
    // No seed is set, so the values depend on what was drawn before. The checks below therefore
    // hold for any sequence.
    for (int i = 0; i < 200; ++i) {
        const Vector3 v = Vector3Utilities::RandomRange(min, max);
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(v, min)) && glm::all(glm::lessThanEqual(v, max)))
            << ::testing::PrintToString(v);
        EXPECT_EQ(v.z, 5.0f);
        const platform::Quaternion q = Utilities::QuaternionUtilities::RandomQuaternion();
        // The order of the four components does not matter for the length, which must be 1 for a
        // valid rotation.
        EXPECT_NEAR(glm::length(glm::vec4(q.w, q.x, q.y, q.z)), 1.0f, 1e-5f);
    }
}
