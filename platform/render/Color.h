/*
 * Provides colour arithmetic as small value operations that return a new colour and leave their
 * operands alone. The arithmetic operators treat alpha like the other channels and clamp nothing,
 * so results can leave the range from 0 to 1.
 */
#pragma once
// Linear RGBA colours as four floats; values above one are allowed (emission).
#include <glm/glm.hpp>

#include "platform/math/Vector.h"

namespace platform {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // A default colour is opaque black, unlike Clear(), whose alpha is 0.
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    // Clamped to [0, 1].
    static Color Lerp(const Color& from, const Color& to, float t) {
        // Only t is clamped, not the channels: t = 1.5 gives the end colour, while channels above
        // one blend as they are.
        t = glm::clamp(t, 0.0f, 1.0f);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }

    // Alpha is scaled too: opaque white times 0.5 has alpha 0.5.
    friend constexpr Color operator*(const Color& c, float k) {
        return {c.r * k, c.g * k, c.b * k, c.a * k};
    }
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    // Two opaque colours add up to alpha 2.
    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    // Compares the floats exactly, with no tolerance for rounding.
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace platform
