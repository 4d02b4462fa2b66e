#pragma once
// How the 2D world reads 3D transforms: it keeps their x and y and their turn about z.
#include <cmath>

#include "platform/math/Quaternion.h"

namespace platform::plane2d {

// The turn about z of a rotation, in radians.
inline float AngleZ(const Quaternion& q) {
    const Vector3 right = q * Vector3(1, 0, 0);
    return std::atan2(right.y, right.x);
}

// A point of the plane (z = 0) through a matrix, read back in the plane.
inline Vector2 Map(const Matrix4x4& m, const Vector2& p) {
    const Vector4 q = m * Vector4(p, 0.0f, 1.0f);
    return {q.x, q.y};
}

}  // namespace platform::plane2d
