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
}  // namespace Quat

}  // namespace platform
