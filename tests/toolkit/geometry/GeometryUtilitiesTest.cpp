/*
 * Checks stateless geometry and number helpers, mostly through tables of inputs and expected
 * results worked out by hand. Lines, boxes and rays are tested at their degenerate ends as well:
 * zero length, no boxes, rays parallel to a face. The rounding tests go further and compare floats
 * exactly over a whole range of values. Nothing is shared between tests, so their order does not
 * matter.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/platform/math/MathExpect.h"
#include "toolkit/geometry/BoundsUtilities.h"
#include "toolkit/geometry/MathUtilities.h"
#include "toolkit/geometry/VectorUtilities.h"

using platform::Bounds;
using platform::Vector3;
using Utilities::BoundsUtilities;
using Utilities::MathUtilities;
using Utilities::VectorUtilities;

TEST(VectorUtilities, NearestPointOnTheInfiniteLine) {
    // The point is projected onto the direction and the share is not clamped. For (2, 0, 0) on the
    // diagonal the share is 2 / 2 = 1, which gives (1, 1, 0).
    struct Case {
        Vector3 point, begin, end, expected;
    };
    const Case cases[] = {
        {{0.5f, 3, 0}, {0, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}},
        // Past either end the line keeps going.
        {{5, 3, 0}, {0, 0, 0}, {1, 0, 0}, {5, 0, 0}},
        {{-2, 1, 1}, {0, 0, 0}, {1, 0, 0}, {-2, 0, 0}},
        {{2, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}},
        {{4, 5, 6}, {1, 1, 1}, {1, 1, 9}, {1, 1, 6}},
        // A line of no length has only its start.
        {{4, 5, 6}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_VEC3_NEAR(VectorUtilities::GetNearestPointOnLine(c.point, c.begin, c.end),
                         c.expected, 1e-5f)
            << ::testing::PrintToString(c.point);
    }
}

TEST(VectorUtilities, InverseLerpAlongASegment) {
    // Unlike the nearest point on a line, the share is clamped: 15 on a segment of 10 gives 1 and
    // -1 gives 0. Seen from (1, 1, 1), the value (3, 1, 1) projects to 4 / 8 = 0.5. A segment of
    // no length gives 0.
    struct Case {
        Vector3 a, b, value;
        float expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {2.5f, 0, 0}, 0.25f},
        // Off the segment the projection counts.
        {{0, 0, 0}, {10, 0, 0}, {5, 7, -3}, 0.5f},
        {{0, 0, 0}, {10, 0, 0}, {15, 0, 0}, 1.0f},
        {{0, 0, 0}, {10, 0, 0}, {-1, 0, 0}, 0.0f},
        {{1, 1, 1}, {3, 3, 1}, {3, 1, 1}, 0.5f},
        {{1, 1, 1}, {1, 1, 1}, {3, 1, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(VectorUtilities::InverseLerp(c.a, c.b, c.value), c.expected, 1e-6f)
            << ::testing::PrintToString(c.value);
    }
}

TEST(BoundsUtilities, MergeCoversBoth) {
    const Bounds a = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    const Bounds b = Bounds::FromMinMax({2, 2, 2}, {3, 3, 3});
    const Bounds merged = BoundsUtilities::MergeBounds(a, b);
    EXPECT_EQ(merged.Min(), Vector3(0, 0, 0));
    EXPECT_EQ(merged.Max(), Vector3(3, 3, 3));

    // A box inside the other must leave the merge equal to the outer one.
    const Bounds inner = Bounds::FromMinMax({0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f});
    EXPECT_EQ(BoundsUtilities::MergeBounds(a, inner), a);

    // The middle box is flat, with no height or depth, yet it still has to pull the minimum x down
    // to -1.
    const std::vector<Bounds> many{a, Bounds::FromMinMax({-1, 0.5f, 0}, {0, 0.5f, 0}), b};
    const Bounds all = BoundsUtilities::MergeBounds(many);
    EXPECT_EQ(all.Min(), Vector3(-1, 0, 0));
    EXPECT_EQ(all.Max(), Vector3(3, 3, 3));
    EXPECT_EQ(BoundsUtilities::MergeBounds(std::vector<Bounds>{b}), b);
}

TEST(BoundsUtilities, MergeOfNothingLogsAndReturnsAnEmptyBox) {
    platform::LogCapture log;
    // An empty list has no meaningful extent, so the result is a default box and one error in the
    // log, not a failure to return.
    EXPECT_EQ(BoundsUtilities::MergeBounds(std::vector<Bounds>{}), Bounds{});
    EXPECT_EQ(log.CountAt(platform::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("MergeBounds"));
}

TEST(BoundsUtilities, ScaleKeepsTheCentre) {
    // The braces hold centre and size, not two corners, so halving the size (2, 4, 6) gives (1, 2,
    // 3) around the same centre.
    const Bounds b{{1, 2, 3}, {2, 4, 6}};
    EXPECT_EQ(BoundsUtilities::Scale(b, 0.5f), Bounds({1, 2, 3}, {1, 2, 3}));
    EXPECT_EQ(BoundsUtilities::Scale(b, 3.0f), Bounds({1, 2, 3}, {6, 12, 18}));
    EXPECT_EQ(BoundsUtilities::Scale(b, Vector3(0.5f, 1.0f, 2.0f)), Bounds({1, 2, 3}, {1, 4, 12}));
}

TEST(BoundsUtilities, RayAgainstBoxSlabs) {
    const Bounds box = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    // Near and far count in lengths of the direction vector: from x = -5 with direction 2 the box
    // spans 5 / 2 = 2.5 to 6 / 2 = 3. They may be negative, and a box wholly behind the origin
    // still counts as hit, so a caller who wants only what lies ahead must check the sign. The
    // slanted ray misses because its x range 1 to 2 and its y range 0 to 1/3 do not overlap.
    struct Case {
        const char* what;
        Vector3 origin, direction;
        bool hit;
        float near, far;
    };
    const Case cases[] = {
        {"straight along x", {-5, 0.5f, 0.5f}, {1, 0, 0}, true, 5, 6},
        {"distances scale with direction", {-5, 0.5f, 0.5f}, {2, 0, 0}, true, 2.5f, 3},
        {"from the other side", {5, 0.5f, 0.5f}, {-1, 0, 0}, true, 4, 5},
        {"origin inside", {0.5f, 0.5f, 0.5f}, {1, 0, 0}, true, -0.5f, 0.5f},
        {"box wholly behind", {5, 0.5f, 0.5f}, {1, 0, 0}, true, -5, -4},
        {"diagonal", {-1, -1, -1}, {1, 1, 1}, true, 1, 2},
        {"grazing a face", {-5, 1, 0.5f}, {1, 0, 0}, true, 5, 6},
        {"parallel beside the box", {-5, 2, 0.5f}, {1, 0, 0}, false, 0, 0},
        {"slanted past a corner", {-1, 0, 0.5f}, {1, 3, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts with values that no case expects, so a miss has to write zeros itself to pass.
        BoundsUtilities::RayIntersectionInfo info{7, 7};
        EXPECT_EQ(BoundsUtilities::TryHitRayIntersection(box, c.origin, c.direction, info), c.hit)
            << c.what;
        EXPECT_FLOAT_EQ(info.Near, c.near) << c.what;
        EXPECT_FLOAT_EQ(info.Far, c.far) << c.what;
    }
}

TEST(MathUtilities, TableCurveRisesHoldsAndFalls) {
    // The curve climbs from 0 to 1 between a and b, stays at 1 up to c and falls back to 0 at d.
    // For 9 with an edge from 8 to 10 that is (10 - 9) / 2 = 0.5. Several cases have b equal to c,
    // a peak without a plateau.
    struct Case {
        float value, a, b, c, d, expected;
    };
    const Case cases[] = {
        {0.0f, 0, 0.5f, 0.5f, 1, 0}, {0.25f, 0, 0.5f, 0.5f, 1, 0.5f},
        {0.5f, 0, 0.5f, 0.5f, 1, 1}, {0.75f, 0, 0.5f, 0.5f, 1, 0.5f},
        {1.0f, 0, 0.5f, 0.5f, 1, 0}, {-3.0f, 0, 0.5f, 0.5f, 1, 0},
        {2.0f, 0, 0.5f, 0.5f, 1, 0}, {5.0f, 0, 2, 8, 10, 1},
        {9.0f, 0, 2, 8, 10, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MathUtilities::TableCurve(c.value, c.a, c.b, c.c, c.d), c.expected, 1e-6f)
            << c.value;
    }
}

TEST(MathUtilities, FloorDecimalPointRoundsTowardsMinusInfinity) {
    // Negative numbers move away from zero, -1.231 to -1.24, and a negative number of points cuts
    // to the left of the decimal point, 156 to 150.
    struct Case {
        float number;
        int points;
        float expected;
    };
    const Case cases[] = {
        {1.239f, 2, 1.23f}, {-1.231f, 2, -1.24f}, {7.9f, 0, 7.0f},
        {-0.5f, 0, -1.0f},  {12.345f, 1, 12.3f},  {156.0f, -1, 150.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MathUtilities::FloorDecimalPoint(c.number, c.points), c.expected)
            << c.number << " to " << c.points;
    }
}

// Every value of 0.00 ... 9.99 (and its negative) cut to 2, 1 and 0 decimals is exactly the float
// of the decimal the cut gives; a cut of the binary value put 62 of them a hundredth low.
TEST(MathUtilities, FloorDecimalPointIsExactOverTheHundredths) {
    // Divides in double precision and narrows once, which gives the float closest to the decimal.
    const auto decimal = [](int units, int points) {
        return static_cast<float>(units / std::pow(10.0, points));
    };
    int wrong = 0;
    for (int hundredths = 0; hundredths <= 999; ++hundredths) {
        const float number = decimal(hundredths, 2);
        const float negative = -number;
        // Integer division cuts towards zero, so the negative cases add 9 or 99 first to round the
        // magnitude up: 123 hundredths give 1.2, while -123 give -(132 / 10) = -13 tenths, or
        // -1.3.
        const struct {
            float given;
            int points;
            float expected;
        } cases[] = {
            {number, 2, number},
            {negative, 2, negative},
            {number, 1, decimal(hundredths / 10, 1)},
            {negative, 1, decimal(-((hundredths + 9) / 10), 1)},
            {number, 0, static_cast<float>(hundredths / 100)},
            {negative, 0, static_cast<float>(-((hundredths + 99) / 100))},
        };
        for (const auto& c : cases) {
            const float got = MathUtilities::FloorDecimalPoint(c.given, c.points);
            if (got != c.expected) {
                ++wrong;
                ADD_FAILURE() << c.given << " to " << c.points << " gave " << got << ", not "
                              << c.expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // As a float this value lies slightly below 0.53, so flooring its binary value would give
    // 0.52.
    EXPECT_EQ(MathUtilities::FloorDecimalPoint(0.53f, 2), 0.53f);
    EXPECT_EQ(MathUtilities::FloorDecimalPoint(-0.05f, -1), -10.0f);
    EXPECT_EQ(MathUtilities::FloorDecimalPoint(9.999f, 2), 9.99f);
    EXPECT_EQ(MathUtilities::FloorDecimalPoint(-9.999f, 2), -10.0f);
    // Scaled by 100 this is 3e11, beyond a 32-bit integer, and it has to come back unchanged.
    EXPECT_EQ(MathUtilities::FloorDecimalPoint(3e9f, 2), 3e9f);
    EXPECT_TRUE(std::isnan(MathUtilities::FloorDecimalPoint(std::nanf(""), 2)));
}

TEST(MathUtilities, SurfaceAreaAndHeading) {
    EXPECT_FLOAT_EQ(MathUtilities::GetSurfaceArea(1.0f), 12.566371f);
    // The area grows with the square of the radius, so twice the radius gives four times the area.
    EXPECT_FLOAT_EQ(MathUtilities::GetSurfaceArea(2.0f), 4.0f * 12.566371f);

    // The angle is in degrees, zero along positive vertical and growing towards positive
    // horizontal, so (1, 0) is 90.
    struct Case {
        float horizontal, vertical, expected;
    };
    const Case cases[] = {
        {0, 1, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, -90}, {1, 1, 45}, {-1, 1, -45},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MathUtilities::GetAngleByDirection(c.horizontal, c.vertical), c.expected, 1e-4f)
            << c.horizontal << ", " << c.vertical;
    }
    // The range runs from -90 up to 270 and jumps at exact left. A touch below it the angle is
    // about 269.994, whereas exact left in the table gives -90.
    const float justBelowLeft = MathUtilities::GetAngleByDirection(-1.0f, -0.0001f);
    EXPECT_LT(justBelowLeft, 270.0f);
    EXPECT_GT(justBelowLeft, 269.99f);
}
