/*
 * Chooses a clip by how soon each play follows the last one. Play moves the streak on and sends
 * the clip to the sound manager, while NextClip looks one step ahead without changing anything.
 */
#include "services/audio/StreakSound.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/core/Time.h"
#include "services/audio/SoundManager.h"

namespace Plovex {

void StreakSound::Describe(platform::Fields<StreakSound>& f) {
    f.Field("_clips", &StreakSound::_clips)
        .Field("_volume", &StreakSound::_volume)
        .Field("_streakWindow", &StreakSound::_streakWindow);
}

void StreakSound::DescribeMethods(platform::Methods<StreakSound>& m) {
    m.Method("Play", &StreakSound::Play);
}

const std::string* StreakSound::NextClip() const {
    if (_clips.empty()) {
        return nullptr;
    }
    const auto last = static_cast<std::int32_t>(_clips.size()) - 1;
    // The index is capped at the last clip: with 3 clips and a streak of 5, min(6, 2) gives 2.
    return &_clips[static_cast<size_t>(std::min(streak_ + 1, last))];
}

void StreakSound::Play() {
    if (_clips.empty()) {
        return;
    }
    const float now = platform::Time::GetTime();
    // With a window of 0.6, plays at 1.0, 1.5 and 2.0 give streaks 0, 1 and 2, and one at 3.0
    // gives 0. The initial minus infinity makes the first play start at 0.
    streak_ = now - lastPlay_ <= _streakWindow ? streak_ + 1 : 0;
    lastPlay_ = now;
    const auto last = static_cast<std::int32_t>(_clips.size()) - 1;
    // The streak has already moved on, even when there is no manager to play the clip.
    if (SoundManager* manager = SoundManager::Instance()) {
        manager->PlaySe(_clips[static_cast<size_t>(std::min(streak_, last))], _volume, false,
                        false);
    }
}

}  // namespace Plovex
