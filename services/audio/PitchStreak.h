#pragma once
#include <cstdint>
#include <limits>
#include <string>

#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"

namespace Plovex {

// An effect whose pitch climbs while its plays come quickly one after another: each play within
// `_streakWindow` seconds of game time of the last raises the pitch by `_pitchStep` semitones,
// up to `_maxSemitones`; a longer pause starts again at the base pitch. It plays through the
// live sound manager, without stopping the previous play.
class PitchStreak : public platform::Component {
  public:
    void Play(const std::string& name);
    float CurrentPitch() const;
    std::int32_t Streak() const { return streak_; }

    static void Describe(platform::Fields<PitchStreak>& f);
    static void DescribeMethods(platform::Methods<PitchStreak>& m);

  private:
    float _volume = 0.0f;
    float _streakWindow = 0.6f;
    float _pitchStep = 1.0f;
    float _maxSemitones = 12.0f;
    std::int32_t streak_ = 0;
    float lastPlay_ = -std::numeric_limits<float>::infinity();
};

}  // namespace Plovex
