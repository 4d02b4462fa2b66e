/*
 * Keeps the process's one current sound platform and supplies a silent one when none is set.
 * Current and SetCurrent work on the same slot, and a process-state reset empties it, so the next
 * Current builds a fresh silent platform. That platform hands out sources that only remember their
 * settings and loads that are done at once, so callers can follow their usual path without audio.
 */
#include "services/audio/SoundPlatform.h"

#include <chrono>

#include "platform/app/ProcessState.h"

namespace Plovex {
namespace {

// Keeps what it is told and plays nothing: a source that never ends, clips of no length.
class SilentSource final : public SoundSource {
  public:
    void SetClip(const SoundAsset*) override {}
    void Play() override { playing_ = true; }
    void Stop() override { playing_ = false; }
    void Pause() override { playing_ = false; }
    void SetLoop(bool loop) override { loop_ = loop; }
    bool Loop() const override { return loop_; }
    void SetPitch(float pitch) override { pitch_ = pitch; }
    float Pitch() const override { return pitch_; }
    void SetGain(float gain) override { gain_ = gain; }
    float Gain() const override { return gain_; }
    // Once Play has run, only Stop or Pause turns this false: no end of clip is simulated and Time
    // stays at 0.
    bool IsPlaying() const override { return playing_; }
    float Time() const override { return 0.0f; }
    void SetTime(float) override {}

  private:
    bool playing_ = false;
    bool loop_ = false;
    float pitch_ = 1.0f;
    float gain_ = 1.0f;
};

class SilentLoad final : public SoundClipLoad {
  public:
    bool Done() const override { return true; }
    const SoundAsset* Asset() const override { return &asset_; }
    void Unload() override {}

  private:
    // Held by the load itself, so the pointer from Asset lasts only as long as the load does.
    SoundAsset asset_{true, "AudioClip", 0.0f, nullptr};
};

class SilentPlatform final : public SoundPlatform {
  public:
    std::unique_ptr<SoundSource> AddSource(platform::GameObject&) override {
        return std::make_unique<SilentSource>();
    }
    std::shared_ptr<SoundClipLoad> LoadClip(const std::string&) override {
        return std::make_shared<SilentLoad>();
    }
    // Follows the system clock, which can be set back, so two readings may differ by a negative
    // amount.
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

// A function-local static is built on first use, so it is ready even for callers that run during
// static initialisation.
std::shared_ptr<SoundPlatform>& Slot() {
    static std::shared_ptr<SoundPlatform> current;
    return current;
}

// Its initialiser is run for the side effect of registering the reset at start-up.
[[maybe_unused]] const bool kResetWithProcessState =
    platform::ProcessState::AddReset([] { Slot().reset(); });

}  // namespace

SoundPlatform& SoundPlatform::Current() {
    if (!Slot()) {
        Slot() = std::make_shared<SilentPlatform>();
    }
    // The reference does not share ownership: a later SetCurrent or reset may destroy the platform
    // behind it.
    return *Slot();
}

void SoundPlatform::SetCurrent(std::shared_ptr<SoundPlatform> soundPlatform) {
    // A null pointer is accepted and makes the next Current fall back to silence.
    Slot() = std::move(soundPlatform);
}

}  // namespace Plovex
