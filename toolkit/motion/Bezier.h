#pragma once
// Quadratic and cubic Bezier curves: points, first derivatives and a quick length estimate.
#include "platform/math/Vector.h"

class Bezier {
  public:
    using Vector3 = platform::Vector3;
    // t is clamped to 0..1.
    static Vector3 GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t);
    // t is not clamped.
    static Vector3 GetFirstDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                      float t);
    static Vector3 GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                            const Vector3& p3, float t);
    static Vector3 GetFirstDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                      const Vector3& p3, float t);
    // The mean of the chord and the control polygon's length.
    static float GetLength(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                           const Vector3& p3);
};
