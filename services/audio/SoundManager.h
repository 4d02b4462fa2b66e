#pragma once
// Music and sound effects on a fixed set of channels: two music channels that cross-fade and
// can queue a track, and a number of effect channels taken by the free, same-name or oldest
// rule. Levels are decibels, summed and turned into a gain only at the source. Clips are named
// relative to a root folder, loaded asynchronously and kept in a reference-counted cache that
// evicts the least recently requested unheld clip beyond its capacity. The scene places it and
// binds its operations; the game never calls it.
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "services/audio/SoundPlatform.h"

namespace Plovex {

class SoundManager : public platform::Component {
  public:
    // What PlaySe answers when nothing was played (not the int minimum).
    static constexpr std::int32_t kNothingPlayed = -2147483647;
    // The overlap that queues a music track until the current one ends.
    static constexpr float OverlapDurationUntilEnd = -std::numeric_limits<float>::infinity();

    class Clip;
    class ClipManager;
    class Channel;

    static SoundManager* Instance();

    static float ToDecibel(float value);
    static float FromDecibel(float decibel);

    void PlayBgm(const std::string& name, float volume = 0.0f, bool loop = true,
                 float fadeOutDuration = 0.5f, float fadeInDuration = 0.0f,
                 float overlapDuration = 0.0f, bool ignoreSame = true);
    void ReserveBgm(const std::string& name, float volume = 0.0f, bool loop = true,
                    float fadeInDuration = 0.0f, bool ignoreSame = true);
    void StopBgm(float fadeDuration = 0.5f);
    std::int32_t PlaySe(const std::string& name, float volume = 0.0f, bool loop = false,
                        bool stopSame = true, float pitch = 1.0f, float delay = 0.0f,
                        bool useNativeAudio = false);
    void SetSePitch(std::int32_t channelIndex, float pitch);
    void SetSeVolume(std::int32_t channelIndex, float volume);
    void StopSe(std::int32_t channelIndex, float fadeDuration = 0.0f);
    void StopSe(const std::string& name, float fadeDuration = 0.0f);
    void StopAllLoopSe();
    void StopAllSe();
    void StopAll(bool immediately = false);
    void ManualUpdate(float deltaTime);
    void Preload(const std::vector<std::string>& names, bool useNativeAudio);
    void Preload(const std::string& name, bool useNativeAudio);
    void UnloadUnused();
    bool IsClipLoading(const std::string& name) const;
    bool IsAnyClipLoading(const std::vector<std::string>& names) const;
    void Dispose();

    bool Muted() const { return muted; }
    void SetMuted(bool value) { muted = value; }
    float MasterVolume() const { return masterVolume; }
    void SetMasterVolume(float value) { masterVolume = value; }
    float SeVolume() const { return seVolume; }
    void SetSeVolume(float value) { seVolume = value; }
    float BgmVolume() const { return bgmVolume; }
    void SetBgmVolume(float value) { bgmVolume = value; }
    bool BgmPlaying() const;
    bool BgmLooping() const;
    // The current music channel's clip name, or none.
    std::optional<std::string> BgmName() const;

    // For tests and tools.
    std::int32_t SeChannelCount() const { return static_cast<std::int32_t>(seChannels.size()); }
    const Channel* SeChannel(std::int32_t index) const;
    const Channel* BgmChannel(std::int32_t index) const;
    std::int32_t NextBgmChannelIndex() const { return nextBgmChannelIndex; }
    bool BgmReserved() const { return bgmReserved; }
    const ClipManager* Clips() const { return clipManager.get(); }
    float SilenceDb() const { return silenceDb; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(platform::Fields<SoundManager>& f);
    static void DescribeMethods(platform::Methods<SoundManager>& m);

  private:
    std::unique_ptr<Channel> BuildChannel(const std::string& name);
    Channel& CurrentBgmChannel() const;
    // The data-facing forms of the overloaded operations.
    void PlaySeBound(const std::string& name, float volume, bool loop, bool stopSame, float pitch,
                     float delay);
    void StopSeByName(const std::string& name, float fadeDuration) { StopSe(name, fadeDuration); }
    void StopSeChannel(std::int32_t channelIndex, float fadeDuration) {
        StopSe(channelIndex, fadeDuration);
    }

    std::int32_t seChannelCount = 4;
    float masterVolume = 0.0f;
    float bgmVolume = 0.0f;
    float seVolume = 0.0f;
    bool muted = false;
    std::string assetRootPath;
    float silenceDb = -80.0f;
    std::int32_t clipCacheSize = 32;
    bool autoUpdate = true;
    std::vector<std::unique_ptr<Channel>> seChannels;
    std::vector<std::unique_ptr<Channel>> bgmChannels;
    std::int32_t nextBgmChannelIndex = 0;
    std::unique_ptr<ClipManager> clipManager;
    bool bgmReserved = false;
};

// One cached clip: its load, its error, its asset, how many channels hold it.
class SoundManager::Clip {
  public:
    Clip(std::shared_ptr<SoundClipLoad> loadRequest, std::string name, bool useNativeAudio);

