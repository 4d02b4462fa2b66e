#pragma once
// A hit stop: the whole game slows to a time scale for a stretch of real time, then returns.
// Hit stops do not stack or extend: one started while another runs changes nothing.
#include <memory>

#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"
#include "toolkit/core/Timer.h"

namespace Utilities {

class GlobalHitStopper {
  public:
    // Slows the game to delayTimeScale for realDelayTime seconds of real time, then restores
    // the time scale of the moment (isReverseFixedTimeScaleWhenStartDelay) or 1. A scale of 0
    // or less would never end and is refused with a warning.
    void StartDelay(float realDelayTime, float delayTimeScale,
                    bool isReverseFixedTimeScaleWhenStartDelay = false);
    // Advances the running hit stop on the frame clock.
    void Update();
    // Ends a running hit stop at once, restoring the time scale.
    void Cancel();
    bool IsRunning() const { return _hitStopTimer != nullptr; }

  private:
    void Finish();

    float _tmpTimeScale = 1.0f;
    std::unique_ptr<Timer> _hitStopTimer;
};

// The scene's hit stop, for events to call: StartDelay with the designer's time and scale.
class GlobalHitStopperObj final : public platform::Component {
  public:
    void StartDelay();
    bool IsRunning() const { return _globalHitStopper.IsRunning(); }

    void Update() override;
    // A hit stop never outlives its component: the time scale comes back when it goes.
    void OnDisable() override;

    static void Describe(platform::Fields<GlobalHitStopperObj>& f);
    static void DescribeMethods(platform::Methods<GlobalHitStopperObj>& m);

  private:
    bool _enabledHitStop = true;
    float _hitStopRealDelayTime = 0.2f;
    float _hitStopDelayTimeScale = 0.2f;
    GlobalHitStopper _globalHitStopper;
};

}  // namespace Utilities
