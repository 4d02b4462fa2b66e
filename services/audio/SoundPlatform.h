#pragma once
// What the sound manager needs of the platform's audio, as a narrow seam: the audio source of a
// channel, an asynchronous clip load by path, and the wall clock. The platform's audio layer
// stands behind it in the game; tests put a scripted one in its place, so fades, ends of clips
// and loads run on a clock the test steps.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace platform {
class GameObject;
}

namespace Plovex {

// A finished load's asset.
struct SoundAsset {
    // False when the path held an asset of another kind.
    bool isAudioClip = true;
    std::string typeName;
    float length = 0.0f;
    // The platform's own clip, handed back to its sources.
    std::shared_ptr<const platform::AudioClip> clip;
};

class SoundClipLoad {
  public:
    virtual ~SoundClipLoad() = default;
    virtual bool Done() const = 0;
    // Null while loading and when nothing was found.
    virtual const SoundAsset* Asset() const = 0;
    // Gives the asset back to the platform's unloading.
    virtual void Unload() = 0;
};

class SoundSource {
  public:
    virtual ~SoundSource() = default;
    virtual void SetClip(const SoundAsset* asset) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual bool Loop() const = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual float Pitch() const = 0;
    // Linear gain.
    virtual void SetGain(float gain) = 0;
    virtual float Gain() const = 0;
    virtual bool IsPlaying() const = 0;
    // Playback position in seconds.
    virtual float Time() const = 0;
    virtual void SetTime(float seconds) = 0;
};

class SoundPlatform {
  public:
    virtual ~SoundPlatform() = default;
    // An audio source placed on the channel's own object.
    virtual std::unique_ptr<SoundSource> AddSource(platform::GameObject& object) = 0;
    virtual std::shared_ptr<SoundClipLoad> LoadClip(const std::string& path) = 0;
    // Wall-clock seconds.
    virtual double Now() const = 0;

    // The one the sound components use; silence until the program sets the platform's audio
    // (PlatformSoundPlatform), so tests choose theirs.
    static SoundPlatform& Current();
    static void SetCurrent(std::shared_ptr<SoundPlatform> soundPlatform);
};

}  // namespace Plovex
