#pragma once
// Vectors are glm's; the helpers here give them the conventions the game expects
// (left-handed: +x right, +y up, +z forward).
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/epsilon.hpp>

#include "platform/math/Mathf.h"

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
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
inline Vector3 Min(const Vector3& a, const Vector3& b) {
    return glm::min(a, b);
}
inline Vector3 Max(const Vector3& a, const Vector3& b) {
    return glm::max(a, b);
}

// Steps from current towards target by at most maxDistance, landing exactly on it.
inline Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= maxDistance || distance == 0.0f) {
        return target;
    }
    return current + delta / distance * maxDistance;
}
inline Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqrLength = glm::dot(v, v);
    if (sqrLength <= maxLength * maxLength) {
        return v;
    }
    return v / std::sqrt(sqrLength) * maxLength;
}

// Unsigned angle in degrees between two directions; 0 when either is (nearly) zero.
inline float Angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    const float cosine = Mathf::Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}
// Positive when turning from `from` to `to` is a positive rotation about axis, matching
// Quat::AngleAxis (a positive turn about Up takes Forward to Right).
inline float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(glm::dot(axis, glm::cross(from, to)));
}

inline Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrLength = glm::dot(onNormal, onNormal);
    if (sqrLength < 1e-12f) {
        return Zero;
    }
    return onNormal * (glm::dot(v, onNormal) / sqrLength);
}
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}
// Mirrors direction off a surface with the given unit normal.
inline Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - 2.0f * glm::dot(direction, normal) * normal;
}

// Per-axis critically damped follow; see Mathf::SmoothDamp. The overshoot guard works on the
// whole vector so the result never passes the target.
inline Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                          float smoothTime, float deltaTime, float maxSpeed = Mathf::Infinity) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 goal = current - change;
    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 result = goal + (change + temp) * decay;
    if (glm::dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = Zero;
    }
    return result;
}
}  // namespace Vec3

namespace Vec2 {
inline constexpr Vector2 Zero{0.0f, 0.0f};
inline constexpr Vector2 One{1.0f, 1.0f};
inline constexpr Vector2 Up{0.0f, 1.0f};
inline constexpr Vector2 Down{0.0f, -1.0f};
inline constexpr Vector2 Right{1.0f, 0.0f};
inline constexpr Vector2 Left{-1.0f, 0.0f};

inline float Magnitude(const Vector2& v) {
    return glm::length(v);
}
inline float SqrMagnitude(const Vector2& v) {
    return glm::dot(v, v);
}
inline float Distance(const Vector2& a, const Vector2& b) {
    return glm::length(a - b);
}
inline float Dot(const Vector2& a, const Vector2& b) {
    return glm::dot(a, b);
}
inline Vector2 Normalized(const Vector2& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vector2{0.0f, 0.0f};
}
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
inline Vector2 Min(const Vector2& a, const Vector2& b) {
    return glm::min(a, b);
}
inline Vector2 Max(const Vector2& a, const Vector2& b) {
    return glm::max(a, b);
}
// The vector turned a quarter counter-clockwise.
inline Vector2 Perpendicular(const Vector2& v) {
    return {-v.y, v.x};
}
inline Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistance) {
    const Vector2 delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= maxDistance || distance == 0.0f) {
        return target;
    }
    return current + delta / distance * maxDistance;
}
inline Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    const float sqrLength = glm::dot(v, v);
    if (sqrLength <= maxLength * maxLength) {
        return v;
    }
    return v / std::sqrt(sqrLength) * maxLength;
}
inline float Angle(const Vector2& from, const Vector2& to) {
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    const float cosine = Mathf::Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}
// Positive for counter-clockwise turns (Right to Up is +90).
inline float SignedAngle(const Vector2& from, const Vector2& to) {
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}
inline Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
    return direction - 2.0f * glm::dot(direction, normal) * normal;
}
}  // namespace Vec2

}  // namespace platform
