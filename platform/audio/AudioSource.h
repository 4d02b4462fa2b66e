#pragma once
#include <memory>
#include <string>

#include "platform/assets/FieldsFwd.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace platform {

struct AudioClipRequest;
class AudioSystem;

// Plays one clip at a time, heard the same wherever it is (sounds are not placed in space).
// Volume is a linear gain from 0 to 1, pitch a speed factor (2 is an octave up and twice as
// fast). The scene's AudioSystem, added with the first source, mixes it.
//
// Data: "_clip" an asset path loaded asynchronously when the source awakes ("Audio/Pop"),
// "_volume", "_pitch", "_loop", "_playOnAwake" (plays whenever the source is enabled). A Play
// asked for while that clip is still loading starts when it arrives. Disabling a source stops
// it.
class AudioSource final : public Component {
  public:
    // From the start, or from the position set while stopped. Restarts a playing source.
    void Play();
    // Back to the start; a pending Play is dropped.
    void Stop();
    // Keeps the position; UnPause goes on from it. IsPlaying is false while paused.
    void Pause();
    void UnPause();
    // Started and not yet at its end (never ends while looping), not paused. The listener's
    // global pause does not change it.
    bool IsPlaying() const;
    bool IsPaused() const;

    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    // Stops the source when the clip changes.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // Clamped to 0 ... kMaxPitch.
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    // Clamped to 0 ... 1.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    // The playback position in seconds, within the clip (a loop wraps). Set while stopped, it is
    // where the next Play starts.
    float Time() const;
    void SetTime(float seconds);
    // The same in sample frames.
    int TimeSamples() const;
    void SetTimeSamples(int frames);

    static constexpr float kMaxPitch = 16.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(Fields<AudioSource>& f);

  private:
    friend class AudioSystem;
    // The loading clip arrived (or failed): called by the system after its poll.
    void ClipArrived();
    bool EnsureVoice();

    std::shared_ptr<const AudioClip> clip_;
    std::string clipPath_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = false;

    // The clip of "_clip" while it loads.
    std::shared_ptr<AudioClipRequest> loading_;
    bool playWhenLoaded_ = false;
    // Where the next Play starts, in sample frames.
    int startFrame_ = 0;
    // The backend's voice, made on first need; 0 for none.
    unsigned voice_ = 0;
    AudioSystem* system_ = nullptr;
    LogOnce noClip_;
    LogOnce badClip_;
    LogOnce disabled_;
    LogOnce noVoice_;
};

}  // namespace platform
