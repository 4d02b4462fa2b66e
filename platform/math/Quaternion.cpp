#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace platform::Quat {
namespace {

float WrapDegrees(float radians) {
    float d = std::fmod(glm::degrees(radians), 360.0f);
    if (d < 0.0f) {
        d += 360.0f;
    }
    // A tiny negative angle rounds up to exactly 360 after the shift.
    return d >= 360.0f ? 0.0f : d;
}

}  // namespace

Vector3 EulerAngles(const Quaternion& rotation) {
    const Quaternion q = glm::normalize(rotation);
    // Rows and columns of yaw * pitch * roll; glm stores columns, hence m[col][row].
    const glm::mat3 m = glm::mat3_cast(q);
    auto at = [&m](int row, int col) { return m[col][row]; };
    // cos(x) from the column's length keeps the pitch accurate near straight up or down,
    // where asin loses digits.
    const float cosX = std::sqrt(at(0, 2) * at(0, 2) + at(2, 2) * at(2, 2));
    const float x = std::atan2(-at(1, 2), cosX);
    if (cosX <= 1e-6f) {
        return {WrapDegrees(x), WrapDegrees(std::atan2(-at(2, 0), at(0, 0))), 0.0f};
    }
    const float y = std::atan2(at(0, 2), at(2, 2));
    // Near the poles y is poorly determined, but its error is a turn about nearly the same
    // axis as roll; taking roll from what is left after undoing yaw and pitch cancels it.
    const Quaternion roll = glm::angleAxis(-x, Vec3::Right) * glm::angleAxis(-y, Vec3::Up) * q;
    const float z = 2.0f * std::atan2(roll.z, roll.w);
    return {WrapDegrees(x), WrapDegrees(y), WrapDegrees(z)};
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Vec3::Normalized(from);
    const Vector3 b = Vec3::Normalized(to);
    if (a == Vec3::Zero || b == Vec3::Zero) {
        return Identity;
    }
    const float cosine = glm::dot(a, b);
    if (cosine < -1.0f + 1e-6f) {
        // Opposite directions: any axis at right angles to from will do for a half turn.
        Vector3 axis = glm::cross(Vec3::Right, a);
        if (glm::dot(axis, axis) < 1e-6f) {
            axis = glm::cross(Vec3::Up, a);
        }
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vector3 c = glm::cross(a, b);
    return glm::normalize(Quaternion{1.0f + cosine, c.x, c.y, c.z});
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Vec3::Normalized(forward);
    if (f == Vec3::Zero) {
        return Identity;
    }
    const Vector3 r = Vec3::Normalized(glm::cross(up, f));
    if (r == Vec3::Zero) {
        return FromToRotation(Vec3::Forward, f);
    }
    const Vector3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // The half angle of the difference rotation; atan2 stays accurate for small angles where
    // acos of the dot product would not.
    const Quaternion d = glm::conjugate(a) * b;
    const float sine = glm::length(Vector3{d.x, d.y, d.z});
    return 2.0f * std::atan2(sine, std::abs(d.w)) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace platform::Quat
