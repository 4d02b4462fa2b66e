/*
 * An easing curve and a coroutine that applies such a curve to a sound's gain, one step per frame.
 */
#include "services/audio/AudioUtilities.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace Utilities {

float AudioUtilities::SmoothStep(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * (t * t * (3.0f - 2.0f * t));
}

platform::Sequence AudioUtilities::FadeOut(Plovex::SoundSource& source, float duration,
                                           Interpolation interpolate) {
    // The delta is a divisor below, so the fade waits until it is positive.
    while (platform::Time::DeltaTime() <= 0.0f) {
        co_await platform::NextFrame{};
    }
    const float startVolume = source.Gain();
    // Bounded, so that an endless duration is a long fade rather than an overflow.
    const int frameCount = static_cast<int>(
        std::min(std::floor(std::max(duration, 0.0f) / platform::Time::DeltaTime()), 1e8f));
    int elapsed = 0;
    // Runs frameCount + 1 times. A duration of 0.5 at a delta of 0.25 gives 2 frames and t of 0.5,
    // 1 and 1.5; SmoothStep clamps the last to 1.
    while (elapsed <= frameCount) {
        elapsed += 1;
        const float t = frameCount > 0 ? static_cast<float>(elapsed) / frameCount : 1.0f;
        source.SetGain(interpolate(startVolume, 0.0f, t));
        co_await platform::NextFrame{};
    }
    source.SetGain(0.0f);
    source.Pause();
}

}  // namespace Utilities
