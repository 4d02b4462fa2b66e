/*
 * Projects a point onto a line, either as a position on the unbounded line or as a clamped
 * fraction between two points.
 */
#include "toolkit/geometry/VectorUtilities.h"

#include "platform/math/Mathf.h"

namespace Utilities {

using platform::Vector3;

Vector3 VectorUtilities::GetNearestPointOnLine(const Vector3& point, const Vector3& begin,
                                               const Vector3& end) {
    // A degenerate line normalises to zero, which leaves t at 0.
    const Vector3 direction = platform::Vec3::Normalized(end - begin);
    // direction has unit length, so t is a signed distance, negative for points behind begin.
    const float t = glm::dot(point - begin, direction);
    return begin + direction * t;
}

float VectorUtilities::InverseLerp(const Vector3& a, const Vector3& b, const Vector3& value) {
    const Vector3 ab = b - a;
    const float sqrLength = glm::dot(ab, ab);
    if (sqrLength == 0.0f) {
        return 0.0f;
    }
    // Dividing by the squared length gives the fraction without a square root: on one axis, a = 0,
    // b = 4 and value = 1 give 4 / 16 = 0.25.
    return platform::Mathf::Clamp01(glm::dot(ab, value - a) / sqrLength);
}

}  // namespace Utilities
