/*
 * Restarts an audio source or runs a fade on it as a sequence. Awake has to come first, since it
 * takes the volume that Replay restores and the wrapper that FadeOut drives. The stored sequence
 * handle links the two methods.
 */
#include "services/audio/AudioController.h"

#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/assets/RefCodec.h"
#include "services/audio/AudioUtilities.h"
#include "services/audio/PlatformSoundPlatform.h"

namespace Utilities {

void AudioController::Describe(platform::Fields<AudioController>& f) {
    f.Field("_audioSource", &AudioController::_audioSource)
        .Field("_fadeOutDuration", &AudioController::_fadeOutDuration);
}

void AudioController::DescribeMethods(platform::Methods<AudioController>& m) {
    m.Method("Replay", &AudioController::Replay).Method("FadeOut", &AudioController::FadeOut);
}

void AudioController::Awake() {
    if (platform::AudioSource* source = _audioSource.Get()) {
        // Read before a fade can lower it. Volume changes made on the source later are overwritten
        // by the next Replay.
        _defaultVolume = source->Volume();
    }
    faded_ = Plovex::WrapAudioSource(_audioSource.Get());
}

void AudioController::Replay() {
    platform::AudioSource* source = _audioSource.Get();
    if (source == nullptr) {
        return;
    }
    // A fade still running would lower the volume again and pause the source after the restart, so
    // it is stopped first.
    if (!_audioSequence.IsDone()) {
        _audioSequence.Stop();
        _audioSequence = {};
        source->Pause();
    }
    source->SetTime(0.0f);
    source->SetVolume(_defaultVolume);
    source->Play();
}

void AudioController::FadeOut() {
    if (_audioSource.Get() == nullptr || !faded_) {
        return;
    }
    _audioSequence = StartSequence(
        AudioUtilities::FadeOut(*faded_, _fadeOutDuration, &AudioUtilities::SmoothStep));
}

}  // namespace Utilities
