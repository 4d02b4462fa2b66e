#pragma once
// Rotations are glm quaternions. Euler angles are in degrees and apply about z, then x,
// then y (so yaw is outermost), which is what level data and designers use.
#include <glm/gtc/quaternion.hpp>

#include "platform/math/Vector.h"

namespace platform {

using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace Quat {
inline const Quaternion Identity{1.0f, 0.0f, 0.0f, 0.0f};

inline Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), Vec3::Normalized(axis));
}
inline Quaternion Euler(const Vector3& degrees) {
    return AngleAxis(degrees.y, Vec3::Up) * AngleAxis(degrees.x, Vec3::Right) *
           AngleAxis(degrees.z, Vec3::Forward);
}
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3{x, y, z});
}

// Inverse of Euler: degrees within [0, 360). Looking straight up or down, yaw and roll turn
// about the same axis, so all of it is reported as yaw and z is 0.
Vector3 EulerAngles(const Quaternion& rotation);

inline Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}
inline float Dot(const Quaternion& a, const Quaternion& b) {
    return glm::dot(a, b);
}

// The rotation taking Forward to forward with its up as close to up as possible. Identity
// for a zero forward; when up is parallel to forward, the shortest turn from Forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::Up);
// The shortest rotation taking the direction from onto the direction to.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// Spherical interpolation along the shorter arc; Slerp clamps t to [0, 1].
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Degrees between two rotations (0..180), treating q and -q as the same rotation.
float Angle(const Quaternion& a, const Quaternion& b);
// Turns from towards to by at most maxDegrees, landing exactly on to.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
}  // namespace Quat

}  // namespace platform
