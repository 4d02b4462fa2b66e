/*
 * Checks colour parsing, formatting, blending and arithmetic on four float channels. Hex text is
 * parsed into an optional colour that is empty for malformed input, and formatting turns channels
 * back into two upper-case digits each. Only formatting and Lerp are expected to limit their
 * input; plain arithmetic may leave the 0 to 1 range.
 */
#include <optional>

#include <gtest/gtest.h>

#include "platform/math/Color.h"

using namespace platform;

namespace platform {
// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the namespace
// of Color; elsewhere failures would not use it.
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace platform

TEST(Color, FromHexReadsBothLengthsAndRejectsTheRest) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    // Six digits imply an alpha of 1, while eight supply it. The hash is required, and a space is
    // no more a digit than G is.
    const Case cases[] = {
        {"#FF8000", Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"#ff800080", Color{1.0f, 128.0f / 255.0f, 0.0f, 128.0f / 255.0f}},
        {"#00000000", Color::Clear},
        {"#FFFFFF", Color::White},
        {"", std::nullopt},
        {"FF8000", std::nullopt},
        {"#FF80", std::nullopt},
        {"#FF8000F", std::nullopt},
        {"#FF800000FF", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#FF 000", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Color::FromHex(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(Color, HexRoundTripsAndClampsOutOfRangeChannels) {
    EXPECT_EQ(Color::FromHex("#12AB34CD")->ToHexRGBA(), "#12AB34CD");
    // 0.5 * 255 = 127.5 is rounded up to 128, hex 80; truncating would give 7F.
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f).ToHexRGB(), "#FF8000");
    EXPECT_EQ(Color(2.0f, -1.0f, 0.0f, 0.0f).ToHexRGBA(), "#FF000000");
}

TEST(Color, LerpAndArithmeticWorkPerChannel) {
    EXPECT_EQ(Color::Lerp(Color::Black, Color::White, 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Alpha blends like the other channels: a quarter of the way from opaque red to Clear leaves
    // 0.75 in both red and alpha.
    EXPECT_EQ(Color::Lerp(Color::Red, Color::Clear, 0.25f), Color(0.75f, 0, 0, 0.75f));
    EXPECT_EQ(Color::Lerp(Color::Black, Color::White, 3.0f), Color::White);
    EXPECT_EQ(Color::LerpUnclamped(Color::Black, Color::Gray, 2.0f), Color::White);

    // Alpha is added too and is not clamped, hence 2. The subtraction below likewise brings alpha
    // to 0.
    EXPECT_EQ(Color::Red + Color::Blue, Color(1, 0, 1, 2));
    EXPECT_EQ(Color::White - Color::Cyan, Color(1, 0, 0, 0));
    EXPECT_EQ(Color::Yellow * Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.5f, 0.5f, 0, 0.5f));
    EXPECT_EQ(0.5f * Color::White, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color::White / 4.0f, Color(0.25f, 0.25f, 0.25f, 0.25f));
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f, 0.4f).ToVector4(), Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(Color(Vector4(0.1f, 0.2f, 0.3f, 0.4f)), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
}
