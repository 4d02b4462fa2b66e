#pragma once
// Decodes one audio file's bytes into 16-bit samples a bounded number of sample frames at a
// time, so that a caller without threads can spread the work over frames. Ogg Vorbis through
// stb_vorbis, WAV through the reader of Wav.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioDecoder {
  public:
    // The largest clip decoded, in samples (frames x channels): 64 MiB of them.
    static constexpr size_t kMaxSamples = size_t{32} << 20;

    virtual ~AudioDecoder() = default;

    // Picks the decoder from the file's leading bytes. `fileName` names the file in errors,
    // which read "FILE: FIELD: what is wrong". Null with `error` set when the header is bad.
    static std::unique_ptr<AudioDecoder> Open(std::string fileName,
                                              std::vector<unsigned char> bytes, std::string* error);

    // Decodes up to `maxFrames` more sample frames. False on an error in the data.
    virtual bool Step(int maxFrames) = 0;
    bool Done() const { return done_; }
    // 0 to 1, by frames when the length is known up front.
    float Progress() const;
    const std::string& Error() const { return error_; }

    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // The samples decoded so far, interleaved; moved out by the caller once done.
    std::vector<std::int16_t>& Samples() { return samples_; }

  protected:
    bool Fail(const std::string& fieldAndWhy);

    std::string fileName_;
    std::vector<unsigned char> bytes_;
    int channels_ = 0;
    int frequency_ = 0;
    size_t expectedFrames_ = 0;  // 0 when unknown
    std::vector<std::int16_t> samples_;
    bool done_ = false;
    std::string error_;
};

}  // namespace platform
