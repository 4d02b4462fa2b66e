/*
 * Checks the shortening of amounts to K, M, B and T labels, from floats and from 64-bit integers.
 * Decimals past the requested count are cut, not rounded, and trailing zeros are dropped.
 * ConvertToLabelWithUnit leaves negative amounts without a unit, while CompactNumberText shortens
 * them too.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "game/numbers/DollarUnitConversion.h"

namespace {

using Utilities::CompactNumberText;
using Utilities::DollarUnitConversion;

TEST(DollarUnitConversion, FloatLabels) {
    struct Case {
        float value;
        int decimals;
        const char* label;
    };
    const Case cases[] = {
        {1234.5f, 1, "1.2K"},   {999.0f, 2, "999"},
        {1530.0f, 2, "1.53K"},  // the decimal 1.53, not the float's 1.5299999 cut to 1.52
        {1000.0f, 0, "1K"},     {2500000.0f, 1, "2.5M"},
        {7.5e9f, 2, "7.5B"},    {3.2e12f, 1, "3.2T"},
        {1.5e15f, 0, "1500T"},   // past T it stays in T
        {-5000.0f, 1, "-5000"},  // negative values get no unit
        {-1.25f, 1, "-1.3"},     // and are cut toward minus infinity
        {0.0f, 2, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DollarUnitConversion::ConvertToLabelWithUnit(c.value, c.decimals), c.label)
            << c.value;
    }
}

TEST(DollarUnitConversion, IntegerLabelsAreExact) {
    struct Case {
        std::int64_t value;
        int decimals;
        const char* label;
    };
    // 999,999,999 is 999.999999 million, so one decimal leaves 999.9M. With 12,000 the decimal
    // would be zero and the label is just 12K.
    const Case cases[] = {
        {1234, 1, "1.2K"},   {999, 2, "999"},          {12000, 1, "12K"},
        {12549, 1, "12.5K"}, {999999999, 1, "999.9M"},  // a float would round this to 1e9 first
        {1000000, 3, "1M"},  {1234567, 3, "1.234M"},   {1500000000000000, 0, "1500T"},
        {-5000, 1, "-5000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DollarUnitConversion::ConvertToLabelWithUnit(c.value, c.decimals), c.label)
            << c.value;
    }
}

TEST(DollarUnitConversion, CompactTextKeepsEveryDigitBelowTenThousand) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    // Shortening starts at 10,000 in either sign, always with at most one decimal and cut toward
    // zero: 12,599 gives 12.5K. The smallest 64-bit value cannot be negated in 64 bits; it is
    // 9,223,372.03 trillion, and its zero decimal is dropped.
    const Case cases[] = {
        {0, "0"},
        {42, "42"},
        {9999, "9999"},
        {10000, "10K"},
        {12500, "12.5K"},
        {12599, "12.5K"},
        {999999, "999.9K"},
        {2147483647, "2.1B"},
        {-9999, "-9999"},
        {-12500, "-12.5K"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372T"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompactNumberText(c.value), c.text) << c.value;
    }
}

}  // namespace
