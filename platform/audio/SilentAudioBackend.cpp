/*
 * Keeps the bookkeeping of audio playback without producing sound: voices start, pause, loop and
 * run out as time passes. Callers hold numeric handles that the lookup helper turns into slots of
 * one vector, and calls with an unknown handle do nothing or report a stopped voice at frame 0.
 * Control calls only change a slot's state; positions move forward in the per-frame update, so
 * without it a playing voice never ends.
 */
#include <cmath>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {
namespace {

class SilentAudioBackend final : public AudioBackend {
  public:
    std::string Name() const override { return "silent"; }

    // Reuses the first free slot before growing the vector, so a handle can come back after its
    // voice is destroyed. Handles are the index plus one, which leaves 0 as a value that never
    // names a voice.
    unsigned CreateVoice() override {
        for (size_t i = 0; i < voices_.size(); ++i) {
            if (!voices_[i].used) {
                voices_[i] = Voice{};
                voices_[i].used = true;
                return static_cast<unsigned>(i + 1);
            }
        }
        voices_.push_back(Voice{});
        voices_.back().used = true;
        return static_cast<unsigned>(voices_.size());
    }
    void DestroyVoice(unsigned voice) override {
        if (Voice* v = Find(voice)) {
            *v = Voice{};
        }
    }
    void SetClip(unsigned voice, const std::shared_ptr<const AudioClip>& clip) override {
        if (Voice* v = Find(voice)) {
            v->clip = clip;
            v->state = VoiceState::Stopped;
            v->position = 0.0;
        }
    }
    // Starts or restarts the voice, whatever its state. A start frame outside the clip falls back
    // to 0, while a missing or empty clip leaves the voice as it was. Update relies on this: a
    // playing voice has a clip with at least one sample.
    void Play(unsigned voice, int fromFrame) override {
        Voice* v = Find(voice);
        if (v == nullptr || !v->clip || v->clip->Samples() == 0) {
            return;
        }
        v->state = VoiceState::Playing;
        v->position = fromFrame >= 0 && fromFrame < v->clip->Samples() ? fromFrame : 0;
    }
    void Stop(unsigned voice) override {
        if (Voice* v = Find(voice)) {
            v->state = VoiceState::Stopped;
            v->position = 0.0;
        }
    }
    void Pause(unsigned voice) override {
        if (Voice* v = Find(voice); v != nullptr && v->state == VoiceState::Playing) {
            v->state = VoiceState::Paused;
        }
    }
    // Acts on paused voices only, so a stopped voice, which may have no clip, cannot become
    // playing this way.
    void Resume(unsigned voice) override {
        if (Voice* v = Find(voice); v != nullptr && v->state == VoiceState::Paused) {
            v->state = VoiceState::Playing;
        }
    }
    void SetGain(unsigned voice, float gain) override {
        if (Voice* v = Find(voice)) {
            v->gain = gain;
        }
    }
    void SetPitch(unsigned voice, float pitch) override {
        if (Voice* v = Find(voice)) {
            v->pitch = pitch;
        }
    }
    void SetLooping(unsigned voice, bool looping) override {
        if (Voice* v = Find(voice)) {
            v->looping = looping;
        }
    }
    // Unlike Play, an out-of-range frame is ignored rather than replaced by 0.
    void Seek(unsigned voice, int frame) override {
        Voice* v = Find(voice);
        if (v != nullptr && v->clip && v->state != VoiceState::Stopped && frame >= 0 &&
            frame < v->clip->Samples()) {
            v->position = frame;
        }
    }
    VoiceState State(unsigned voice) const override {
        const Voice* v = Find(voice);
        return v != nullptr ? v->state : VoiceState::Stopped;
    }
    int Position(unsigned voice) const override {
        const Voice* v = Find(voice);
        return v != nullptr ? static_cast<int>(v->position) : 0;
    }
    void SetMasterGain(float /*gain*/) override {}
    void SetPaused(bool paused) override { paused_ = paused; }

    void Update(float unscaledDelta) override {
        // Written as a negated comparison so that a NaN delta is rejected along with zero and
        // negative ones.
        if (paused_ || !(unscaledDelta > 0.0f)) {
            return;
        }
        for (Voice& v : voices_) {
            if (!v.used || v.state != VoiceState::Playing) {
                continue;
            }
            const double frames = v.clip->Samples();
            // Seconds times pitch times sample rate gives frames: 0.5 s at pitch 2 and 44100 Hz
            // moves 44100 frames. The double keeps the fractions between updates.
            v.position += static_cast<double>(unscaledDelta) * v.pitch * v.clip->Frequency();
            if (v.position < frames) {
                continue;
            }
            if (v.looping) {
                // The remainder keeps the overshoot, even over several loops: in a 1000-frame
                // clip, position 2030 becomes 30.
                v.position = std::fmod(v.position, frames);
            } else {
                v.state = VoiceState::Stopped;
                v.position = 0.0;
            }
        }
    }

  private:
    struct Voice {
        bool used = false;
        std::shared_ptr<const AudioClip> clip;
        VoiceState state = VoiceState::Stopped;
        double position = 0.0;  // in sample frames
        float gain = 1.0f;
        float pitch = 1.0f;
        bool looping = false;
    };

    Voice* Find(unsigned voice) {
        return voice >= 1 && voice <= voices_.size() && voices_[voice - 1].used
                   ? &voices_[voice - 1]
                   : nullptr;
    }
    const Voice* Find(unsigned voice) const {
        return const_cast<SilentAudioBackend*>(this)->Find(voice);
    }

    std::vector<Voice> voices_;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend() {
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace platform
