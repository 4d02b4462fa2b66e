/*
 * Decides whether the sound under a key may play again yet. Awake readies every table entry and
 * draws its first gap. PlaySound then compares the game time since the entry's last accepted play
 * with that gap, and on acceptance stamps the time and draws the next gap.
 */
#include "services/audio/SoundWrapper.h"

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace Utilities {

void SoundWrapper::SoundData::Describe(platform::Fields<SoundData>& f) {
    f.Field("SoundNameKey", &SoundData::SoundNameKey)
        .Field("AudioAsset", &SoundData::AudioAsset)
        .Field("RandomMinInterval", &SoundData::RandomMinInterval)
        .Field("RandomMaxInterval", &SoundData::RandomMaxInterval);
}

void SoundWrapper::SoundData::DrawInterval() {
    _interval = platform::Random::Range(RandomMinInterval, RandomMaxInterval);
}

void SoundWrapper::SoundData::Initialize() {
    // Minus infinity makes the elapsed time infinite, so the first play passes whatever finite gap
    // was drawn.
    _lastPlayedTime = -std::numeric_limits<float>::infinity();
    DrawInterval();
}

void SoundWrapper::SoundData::UpdateLastPlayedTime() {
    _lastPlayedTime = platform::Time::GetTime();
    DrawInterval();
}

void SoundWrapper::Describe(platform::Fields<SoundWrapper>& f) {
    f.Field("_soundDataList", &SoundWrapper::_soundDataList);
}

void SoundWrapper::DescribeMethods(platform::Methods<SoundWrapper>& m) {
    m.Method("PlaySound", &SoundWrapper::PlaySound).Method("SetMuted", &SoundWrapper::SetMuted);
}

void SoundWrapper::Awake() {
    for (SoundData& data : _soundDataList) {
        data.Initialize();
    }
}

void SoundWrapper::PlaySound(SoundNames key) {
    for (SoundData& data : _soundDataList) {
        if (data.SoundNameKey != key) {
            continue;
        }
        // With a gap of 0.7 and a last play at 10.0, a call at 10.5 is dropped and one at 10.8
        // passes. A dropped call changes neither time nor gap, so repeated calls do not lengthen
        // the wait.
        if (platform::Time::GetTime() - data.LastPlayedTime() < data.CurrentInterval()) {
            return;
        }
        data.UpdateLastPlayedTime();
        // The first entry with the key settles the call, so a later duplicate is not reached.
        return;
    }
    platform::Log::Warning("[SoundWrapper.PlaySound] unknown sound name " +
                           std::to_string(static_cast<std::int32_t>(key)));
}

}  // namespace Utilities
