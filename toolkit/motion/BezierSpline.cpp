/*
 * Holds a single cubic curve and a chain of them as components, with control points in local space
 * and sampled results in world space. In the spline, neighbouring curves share an anchor at every
 * third index, and each anchor has one mode that governs the handles on both sides. Edits move
 * points and then call EnforceMode to restore that mode, while sampling goes through CurveAt to
 * pick a curve and its local parameter. Awake puts the default in place of loaded data whose array
 * sizes do not fit, because the other methods index without checks.
 */
#include "toolkit/motion/BezierSpline.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "toolkit/motion/Bezier.h"

using platform::Vector3;

namespace {
Vector3 UnitOrZero(const Vector3& v) {
    const float length = platform::Vec3::Magnitude(v);
    // Very short vectors give zero instead of a division by nearly nothing, so callers must expect
    // a zero direction where the curve stands still.
    return length > 0.00001f ? v / length : Vector3(0.0f);
}
}  // namespace

void BezierCurve::Describe(platform::Fields<BezierCurve>& f) {
    f.Field("points", &BezierCurve::points);
}

BezierCurve::BezierCurve() {
    Reset();
}

void BezierCurve::Awake() {
    if (points.size() != 4) {
        platform::Log::Warning(
            "[BezierCurve] {0}: points: {1} points, expected 4; the default curve is used", Name(),
            points.size());
        Reset();
    }
}

Vector3 BezierCurve::GetPoint(float t) const {
    return GetTransform().TransformPoint(
        Bezier::GetPoint(points[0], points[1], points[2], points[3], t));
}

Vector3 BezierCurve::GetVelocity(float t) const {
    // The derivative is a vector, not a point. Subtracting the position cancels the translation
    // that TransformPoint adds and keeps rotation and scale.
    return GetTransform().TransformPoint(
               Bezier::GetFirstDerivative(points[0], points[1], points[2], points[3], t)) -
           GetTransform().Position();
}

Vector3 BezierCurve::GetDirection(float t) const {
    return UnitOrZero(GetVelocity(t));
}

void BezierCurve::Reset() {
    points = {Vector3{1, 0, 0}, Vector3{2, 0, 0}, Vector3{3, 0, 0}, Vector3{4, 0, 0}};
}

void BezierSpline::Describe(platform::Fields<BezierSpline>& f) {
    f.Field("points", &BezierSpline::points)
        .Field("modes", &BezierSpline::modes)
        .Field("loop", &BezierSpline::loop);
}

BezierSpline::BezierSpline() {
    Reset();
}

// For example, 7 points make 2 curves and need 3 modes.
bool BezierSpline::Usable() const {
    const int count = ControlPointCount();
    return count >= 4 && (count - 1) % 3 == 0 && static_cast<int>(modes.size()) == CurveCount() + 1;
}

void BezierSpline::Awake() {
    // Data with a point count that is not 3n + 1 or a mode count that is not n + 1 would index
    // past the arrays; the default spline stands in.
    if (!Usable()) {
        platform::Log::Warning(
            "[BezierSpline] {0}: points: {1} points and {2} modes, expected 3n + 1 points and "
            "n + 1 modes; the default spline is used",
            Name(), ControlPointCount(), modes.size());
        Reset();
    }
}

void BezierSpline::SetLoop(bool value) {
    // Set before SetControlPoint, which tests it. Writing point 0 back unchanged moves nothing by
    // a delta, but it places the last point on the first and enforces the shared mode across the
    // seam.
    loop = value;
    if (value) {
        modes.back() = modes.front();
        SetControlPoint(0, points[0]);
    }
}

Vector3 BezierSpline::GetControlPoint(int index) const {
    return points[static_cast<size_t>(index)];
}

void BezierSpline::SetControlPoint(int index, const Vector3& point) {
    const int count = ControlPointCount();
    // Indices divisible by 3 are anchors. Their handles move by the same delta, so the curve keeps
    // its shape around the anchor. In a loop the first and last anchors are one point: with 7
    // points, moving index 0 also shifts 1 and 5 and sets 6.
    if (index % 3 == 0) {
        const Vector3 delta = point - points[index];
        if (loop) {
            if (index == 0) {
                points[1] += delta;
                points[count - 2] += delta;
                points[count - 1] = point;
            } else if (index == count - 1) {
                points[0] = point;
                points[1] += delta;
                points[index - 1] += delta;
            } else {
                points[index - 1] += delta;
                points[index + 1] += delta;
            }
        } else {
            if (index > 0) {
                points[index - 1] += delta;
            }
            if (index + 1 < count) {
                points[index + 1] += delta;
            }
        }
    }
    points[index] = point;
    EnforceMode(index);
}

BezierControlPointMode BezierSpline::GetControlPointMode(int index) const {
    // Groups each anchor with its two handles: indices 2, 3 and 4 all give mode 1, while 0 and 1
    // give mode 0.
    return modes[static_cast<size_t>((index + 1) / 3)];
}

