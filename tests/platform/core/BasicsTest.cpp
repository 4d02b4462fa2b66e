/*
 * Pins down text formatting and the random helpers by exact strings and by ranges. Formatting is
 * checked from tables; random numbers are checked by replaying a seed and by many draws.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Format.h"
#include "platform/core/Random.h"

using namespace platform;

TEST(Format, PlaceholdersAndFixedPoint) {
    struct Case {
        std::string format;
        std::string expected;
    };
    // Each format gets the arguments 3 and 2.5. {1:F0} gives 2 because the tie goes to the even
    // digit, and {5} has no argument, so it is left as written.
    const std::vector<Case> cases = {
        {"[Hole] level: {0}, scale: {1}", "[Hole] level: 3, scale: 2.5"},
        {"{1:F2} then {0}", "2.50 then 3"},
        {"{1:F0}", "2"},
        {"{5} stays", "{5} stays"},
        {"{{literal}}", "{literal}"},
        {"open { brace", "open { brace"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.format, 3, 2.5f), c.expected) << c.format;
    }
    EXPECT_EQ(Format("{0}", 2.1f), "2.1");
}

TEST(Format, PositionalFloatsNeverTakeAnExponent) {
    struct Case {
        float value;
        const char* shortest;
        const char* positional;
    };
    // The shortest form may switch to an exponent when that saves characters: 1e+05 is shorter
    // than 100000. The positional form writes the zeros out.
    const Case cases[] = {
        {100000.0f, "1e+05", "100000"},   {2.5f, "2.5", "2.5"},
        {0.0001f, "1e-04", "0.0001"},     {1e-7f, "1e-07", "0.0000001"},
        {-3e9f, "-3e+09", "-3000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToString(c.value), c.shortest);
        EXPECT_EQ(FloatToPositionalString(c.value), c.positional);
    }
    EXPECT_EQ(FloatToPositionalString(std::numeric_limits<float>::infinity()), "Infinity");
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    Random::Seed(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(Random::Range(0, 10));
    }
    Random::Seed(7);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Random::Range(0, 10), first[static_cast<size_t>(i)]);
    }
    // The lower bound is inclusive and the upper one exclusive for integers, so 2000 draws from 3,
    // 4 and 5 must meet 3 at least once.
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawMin |= v == 3;
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        // The small allowance covers rounding in the length of a point on the surface.
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}
