#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"

namespace Plovex {

// An effect that climbs while its plays come quickly one after another: each play within
// `_streakWindow` seconds of game time of the last takes the next clip of `_clips` (the pops on
// the steps of a scale), staying on the last; a longer pause starts again at the first. It plays
// through the live sound manager, without stopping the previous play.
class StreakSound : public platform::Component {
  public:
    void Play();
    std::int32_t Streak() const { return streak_; }
    // The clip the next play within the window takes.
    const std::string* NextClip() const;

    static void Describe(platform::Fields<StreakSound>& f);
    static void DescribeMethods(platform::Methods<StreakSound>& m);

  private:
    std::vector<std::string> _clips;
    float _volume = 0.0f;
    float _streakWindow = 0.6f;
    std::int32_t streak_ = 0;
    float lastPlay_ = -std::numeric_limits<float>::infinity();
};

}  // namespace Plovex
