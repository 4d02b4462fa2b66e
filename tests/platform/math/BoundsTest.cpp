/*
 * Checks an axis-aligned box that stores a centre and a full size and derives its corners from
 * them. Boxes are mostly built from two corners, then grown, resized or queried, and the results
 * are read back through Min and Max. Faces belong to the box, which decides the borderline cases
 * for both points and other boxes.
 */
#include <gtest/gtest.h>

#include "platform/math/Bounds.h"
#include "tests/platform/math/MathExpect.h"

using namespace platform;

TEST(Bounds, CentreAndSizeGiveCorners) {
    // Extents are half the size, so the corners are (1, 2, 3) minus and plus (1, 2, 3).
    const Bounds b{{1, 2, 3}, {2, 4, 6}};
    EXPECT_EQ(b.Extents(), Vector3(1, 2, 3));
    EXPECT_EQ(b.Min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(2, 4, 6));

    Bounds c;
    c.SetMinMax({-1, 0, 2}, {3, 1, 4});
    EXPECT_EQ(c.center, Vector3(1, 0.5f, 3));
    EXPECT_EQ(c.size, Vector3(4, 1, 2));
    EXPECT_EQ(Bounds::FromMinMax({-1, 0, 2}, {3, 1, 4}), c);
}

TEST(Bounds, EncapsulateGrowsOnlyAsNeeded) {
    Bounds b = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    b.Encapsulate(Vector3{0.5f, 0.5f, 0.5f});
    EXPECT_EQ(b, Bounds::FromMinMax({0, 0, 0}, {1, 1, 1}));
    // Each axis grows on its own: x stretches the low side, y the high side, and z = 0.5 already
    // lies inside, so that range stays 0 to 1.
    b.Encapsulate(Vector3{-1, 3, 0.5f});
    EXPECT_EQ(b.Min(), Vector3(-1, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(1, 3, 1));

    b.Encapsulate(Bounds::FromMinMax({0, -2, 0}, {4, 0, 0.5f}));
    EXPECT_EQ(b.Min(), Vector3(-1, -2, 0));
    EXPECT_EQ(b.Max(), Vector3(4, 3, 1));
}

TEST(Bounds, ExpandMovesEachFaceByHalf) {
    Bounds b = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    // The amount is added to the whole size, so 2 moves every face out by 1. A negative amount
    // shrinks: y goes from -1..2 to 0..1.
    b.Expand(2.0f);
    EXPECT_EQ(b.Min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.Max(), Vector3(2, 2, 2));
    b.Expand(Vector3{0, -2, 0});
    EXPECT_EQ(b.Min(), Vector3(-1, 0, -1));
    EXPECT_EQ(b.Max(), Vector3(2, 1, 2));
}

TEST(Bounds, ContainsAndClosestPointCountFacesAsInside) {
    const Bounds b = Bounds::FromMinMax({0, 0, 0}, {2, 2, 2});
    struct Case {
        Vector3 point;
        bool inside;
        Vector3 closest;
    };
    // The closest point is the input clamped on each axis, so a point inside or on a face comes
    // back unchanged and (-1, -1, 5) becomes (0, 0, 2).
    const Case cases[] = {
        {{1, 1, 1}, true, {1, 1, 1}},       {{0, 2, 1}, true, {0, 2, 1}},
        {{3, 1, 1}, false, {2, 1, 1}},      {{-1, -1, 5}, false, {0, 0, 2}},
        {{1, 2.001f, 1}, false, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.point));
        EXPECT_EQ(b.Contains(c.point), c.inside);
        EXPECT_EQ(b.ClosestPoint(c.point), c.closest);
    }
    // Squared distance to the closest point (0, 0, 2): offsets of 1, 1 and 3 give 1 + 1 + 9 = 11.
    EXPECT_FLOAT_EQ(b.SqrDistance({-1, -1, 5}), 1 + 1 + 9);
    EXPECT_FLOAT_EQ(b.SqrDistance({1, 1, 1}), 0.0f);
}

TEST(Bounds, IntersectsIncludesTouching) {
    const Bounds b = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    struct Case {
        Bounds other;
        bool hit;
    };
    const Case cases[] = {
        {Bounds::FromMinMax({0.5f, 0.5f, 0.5f}, {2, 2, 2}), true},
        {Bounds::FromMinMax({1, 0, 0}, {2, 1, 1}), true},
        {Bounds::FromMinMax({0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f}), true},
        {Bounds::FromMinMax({1.01f, 0, 0}, {2, 1, 1}), false},
        // Overlapping on two axes is not enough.
        {Bounds::FromMinMax({0, 0, 2}, {1, 1, 3}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Intersects(c.other), c.hit) << ::testing::PrintToString(c.other.center);
        // The test must be symmetric, which matters most for the case where one box lies wholly
        // inside the other.
        EXPECT_EQ(c.other.Intersects(b), c.hit);
    }
}
