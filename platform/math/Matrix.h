#pragma once
// Matrix helpers over glm::mat4 (column-major, column vectors: M * v).
#include <glm/gtc/matrix_transform.hpp>

#include "platform/math/Quaternion.h"

namespace platform::Mat4 {

inline const Matrix4x4 Identity{1.0f};

// Translation * rotation * scale, the order a transform applies them to a local point.
inline Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    return glm::translate(Matrix4x4{1.0f}, position) * glm::mat4_cast(rotation) *
           glm::scale(Matrix4x4{1.0f}, scale);
}
inline Matrix4x4 Inverse(const Matrix4x4& m) {
    return glm::inverse(m);
}
// A point through the full matrix, divided by w for projective matrices.
inline Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& point) {
    const Vector4 p = m * Vector4{point, 1.0f};
    return Vector3{p} / p.w;
}
// A point through an affine matrix; skips the divide.
inline Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& point) {
    return Vector3{m * Vector4{point, 1.0f}};
}
// A direction: rotation and scale only, no translation.
inline Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& direction) {
    return glm::mat3{m} * direction;
}
inline Vector3 GetPosition(const Matrix4x4& m) {
    return Vector3{m[3]};
}

}  // namespace platform::Mat4
