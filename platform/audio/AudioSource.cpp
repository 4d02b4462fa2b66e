/*
 * Keeps the playback settings in the component and mirrors them to a backend voice once one
 * exists. Awake finds the scene's system and requests the clip; the system calls ClipArrived when
 * that load is done. Play makes the voice on first need through EnsureVoice, which copies over the
 * stored settings, so values set earlier are not lost. Until the clip has arrived, Play only
 * leaves a flag.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSystem.h"

namespace platform {

void AudioSource::Describe(Fields<AudioSource>& f) {
    f.Field("_clip", &AudioSource::clipPath_)
        .Field("_volume", &AudioSource::volume_)
        .Field("_pitch", &AudioSource::pitch_)
        .Field("_loop", &AudioSource::loop_)
        .Field("_playOnAwake", &AudioSource::playOnAwake_);
}

void AudioSource::Awake() {
    system_ = &AudioSystem::Of(GetScene());
    // Describe binds the data straight to the members, so the values pass through the setters here
    // to be clamped.
    SetVolume(volume_);
    SetPitch(pitch_);
    // A clip set from code before this point wins over the path in the data.
    if (!clipPath_.empty() && !clip_) {
        loading_ = AudioClips::LoadAsync(clipPath_);
        system_->WaitForClip(*this);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake_) {
        Play();
    }
}

void AudioSource::OnDisable() {
    // This also drops a Play waiting for the clip, so a load that ends later does not start a
    // disabled source.
    Stop();
}

void AudioSource::OnDestroy() {
    if (system_ == nullptr) {
        return;
    }
    // The system holds plain pointers to waiting sources; one left behind would dangle at its next
    // frame.
    system_->StopWaiting(*this);
    if (voice_ != 0) {
        system_->Backend().DestroyVoice(voice_);
        voice_ = 0;
    }
}

bool AudioSource::EnsureVoice() {
    if (voice_ != 0) {
        return true;
    }
    if (system_ == nullptr) {
        return false;
    }
    AudioBackend& backend = system_->Backend();
    voice_ = backend.CreateVoice();
    // The failure is not remembered, so the next Play asks for a voice again.
    if (voice_ == 0) {
        noVoice_.Warning("[AudioSource] {0}: the audio output has no free voice; it stays silent",
                         Name());
        return false;
    }
    backend.SetGain(voice_, volume_);
    backend.SetPitch(voice_, pitch_);
    backend.SetLooping(voice_, loop_);
    backend.SetClip(voice_, clip_);
    return true;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        disabled_.Warning("[AudioSource.Play] {0} is disabled; it does not play", Name());
        return;
    }
    // Tested before clip_, which is still empty during the load and would bring the "no clip"
    // warning.
    if (loading_) {
        playWhenLoaded_ = true;
        return;
    }
    if (!clip_) {
        noClip_.Warning("[AudioSource.Play] {0} has no clip", Name());
        return;
    }
    if (!EnsureVoice()) {
        return;
    }
    system_->Backend().Play(voice_, startFrame_);
    // The start position serves one Play: after SetTimeSamples(22050) on a stopped source, the
    // first Play starts there and the next at 0.
    startFrame_ = 0;
}

void AudioSource::Stop() {
    playWhenLoaded_ = false;
    startFrame_ = 0;
    if (voice_ != 0) {
        system_->Backend().Stop(voice_);
    }
}

void AudioSource::Pause() {
    if (voice_ != 0) {
        system_->Backend().Pause(voice_);
    }
}

void AudioSource::UnPause() {
    if (voice_ != 0) {
        system_->Backend().Resume(voice_);
    }
}

bool AudioSource::IsPlaying() const {
    // A nonzero voice_ implies a system_, because EnsureVoice makes no voice without one.
    return voice_ != 0 && system_->Backend().State(voice_) == VoiceState::Playing;
}

bool AudioSource::IsPaused() const {
    return voice_ != 0 && system_->Backend().State(voice_) == VoiceState::Paused;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (loading_ && system_ != nullptr) {
        system_->StopWaiting(*this);
    }
    loading_.reset();
    // Setting the same clip again leaves playback alone, though a pending load has been dropped by
    // now.
    if (clip == clip_) {
        return;
    }
    Stop();
    clip_ = std::move(clip);
    if (voice_ != 0) {
        system_->Backend().SetClip(voice_, clip_);
    }
}

void AudioSource::ClipArrived() {
    // The request and the flag are taken out first: Play would defer again while loading_ is set,
    // and the Stop inside SetClip clears playWhenLoaded_.
    const std::shared_ptr<AudioClipRequest> request = std::move(loading_);
    loading_.reset();
    const bool play = playWhenLoaded_;
    playWhenLoaded_ = false;
    if (!request->clip) {
        const std::string why = request->error.empty()
                                    ? "the asset at '" + request->path + "' is a " +
                                          request->assetType + ", not an audio clip"
                                    : request->error;
        badClip_.Error("[AudioSource] {0}: _clip: {1}", Name(), why);
        return;
    }
    SetClip(request->clip);
    if (play) {
        Play();
    }
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (voice_ != 0) {
        system_->Backend().SetLooping(voice_, loop_);
    }
}

void AudioSource::SetPitch(float pitch) {
    // NaN falls back to normal speed, while infinity clamps to kMaxPitch.
    pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, kMaxPitch);
    if (voice_ != 0) {
        system_->Backend().SetPitch(voice_, pitch_);
    }
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (voice_ != 0) {
        system_->Backend().SetGain(voice_, volume_);
    }
}

int AudioSource::TimeSamples() const {
    // A paused voice still reports its own position; a stopped one gives the frame where the next
    // Play starts.
    if (voice_ != 0 && system_->Backend().State(voice_) != VoiceState::Stopped) {
        return system_->Backend().Position(voice_);
    }
    return startFrame_;
}

void AudioSource::SetTimeSamples(int frames) {
    if (!clip_ || clip_->Samples() == 0) {
        return;
    }
    // The last valid frame is one below the length, 44099 for 44100 frames. The empty clip is
    // turned away above because its upper bound would be -1.
    const int frame = std::clamp(frames, 0, clip_->Samples() - 1);
    if (voice_ != 0 && system_->Backend().State(voice_) != VoiceState::Stopped) {
        system_->Backend().Seek(voice_, frame);
    } else {
        startFrame_ = frame;
    }
}

float AudioSource::Time() const {
    if (!clip_) {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(TimeSamples()) / clip_->Frequency());
}

void AudioSource::SetTime(float seconds) {
    if (!clip_ || !std::isfinite(seconds)) {
        return;
    }
    const double frames = std::floor(static_cast<double>(seconds) * clip_->Frequency());
    // Clamped while still a double, since converting a value outside int's range is undefined.
    // Half a second at 44100 Hz gives frame 22050.
    SetTimeSamples(static_cast<int>(std::clamp(frames, 0.0, static_cast<double>(INT32_MAX))));
}

}  // namespace platform
