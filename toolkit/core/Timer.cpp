/*
 * Turns clock readings into progress and callbacks: both manual updates pass their own clock's
 * time to UpdateAt, which divides the time since the start by the duration. A start time below 0
 * means stopped and a rate of 1 or more means completed, and in either state updates do nothing
 * until Start is called again.
 */
#include "toolkit/core/Timer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Utilities {

Timer::Timer(float duration) : _duration(duration) {}

void Timer::Start(float t) {
    _startTime = t > 0.0f ? t : platform::Time::FixedTime();
    _rate = -1.0f;
    OnStarted.Raise();
}

void Timer::Stop() {
    _startTime = -std::numeric_limits<float>::infinity();
    _rate = -1.0f;
}

void Timer::ManualUpdate(const UpdateCallback& onUpdate, const CompletedCallback& onCompleted) {
    UpdateAt(platform::Time::GetTime(), onUpdate, onCompleted);
}

void Timer::ManualFixedUpdate(const UpdateCallback& onUpdate,
                              const CompletedCallback& onCompleted) {
    UpdateAt(platform::Time::FixedTime(), onUpdate, onCompleted);
}

void Timer::UpdateAt(float now, const UpdateCallback& onUpdate,
                     const CompletedCallback& onCompleted) {
    if (!IsStarted() || IsCompleted()) {
        return;
    }
    _rate = (now - _startTime) / _duration;
    _elapsedTime = now - _startTime;
    // With a zero duration the update at the start time gives 0/0: neither branch runs.
    if (_rate < 1.0f) {
        // The completing update skips this branch, so listeners never receive 1: over 1 s in steps
        // of 0.02, the last rate reported is about 0.98.
        OnUpdate.Raise(_rate);
        if (onUpdate) {
            onUpdate(_rate);
        }
    }
    if (_rate >= 1.0f) {
        OnCompleted.Raise();
        if (onCompleted) {
            onCompleted();
        }
        if (_enabledLoop) {
            Start();
        }
    }
}

float Timer::Rate() const {
    // clamp would hand a NaN straight back, because its comparisons with it are false.
    if (std::isnan(_rate)) {
        return 0.0f;
    }
    return std::clamp(_rate, 0.0f, 1.0f);
}

AccumulateTimer::AccumulateTimer(float duration, Callback cb)
    : _duration(duration), _callback(std::move(cb)) {}

void AccumulateTimer::Begin() {
    _elapsedTime = 0.0f;
    _isElapsed = false;
}

void AccumulateTimer::Update(float dt) {
    if (dt < 0.0f) {
        dt = platform::Time::FixedDeltaTime();
    }
    // Before the first Begin the sum is minus infinity and stays there when a step is added, so
    // the callback cannot fire.
    _elapsedTime += dt;
    if (_elapsedTime > _duration && !_isElapsed) {
        _isElapsed = true;
        if (_callback) {
            _callback();
        } else {
            platform::Log::Error("[AccumulateTimer.Update] elapsed without a callback");
        }
    }
}

}  // namespace Utilities
