#include "toolkit/effects/GlobalHitStopper.h"

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Utilities {

void GlobalHitStopper::StartDelay(float realDelayTime, float delayTimeScale,
                                  bool isReverseFixedTimeScaleWhenStartDelay) {
    if (_hitStopTimer) {
        return;
    }
    if (!(delayTimeScale > 0.0f)) {
        // Its timer runs on the scaled clock, which would stand still for good.
        platform::Log::Warning(
            "[GlobalHitStopper.StartDelay] a time scale of {0} would never end; no hit stop",
            delayTimeScale);
        return;
    }
    _tmpTimeScale = isReverseFixedTimeScaleWhenStartDelay ? platform::Time::TimeScale() : 1.0f;
    platform::Time::SetTimeScale(delayTimeScale);
    // In scaled seconds, so that it lasts realDelayTime of real time.
    _hitStopTimer = std::make_unique<Timer>(realDelayTime * delayTimeScale);
    // On the frame clock that advances it. The fixed clock lags that by up to a step, which
    // would eat a short stop started in a fixed step (a killing contact) whole; such a stop
    // starts at the frame's own time, in the first Update after it.
    if (!platform::Time::InFixedStep()) {
        _hitStopTimer->Start(platform::Time::GetTime());
    }
}

void GlobalHitStopper::Update() {
    if (!_hitStopTimer) {
        return;
    }
    if (!_hitStopTimer->IsStarted()) {
        _hitStopTimer->Start(platform::Time::GetTime());
    }
    bool completed = false;
    _hitStopTimer->ManualUpdate({}, [&completed] { completed = true; });
    if (completed) {
        Finish();
    }
}

void GlobalHitStopper::Cancel() {
    if (_hitStopTimer) {
        Finish();
    }
}

void GlobalHitStopper::Finish() {
    platform::Time::SetTimeScale(_tmpTimeScale);
    _hitStopTimer.reset();
}

void GlobalHitStopperObj::Describe(platform::Fields<GlobalHitStopperObj>& f) {
    f.Field("_enabledHitStop", &GlobalHitStopperObj::_enabledHitStop)
        .Field("_hitStopRealDelayTime", &GlobalHitStopperObj::_hitStopRealDelayTime)
        .Field("_hitStopDelayTimeScale", &GlobalHitStopperObj::_hitStopDelayTimeScale);
}

void GlobalHitStopperObj::DescribeMethods(platform::Methods<GlobalHitStopperObj>& m) {
    m.Method("StartDelay", &GlobalHitStopperObj::StartDelay);
}

void GlobalHitStopperObj::StartDelay() {
    if (_enabledHitStop) {
        _globalHitStopper.StartDelay(_hitStopRealDelayTime, _hitStopDelayTimeScale, false);
    }
}

void GlobalHitStopperObj::Update() {
    _globalHitStopper.Update();
}

void GlobalHitStopperObj::OnDisable() {
    _globalHitStopper.Cancel();
}

}  // namespace Utilities
