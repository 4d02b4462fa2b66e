// The floating-point text fallback the web build uses, held to the desktop's std::to_chars and
// std::from_chars: the same text for the same number, so labels and saved data match.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/core/CharConv.h"

using namespace platform;

namespace {

// The reference text. Without a format argument std::to_chars picks the shorter of fixed and
// scientific; with fixed it never uses an exponent.
template <class T>
std::string Std(T value, bool fixed) {
    // Fixed text can be long: 5e-324 takes 326 characters, a leading "0.", 323 zeros and the 5.
    char buffer[512];
    const auto r =
        fixed ? std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed)
              : std::to_chars(buffer, buffer + sizeof(buffer), value);
    // The writer adds no terminating zero, so the string must be cut at the returned pointer.
    return std::string(buffer, r.ptr);
}

// The same call shape for the fallback, so that both texts can be compared directly. The error
// code is checked here because a failed write would otherwise show up just as odd text.
template <class T>
std::string Fallback(T value, bool fixed) {
    char buffer[512];
    const auto r = fixed ? charconv_fallback::ToCharsFixed(buffer, buffer + sizeof(buffer), value)
                         : charconv_fallback::ToChars(buffer, buffer + sizeof(buffer), value);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buffer, r.ptr);
}

// Runs both layouts on one value. T must stay the type under test, since the shortest digits that
// read back to the same number depend on its precision.
template <class T>
void ExpectSameText(T value) {
    EXPECT_EQ(Fallback(value, false), Std(value, false)) << "general, " << value;
    EXPECT_EQ(Fallback(value, true), Std(value, true)) << "fixed, " << value;
}

// Values where the choice between fixed and scientific, the digit count or rounding shows.
const std::vector<double> kEdges = {0.0,        -0.0,       1.0,
                                    -1.0,       0.1,        0.53,
                                    1.5,        12.5,       100.0,
                                    1e5,        123456.0,   1e6,
                                    1e7,        1e10,       1e15,
                                    1e16,       1e21,       1e22,
                                    1e-4,       1e-5,       1.25e-5,
                                    0.001,      3.14159,    2.0 / 3.0,
                                    16777216.0, 16777217.0, 123456790000.0,
                                    9.999999e9, 1e-30,      4.5e-40,
                                    3.4e38,     1e300,      5e-324,
                                    65504.0};

TEST(CharConvFallbackTest, WritesWhatTheDesktopLibraryWritesForFloatsAndDoubles) {
    for (double v : kEdges) {
        ExpectSameText(v);
        // Narrowing makes different test values: 16777217 has no exact float and becomes 16777216.
        ExpectSameText(static_cast<float>(v));
    }
    ExpectSameText(std::numeric_limits<float>::max());
    ExpectSameText(std::numeric_limits<float>::denorm_min());
    ExpectSameText(std::numeric_limits<double>::min());
    // A fixed seed makes a failing value come back on the next run.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits read as a number spread over the whole exponent range, tiny and huge values
        // included, which evenly drawn numbers would hardly reach. The float takes the low 32 bits
        // and the double all 64, copied with memcpy because reading them through a cast pointer
        // would break the aliasing rules.
        const std::uint64_t bits = random();
        float f;
        const auto low = static_cast<std::uint32_t>(bits);
        std::memcpy(&f, &low, sizeof f);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Some bit patterns are infinities or NaNs; those have their own test below.
        if (std::isfinite(f)) {
            ExpectSameText(f);
        }
        if (std::isfinite(d)) {
            EXPECT_EQ(Fallback(d, false), Std(d, false)) << d;
        }
        // Game-sized numbers: scores, sizes, times.
        const double game =
            std::ldexp(static_cast<double>(bits >> 40), -(static_cast<int>(bits % 40)));
        // The shift leaves a 24-bit integer, and the division is by a power of two from 2^0 to
        // 2^39. A 3 halved once gives 1.5. Since 24 bits fit a float's significand, the cast on
        // the next line loses nothing.
        ExpectSameText(game);
        ExpectSameText(static_cast<float>(game));
    }
}

TEST(CharConvFallbackTest, WritesInfinityAndNanAndRefusesASmallBuffer) {
    ExpectSameText(std::numeric_limits<float>::infinity());
    ExpectSameText(-std::numeric_limits<double>::infinity());
    // NaN is compared as text, in the general form alone.
    EXPECT_EQ(Fallback(std::numeric_limits<double>::quiet_NaN(), false),
              Std(std::numeric_limits<double>::quiet_NaN(), false));
    // "1.25" needs four characters and gets three. The fallback is called directly because the
    // helper above expects success.
    char small[3];
    const auto r = charconv_fallback::ToChars(small, small + sizeof(small), 1.25f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
}

TEST(CharConvFallbackTest, ReadsWhatTheDesktopLibraryReads) {
    // Besides plain numbers, the list holds texts that are read in part or refused. "12abc" stops
    // after 12, "1e" after the 1 and "0x10" after the 0. A leading plus or space is refused, and
    // "1e999" is well formed but out of range.
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "1.5",
                                            "0.53",
                                            ".5",
                                            "5.",
                                            "1e10",
                                            "1E-3",
                                            "2.5e+2",
                                            "12abc",
                                            "1e",
                                            "1e+",
                                            "-.5e1",
                                            "inf",
                                            "-INF",
                                            "infinity",
                                            "nan",
                                            "+1",
                                            " 1",
                                            "",
                                            "abc",
                                            "-",
                                            ".",
                                            "0x10",
                                            "1e999",
                                            "-1e999",
                                            "3.4028235e38",
                                            "123456789012345678901234567890"};
    for (const std::string& text : texts) {
        const char* first = text.data();
        const char* last = text.data() + text.size();
        // None of the texts stands for -7, so a reader that reports success without storing a
        // value is caught.
        double expected = -7.0;
        double got = -7.0;
        const auto e = std::from_chars(first, last, expected);
        const auto g = charconv_fallback::FromChars(first, last, got);
        EXPECT_EQ(g.ec, e.ec) << '"' << text << '"';
        // How far the reader got matters as much as the value, because a caller goes on parsing
        // from there. For a refused text the distance is 0.
        EXPECT_EQ(g.ptr - first, e.ptr - first) << '"' << text << '"';
        // The value is compared after a successful read. NaN is left out because it is not equal
        // even to itself.
        if (e.ec == std::errc() && !std::isnan(expected)) {
            EXPECT_EQ(got, expected) << '"' << text << '"';
        }
        // Read again as float, which has its own limit and rounding: "3.4028235e38" is the largest
        // finite float.
        float expectedF = -7.0f;
        float gotF = -7.0f;
        const auto ef = std::from_chars(first, last, expectedF);
        const auto gf = charconv_fallback::FromChars(first, last, gotF);
        EXPECT_EQ(gf.ec, ef.ec) << '"' << text << "\" as float";
        if (ef.ec == std::errc() && !std::isnan(expectedF)) {
            EXPECT_EQ(gotF, expectedF) << '"' << text << "\" as float";
        }
    }
}

}  // namespace
