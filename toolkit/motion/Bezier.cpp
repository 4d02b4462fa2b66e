/*
 * Evaluates Bezier curves directly from their polynomial form, without keeping any state. The
 * derivatives are taken with respect to t, so their length is speed along the curve and not a unit
 * direction.
 */
#include "toolkit/motion/Bezier.h"

#include "platform/math/Mathf.h"

using platform::Vector3;

Vector3 Bezier::GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t) {
    t = platform::Mathf::Clamp01(t);
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

Vector3 Bezier::GetFirstDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                   float t) {
    return 2.0f * (1.0f - t) * (p1 - p0) + 2.0f * t * (p2 - p1);
}

Vector3 Bezier::GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                         float t) {
    t = platform::Mathf::Clamp01(t);
    const float u = 1.0f - t;
    // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

Vector3 Bezier::GetFirstDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                   const Vector3& p3, float t) {
    t = platform::Mathf::Clamp01(t);
    const float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

float Bezier::GetLength(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                        const Vector3& p3) {
    using platform::Vec3::Distance;
    // The chord is never longer than the curve and the control polygon never shorter. Corners
    // (0,0), (0,1), (1,1), (1,0) give (1 + 3) / 2 = 2.
    return (Distance(p3, p0) + Distance(p1, p0) + Distance(p2, p1) + Distance(p3, p2)) / 2.0f;
}
