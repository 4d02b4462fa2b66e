#pragma once
// A cubic Bezier curve and chains of them. Control points are in the object's local space;
// GetPoint and GetVelocity answer in world space. A spline of n curves has 3n + 1 points, curve k
// using points 3k..3k + 3, and one mode per joint (point 3j with its two handles).
#include <cstdint>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class BezierCurve : public platform::Component {
  public:
    BezierCurve();

    // Four control points; data with another count is replaced by the default curve.
    std::vector<platform::Vector3> points;

    platform::Vector3 GetPoint(float t) const;
    platform::Vector3 GetVelocity(float t) const;
    platform::Vector3 GetDirection(float t) const;
    void Reset();

    static void Describe(platform::Fields<BezierCurve>& f);
    void Awake() override;
};

enum class BezierControlPointMode : std::int32_t { Free = 0, Aligned = 1, Mirrored = 2 };

class BezierSpline : public platform::Component {
  public:
    BezierSpline();

    bool Loop() const { return loop; }
    // Turning looping on joins the last point to the first and gives both ends one mode.
    void SetLoop(bool value);
    int ControlPointCount() const { return static_cast<int>(points.size()); }
    int CurveCount() const { return (ControlPointCount() - 1) / 3; }

    platform::Vector3 GetControlPoint(int index) const;
    // A joint carries its handles along; the mode around the point is then enforced.
    void SetControlPoint(int index, const platform::Vector3& point);
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);

    // t from 0 (start) to 1 (end) over all curves.
    platform::Vector3 GetPoint(float t) const;
    platform::Vector3 GetVelocity(float t) const;
    platform::Vector3 GetDirection(float t) const;
    // The sum of the curves' length estimates, in local space.
    float GetLength() const;
    void AddCurve();
    void Reset();

    const std::vector<platform::Vector3>& Points() const { return points; }

    static void Describe(platform::Fields<BezierSpline>& f);
    void Awake() override;

  private:
    // The first point of the curve t falls in, and t within that curve.
    int CurveAt(float& t) const;
    void EnforceMode(int index);
    // Whether the data holds a usable spline; logs once when it does not.
    bool Usable() const;

    std::vector<platform::Vector3> points;
    std::vector<BezierControlPointMode> modes;
    bool loop = false;
};
