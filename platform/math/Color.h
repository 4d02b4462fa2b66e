/*
 * Declares the colour value type, its named constants and its arithmetic. The binary operators are
 * built on the compound ones, so a change to how channels combine belongs in the members. The
 * arithmetic does not clamp, so results can leave 0..1 until the hex output limits them.
 */
#pragma once
// RGBA colour with float channels, nominally 0..1 (HDR values above 1 are allowed).
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Vector.h"

namespace platform {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // Transparent black, equal to Clear. The constructor below differs: with three channels given,
    // alpha is 1.
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    // Only declared here because Color is still incomplete inside its own body; the definitions
    // follow the struct.
    static const Color White;
    static const Color Black;
    static const Color Clear;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Yellow;
    static const Color Cyan;
    static const Color Magenta;
    static const Color Gray;

    static Color LerpUnclamped(const Color& from, const Color& to, float t);
    static Color Lerp(const Color& from, const Color& to, float t);

    // "#RRGGBB" or "#RRGGBBAA" in either case; nothing for anything else. Alpha defaults to
    // opaque.
    static std::optional<Color> FromHex(std::string_view text);
    // "#RRGGBB" or "#RRGGBBAA", channels clamped to 0..1 and rounded to the nearest byte.
    std::string ToHexRGB() const;
    std::string ToHexRGBA() const;

    Vector4 ToVector4() const { return {r, g, b, a}; }

    Color& operator+=(const Color& o);
    Color& operator-=(const Color& o);
    Color& operator*=(const Color& o);
    Color& operator*=(float s);
    Color& operator/=(float s);
    friend bool operator==(const Color&, const Color&) = default;
};

// inline lets many source files include these definitions without clashing at link time.
inline constexpr Color Color::White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::Clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Color::Red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::Green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::Blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::Yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::Cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::Magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::Gray{0.5f, 0.5f, 0.5f, 1.0f};

// Channel-wise, alpha included.
inline Color operator+(Color x, const Color& y) {
    // x is a by-value copy, so the caller's colour stays untouched.
    return x += y;
}
inline Color operator-(Color x, const Color& y) {
    return x -= y;
}
// Yellow times Cyan leaves Green, the one colour channel both have.
inline Color operator*(Color x, const Color& y) {
    return x *= y;
}
inline Color operator*(Color x, float s) {
    return x *= s;
}
inline Color operator*(float s, Color x) {
    return x *= s;
}
inline Color operator/(Color x, float s) {
    return x /= s;
}

}  // namespace platform
