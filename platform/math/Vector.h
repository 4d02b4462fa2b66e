#pragma once
// Vectors are glm's; the helpers here give them the conventions the game expects
// (left-handed: +x right, +y up, +z forward).
#include <glm/glm.hpp>
#include <glm/gtc/epsilon.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;

namespace Vec3 {
inline constexpr Vector3 Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Back{0.0f, 0.0f, -1.0f};

inline float Magnitude(const Vector3& v) {
    return glm::length(v);
}
inline float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
inline float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
inline float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}

// The unit vector, or zero for vectors too short to have a direction.
inline Vector3 Normalized(const Vector3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Zero;
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}
inline Vector3 Scale(const Vector3& a, const Vector3& b) {
    return a * b;
}
}  // namespace Vec3

namespace Vec2 {
inline float Magnitude(const Vector2& v) {
    return glm::length(v);
}
inline Vector2 Normalized(const Vector2& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vector2{0.0f, 0.0f};
}
}  // namespace Vec2

}  // namespace platform
