/*
 * Turns requests by name into work for channels and the clip cache. Awake builds both, and until
 * then or after Dispose the play calls find no channels and return. A request first passes the
 * mute and silence tests, then picks a channel, loads the clip and hands both over; ManualUpdate
 * carries everything on from there. Music alternates between two channels, with
 * nextBgmChannelIndex naming the one the next track will take.
 */
#include "services/audio/SoundManager.h"

#include <cmath>
#include <limits>

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Plovex {
namespace {

// A static inside a function is built on first use, so it doesn't depend on the order in which
// other globals are set up.
platform::Ref<SoundManager>& InstanceSlot() {
    static platform::Ref<SoundManager> instance;
    return instance;
}

}  // namespace

void SoundManager::Describe(platform::Fields<SoundManager>& f) {
    f.Field("seChannelCount", &SoundManager::seChannelCount)
        .Field("masterVolume", &SoundManager::masterVolume)
        .Field("bgmVolume", &SoundManager::bgmVolume)
        .Field("seVolume", &SoundManager::seVolume)
        .Field("muted", &SoundManager::muted)
        .Field("assetRootPath", &SoundManager::assetRootPath)
        .Field("silenceDb", &SoundManager::silenceDb)
        .Field("clipCacheSize", &SoundManager::clipCacheSize)
        .Field("autoUpdate", &SoundManager::autoUpdate);
}

void SoundManager::DescribeMethods(platform::Methods<SoundManager>& m) {
    // These defaults repeat those in the header by hand, leaving the name without one; a change in
    // one place needs the same change in the other.
    m.Method("PlayBgm", &SoundManager::PlayBgm)
        .Defaults(0.0f, true, 0.5f, 0.0f, 0.0f, true)
        .Method("ReserveBgm", &SoundManager::ReserveBgm)
        .Defaults(0.0f, true, 0.0f, true)
        .Method("StopBgm", &SoundManager::StopBgm)
        .Defaults(0.5f)
        .Method("PlaySe", &SoundManager::PlaySeBound)
        .Defaults(0.0f, false, true, 1.0f, 0.0f)
        .Method("StopSe", &SoundManager::StopSeByName)
        .Defaults(0.0f)
        .Method("StopSeChannel", &SoundManager::StopSeChannel)
        .Defaults(0.0f)
        .Method("StopAllLoopSe", &SoundManager::StopAllLoopSe)
        .Method("StopAllSe", &SoundManager::StopAllSe)
        .Method("StopAll", &SoundManager::StopAll)
        .Defaults(false)
        .Method("SetMuted", &SoundManager::SetMuted)
        .Method("UnloadUnused", &SoundManager::UnloadUnused);
}

SoundManager* SoundManager::Instance() {
    return InstanceSlot().Get();
}

// Maps a linear factor to decibels: 1 gives 0, 0.1 gives -20 and 0.5 about -6. Zero and below have
// no logarithm and become the lowest float.
float SoundManager::ToDecibel(float value) {
    return value > 0.0f ? 20.0f * std::log10(value) : std::numeric_limits<float>::lowest();
}

float SoundManager::FromDecibel(float decibel) {
    // The inverse: -20 gives 0.1, and a floor of -80 gives 0.0001, which is very quiet but not
    // zero.
    return std::pow(10.0f, decibel / 20.0f);
}

std::unique_ptr<SoundManager::Channel> SoundManager::BuildChannel(const std::string& name) {
    platform::GameObject* object = GetScene().CreateObject(name);
    object->GetTransform().SetParent(&GetTransform(), false);
    return std::make_unique<Channel>(object, SoundPlatform::Current().AddSource(*object));
}

void SoundManager::Awake() {
    bgmChannels.push_back(BuildChannel("BgmChannel0"));
    bgmChannels.push_back(BuildChannel("BgmChannel1"));
    // The count, like the root path and cache size below, is read only here; changing these fields
    // later has no effect on what was built.
    for (std::int32_t i = 0; i < seChannelCount; ++i) {
        seChannels.push_back(BuildChannel("SeChannel" + std::to_string(i)));
    }
    clipManager = std::make_unique<ClipManager>(assetRootPath, clipCacheSize);
    // A second instance simply replaces the first.
    InstanceSlot() = platform::Ref<SoundManager>(this);
}

void SoundManager::Update() {
    if (autoUpdate) {
        // With autoUpdate off, the owner must call ManualUpdate itself, or loads are never picked
        // up and delays and fades stand still.
        ManualUpdate(platform::Time::UnscaledDeltaTime());
    }
}

void SoundManager::OnDestroy() {
    Dispose();
    // A newer instance may have taken the slot; destroying the older one must not clear it.
    if (InstanceSlot().Get() == this) {
        InstanceSlot().Reset();
    }
}

SoundManager::Channel& SoundManager::CurrentBgmChannel() const {
    // The index is flipped with each accepted music request, so the current channel is the other
    // one. Before the first request that is channel 1, which is idle. Callers check that both
    // channels exist.
    return *bgmChannels[static_cast<size_t>(1 - nextBgmChannelIndex)];
}

void SoundManager::PlayBgm(const std::string& name, float volume, bool loop, float fadeOutDuration,
                           float fadeInDuration, float overlapDuration, bool ignoreSame) {
    // Levels add up in decibels: master -20, music -30 and volume -30 make -80, which the default
    // floor rejects. The mute flag is tested at the request; ManualUpdate doesn't look at it.
    if (muted || masterVolume + bgmVolume + volume <= silenceDb || bgmChannels.size() < 2) {
        return;
    }
    // A queued track already counts as current, so queuing it again is ignored too. With no clip
    // held, BgmName() is empty and matches no name.
    if (ignoreSame && BgmName() == name) {
        return;
    }
    if (overlapDuration == OverlapDurationUntilEnd) {
        bgmReserved = true;
        // The marker is minus infinity and must be replaced before the subtraction below, or the
        // delay would be infinite and the track would never start.
        overlapDuration = 0.0f;
        fadeOutDuration = 0.0f;
    } else {
        bgmReserved = false;
        Channel& current = CurrentBgmChannel();
        if (current.Busy()) {
            current.Stop(fadeOutDuration, silenceDb);
        } else {
            // With nothing to fade out, the new track needn't wait. A negative overlap is kept, as
            // it asks for a gap: -1 still gives a delay of 1 s.
            fadeOutDuration = 0.0f;
            if (overlapDuration > 0.0f) {
                overlapDuration = 0.0f;
            }
        }
    }
    // An empty name only fades out the current track and flips the index.
    if (!name.empty()) {
        Clip* clip = clipManager->Load(name, false);
        // The delay is the fade-out less the overlap: 0.5 s and 0.2 s start the new track after
        // 0.3 s. A queued track is requested paused and waits for ManualUpdate to release it.
        bgmChannels[static_cast<size_t>(nextBgmChannelIndex)]->RequestPlay(
            clip, volume, bgmVolume + masterVolume, loop, 1.0f, fadeOutDuration - overlapDuration,
            fadeInDuration, bgmReserved, silenceDb, false);
    }
    nextBgmChannelIndex = 1 - nextBgmChannelIndex;
}

void SoundManager::ReserveBgm(const std::string& name, float volume, bool loop,
                              float fadeInDuration, bool ignoreSame) {
    if (muted || masterVolume + bgmVolume + volume <= silenceDb) {
        return;
    }
    PlayBgm(name, volume, loop, 0.0f, fadeInDuration, OverlapDurationUntilEnd, ignoreSame);
}

void SoundManager::StopBgm(float fadeDuration) {
    if (bgmChannels.size() < 2) {
        return;
    }
    // Step 3 of a music request onwards, with no new track: the current one fades out.
    bgmReserved = false;
    Channel& current = CurrentBgmChannel();
    if (current.Busy()) {
        current.Stop(fadeDuration, silenceDb);
    }
    // Flipping here too makes BgmName() read the other channel instead of the track that is fading
    // out.
    nextBgmChannelIndex = 1 - nextBgmChannelIndex;
}

// Picks a channel in this order: one playing the same name if stopSame is set, the first free one,
// then the busy one expected to end first. With ends at 12, 10 and 15 and none free, channel 1 is
// taken. The answer is a channel index, not a handle to the sound, so a later call may give the
// same index to another one. It is also returned when the clip turns out to have failed.
std::int32_t SoundManager::PlaySe(const std::string& name, float volume, bool loop, bool stopSame,
                                  float pitch, float delay, bool useNativeAudio) {
    if (muted || masterVolume + seVolume + volume <= silenceDb) {
        return kNothingPlayed;
    }
    std::int32_t chosen = -1;
    std::int32_t free = -1;
    std::int32_t oldest = -1;
    double earliest = std::numeric_limits<double>::max();
    for (std::int32_t i = 0; i < SeChannelCount(); ++i) {
        Channel& channel = *seChannels[static_cast<size_t>(i)];
        if (channel.Busy()) {
            if (stopSame && channel.ClipName() == name) {
                channel.StopImmediately();
                chosen = i;
                break;
            }
            if (channel.EstimatedEndTime() < earliest) {
                oldest = i;
                earliest = channel.EstimatedEndTime();
            }
        } else if (free < 0) {
            free = i;
        }
    }
    if (chosen < 0) {
        chosen = free >= 0 ? free : oldest;
    }
    // Reached with no channels at all, or when each one is busy with a loop, whose infinite end
    // never beats the starting value. Returning here also keeps clipManager from being used before
    // Awake.
    if (chosen < 0) {
        return kNothingPlayed;
    }
    Clip* clip = clipManager->Load(name, useNativeAudio);
    seChannels[static_cast<size_t>(chosen)]->RequestPlay(clip, volume, seVolume + masterVolume,
                                                         loop, pitch, delay, 0.0f, false, silenceDb,
                                                         useNativeAudio);
    return chosen;
}

void SoundManager::PlaySeBound(const std::string& name, float volume, bool loop, bool stopSame,
                               float pitch, float delay) {
    // The channel index is dropped, so callers bound through data stop an effect by name or by a
    // channel number they already know.
    PlaySe(name, volume, loop, stopSame, pitch, delay, false);
}

const SoundManager::Channel* SoundManager::SeChannel(std::int32_t index) const {
    return index >= 0 && index < SeChannelCount() ? seChannels[static_cast<size_t>(index)].get()
                                                  : nullptr;
}

const SoundManager::Channel* SoundManager::BgmChannel(std::int32_t index) const {
    return index >= 0 && index < static_cast<std::int32_t>(bgmChannels.size())
               ? bgmChannels[static_cast<size_t>(index)].get()
               : nullptr;
}

void SoundManager::SetSePitch(std::int32_t channelIndex, float pitch) {
    if (channelIndex >= 0 && channelIndex < SeChannelCount()) {
        seChannels[static_cast<size_t>(channelIndex)]->SetPitch(pitch);
    }
}

void SoundManager::SetSeVolume(std::int32_t channelIndex, float volume) {
    if (channelIndex >= 0 && channelIndex < SeChannelCount()) {
        // Replaces the level before the master and effect volumes are added; the source hears of
        // it at the next update.
        seChannels[static_cast<size_t>(channelIndex)]->SetVolume(volume);
    }
}

void SoundManager::StopSe(std::int32_t channelIndex, float fadeDuration) {
    if (channelIndex >= 0 && channelIndex < SeChannelCount()) {
        seChannels[static_cast<size_t>(channelIndex)]->Stop(fadeDuration, silenceDb);
    }
}

void SoundManager::StopSe(const std::string& name, float fadeDuration) {
    for (auto& channel : seChannels) {
        if (channel->ClipName() == name) {
            // Stops all channels with this name, as several can play it when stopSame was off.
            channel->Stop(fadeDuration, silenceDb);
        }
    }
}

void SoundManager::StopAllLoopSe() {
    for (auto& channel : seChannels) {
        if (channel->Looping()) {
            channel->StopImmediately();
        }
    }
}

void SoundManager::StopAllSe() {
    for (auto& channel : seChannels) {
        channel->StopImmediately();
    }
}

void SoundManager::StopAll(bool immediately) {
    // Even at once, music ends in the next update with time passing, since Stop only sets the fade
    // speed; the effects are cut within this call.
    StopBgm(immediately ? 0.0f : 0.5f);
    StopAllSe();
}

void SoundManager::ManualUpdate(float deltaTime) {
    if (!clipManager) {
        return;
    }
    // Clips go first, so one that finishes loading now can start on its channel in the same
    // update.
    clipManager->ManualUpdate(deltaTime);
    for (auto& channel : seChannels) {
        channel->ManualUpdate(deltaTime, masterVolume + seVolume, silenceDb);
    }
    for (auto& channel : bgmChannels) {
        channel->ManualUpdate(deltaTime, masterVolume + bgmVolume, silenceDb);
    }
    // Checked after the channels have moved, so a track that ended in this update is noticed at
    // once. The index was flipped by the request, hence the next channel is the old track and the
    // other one the queued track. Ending the pause lets it start in the following update.
    if (bgmReserved && bgmChannels.size() == 2 &&
        !bgmChannels[static_cast<size_t>(nextBgmChannelIndex)]->Busy()) {
        bgmChannels[static_cast<size_t>(1 - nextBgmChannelIndex)]->EndPause();
        bgmReserved = false;
    }
}

void SoundManager::Preload(const std::vector<std::string>& names, bool useNativeAudio) {
    for (const std::string& name : names) {
        Preload(name, useNativeAudio);
    }
}

void SoundManager::Preload(const std::string& name, bool useNativeAudio) {
    if (clipManager) {
        // Nothing holds a preloaded clip, so once loaded it may be evicted if the cache is over
        // capacity.
        clipManager->Load(name, useNativeAudio);
    }
}

void SoundManager::UnloadUnused() {
    if (clipManager) {
        clipManager->UnloadUnused();
    }
}

bool SoundManager::IsClipLoading(const std::string& name) const {
    // Unknown and failed names both answer false, so waiting for this to turn false also ends when
    // a load fails.
    return clipManager && clipManager->IsLoading(name);
}

bool SoundManager::IsAnyClipLoading(const std::vector<std::string>& names) const {
    for (const std::string& name : names) {
        if (IsClipLoading(name)) {
            return true;
        }
    }
    return false;
}

bool SoundManager::BgmPlaying() const {
    // Either channel counts, including one fading out; BgmLooping looks at the current one alone.
    for (const auto& channel : bgmChannels) {
        if (channel->Playing()) {
            return true;
        }
    }
    return false;
}

bool SoundManager::BgmLooping() const {
    if (bgmChannels.size() < 2) {
        return false;
    }
    const Channel& current = CurrentBgmChannel();
    return current.Playing() && current.Looping();
}

std::optional<std::string> SoundManager::BgmName() const {
    if (bgmChannels.size() < 2) {
        return std::nullopt;
    }
    return CurrentBgmChannel().ClipName();
}

void SoundManager::Dispose() {
    // Channels go before the clips, because their Dispose releases clips that the cache owns. The
    // vectors and the manager are emptied afterwards, so a second call finds nothing to do.
    for (auto& channel : bgmChannels) {
        channel->Dispose();
    }
    for (auto& channel : seChannels) {
        channel->Dispose();
    }
    if (clipManager) {
        clipManager->Dispose();
    }
    bgmChannels.clear();
    seChannels.clear();
    clipManager.reset();
}

}  // namespace Plovex
