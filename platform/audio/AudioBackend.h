#pragma once
// What the AudioSystem mixes through: OpenAL Soft on a device, or the silent backend that keeps
// time without one. Voices are numbered from 1; 0 is no voice.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace platform {

enum class VoiceState { Stopped, Playing, Paused };

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // "OpenAL Soft" with the device's name, or "silent".
    virtual std::string Name() const = 0;

    // 0 when no more voices can be made.
    virtual unsigned CreateVoice() = 0;
    virtual void DestroyVoice(unsigned voice) = 0;

    // Stops the voice; null takes its clip away.
    virtual void SetClip(unsigned voice, const std::shared_ptr<const AudioClip>& clip) = 0;
    // From `fromFrame` of its clip; restarts a voice that plays.
    virtual void Play(unsigned voice, int fromFrame) = 0;
    virtual void Stop(unsigned voice) = 0;
    virtual void Pause(unsigned voice) = 0;
    // A paused voice goes on from where it was.
    virtual void Resume(unsigned voice) = 0;
    virtual void SetGain(unsigned voice, float gain) = 0;
    virtual void SetPitch(unsigned voice, float pitch) = 0;
    virtual void SetLooping(unsigned voice, bool looping) = 0;
    // Moves a playing or paused voice within its clip.
    virtual void Seek(unsigned voice, int frame) = 0;

    virtual VoiceState State(unsigned voice) const = 0;
    // The sample frame of its clip the mixer has reached; 0 when stopped.
    virtual int Position(unsigned voice) const = 0;

    // The listener: one gain over everything, and a pause of the whole mix.
    virtual void SetMasterGain(float gain) = 0;
    virtual void SetPaused(bool paused) = 0;

    // Once a frame with the frame's real duration.
    virtual void Update(float unscaledDelta) = 0;
};

// Keeps every voice's position on the frame clock as a mixer would, playing nothing: headless
// runs, tests and a machine without a sound device. Deterministic: positions move only in Update.
std::unique_ptr<AudioBackend> MakeSilentAudioBackend();

// OpenAL Soft's default device, or the named one. Null, with `error` set, when no device can be
// opened or no context made.
std::unique_ptr<AudioBackend> MakeOpenAlAudioBackend(const std::string& deviceName,
                                                     std::string* error);

}  // namespace platform
