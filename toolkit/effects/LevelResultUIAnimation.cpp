/*
 * Drives a picture's pop as a pure function of elapsed time. The one piece of running state is
 * startTime: Init sets it to infinity, BeginAnimation to the current time, and both apply the
 * matching scale at once. After that each Update recomputes the scale from the clock, so a slow
 * frame skips ahead and no error builds up.
 */
#include "toolkit/effects/LevelResultUIAnimation.h"

#include "platform/assets/Fields.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Utilities {

using platform::Mathf::Clamp;
using platform::Mathf::Clamp01;

void LevelResultUIAnimation::Describe(platform::Fields<LevelResultUIAnimation>& f) {
    f.Field("levelCompleteImg", &LevelResultUIAnimation::levelCompleteImg)
        .Field("baseScale", &LevelResultUIAnimation::baseScale)
        .Field("targetScale", &LevelResultUIAnimation::targetScale)
        .Field("scaleInEdgeIn", &LevelResultUIAnimation::scaleInEdgeIn)
        .Field("scaleInEdgeOut", &LevelResultUIAnimation::scaleInEdgeOut)
        .Field("scaleOutEdgeIn", &LevelResultUIAnimation::scaleOutEdgeIn)
        .Field("scaleOutEdgeOut", &LevelResultUIAnimation::scaleOutEdgeOut);
}

namespace {

// 0 before `from`, 1 after `to`, linear between; a step at `from` when both edges meet, so
// that a designer's zero-length edge cannot turn the scale into NaN.
float Ramp(float t, float from, float to) {
    if (to <= from) {
        return t >= from ? 1.0f : 0.0f;
    }
    // Clamping before subtracting matters before a start: an elapsed time of minus infinity
    // becomes `from`, so the result is 0.
    return (Clamp(t, from, to) - from) / (to - from);
}

}  // namespace

void LevelResultUIAnimation::Init() {
    // The current time minus infinity is minus infinity, which reads as not playing and scales to
    // baseScale.
    startTime = platform::Mathf::Infinity;
    if (!levelCompleteImg) {
        platform::Log::Error("[LevelResultUIAnimation.Init] no picture is set on '" + Name() + "'");
        return;
    }
    levelCompleteImg->GetGameObject().SetActive(false);
    ApplyScale();
}

void LevelResultUIAnimation::BeginAnimation() {
    startTime = platform::Time::GetTime();
    if (!levelCompleteImg) {
        platform::Log::Error("[LevelResultUIAnimation.BeginAnimation] no picture is set on '" +
                             Name() + "'");
        return;
    }
    levelCompleteImg->GetGameObject().SetActive(true);
    // Applies the scale for elapsed 0 now, so the picture does not appear at a scale left from
    // earlier.
    ApplyScale();
}

bool LevelResultUIAnimation::IsPlayingAnim() const {
    // From the frame of BeginAnimation itself, when no time has passed yet.
    return platform::Time::GetTime() - startTime >= 0.0f;
}

// With the default fields, 0.1 s gives rise 0.5, fall 1, eased 0.5 * 1.5 = 0.75 and scale 1.75;
// 0.25 s gives the full 2.0; 0.4 s gives fall 0.5 and 1.75 again.
float LevelResultUIAnimation::ScaleAt(float elapsed) const {
    const float rise = Ramp(elapsed, scaleInEdgeIn, scaleInEdgeOut);
    const float fall = 1.0f - Ramp(elapsed, scaleOutEdgeIn, scaleOutEdgeOut);
    const float p = Clamp01(rise * fall);
    // Ease-out: fast near 0 and flat near 1, so the growth slows as it reaches targetScale.
    const float eased = Clamp01(p * (2.0f - p));
    return baseScale + (targetScale - baseScale) * eased;
}

void LevelResultUIAnimation::Update() {
    ApplyScale();
}

void LevelResultUIAnimation::ApplyScale() {
    if (!levelCompleteImg) {
        return;
    }
    const float s = ScaleAt(platform::Time::GetTime() - startTime);
    levelCompleteImg->GetTransform().SetLocalScale({s, s, 1.0f});
}

}  // namespace Utilities
