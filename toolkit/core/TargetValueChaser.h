#pragma once
// A value that follows its target by a fixed fraction of the remaining gap per Update call.
// The step is per call, not per second: the owner's tick rate sets the speed. The multiplier
// is not clamped (1 jumps to the target, 0 freezes, above 1 overshoots).
#include "platform/math/Vector.h"

namespace Utilities {

template <class T>
class TargetValueChaserBase {
  public:
    TargetValueChaserBase(T targetValue, float deltaMultiplier, T initialValue)
        : _targetValue(targetValue),
          _currentValue(initialValue),
          _deltaMultiplier(deltaMultiplier) {}
    virtual ~TargetValueChaserBase() = default;

    T GetTargetValue() const { return _targetValue; }
    T GetCurrentValue() const { return _currentValue; }
    float GetDeltaMultiplier() const { return _deltaMultiplier; }
    // Puts the chaser at rest on value.
    void Sync(T value) {
        _targetValue = value;
        _currentValue = value;
    }
    void SetTargetValue(T targetValue) { _targetValue = targetValue; }
    // A jump of the current value that leaves the target where it is.
    void SetCurrentValue(T currentValue) { _currentValue = currentValue; }
    void SetDeltaMultiplier(float deltaMultiplier) { _deltaMultiplier = deltaMultiplier; }

    virtual void Update() = 0;

  protected:
    T _targetValue;
    T _currentValue;
    float _deltaMultiplier;
};

class TargetValueChaserV1 : public TargetValueChaserBase<float> {
  public:
    explicit TargetValueChaserV1(float targetValue = 0.0f, float deltaMultiplier = 0.005f,
                                 float initialValue = 0.0f)
        : TargetValueChaserBase(targetValue, deltaMultiplier, initialValue) {}

    void Update() override {
        _currentValue = _currentValue + (_targetValue - _currentValue) * _deltaMultiplier;
    }
};

class TargetValueChaserV2 : public TargetValueChaserBase<platform::Vector2> {
  public:
    explicit TargetValueChaserV2(platform::Vector2 targetValue = platform::Vector2{0.0f},
                                 float deltaMultiplier = 0.005f,
                                 platform::Vector2 initialValue = platform::Vector2{0.0f})
        : TargetValueChaserBase(targetValue, deltaMultiplier, initialValue) {}

    // Each component closes the same fraction of its own gap.
    void Update() override {
        _currentValue = _currentValue + (_targetValue - _currentValue) * _deltaMultiplier;
    }
};

class TargetValueChaserV3 : public TargetValueChaserBase<platform::Vector3> {
  public:
    explicit TargetValueChaserV3(platform::Vector3 targetValue = platform::Vector3{0.0f},
                                 float deltaMultiplier = 0.005f,
                                 platform::Vector3 initialValue = platform::Vector3{0.0f})
        : TargetValueChaserBase(targetValue, deltaMultiplier, initialValue) {}

    void Update() override {
        _currentValue = _currentValue + (_targetValue - _currentValue) * _deltaMultiplier;
    }
};

}  // namespace Utilities
