#pragma once
// A boost value that rises on demand, holds while demand keeps coming and then glides back:
// BeginGain aims the rate at 1 and (re)starts a hold; when the hold runs out the rate aims at 0.
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "toolkit/core/TargetValueChaser.h"
#include "toolkit/core/Timer.h"

namespace Utilities {

class GainKeeper : public platform::Component {
  public:
    float CurrentRate() const { return _valueChaser.GetCurrentValue(); }
    float CurrentValue() const;
    bool IsGaining() const { return CurrentRate() > 0.5f; }

    void BeginGain();
    // At rest on 0 at once; a running hold still ends later and aims at 0 again.
    void Reset();

    static void Describe(platform::Fields<GainKeeper>& f);
    void Awake() override;
    void FixedUpdate() override;

  private:
    float _chaserDeltaMultiplier = 0.005f;
    float _keepDuration = 0.5f;
    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    TargetValueChaserV1 _valueChaser{0.0f, 0.005f, 0.0f};
    Timer _keepTimer;
};

}  // namespace Utilities
