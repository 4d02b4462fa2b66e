/*
 * Builds a line of evenly spaced points and moves a position along it. PolylineController keeps
 * the points in a line renderer, and LineMover reads them back from there at each step, so points
 * added during a move extend the path. The usual order is AddPosition, then StartMove, then one
 * ManualFixedUpdate per fixed step, which FixedUpdate makes itself when auto update is on. The
 * place on the path is a segment index plus a distance into that segment.
 */
#include "toolkit/motion/LineMover.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

using platform::Vector3;

namespace Utilities {

namespace {
constexpr float kTiny = 0.00001f;
// Very short vectors give zero, which avoids dividing by a length at or near 0.
Vector3 UnitOrZero(const Vector3& v) {
    const float length = platform::Vec3::Magnitude(v);
    return length > kTiny ? v / length : Vector3(0.0f);
}
}  // namespace

void PolylineController::Describe(platform::Fields<PolylineController>& f) {
    f.Field("_polyline", &PolylineController::_polyline)
        .Field("_allowAddPointDistance", &PolylineController::_allowAddPointDistance)
        .Field("_globalOffset", &PolylineController::_globalOffset);
}

void PolylineController::Awake() {
    if (_polyline.Get() == nullptr) {
        _polyline = GetComponent<platform::LineRenderer>();
    }
}

int PolylineController::PositionCount() const {
    const platform::LineRenderer* line = _polyline.Get();
    return line != nullptr ? line->PositionCount() : 0;
}

// Fills the way from the last point toward p with points exactly one spacing apart; p itself is
// stored only as the first point or when a step lands on it. With the last point at x 0, p at x
// 2.5 and a spacing of 1, it adds x 1 and x 2 and stops, as 0.5 is left.
void PolylineController::AddPosition(const Vector3& p) {
    platform::LineRenderer* line = _polyline.Get();
    if (line == nullptr) {
        return;
    }
    if (line->PositionCount() == 0) {
        line->SetPositions({p + _globalOffset});
        return;
    }
    // A spacing of 0 or less would append forever.
    if (!(_allowAddPointDistance > 0.0f)) {
        // The negated test above also catches a NaN spacing, which a plain "<= 0" would let
        // through.
        badSpacing_.Warning(
            "[PolylineController.AddPosition] {0}: _allowAddPointDistance {1} is "
            "not above 0; no points are added",
            Name(), _allowAddPointDistance);
        return;
    }
    std::vector<Vector3> points = line->Positions();
    while (true) {
        // Stored points include the offset and p does not, so it is taken off before measuring and
        // added again to each new point.
        const Vector3 last = points.back() - _globalOffset;
        const Vector3 gap = p - last;
        if (platform::Vec3::Magnitude(gap) < _allowAddPointDistance) {
            break;
        }
        points.push_back(last + UnitOrZero(gap) * _allowAddPointDistance + _globalOffset);
    }
    // The renderer is written only if the loop added something.
    if (static_cast<int>(points.size()) != line->PositionCount()) {
        line->SetPositions(std::move(points));
    }
}

void PolylineController::Clear() {
    if (platform::LineRenderer* line = _polyline.Get()) {
        line->SetPositionCount(0);
    }
}

std::vector<Vector3> PolylineController::GetLinePositions() const {
    const platform::LineRenderer* line = _polyline.Get();
    return line != nullptr ? line->Positions() : std::vector<Vector3>();
}

void LineMover::Describe(platform::Fields<LineMover>& f) {
    f.Field("_polylineController", &LineMover::_polylineController)
        .Field("_minDeltaMoveDistance", &LineMover::_minDeltaMoveDistance)
        .Field("_maxDeltaMoveDistance", &LineMover::_maxDeltaMoveDistance)
        .Field("_maxPositionCount", &LineMover::_maxPositionCount)
        .Field("_enabledAutoUpdate", &LineMover::_enabledAutoUpdate)
        .Field("_gainDeltaMoveDistanceCurve", &LineMover::_gainDeltaMoveDistanceCurve)
        .Field("_speedUpDuration", &LineMover::_speedUpDuration);
}

std::vector<Vector3> LineMover::Points() const {
    const PolylineController* line = _polylineController.Get();
    return line != nullptr ? line->GetLinePositions() : std::vector<Vector3>();
}

bool LineMover::HasPosition() const {
    const PolylineController* line = _polylineController.Get();
    return line != nullptr && line->HasPosition();
}

// Goes by the index alone and does not ask whether a move is running.
bool LineMover::IsNotArrivedWhenMoving() const {
    const PolylineController* line = _polylineController.Get();
    return line != nullptr && _currentMovedPositionIndex < line->PositionCount() - 1;
}

Vector3 LineMover::StartToEndDirection() const {
    const std::vector<Vector3> points = Points();
    if (points.size() < 2) {
        return Vector3(0.0f);
    }
    return UnitOrZero(points.back() - points.front());
}

// Uses the first segment whatever count is passed; fewer than two points give zero.
Vector3 LineMover::GetStartDirection(int /*count*/) const {
    const std::vector<Vector3> points = Points();
    if (points.size() < 2) {
        return Vector3(0.0f);
    }
    return UnitOrZero(points[1] - points[0]);
}

void LineMover::SetDeltaMoveDistance(float min, float max) {
    _minDeltaMoveDistance = min;
    _maxDeltaMoveDistance = max;
}

void LineMover::SetGainCurve(platform::AnimationCurve curve, float speedUpDuration) {
    _gainDeltaMoveDistanceCurve = std::move(curve);
    _speedUpDuration = speedUpDuration;
}

// The limit decides whether p is passed on at all, not how many points it may then fill in.
void LineMover::AddPosition(const Vector3& p) {
    PolylineController* line = _polylineController.Get();
    if (line != nullptr && line->PositionCount() < _maxPositionCount) {
        line->AddPosition(p);
    }
}

// Ends a move in progress and clears the arrival flag. The index and distance keep their values
// until StartMove sets them.
void LineMover::Clear() {
    if (PolylineController* line = _polylineController.Get()) {
        line->Clear();
    }
    _isArrived = false;
    _isMoving = false;
}

void LineMover::StartMove(std::int32_t beginIndex) {
    if (!HasPosition()) {
        return;
    }
    const std::vector<Vector3> points = Points();
    // An index at or past the last point has no segment to start on; it starts on the last one.
    const int last = static_cast<int>(points.size()) - 1;
    const int index = std::clamp(static_cast<int>(beginIndex), 0, last - 1);
    // ProcessMove measures the speed-up from this time, so each start ramps up anew.
    _moveStartTime = platform::Time::FixedTime();
    _currentMovedDistanceBetweenPositions = 0.0f;
    _currentMovedPositionIndex = index;
    _currentMovedPosition = points[index];
    _lastMovedPosition = points[index];
    _currentMovedDirection = UnitOrZero(points[index + 1] - points[index]);
    _isMoving = true;
}

void LineMover::FixedUpdate() {
    if (_enabledAutoUpdate) {
        ManualFixedUpdate();
    }
}

void LineMover::ManualFixedUpdate() {
    if (!HasPosition() || !_isMoving) {
        return;
    }
    const PolylineController* line = _polylineController.Get();
    if (_currentMovedPositionIndex < line->PositionCount() - 1) {
        ProcessMove();
        return;
    }
    // Arrival takes a step of its own. When ProcessMove runs past the end it leaves the position
    // where it was with the index on the last point; the next call gets here, puts the position
    // exactly on that point and stops.
    _isArrived = true;
    _isMoving = false;
    _lastMovedPosition = _currentMovedPosition;
    _currentMovedPosition = line->GetLinePositions().back();
    _currentMovedDistanceBetweenPositions = 0.0f;
}

// With force set it advances even when no move is running; the checks on the points and the index
// still apply.
void LineMover::ProcessMove(bool force) {
    if (!force && !_isMoving) {
        return;
    }
    const std::vector<Vector3> points = Points();
    const int last = static_cast<int>(points.size()) - 1;
    if (last < 1 || _currentMovedPositionIndex >= last) {
        return;
    }
    // Share of the speed-up time that has passed: 0.5 seconds into a duration of 2 gives 0.25. A
    // duration of 0 or less counts as finished.
    const float u = _speedUpDuration > 0.0f
                        ? platform::Mathf::Clamp01((platform::Time::FixedTime() - _moveStartTime) /
                                                   _speedUpDuration)
                        : 1.0f;
    const float g = platform::Mathf::Clamp01(_gainDeltaMoveDistanceCurve.Evaluate(u));
    // The two limits are distances per call, not per second. A minimum of 0.1, a maximum of 0.5
    // and a gain of 0.25 give 0.2.
    _currentDeltaMoveDistance =
        _minDeltaMoveDistance + (_maxDeltaMoveDistance - _minDeltaMoveDistance) * g;
    _currentMovedDistanceBetweenPositions += _currentDeltaMoveDistance;

    float segment = platform::Vec3::Distance(points[_currentMovedPositionIndex],
                                             points[_currentMovedPositionIndex + 1]);
    // Carries the surplus over corners, so a step can cross several short segments without losing
    // distance. On segments of length 1, being 0.9 in and moving 0.4 ends 0.3 into the next one.
    // Landing exactly on a corner stays on the present segment.
    while (_currentMovedDistanceBetweenPositions > segment) {
        _currentMovedDistanceBetweenPositions -= segment;
        ++_currentMovedPositionIndex;
        if (_currentMovedPositionIndex >= last) {
            return;
        }
        segment = platform::Vec3::Distance(points[_currentMovedPositionIndex],
                                           points[_currentMovedPositionIndex + 1]);
    }
    // A segment of length 0 would divide by zero; its two ends coincide, so any ratio gives the
    // same point.
    const float r = segment > 0.0f ? _currentMovedDistanceBetweenPositions / segment : 1.0f;
    const Vector3& from = points[_currentMovedPositionIndex];
    const Vector3& to = points[_currentMovedPositionIndex + 1];
    // Must be saved before the position is overwritten, since the direction below is the
    // difference of the two.
    _lastMovedPosition = _currentMovedPosition;
    _currentMovedPosition = from + (to - from) * platform::Mathf::Clamp01(r);
    // This is the direction really travelled: a step around a corner gives the straight line
    // across it, and a step without movement gives zero.
    _currentMovedDirection = UnitOrZero(_currentMovedPosition - _lastMovedPosition);
}

}  // namespace Utilities
