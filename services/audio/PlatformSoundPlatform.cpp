/*
 * Adapts the platform's audio components, clip loads and clock to the interfaces the sound manager
 * works through. A wrapped source is looked up afresh on every call, so the wrapper may outlive
 * the source: setters then do nothing and getters give neutral values. A load is polled: the
 * caller asks Done() until it holds, then takes Asset(), and must keep the load for as long as it
 * uses that pointer.
 */
#include "services/audio/PlatformSoundPlatform.h"

#include <chrono>
#include <optional>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace Plovex {
namespace {

// A channel's source; reads as stopped once its object is gone.
class PlatformSource final : public SoundSource {
  public:
    explicit PlatformSource(platform::AudioSource* source) : source_(source) {}

    void SetClip(const SoundAsset* asset) override {
        if (platform::AudioSource* s = source_.Get()) {
            s->SetClip(asset != nullptr ? asset->clip : nullptr);
        }
    }
    void Play() override {
        if (platform::AudioSource* s = source_.Get()) {
            s->Play();
        }
    }
    void Stop() override {
        if (platform::AudioSource* s = source_.Get()) {
            s->Stop();
        }
    }
    void Pause() override {
        if (platform::AudioSource* s = source_.Get()) {
            s->Pause();
        }
    }
    void SetLoop(bool loop) override {
        if (platform::AudioSource* s = source_.Get()) {
            s->SetLoop(loop);
        }
    }
    bool Loop() const override {
        const platform::AudioSource* s = source_.Get();
        return s != nullptr && s->Loop();
    }
    void SetPitch(float pitch) override {
        if (platform::AudioSource* s = source_.Get()) {
            s->SetPitch(pitch);
        }
    }
    float Pitch() const override {
        const platform::AudioSource* s = source_.Get();
        // A missing source reads as pitch 1, the unchanged speed, whereas gain and time read as 0.
        return s != nullptr ? s->Pitch() : 1.0f;
    }
    void SetGain(float gain) override {
        if (platform::AudioSource* s = source_.Get()) {
            // The gain is a linear factor here; the channel has already converted its decibel sum
            // with FromDecibel.
            s->SetVolume(gain);
        }
    }
    float Gain() const override {
        const platform::AudioSource* s = source_.Get();
        return s != nullptr ? s->Volume() : 0.0f;
    }
    bool IsPlaying() const override {
        const platform::AudioSource* s = source_.Get();
        // False for a missing source, so a channel that had really started takes it as ended and
        // releases its clip.
        return s != nullptr && s->IsPlaying();
    }
    float Time() const override {
        const platform::AudioSource* s = source_.Get();
        return s != nullptr ? s->Time() : 0.0f;
    }
    void SetTime(float seconds) override {
        if (platform::AudioSource* s = source_.Get()) {
            s->SetTime(seconds);
        }
    }

  private:
    platform::Ref<platform::AudioSource> source_;
};

class PlatformLoad final : public SoundClipLoad {
  public:
    explicit PlatformLoad(std::shared_ptr<platform::AudioClipRequest> request)
        : request_(std::move(request)) {}

    // A dropped request counts as done, so nothing waits on it after Unload(); Asset() then gives
    // null.
    bool Done() const override { return request_ == nullptr || request_->done; }
    const SoundAsset* Asset() const override {
        if (!Done() || request_ == nullptr) {
            return nullptr;
        }
        // Built once and kept, because Clip stores the returned pointer and goes on reading it
        // after this call.
        if (!asset_) {
            if (request_->clip) {
                asset_ = SoundAsset{true, "AudioClip", request_->clip->Length(), request_->clip};
            } else if (!request_->assetType.empty()) {
                // Something was loaded that is no audio clip; passing on its type lets Clip name
                // it in the error.
                asset_ = SoundAsset{false, request_->assetType, 0.0f, nullptr};
            } else {
                return nullptr;
            }
        }
        return &*asset_;
    }
    // The clip lives while something holds it; letting go of it here is the unloading.
    void Unload() override {
        // This ends the life of the object Asset() pointed to, which is why Clip::Dispose clears
        // its own pointer as well.
        asset_.reset();
        request_.reset();
    }

  private:
    std::shared_ptr<platform::AudioClipRequest> request_;
    mutable std::optional<SoundAsset> asset_;
};

}  // namespace

std::unique_ptr<SoundSource> WrapAudioSource(platform::AudioSource* source) {
    return std::make_unique<PlatformSource>(source);
}

std::unique_ptr<SoundSource> PlatformSoundPlatform::AddSource(platform::GameObject& object) {
    return WrapAudioSource(object.AddComponent<platform::AudioSource>());
}

std::shared_ptr<SoundClipLoad> PlatformSoundPlatform::LoadClip(const std::string& path) {
    return std::make_shared<PlatformLoad>(platform::AudioClips::LoadAsync(path));
}

// Seconds with their fraction. A channel adds the clip length to this: a request at 1000.0 for a
// clip of 2.5 s is expected to end at 1002.5.
double PlatformSoundPlatform::Now() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace Plovex
