/*
 * Drives a rate between 0 and 1 and maps it onto a value range. BeginGain and the timer only set
 * the chaser's target; FixedUpdate moves the rate, so nothing changes between steps except through
 * Reset.
 */
#include "toolkit/motion/GainKeeper.h"

#include "platform/assets/Fields.h"
#include "platform/math/Mathf.h"

namespace Utilities {

void GainKeeper::Describe(platform::Fields<GainKeeper>& f) {
    f.Field("_chaserDeltaMultiplier", &GainKeeper::_chaserDeltaMultiplier)
        .Field("_keepDuration", &GainKeeper::_keepDuration)
        .Field("_minValue", &GainKeeper::_minValue)
        .Field("_maxValue", &GainKeeper::_maxValue);
}

// With a range of 1 to 3, a rate of 0.5 gives 2.
float GainKeeper::CurrentValue() const {
    return _minValue + (_maxValue - _minValue) * platform::Mathf::Clamp01(CurrentRate());
}

void GainKeeper::Awake() {
    _valueChaser.Sync(0.0f);
    _keepTimer.SetDuration(_keepDuration);
    _keepTimer.OnCompleted.Add([this] { _valueChaser.SetTargetValue(0.0f); }, this);
}

void GainKeeper::FixedUpdate() {
    _valueChaser.SetDeltaMultiplier(_chaserDeltaMultiplier);
    _valueChaser.Update();
    // Runs after the chaser, so a hold that ends here affects the rate from the next step on.
    _keepTimer.ManualFixedUpdate();
}

void GainKeeper::BeginGain() {
    _valueChaser.SetTargetValue(1.0f);
    _keepTimer.Start();
}

void GainKeeper::Reset() {
    _valueChaser.Sync(0.0f);
}

}  // namespace Utilities
