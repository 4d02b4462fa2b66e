/*
 * Checks a gradient that keeps colour keys and alpha keys in two separate lists and joins their
 * results at evaluation. Each list is interpolated by its own times, with end values held beyond
 * the first and last key, and an empty list falls back to white or to full opacity.
 */
#include <gtest/gtest.h>

#include "platform/math/Gradient.h"

using namespace platform;

namespace {
// Compares per channel with a small tolerance, because interpolated values carry rounding error.
void ExpectColor(const Color& got, const Color& expected) {
    EXPECT_NEAR(got.r, expected.r, 1e-5f);
    EXPECT_NEAR(got.g, expected.g, 1e-5f);
    EXPECT_NEAR(got.b, expected.b, 1e-5f);
    EXPECT_NEAR(got.a, expected.a, 1e-5f);
}
}  // namespace

TEST(Gradient, WithoutKeysIsOpaqueWhite) {
    ExpectColor(Gradient{}.Evaluate(0.4f), Color::White);
    // Missing alpha keys mean opaque even if a colour key carries its own alpha.
    const Gradient colourOnly{{{Color{1, 0, 0, 0}, 0.0f}}, {}};
    ExpectColor(colourOnly.Evaluate(0.5f), Color::Red);
    const Gradient alphaOnly{{}, {{0.25f, 0.0f}}};
    ExpectColor(alphaOnly.Evaluate(0.5f), Color{1, 1, 1, 0.25f});
}

TEST(Gradient, ColourAndAlphaBlendOnTheirOwnKeys) {
    // Keys given out of order on purpose.
    const Gradient g{{{Color::Blue, 1.0f}, {Color::Red, 0.0f}, {Color::Green, 0.5f}},
                     {{0.0f, 0.6f}, {1.0f, 0.2f}}};
    struct Case {
        float time;
        Color expected;
    };
    // Alpha stays 1 up to time 0.2 and reaches 0 at 0.6. At 0.25 it is 1 - 0.05 / 0.4 = 0.875,
    // while the colour is halfway between red at 0 and green at 0.5.
    const Case cases[] = {
        {-1.0f, {1, 0, 0, 1}},         {0.0f, {1, 0, 0, 1}},
        {0.1f, {0.8f, 0.2f, 0, 1}},    {0.25f, {0.5f, 0.5f, 0, 0.875f}},
        {0.4f, {0.2f, 0.8f, 0, 0.5f}}, {0.5f, {0, 1, 0, 0.25f}},
        {0.75f, {0, 0.5f, 0.5f, 0}},   {2.0f, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        ExpectColor(g.Evaluate(c.time), c.expected);
    }
}

TEST(Gradient, HoldsEndKeysInsideZeroToOne) {
    // A single alpha key applies at every time. Time 0.5 lies midway between the colour keys at
    // 0.2 and 0.8, which gives mid grey.
    const Gradient g{{{Color::Black, 0.2f}, {Color::White, 0.8f}}, {{0.5f, 0.3f}}};
    ExpectColor(g.Evaluate(0.0f), Color{0, 0, 0, 0.5f});
    ExpectColor(g.Evaluate(0.5f), Color{0.5f, 0.5f, 0.5f, 0.5f});
    ExpectColor(g.Evaluate(1.0f), Color{1, 1, 1, 0.5f});
}
