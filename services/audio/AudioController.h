#pragma once
#include <memory>

#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "services/audio/SoundPlatform.h"

namespace Utilities {

// Replays one audio source from the start at its first volume, or fades it out with a smooth
// step over `_fadeOutDuration`; UI or animation events call the two in the scene.
class AudioController : public platform::Component {
  public:
    void Awake() override;
    void Replay();
    void FadeOut();

    float DefaultVolume() const { return _defaultVolume; }

    static void Describe(platform::Fields<AudioController>& f);
    static void DescribeMethods(platform::Methods<AudioController>& m);

  private:
    platform::Ref<platform::AudioSource> _audioSource;
    float _fadeOutDuration = 0.3f;
    platform::SequenceHandle _audioSequence;
    float _defaultVolume = 1.0f;
    // The source as the fade sees it, alive as long as the controller (and so its sequence).
    std::unique_ptr<Plovex::SoundSource> faded_;
};

}  // namespace Utilities