    const std::string& Name() const { return name_; }
    const std::optional<std::string>& Exception() const { return exception_; }
    const SoundAsset* AudioAsset() const { return audioAsset_; }
    bool Loading() const { return audioAsset_ == nullptr && !exception_; }
    bool Referenced() const { return referenceCount_ > 0; }
    std::int32_t ReferenceCount() const { return referenceCount_; }
    float Length() const { return audioAsset_ != nullptr ? audioAsset_->length : 0.0f; }
    bool UseNativeAudio() const { return useNativeAudio_; }

    void Refer() { ++referenceCount_; }
    void Release() { --referenceCount_; }
    void ManualUpdate(float deltaTime);
    void Dispose();

  private:
    friend class SoundManager::ClipManager;
    std::int32_t referenceCount_ = 0;
    std::shared_ptr<SoundClipLoad> loadRequest_;
    bool useNativeAudio_ = false;
    std::string name_;
    std::optional<std::string> exception_;
    std::list<Clip*>::iterator listNode_;
    const SoundAsset* audioAsset_ = nullptr;
};

class SoundManager::ClipManager {
  public:
    ClipManager(const std::string& rootPath, std::int32_t cacheSize);

    Clip* Load(const std::string& name, bool useNativeAudio);
    bool IsLoading(const std::string& name) const;
    void ManualUpdate(float deltaTime);
    void UnloadUnused();
    void Unload(Clip* clip);
    void TryUnload(const std::string& name);
    float GetClipLength(const std::string& name) const;
    void Dispose();

    std::int32_t Count() const { return static_cast<std::int32_t>(clips_.size()); }
    const std::string& RootPath() const { return rootPath_; }
    const Clip* Find(const std::string& name) const;
    // Names from the most recently requested on.
    std::vector<std::string> RankedNames() const;

  private:
    std::unordered_map<std::string, std::unique_ptr<Clip>> clips_;
    std::list<Clip*> rankedClips_;
    std::int32_t cacheSize_;
    std::string rootPath_;
};

// One audio source on a child object of the manager, with its request, delay and fade.
class SoundManager::Channel {
  public:
    Channel(platform::GameObject* object, std::unique_ptr<SoundSource> source);

    bool Playing() const { return playing_; }
    const Clip* HeldClip() const { return clip_; }
    float BaseVolume() const { return baseVolume_; }
    float Volume() const { return volume_; }
    double EstimatedEndTime() const { return estimatedEndTime_; }
    bool Busy() const { return playRequested_ || playing_; }
    std::optional<std::string> ClipName() const;
    bool Looping() const { return source_->Loop(); }
    float FadeSpeed() const { return fadeSpeed_; }
    float FadedVolume() const { return fadedVolume_; }
    bool Paused() const { return paused_; }
    const SoundSource& Source() const { return *source_; }
    platform::GameObject* Object() const { return object_.Get(); }

    void RequestPlay(Clip* clip, float baseVolume, float volumeModifier, bool loop, float pitch,
                     float delay, float fadeDuration, bool startWithPaused, float floorDb,
                     bool useNativeAudio);
    void ManualUpdate(float deltaTime, float volumeModifier, float floorDb);
    void Stop(float fadeDuration, float floorDb);
    void StopImmediately();
    void SetPitch(float pitch) { source_->SetPitch(pitch); }
    void SetVolume(float volume) { fadedVolume_ = volume; }
    void EndPause() { paused_ = false; }
    void Dispose();

  private:
    bool playing_ = false;
    Clip* clip_ = nullptr;
    float baseVolume_ = 0.0f;
    float volume_ = 0.0f;
    double estimatedEndTime_ = 0.0;
    std::unique_ptr<SoundSource> source_;
    platform::Ref<platform::GameObject> object_;
    bool playRequested_ = false;
    bool actuallyStarted_ = false;
    float delay_ = 0.0f;
    float fadeSpeed_ = 0.0f;
    float fadedVolume_ = 0.0f;
    bool paused_ = false;
};

}  // namespace Plovex
