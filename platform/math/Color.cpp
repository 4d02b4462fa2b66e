/*
 * Blends colours, converts them to and from hex text, and does channel-wise arithmetic. Parsing
 * and formatting both use one byte per channel, so text that FromHex accepts comes back from
 * ToHexRGBA in upper case, with alpha digits added if they were left out.
 */
#include "platform/math/Color.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace platform {
namespace {

// -1 marks a non-digit, which makes FromHex return nothing.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void AppendByte(std::string& out, float channel) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Clamping first keeps byte within 0..255, so both digit lookups stay in the table. 0.5 gives
    // 127.5, rounded to 128 and written as 80; 2.0 gives FF.
    const int byte = static_cast<int>(std::lround(Mathf::Clamp01(channel) * 255.0f));
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
}

}  // namespace

Color Color::LerpUnclamped(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Color Color::Lerp(const Color& from, const Color& to, float t) {
    return LerpUnclamped(from, to, Mathf::Clamp01(t));
}

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.empty() || text.front() != '#') {
        return std::nullopt;
    }
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) {
        return std::nullopt;
    }
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The length is 6 or 8, so i + 1 is in range and i / 2 stays below 4. #FF8000 gives 1, 128 /
    // 255 and 0, with alpha left at 1.
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::ToHexRGB() const {
    std::string out = "#";
    AppendByte(out, r);
    AppendByte(out, g);
    AppendByte(out, b);
    return out;
}

std::string Color::ToHexRGBA() const {
    std::string out = ToHexRGB();
    AppendByte(out, a);
    return out;
}

Color& Color::operator+=(const Color& o) {
    r += o.r;
    g += o.g;
    b += o.b;
    a += o.a;
    return *this;
}
Color& Color::operator-=(const Color& o) {
    r -= o.r;
    g -= o.g;
    b -= o.b;
    a -= o.a;
    return *this;
}
Color& Color::operator*=(const Color& o) {
    r *= o.r;
    g *= o.g;
    b *= o.b;
    a *= o.a;
    return *this;
}
// Alpha is scaled as well: White times 0.5 is half transparent, not an opaque gray.
Color& Color::operator*=(float s) {
    r *= s;
    g *= s;
    b *= s;
    a *= s;
    return *this;
}
Color& Color::operator/=(float s) {
    r /= s;
    g /= s;
    b /= s;
    a /= s;
    return *this;
}

}  // namespace platform
