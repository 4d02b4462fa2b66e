#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Scene.h"

namespace platform {

class AudioSource;

enum class AudioOutput {
    Silent,  // no device: time is kept, nothing is heard (headless runs, tests)
    Device,  // OpenAL Soft's device
};

struct AudioSystemOptions {
    AudioOutput output = AudioOutput::Silent;
    // An OpenAL device by name; empty for the default one.
    std::string deviceName;
};

// Owns the scene's audio output and steps it at the start of every frame: completes clip loads
// (AudioClips::Poll), hands arrived clips to the sources waiting for them, and lets the backend
// keep time. Added by the first AudioSource that awakes, with the process's default options.
// When the device cannot be opened it says so in one warning line and the scene plays silent.
class AudioSystem : public SceneSystem {
  public:
    explicit AudioSystem(Scene& scene);
    AudioSystem(Scene& scene, const AudioSystemOptions& options);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem& Of(Scene& scene) { return *scene.GetOrAddSystem<AudioSystem>(); }

    // What systems made from now on use; the process starts (and ProcessState::Reset returns)
    // with a silent output.
    static void SetDefaultOptions(const AudioSystemOptions& options);
    static const AudioSystemOptions& DefaultOptions();

    // True when sound reaches a device.
    bool HasDevice() const { return hasDevice_; }
    std::string BackendName() const { return backend_->Name(); }
    AudioBackend& Backend() { return *backend_; }

    void BeginFrame() override;

    // The listener's global volume and pause, applied to every live system at once.
    static void ApplyListener();

  private:
    friend class AudioSource;
    void WaitForClip(AudioSource& source);
    void StopWaiting(AudioSource& source);

    std::unique_ptr<AudioBackend> backend_;
    bool hasDevice_ = false;
    std::vector<AudioSource*> waiting_;
};

}  // namespace platform
