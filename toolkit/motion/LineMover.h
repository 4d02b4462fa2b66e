#pragma once
// A drawn path and a point that travels along it. PolylineController keeps the points of a line
// renderer, appended at a fixed spacing; LineMover walks a point along them at a per-tick step
// that ramps from a minimum to a maximum over a start-up time. Moving an object there is left to
// whoever reads CurrentMovedPosition.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector.h"
#include "platform/render/LineRenderer.h"

namespace Utilities {

class PolylineController : public platform::Component {
  public:
    int PositionCount() const;
    bool HasPosition() const { return PositionCount() > 1; }

    // The first point is the target itself; after that, points are appended one spacing apart
    // toward the target until it is nearer than the spacing. The spacing is measured without
    // the global offset, which every stored point carries.
    void AddPosition(const platform::Vector3& p);
    void Clear();
    std::vector<platform::Vector3> GetLinePositions() const;

    void SetPolyline(platform::LineRenderer* polyline) { _polyline = polyline; }
    void SetAllowAddPointDistance(float distance) { _allowAddPointDistance = distance; }
    void SetGlobalOffset(const platform::Vector3& offset) { _globalOffset = offset; }

    static void Describe(platform::Fields<PolylineController>& f);
    void Awake() override;

  private:
    platform::Ref<platform::LineRenderer> _polyline;
    float _allowAddPointDistance = 1.0f;
    platform::Vector3 _globalOffset{0.0f};
    platform::LogOnce badSpacing_;
};

class LineMover : public platform::Component {
  public:
    std::int32_t CurrentMovePositionIndex() const { return _currentMovedPositionIndex; }
    const platform::Vector3& CurrentMovedPosition() const { return _currentMovedPosition; }
    const platform::Vector3& CurrentMovedDirection() const { return _currentMovedDirection; }
    float CurrentDeltaMoveDistance() const { return _currentDeltaMoveDistance; }
    bool IsArrived() const { return _isArrived; }
    bool IsMoving() const { return _isMoving; }
    PolylineController* TargetLine() const { return _polylineController.Get(); }
    bool HasPosition() const;
    bool IsNotArrivedWhenMoving() const;
    platform::Vector3 StartToEndDirection() const;

    void StartMove(std::int32_t beginIndex = 0);
    void StopMove() { _isMoving = false; }
    void ProcessMove(bool force = false);
    void ManualFixedUpdate();
    void AddPosition(const platform::Vector3& p);
    void Clear();
    void SetPolylineController(PolylineController* controller) { _polylineController = controller; }
    void SetDeltaMoveDistance(float min, float max);
    // The unit vector from the first point to the second; the count has no effect.
    platform::Vector3 GetStartDirection(int count) const;

    void SetEnabledAutoUpdate(bool enabled) { _enabledAutoUpdate = enabled; }
    void SetGainCurve(platform::AnimationCurve curve, float speedUpDuration);
    void SetMaxPositionCount(std::int32_t count) { _maxPositionCount = count; }

    static void Describe(platform::Fields<LineMover>& f);
    void FixedUpdate() override;

  private:
    std::vector<platform::Vector3> Points() const;

    platform::Ref<PolylineController> _polylineController;
    float _minDeltaMoveDistance = 0.1f;
    float _maxDeltaMoveDistance = 0.1f;
    std::int32_t _maxPositionCount = 100;
    bool _enabledAutoUpdate = true;
    platform::AnimationCurve _gainDeltaMoveDistanceCurve =
        platform::AnimationCurve::Linear(0, 0, 1, 1);
    float _speedUpDuration = 0.5f;
    float _currentDeltaMoveDistance = 0.1f;
    platform::Vector3 _currentMovedPosition{0.0f};
    platform::Vector3 _currentMovedDirection{0.0f};
    platform::Vector3 _lastMovedPosition{0.0f};
    std::int32_t _currentMovedPositionIndex = 0;
    float _currentMovedDistanceBetweenPositions = 0.0f;
    bool _isArrived = false;
    bool _isMoving = false;
    float _moveStartTime = -std::numeric_limits<float>::infinity();
};

}  // namespace Utilities
