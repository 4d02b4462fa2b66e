/*
 * Pins down how BigNumber stores, combines, prints, parses and compares numbers held as a 64-bit
 * mantissa and an index that counts thousands, so {1234, 1} stands for 1,234,000. Tables of cases
 * go through a constructor or an operator, and ExpectStored then checks the stored pair itself,
 * since one value can be written as several pairs. The constructor, the index setter and copying
 * bring a pair to its normal form, while UpdateNumber stores it as given. Tests that need a pair
 * outside the normal form therefore go through UpdateNumber.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/numbers/BigNumber.h"
#include "platform/core/Log.h"

namespace {

using platform::LogCapture;
using platform::LogLevel;

// A mantissa and its index as plain data. In normal form the index carries the mantissa's sign, so
// minus 1,234 thousand is {-1234, -1}.
struct Pair {
    std::int64_t number;
    std::int32_t index;
};

// Compares the two fields rather than using BigNumber's own equality, so a wrong split between
// mantissa and index cannot hide behind an equal value.
void ExpectStored(const BigNumber& n, Pair expected, const std::string& what) {
    EXPECT_EQ(n.number(), expected.number) << what;
    EXPECT_EQ(n.alphabetIndex(), expected.index) << what;
}

TEST(BigNumber, NormalisationCarriesByThousands) {
    struct Case {
        Pair given;
        Pair stored;
    };
    // Mantissas up to 999,999 stay as they are; larger ones are divided by 1000, cutting the rest,
    // until they fit. The largest 64-bit value takes five divisions: after four it is still
    // 9,223,372, after five it is 9223. The smallest one has no positive counterpart in 64 bits,
    // so it tests the negative path on its own.
    const Case cases[] = {
        {{1234567, 0}, {1234, 1}},
        {{999999, 0}, {999999, 0}},
        {{1000000, 0}, {1000, 1}},
        {{1000000000, 0}, {1000, 2}},
        {{-1234567, 0}, {-1234, -1}},
        {{-999999, 0}, {-999999, 0}},
        {{-1000000000, 0}, {-1000, -2}},
        {{std::numeric_limits<std::int64_t>::max(), 0}, {9223, 5}},
        {{std::numeric_limits<std::int64_t>::min(), 0}, {-9223, -5}},
        // A sign that disagrees with the index keeps the index's magnitude: the value stays.
        {{-5, 2}, {-5, -2}},
        {{5, -2}, {5, 2}},
        {{0, 3}, {0, 0}},
        {{2000000, -1}, {2000, 2}},
    };
    for (const Case& c : cases) {
        ExpectStored(BigNumber(c.given.number, c.given.index), c.stored,
                     std::to_string(c.given.number) + "," + std::to_string(c.given.index));
    }
}

TEST(BigNumber, IndexSetterNormalisesUpdateNumberDoesNot) {
    BigNumber n(5, 0);
    // The mantissa 5 is positive, so the index -3 is turned into 3.
    n.SetAlphabetIndex(-3);
    ExpectStored(n, {5, 3}, "setter");
    n.UpdateNumber(123456789, -2);
    ExpectStored(n, {123456789, -2}, "update");
    // A copy comes out normal.
    ExpectStored(BigNumber(n), {123456, 3}, "copy");
    BigNumber other;
    // Updating from another number takes over its raw pair, whereas the copy constructor above
    // divided 123,456,789 once and moved the index from 2 to 3.
    other.UpdateNumber(n);
    ExpectStored(other, {123456789, -2}, "update from another");
}

TEST(BigNumber, AdditionAlignsIndexMagnitudes) {
    struct Case {
        Pair a, b, sum;
    };
    // The operand with the lower index magnitude is cut to the other's scale before adding. In {5,
    // 2} + {1234, 1}, 1234 becomes 1 and the sum is 6; in {5, 2} + {-7000, -1}, 5 - 7 gives -2 and
    // the index turns negative with it.
    const Case cases[] = {
        {{500000, 1}, {-600000, -1}, {-100000, -1}},
        {{5, 3}, {7, 1}, {5, 3}},  // two steps apart: the smaller is dropped
        {{7, 1}, {5, 3}, {5, 3}},  // in either order
        {{5, 2}, {1234, 1}, {6, 2}},
        {{999999, 1}, {1, 1}, {1000, 2}},  // the carry moves up an index
        {{999999, 0}, {1, 0}, {1000, 1}},
        {{1234, 1}, {-1234, -1}, {0, 0}},  // a zero sum drops to index 0
        {{5, 2}, {-7000, -1}, {-2, -2}},   // the thousandth outweighs it: the sign follows
        {{5, 2}, {-5999, -1}, {0, 0}},     // and a zero left at index 2 is zero
        {{-5, -2}, {999999, 1}, {994, 2}},
    };
    for (const Case& c : cases) {
        const BigNumber a(c.a.number, c.a.index);
        const BigNumber b(c.b.number, c.b.index);
        ExpectStored(a + b, c.sum, a.ToString() + " + " + b.ToString());
    }
    // The operands are left alone.
    const BigNumber a(1, 0);
    const BigNumber b = a + BigNumber(2, 0);
    ExpectStored(a, {1, 0}, "operand");
    ExpectStored(b, {3, 0}, "result");
}

TEST(BigNumber, IntegerAndSubtractionOperators) {
    ExpectStored(BigNumber(999000, 0) + std::int64_t{5000}, {1004, 1}, "+ int");
    ExpectStored(BigNumber(5, 0) - BigNumber(7, 0), {-2, 0}, "- big");
    ExpectStored(BigNumber(1234, 1) - BigNumber(1234, 1), {0, 0}, "- itself");
    ExpectStored(BigNumber(10, 0) - std::int64_t{3}, {7, 0}, "- int");
    // The integer is normalised to {2000, 1} before the subtraction, and 5 then shrinks to 0 at
    // that scale. Subtracting in full first would give -1,999,995 and so {-1999, -1}.
    ExpectStored(BigNumber(5, 0) - std::int64_t{2000000}, {-2000, -1}, "- large int");
}

TEST(BigNumber, Multiplication) {
    ExpectStored(BigNumber(500000, 0) * 3, {1500, 1}, "* int");
    // A negative factor flips the index along with the mantissa.
    ExpectStored(BigNumber(999, 2) * -2, {-1998, -2}, "* negative int");
    // 999,999 * (2^31 - 1) fits 64 bits; the product is normalised.
    ExpectStored(BigNumber(999999, 0) * std::numeric_limits<std::int32_t>::max(), {2147, 4},
                 "* max int");
    ExpectStored(BigNumber(1000, 1) * 2.5f, {2500, 1}, "* float");
    ExpectStored(BigNumber(3, 0) * 0.5f, {1, 0}, "* float truncates");
    ExpectStored(BigNumber(-3, 0) * 0.5f, {-1, 0}, "* float truncates toward zero");
    // The product is about 1e36, far past 64 bits. It is held at the largest 64-bit value, which
    // normalises to {9223, 5}.
    ExpectStored(BigNumber(999999, 0) * 1e30f, {9223, 5}, "* float saturates");
    // A mantissa stored past the normal range wraps in the 64-bit product.
    BigNumber huge;
    // The constructor would shrink this mantissa, so it has to be stored raw. Doubling 2^63 - 1
    // gives 2^64 - 2, which reads as -2 in signed 64 bits.
    huge.UpdateNumber(std::numeric_limits<std::int64_t>::max(), 0);
    ExpectStored(huge * 2, {-2, 0}, "* wraps");
}

TEST(BigNumber, RealNumber) {
    struct Case {
        Pair n;
        std::int64_t real;
    };
    const Case cases[] = {
        {{5, 7}, std::numeric_limits<std::int64_t>::max()},
        {{1234, 1}, 1234000},
        {{999999, 0}, 999999},
        {{-1234, -1}, -1},                                      // a negative index scales down
        {{9223, 6}, std::numeric_limits<std::int64_t>::max()},  // saturates
        {{-9223, 6}, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases) {
        BigNumber n;
        // Stored raw because the constructor would change the pair {-9223, 6} to index -6, and a
        // negative index divides instead of multiplying.
        n.UpdateNumber(c.n.number, c.n.index);
        EXPECT_EQ(n.realNumber(), c.real) << c.n.number << "," << c.n.index;
    }
}

TEST(BigNumber, TextShowsFourDigitsAndTheLetter) {
    struct Case {
        Pair n;
        const char* text;
    };
    // The mantissa is shown divided by 1000, with fewer decimals the more digits stand before the
    // point: 1.234, 12.35, 123.5. The letter is the character 64 plus the index, so 26 is Z and 33
    // is a; negative indices add an underscore. Index 0 prints the mantissa plainly.
    const Case cases[] = {
        {{1234, 1}, "1.234A"},
        {{12345, 2}, "12.35B"},
        {{123456, 1}, "123.5A"},
        {{-123456, -1}, "-123.5A_"},
        {{-1234, -1}, "-1.234A_"},
        {{999999, 1}, "1000.0A"},  // the one-decimal rounding carries into a fourth digit
        {{1000, 26}, "1.000Z"},
        {{1000, 33}, "1.000a"},
        {{0, 0}, "0"},
        {{999999, 0}, "999999"},
        {{100000, 0}, "100000"},
        {{-42, 0}, "-42"},
        {{5, 1}, "0.005A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BigNumber(c.n.number, c.n.index).ToString(), c.text) << c.text;
    }
    // Four digits or more before the point only come from a mantissa stored as it is.
    BigNumber stored;
    // The constructor would turn this into {12345, 2}. Stored raw, it prints with three decimals
    // and no letter.
    stored.UpdateNumber(12345678, 1);
    EXPECT_EQ(stored.ToString(), "12345.678");
}

TEST(BigNumber, ParseAndFormatRoundTrip) {
    struct Case {
        const char* text;
        Pair parsed;
    };
    // Text without digits parses to zero and is not refused. The letter directly after the digits
    // sets the index as its character code less 64: a is 97, so 7a gets 33.
    const Case cases[] = {
        {"12C", {12, 3}},       {"abc", {0, 0}},    {"", {0, 0}},
        {"999", {999, 0}},      {"x42Bz", {42, 2}},  // the first match anywhere, its first letter
        {"7a", {7, 33}},                             // lower case counts from 33
        {"1234567", {1234, 1}},                      // normalised
        {"-5A", {5, 1}},                             // the minus is not part of the digits
    };
    for (const Case& c : cases) {
        const auto parsed = BigNumber::Parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        ExpectStored(*parsed, c.parsed, c.text);
    }
    // Whole mantissas at index 0 read back from their text.
    for (std::int64_t n : {0LL, 1LL, 999LL, 1000LL, 654321LL, 999999LL}) {
        // The round trip is limited to these values because above index 0 the text has a decimal
        // point, which Parse refuses, and because Parse leaves out a minus sign.
        const BigNumber original(n, 0);
        const auto back = BigNumber::Parse(original.ToString());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, original) << n;
    }
}

TEST(BigNumber, ParseRefusesWhatIsNotAnInteger) {
    for (const char* text : {"1.5A", "99999999999999999999B", "."}) {
        // A fresh capture for each text keeps the count at one warning per refusal. The second
        // text has too many digits for 64 bits.
        LogCapture log;
        EXPECT_FALSE(BigNumber::Parse(text).has_value()) << text;
        EXPECT_EQ(log.CountAt(LogLevel::Warning), 1) << text;
        EXPECT_TRUE(log.Contains(text)) << text;
    }
}

TEST(BigNumber, ComparisonsFollowTheIndexFirst) {
    const BigNumber big(5, 2);
    // Ranks below {5, 2} on its index alone, whatever the two mantissas scale to.
    const BigNumber small(999999, 1);
    const BigNumber negative(-1234, -1);
    EXPECT_TRUE(big > small);
    EXPECT_TRUE(small < big);
    EXPECT_TRUE(negative < BigNumber(-5, 0));
    EXPECT_TRUE(big >= BigNumber(5, 2));
    EXPECT_TRUE(big <= BigNumber(5, 2));
    EXPECT_FALSE(big > BigNumber(5, 2));
    EXPECT_TRUE(BigNumber(1234567, 0) == BigNumber(1234, 1));
    EXPECT_TRUE(big != small);

    // Against an integer the index decides first, then the unscaled mantissa.
    struct Case {
        Pair a;
        std::int64_t c;
        // The first four flags are for the BigNumber on the left, the last four for the integer on
        // the left. They mirror each other: gt equals cLt, and ge equals cLe.
        bool gt, lt, ge, le, cGt, cLt, cGe, cLe;
    };
    const Case cases[] = {
        {{1, 1}, 5000, true, false, true, false, false, true, false, true},
        {{7, 0}, 7, false, false, true, true, false, false, true, true},
        {{7, 0}, 8, false, true, false, true, true, false, true, false},
        {{-1234, -1}, 5, false, true, false, true, true, false, true, false},
        // Below index 0 the mantissa must beat the integer strictly, either way round.
        {{-1234, -1}, -1234, false, false, false, false, false, false, false, false},
        {{-1234, -1}, -2000, true, false, true, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        const BigNumber a(c.a.number, c.a.index);
        const std::string what = a.ToString() + " vs " + std::to_string(c.c);
        EXPECT_EQ(a > c.c, c.gt) << what;
        EXPECT_EQ(a < c.c, c.lt) << what;
        EXPECT_EQ(a >= c.c, c.ge) << what;
        EXPECT_EQ(a <= c.c, c.le) << what;
        EXPECT_EQ(c.c > a, c.cGt) << what;
        EXPECT_EQ(c.c < a, c.cLt) << what;
        EXPECT_EQ(c.c >= a, c.cGe) << what;
        EXPECT_EQ(c.c <= a, c.cLe) << what;
    }
}

TEST(BigNumber, HashMixesBothHalvesAndTheIndex) {
    EXPECT_EQ(BigNumber(0, 0).GetHashCode(), 0);
    EXPECT_EQ(BigNumber(1234, 1).GetHashCode(), 1234 ^ 1);
    BigNumber wide;
    // The high half holds 3 and the low half 5, so the hash is 5 ^ 3 ^ 2, which is 4. The
    // constructor would have divided this mantissa and lost the two halves.
    wide.UpdateNumber((std::int64_t{3} << 32) | 5, 2);
    EXPECT_EQ(wide.GetHashCode(), 5 ^ 3 ^ 2);
    EXPECT_EQ(std::hash<BigNumber>{}(BigNumber(7, 0)), 7u);
}

}  // namespace
