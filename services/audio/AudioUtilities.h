#pragma once
#include <functional>

#include "platform/core/Sequence.h"
#include "services/audio/SoundPlatform.h"

namespace Utilities {

class AudioUtilities {
  public:
    using Interpolation = std::function<float(float from, float to, float t)>;

    // from + (to - from) * (3t^2 - 2t^3), t clamped to 0..1.
    static float SmoothStep(float from, float to, float t);

    // A frame-stepped fade of the source's gain to 0 over about `duration`, then a pause; the
    // caller starts it, and the source must outlive it. The frames are counted from the delta
    // of the first frame that has time (a paused game's zero delta waits), and a duration
    // shorter than a frame is one step straight to the end.
    static platform::Sequence FadeOut(Plovex::SoundSource& source, float duration,
                                      Interpolation interpolate);
};

}  // namespace Utilities
