#include <AL/al.h>
#include <AL/alc.h>
#if defined(__EMSCRIPTEN__)
// The browser's OpenAL offers none of OpenAL Soft's extensions (they are asked for at run time
// and found missing); only the names the backend uses are declared.
#define AL_DIRECT_CHANNELS_SOFT 0x1033
using LPALCDEVICEPAUSESOFT = void (*)(ALCdevice*);
using LPALCDEVICERESUMESOFT = void (*)(ALCdevice*);
#else
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/audio/AudioBackend.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

#ifndef __EMSCRIPTEN__
// The sound libraries under OpenAL (ALSA above all) print their own lines to stderr while the
// device is looked for; the caller says what matters in one line. OpenAL's log, when asked for
// with ALSOFT_LOGLEVEL, is left alone.
class QuietStderr {
  public:
    QuietStderr() {
        if (std::getenv("ALSOFT_LOGLEVEL") != nullptr) {
            return;
        }
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) {
            return;
        }
        saved_ = ::dup(2);
        if (saved_ >= 0) {
            ::dup2(null, 2);
        }
        ::close(null);
    }
    ~QuietStderr() {
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

// OpenAL Soft 1.19 mixes 1024 frames at a time (23 ms at 44.1 kHz) and ignores ALC_REFRESH, so a
// play request waits up to a period and a half for its first mixed sample. Half that period keeps
// the wait within a frame. The period comes only from its configuration files, which it reads
// when it is first used: unless ALSOFT_CONF already names one (a test's wave writer, a player's
// own choice), it is handed one for that moment. A period set in ~/.alsoftrc is overridden.
constexpr int kPeriodFrames = 512;

class PeriodConfiguration {
  public:
    PeriodConfiguration() {
        static bool configured = false;
        if (configured || std::getenv("ALSOFT_CONF") != nullptr) {
            configured = true;
            return;
        }
        configured = true;
        std::error_code ec;
        file_ = std::filesystem::temp_directory_path(ec) /
                ("sinkhole-alsoft-" + std::to_string(::getpid()) + ".conf");
        std::ofstream(file_) << "[general]\nperiod_size = " << kPeriodFrames << "\n";
        ::setenv("ALSOFT_CONF", file_.c_str(), 1);
    }
    ~PeriodConfiguration() {
        if (!file_.empty()) {
            ::unsetenv("ALSOFT_CONF");
            std::error_code ec;
            std::filesystem::remove(file_, ec);
        }
    }
    PeriodConfiguration(const PeriodConfiguration&) = delete;
    PeriodConfiguration& operator=(const PeriodConfiguration&) = delete;

  private:
    std::filesystem::path file_;
};
#else
// The browser's OpenAL prints nothing while it starts and reads no configuration file.
class QuietStderr {
  public:
    QuietStderr() {}
};
class PeriodConfiguration {
  public:
    PeriodConfiguration() {}
};
#endif

class OpenAlAudioBackend final : public AudioBackend {
  public:
    OpenAlAudioBackend(ALCdevice* device, ALCcontext* context)
        : device_(device), context_(context) {
        MakeCurrent();
        alDistanceModel(AL_NONE);
        directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
        if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device") == ALC_TRUE) {
            pauseDevice_ = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
                alcGetProcAddress(device_, "alcDevicePauseSOFT"));
            resumeDevice_ = reinterpret_cast<LPALCDEVICERESUMESOFT>(
                alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
        }
        // OpenAL Soft names its default device after itself.
        const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        const std::string specifier = name != nullptr ? name : "";
        name_ = specifier.empty() || specifier == "OpenAL Soft" ? "OpenAL Soft"
                                                                : "OpenAL Soft (" + specifier + ")";
    }

    ~OpenAlAudioBackend() override {
        MakeCurrent();
        for (Voice& v : voices_) {
            if (v.source != 0) {
                alSourceStop(v.source);
                alDeleteSources(1, &v.source);
            }
        }
        for (auto& [id, buffer] : buffers_) {
            alDeleteBuffers(1, &buffer.name);
        }
        if (alcGetCurrentContext() == context_) {
            alcMakeContextCurrent(nullptr);
        }
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    std::string Name() const override { return name_; }

    unsigned CreateVoice() override {
        MakeCurrent();
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || source == 0) {
            return 0;
        }
        // Heard as it is, wherever the listener is: sounds are not placed in space.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        if (directChannels_) {
            alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        }
        for (size_t i = 0; i < voices_.size(); ++i) {
            if (voices_[i].source == 0) {
                voices_[i] = Voice{source, nullptr};
                return static_cast<unsigned>(i + 1);
            }
        }
        voices_.push_back(Voice{source, nullptr});
        return static_cast<unsigned>(voices_.size());
    }

    void DestroyVoice(unsigned voice) override {
        if (Voice* v = Find(voice)) {
            MakeCurrent();
            alSourceStop(v->source);
            alDeleteSources(1, &v->source);
            *v = Voice{};
        }
    }

    void SetClip(unsigned voice, const std::shared_ptr<const AudioClip>& clip) override {
        Voice* v = Find(voice);
        if (v == nullptr) {
            return;
        }
        MakeCurrent();
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        v->clip = nullptr;
        if (clip && clip->Samples() > 0) {
            if (const ALuint buffer = BufferFor(clip); buffer != 0) {
                alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
                v->clip = clip;
            }
        }
    }

    void Play(unsigned voice, int fromFrame) override {
        Voice* v = Find(voice);
        if (v == nullptr || !v->clip) {
            return;
        }
        MakeCurrent();
        alSourceStop(v->source);
        // Taken up by the next play of a stopped source.
        alSourcei(v->source, AL_SAMPLE_OFFSET,
                  fromFrame > 0 && fromFrame < v->clip->Samples() ? fromFrame : 0);
        alSourcePlay(v->source);
    }
    void Stop(unsigned voice) override {
        if (Voice* v = Find(voice)) {
            MakeCurrent();
            alSourceStop(v->source);
            alSourceRewind(v->source);
        }
    }
    void Pause(unsigned voice) override {
        if (Voice* v = Find(voice); v != nullptr && State(voice) == VoiceState::Playing) {
            MakeCurrent();
            alSourcePause(v->source);
        }
    }
    void Resume(unsigned voice) override {
        if (Voice* v = Find(voice); v != nullptr && State(voice) == VoiceState::Paused) {
            MakeCurrent();
            alSourcePlay(v->source);
        }
    }
    void SetGain(unsigned voice, float gain) override {
        if (Voice* v = Find(voice)) {
            MakeCurrent();
            alSourcef(v->source, AL_GAIN, gain);
        }
    }
    void SetPitch(unsigned voice, float pitch) override {
        if (Voice* v = Find(voice)) {
            MakeCurrent();
            // OpenAL takes no pitch of 0; the smallest it mixes stands still in effect.
            alSourcef(v->source, AL_PITCH, std::max(pitch, 1e-4f));
        }
    }
    void SetLooping(unsigned voice, bool looping) override {
        if (Voice* v = Find(voice)) {
            MakeCurrent();
            alSourcei(v->source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        }
    }
    void Seek(unsigned voice, int frame) override {
        Voice* v = Find(voice);
        if (v != nullptr && v->clip && State(voice) != VoiceState::Stopped && frame >= 0 &&
            frame < v->clip->Samples()) {
            MakeCurrent();
            alSourcei(v->source, AL_SAMPLE_OFFSET, frame);
        }
    }

    VoiceState State(unsigned voice) const override {
        const Voice* v = Find(voice);
        if (v == nullptr) {
            return VoiceState::Stopped;
        }
        MakeCurrent();
        ALint state = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        switch (state) {
            case AL_PLAYING:
                return VoiceState::Playing;
            case AL_PAUSED:
                return VoiceState::Paused;
            default:
                return VoiceState::Stopped;
        }
    }
    int Position(unsigned voice) const override {
        const Voice* v = Find(voice);
        if (v == nullptr) {
            return 0;
        }
        MakeCurrent();
        ALint offset = 0;
        alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
        return offset;
    }

    void SetMasterGain(float gain) override {
        MakeCurrent();
        alListenerf(AL_GAIN, gain);
    }

    void SetPaused(bool paused) override {
        if (paused == paused_) {
            return;
        }
        paused_ = paused;
        MakeCurrent();
        if (pauseDevice_ != nullptr && resumeDevice_ != nullptr) {
            (paused ? pauseDevice_ : resumeDevice_)(device_);
            return;
        }
        // Without the device pause, the voices that play are paused and later resumed.
        if (paused) {
            pausedByListener_.clear();
            for (size_t i = 0; i < voices_.size(); ++i) {
                const auto voice = static_cast<unsigned>(i + 1);
                if (voices_[i].source != 0 && State(voice) == VoiceState::Playing) {
                    alSourcePause(voices_[i].source);
                    pausedByListener_.push_back(voice);
                }
            }
        } else {
            for (unsigned voice : pausedByListener_) {
                if (Voice* v = Find(voice); v != nullptr && State(voice) == VoiceState::Paused) {
                    alSourcePlay(v->source);
                }
            }
            pausedByListener_.clear();
        }
    }

    int MixPeriodFrames() const override {
        ALCint frequency = 0;
        ALCint refresh = 0;
        alcGetIntegerv(device_, ALC_FREQUENCY, 1, &frequency);
        alcGetIntegerv(device_, ALC_REFRESH, 1, &refresh);
        return refresh > 0 ? frequency / refresh : 0;
    }

    void Update(float /*unscaledDelta*/) override {
        // Buffers of clips that nothing holds any more (no voice has them: a voice holds its
        // clip) go back to the device.
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            if (it->second.clip.expired()) {
                MakeCurrent();
                alDeleteBuffers(1, &it->second.name);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }

  private:
    struct Voice {
        ALuint source = 0;
        std::shared_ptr<const AudioClip> clip;
    };
    struct Buffer {
        ALuint name = 0;
        std::weak_ptr<const AudioClip> clip;
    };

    void MakeCurrent() const {
        if (alcGetCurrentContext() != context_) {
            alcMakeContextCurrent(context_);
        }
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        if (auto found = buffers_.find(clip->Id()); found != buffers_.end()) {
            return found->second.name;
        }
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        const auto data = clip->Data();
        if (clip->Channels() == 1 && directChannels_) {
            // OpenAL pans a mono source into both speakers at about -4.5 dB; the same samples on
            // two direct channels come out at the source's own gain, as a stereo clip does.
            std::vector<std::int16_t> both(data.size() * 2);
            for (size_t i = 0; i < data.size(); ++i) {
                both[2 * i] = data[i];
                both[2 * i + 1] = data[i];
            }
            alBufferData(buffer, AL_FORMAT_STEREO16, both.data(),
                         static_cast<ALsizei>(both.size() * sizeof(std::int16_t)),
                         clip->Frequency());
        } else {
            alBufferData(buffer, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                         data.data(), static_cast<ALsizei>(data.size_bytes()), clip->Frequency());
        }
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers_[clip->Id()] = Buffer{buffer, clip};
        return buffer;
    }

    Voice* Find(unsigned voice) {
        return voice >= 1 && voice <= voices_.size() && voices_[voice - 1].source != 0
                   ? &voices_[voice - 1]
                   : nullptr;
    }
    const Voice* Find(unsigned voice) const {
        return const_cast<OpenAlAudioBackend*>(this)->Find(voice);
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::string name_;
    bool directChannels_ = false;
    LPALCDEVICEPAUSESOFT pauseDevice_ = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice_ = nullptr;
    bool paused_ = false;
    std::vector<unsigned> pausedByListener_;
    std::vector<Voice> voices_;
    std::map<std::uint64_t, Buffer> buffers_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenAlAudioBackend(const std::string& deviceName,
                                                     std::string* error) {
    ALCdevice* device = nullptr;
    {
        PeriodConfiguration period;
        QuietStderr quiet;
        device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    }
    if (device == nullptr) {
        if (error != nullptr) {
            *error = deviceName.empty() ? "no audio device could be opened"
                                        : "no audio device '" + deviceName + "'";
        }
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        alcCloseDevice(device);
        if (error != nullptr) {
            *error = "the audio device gave no context";
        }
        return nullptr;
    }
    return std::make_unique<OpenAlAudioBackend>(device, context);
}

}  // namespace platform
