/*
 * Counts plays that follow each other quickly and turns the count into a pitch factor for the
 * sound manager.
 */
#include "services/audio/PitchStreak.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/core/Time.h"
#include "services/audio/SoundManager.h"

namespace Plovex {

void PitchStreak::Describe(platform::Fields<PitchStreak>& f) {
    f.Field("_volume", &PitchStreak::_volume)
        .Field("_streakWindow", &PitchStreak::_streakWindow)
        .Field("_pitchStep", &PitchStreak::_pitchStep)
        .Field("_maxSemitones", &PitchStreak::_maxSemitones);
}

void PitchStreak::DescribeMethods(platform::Methods<PitchStreak>& m) {
    m.Method("Play", &PitchStreak::Play);
}

float PitchStreak::CurrentPitch() const {
    // With a step of 1 and a cap of 12, a streak of 7 gives about 1.498, and 12 or more gives 2.
    const float semitones = std::min(static_cast<float>(streak_) * _pitchStep, _maxSemitones);
    return std::pow(2.0f, semitones / 12.0f);
}

void PitchStreak::Play(const std::string& name) {
    const float now = platform::Time::GetTime();
    // The window runs from the latest play, not the first. The initial minus infinity makes the
    // first play start at streak 0.
    streak_ = now - lastPlay_ <= _streakWindow ? streak_ + 1 : 0;
    lastPlay_ = now;
    if (SoundManager* manager = SoundManager::Instance()) {
        manager->PlaySe(name, _volume, false, false, CurrentPitch());
    }
}

}  // namespace Plovex
