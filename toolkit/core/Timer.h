#pragma once
// Timers ticked by their owners. Timer measures progress from 0 to 1 over a duration against
// the frame clock (ManualUpdate) or the fixed-step clock (ManualFixedUpdate); AccumulateTimer
// sums the steps it is given and fires once past its duration.
#include <functional>
#include <limits>

#include "platform/core/Event.h"

namespace Utilities {

class Timer {
  public:
    using UpdateCallback = std::function<void(float)>;
    using CompletedCallback = std::function<void()>;

    explicit Timer(float duration = 1.0f);

    void SetDuration(float duration) { _duration = duration; }
    // At t when t is above 0, otherwise at the current fixed-step time. Restarts a running or
    // completed timer.
    void Start(float t = -std::numeric_limits<float>::infinity());
    void Stop();
    void EnabledLoop(bool flag) { _enabledLoop = flag; }
    // Moves the start back by t seconds, which advances the timer by t.
    void OffsetTime(float t) { _startTime -= t; }

    void ManualUpdate(const UpdateCallback& onUpdate = {},
                      const CompletedCallback& onCompleted = {});
    void ManualFixedUpdate(const UpdateCallback& onUpdate = {},
                           const CompletedCallback& onCompleted = {});

    // Progress clamped to [0, 1]; 0 while not running.
    float Rate() const;
    float Duration() const { return _duration; }
    float StartTime() const { return _startTime; }
    float ElapsedTime() const { return _elapsedTime; }
    float RemainingTime() const { return _duration - _elapsedTime; }
    bool IsStarted() const { return _startTime >= 0.0f; }
    bool IsCompleted() const { return _rate >= 1.0f; }

  private:
    void UpdateAt(float now, const UpdateCallback& onUpdate, const CompletedCallback& onCompleted);

    float _startTime = -std::numeric_limits<float>::infinity();
    float _duration = 1.0f;
    bool _enabledLoop = false;

  public:
    platform::Event<> OnStarted;
    platform::Event<float> OnUpdate;
    platform::Event<> OnCompleted;

  private:
    float _rate = -1.0f;
    float _elapsedTime = 0.0f;
};

class AccumulateTimer {
  public:
    using Callback = std::function<void()>;

    AccumulateTimer(float duration, Callback cb);

    void Begin();
    // A negative step (the default) counts as one fixed step.
    void Update(float dt = -std::numeric_limits<float>::infinity());
    bool IsElapsed() const { return _isElapsed; }

  private:
    float _elapsedTime = -std::numeric_limits<float>::infinity();
    bool _isElapsed = false;
    float _duration;
    Callback _callback;
};

}  // namespace Utilities