void BezierSpline::SetControlPointMode(int index, BezierControlPointMode mode) {
    const int modeIndex = (index + 1) / 3;
    modes[modeIndex] = mode;
    // The two ends of a loop are the same anchor, so their modes have to stay equal.
    if (loop) {
        if (modeIndex == 0) {
            modes.back() = mode;
        } else if (modeIndex == static_cast<int>(modes.size()) - 1) {
            modes.front() = mode;
        }
    }
    EnforceMode(index);
}

void BezierSpline::EnforceMode(int index) {
    const int modeIndex = (index + 1) / 3;
    const BezierControlPointMode mode = modes[modeIndex];
    const int lastMode = static_cast<int>(modes.size()) - 1;
    // The ends of an open spline have a handle on one side only, so there is nothing to match.
    if (mode == BezierControlPointMode::Free ||
        (!loop && (modeIndex == 0 || modeIndex == lastMode))) {
        return;
    }
    const int count = ControlPointCount();
    const int middle = modeIndex * 3;
    int fixed = 0;
    int enforced = 0;
    // The handle on the side of the edited index stays fixed and the opposite one is adjusted; an
    // anchor counts as the earlier side. At the seam of a loop the indices wrap past the
    // duplicated anchor: with 7 points, editing 1 adjusts 5 and editing 5 adjusts 1.
    if (index <= middle) {
        fixed = middle - 1 < 0 ? count - 2 : middle - 1;
        enforced = middle + 1 >= count ? 1 : middle + 1;
    } else {
        fixed = middle + 1 >= count ? 1 : middle + 1;
        enforced = middle - 1 < 0 ? count - 2 : middle - 1;
    }
    Vector3 tangent = points[middle] - points[fixed];
    // Aligned takes only the direction and keeps the enforced handle's own distance. With the
    // anchor at 0, the fixed handle at (-2,0,0) and the other 5 away, the result is (5,0,0);
    // without this step it would be the mirror image (2,0,0).
    if (mode == BezierControlPointMode::Aligned) {
        tangent = UnitOrZero(tangent) * platform::Vec3::Distance(points[middle], points[enforced]);
    }
    points[enforced] = points[middle] + tangent;
}

// Returns the index of the curve's first point and replaces t with the parameter inside that
// curve. With 7 points, t = 0.75 becomes s = 1.5, which gives index 3 and t = 0.5.
int BezierSpline::CurveAt(float& t) const {
    // The end is handled apart: t = 1 would otherwise select a curve after the last one and read
    // past the points.
    if (t >= 1.0f) {
        t = 1.0f;
        return ControlPointCount() - 4;
    }
    const float s = platform::Mathf::Clamp01(t) * static_cast<float>(CurveCount());
    const int curve = static_cast<int>(s);
    t = s - static_cast<float>(curve);
    return curve * 3;
}

Vector3 BezierSpline::GetPoint(float t) const {
    const int i = CurveAt(t);
    return GetTransform().TransformPoint(
        Bezier::GetPoint(points[i], points[i + 1], points[i + 2], points[i + 3], t));
}

// The speed is relative to the parameter of the single curve, not to t over the whole spline, so
// it is not multiplied by the number of curves.
Vector3 BezierSpline::GetVelocity(float t) const {
    const int i = CurveAt(t);
    return GetTransform().TransformPoint(Bezier::GetFirstDerivative(
               points[i], points[i + 1], points[i + 2], points[i + 3], t)) -
           GetTransform().Position();
}

Vector3 BezierSpline::GetDirection(float t) const {
    return UnitOrZero(GetVelocity(t));
}

// Sums the per-curve estimates on local points, so the transform's scale is not included.
float BezierSpline::GetLength() const {
    float length = 0.0f;
    for (int k = 0; k < CurveCount(); ++k) {
        const int i = k * 3;
        length += Bezier::GetLength(points[i], points[i + 1], points[i + 2], points[i + 3]);
    }
    return length;
}

void BezierSpline::AddCurve() {
    // Copied by value, because push_back may reallocate the array and would leave a reference
    // dangling.
    const Vector3 last = points.back();
    points.push_back(last + Vector3{1, 0, 0});
    points.push_back(last + Vector3{2, 0, 0});
    points.push_back(last + Vector3{3, 0, 0});
    modes.push_back(modes.back());
    // This index is the former last anchor, now an inner one. Its old handle stays fixed and the
    // first new point is adjusted to the mode.
    EnforceMode(ControlPointCount() - 4);
    if (loop) {
        // Closes the loop again by moving the new end onto the first point; EnforceMode(0) then
        // fits handle 1 to the new last handle.
        points.back() = points.front();
        modes.back() = modes.front();
        EnforceMode(0);
    }
}

void BezierSpline::Reset() {
    points = {Vector3{1, 0, 0}, Vector3{2, 0, 0}, Vector3{3, 0, 0}, Vector3{4, 0, 0}};
    modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
}
