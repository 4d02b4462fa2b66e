#pragma once
// The sound manager's seam on the platform's audio: each channel an AudioSource component on its
// own object, clips through AudioClips' asynchronous loads by asset path, the system clock.
#include "services/audio/SoundPlatform.h"

namespace platform {
class AudioSource;
}

namespace Plovex {

// One platform source seen through the seam; reads as stopped once the source is gone.
std::unique_ptr<SoundSource> WrapAudioSource(platform::AudioSource* source);

class PlatformSoundPlatform final : public SoundPlatform {
  public:
    std::unique_ptr<SoundSource> AddSource(platform::GameObject& object) override;
    std::shared_ptr<SoundClipLoad> LoadClip(const std::string& path) override;
    double Now() const override;
};

}  // namespace Plovex
