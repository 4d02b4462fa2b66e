/*
 * Table-driven checks of the helpers that split a 64-bit integer into decimal digits, wrap it in a
 * NumberSet and print it. Counting and picking digits must be exact up to the 64-bit limits, while
 * printing goes through single precision and may lose low digits. The helpers are called without
 * an object, and the tests share only the two limit constants.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/numbers/NumberUtil.h"

namespace {

constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

TEST(NumberUtil, CurrentDigitCountsDecimalDigitsAndOneBelowTen) {
    // A negative number counts as one digit whatever its size: -1234 gives 1, as 9 does. The count
    // therefore says nothing about the length of a negative number.
    const struct {
        std::int64_t n;
        int digits;
    } cases[] = {{0, 1},           {9, 1},       {10, 2},      {99, 2},
                 {100, 3},         {999, 3},     {1000, 4},    {123456, 6},
                 {-5, 1},          {-1234, 1},   {kMin64, 1},  {16777216, 8},
                 {1000000000, 10}, {9999994, 7}, {kMax64, 19}, {12345678901, 11}};
    for (const auto& c : cases) {
        EXPECT_EQ(NumberUtil::CurrentDigit(c.n), c.digits) << c.n;
    }
}

// Just under a power of ten a float logarithm rounds up a whole digit; counting in integers
// keeps blocks from showing a leading zero.
TEST(NumberUtil, CurrentDigitCountsExactlyNextToPowersOfTen) {
    // 99999999 has no exact float; the nearest is 100000000, which would count as nine digits
    // instead of eight.
    const struct {
        std::int64_t n;
        int digits;
    } cases[] = {{9999995, 7},   {9999999, 7},     {10000000, 8}, {99999999, 8},
                 {999999999, 9}, {1000000000, 10}, {16777217, 8}, {999999999999999999, 18},
                 {INT64_MAX, 19}};
    for (const auto& c : cases) {
        EXPECT_EQ(NumberUtil::CurrentDigit(c.n), c.digits) << c.n;
    }
}

TEST(NumberUtil, GetNumberByDigitPicksTheDigitAtAPosition) {
    // Positions count from 1 at the ones place, and the digit keeps the number's sign: -1234 at 3
    // is -1234 / 100 = -12, whose remainder by ten is -2. Positions below 1 or past the last digit
    // give 0, even 40, whose power of ten does not fit in 64 bits.
    const struct {
        std::int64_t n;
        int position;
        std::int64_t digit;
    } cases[] = {{1234, 1, 4},   {1234, 2, 3},    {1234, 4, 1},    {1234, 5, 0},   {-1234, 1, -4},
                 {-1234, 3, -2}, {1234, 0, 0},    {1234, -3, 0},   {0, 1, 0},      {kMax64, 19, 9},
                 {kMax64, 1, 7}, {kMax64, 20, 0}, {kMax64, 40, 0}, {kMin64, 1, -8}};
    for (const auto& c : cases) {
        EXPECT_EQ(NumberUtil::GetNumberByDigit(c.n, c.position), c.digit)
            << c.n << " at " << c.position;
    }
}

TEST(NumberUtil, CurrentNumberSetKeepsTheNumberWithAlphabetIndexZero) {
    // The limits are included to show that the number passes through without narrowing or
    // rounding.
    for (std::int64_t n : {std::int64_t{-42}, std::int64_t{0}, std::int64_t{7}, kMax64, kMin64}) {
        const NumberSet set = NumberUtil::CurrentNumberSet(n);
        EXPECT_EQ(set.number, n);
        EXPECT_EQ(set.alphabetIndex, 0);
    }
}

TEST(NumberUtil, CurrentNumberPrintsTheSignAndTheSinglePrecisionMagnitude) {
    // The minimum is -2^63, whose magnitude does not fit in a signed 64-bit integer but is exact
    // as a float. 16777217 is 2^24 + 1, the first whole number a float cannot hold.
    const struct {
        std::int64_t n;
        const char* text;
    } cases[] = {{-42, "-42"},
                 {1234567, "1234567"},
                 {0, "0"},
                 {16777216, "16777216"},
                 // Rounded to the nearest float, printed as its shortest form.
                 {16777217, "16777216"},
                 {kMin64, "-9.223372e+18"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NumberUtil::CurrentNumber(c.n), c.text) << c.n;
    }
}

}  // namespace
