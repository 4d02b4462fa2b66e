/*
 * Does arithmetic, random draws, clamping and averaging on Vector3 values. The functions return
 * new vectors or floats and leave their inputs alone; only RandomRange touches shared state, by
 * advancing Random. Some overloads are thin layers over another, such as Clamp01 over Clamp, so a
 * change to the lower one reaches both.
 */
#include "toolkit/geometry/Vector3Utilities.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"

namespace Utilities {

using platform::Vector3;

Vector3 Vector3Utilities::Fill(float value) {
    return {value, value, value};
}
Vector3 Vector3Utilities::Add(const Vector3& a, const Vector3& b) {
    return a + b;
}
Vector3 Vector3Utilities::Add(const Vector3& v, float f) {
    return {v.x + f, v.y + f, v.z + f};
}
Vector3 Vector3Utilities::AddY(const Vector3& v, float d1) {
    return {v.x, v.y + d1, v.z};
}
Vector3 Vector3Utilities::AddY(const Vector3& v, float d1, float d2) {
    return {v.x, v.y + d1 + d2, v.z};
}
Vector3 Vector3Utilities::ReplaceY(const Vector3& v, float y) {
    return {v.x, y, v.z};
}
Vector3 Vector3Utilities::Multiply(const Vector3& v, float s) {
    return v * s;
}
Vector3 Vector3Utilities::Multiply(const Vector3& a, const Vector3& b) {
    return a * b;
}
Vector3 Vector3Utilities::Multiply(const Vector3& a, const Vector3& b, const Vector3& c) {
    return a * b * c;
}
Vector3 Vector3Utilities::Divide(const Vector3& a, const Vector3& b) {
    return a / b;
}

Vector3 Vector3Utilities::SignedPower(const Vector3& v, float p) {
    // The sign is removed before std::pow, which gives NaN for a negative base with a fractional
    // exponent, and multiplied back afterwards: with p = 2, -3 becomes 9 and then -9.
    auto power = [p](float c) { return std::pow(std::abs(c), p) * (c >= 0.0f ? 1.0f : -1.0f); };
    return {power(v.x), power(v.y), power(v.z)};
}

Vector3 Vector3Utilities::RandomRange(const Vector3& min, const Vector3& max) {
    // Separate statements: the draw order must not depend on argument evaluation order.
    const float x = platform::Random::Range(min.x, max.x);
    const float y = platform::Random::Range(min.y, max.y);
    const float z = platform::Random::Range(min.z, max.z);
    return {x, y, z};
}
Vector3 Vector3Utilities::RandomRange(float min, float max) {
    // Fill turns the two bounds into corners of a cube, so x, y and z are three independent draws,
    // not one value repeated.
    return RandomRange(Fill(min), Fill(max));
}

Vector3 Vector3Utilities::Clamp(const Vector3& v, const Vector3& min, const Vector3& max) {
    // Not std::clamp, which is undefined when min > max.
    auto clamp = [](float c, float lo, float hi) { return c < lo ? lo : (c > hi ? hi : c); };
    // Both comparisons are false for NaN, so a NaN component passes through unchanged.
    return {clamp(v.x, min.x, max.x), clamp(v.y, min.y, max.y), clamp(v.z, min.z, max.z)};
}
Vector3 Vector3Utilities::Clamp01(const Vector3& v) {
    return Clamp(v, platform::Vec3::Zero, platform::Vec3::One);
}

Vector3 Vector3Utilities::Average(const std::vector<Vector3>& values) {
    // The explicit span selects the overload below; passing the vector itself would call this one
    // again without end.
    return Average(std::span<const Vector3>{values});
}
Vector3 Vector3Utilities::Average(std::span<const Vector3> values) {
    Vector3 sum{0.0f};
    for (const Vector3& v : values) {
        sum += v;
    }
    // An empty span divides 0 by 0 here, so callers that cannot take NaN must check the size
    // first.
    return sum / static_cast<float>(values.size());
}

float Vector3Utilities::MaxElement(const Vector3& v) {
    return std::max({v.x, v.y, v.z});
}
float Vector3Utilities::MinElement(const Vector3& v) {
    return std::min({v.x, v.y, v.z});
}

}  // namespace Utilities
