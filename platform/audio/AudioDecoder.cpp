/*
 * Turns an encoded file held in memory into interleaved 16-bit samples, a bounded step at a time.
 * Open looks at the first four bytes, moves the name and bytes into the matching decoder and runs
 * its Begin, which reads the header, fills in channels, frequency and expected length, and
 * reserves the sample buffer. The caller then repeats Step until Done, and each call appends to
 * samples_. A bad header is reported through Open's error string, while an error met in Step is
 * kept in error_ by Fail.
 */
#include "platform/audio/AudioDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/Wav.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
#undef STB_VORBIS_HEADER_ONLY

namespace platform {
namespace {

class WavDecoder final : public AudioDecoder {
  public:
    bool Begin(std::string* error) {
        std::string why;
        if (!ParseWav(bytes_, layout_, why)) {
            *error = fileName_ + ": " + why;
            return false;
        }
        channels_ = layout_.channels;
        frequency_ = layout_.frequency;
        expectedFrames_ = layout_.frames;
        // kMaxSamples counts both channels: 33554432 samples are 16777216 stereo frames, or about
        // 349 seconds at 48 kHz.
        if (layout_.frames * static_cast<size_t>(channels_) > kMaxSamples) {
            *error = fileName_ + ": data: longer than a clip may be";
            return false;
        }
        samples_.reserve(layout_.frames * static_cast<size_t>(channels_));
        // A file with no frames is finished before its first Step and gives an empty clip, not an
        // error.
        done_ = layout_.frames == 0;
        return true;
    }

    bool Step(int maxFrames) override {
        // Once finished, further calls repeat the outcome: true after a good decode, false after
        // Fail.
        if (done_) {
            return error_.empty();
        }
        // At least one frame is taken, so a budget of 0 or less still makes progress. With 10000
        // frames and steps of 4096, the counts are 4096, 4096 and 1808.
        const size_t count =
            std::min(static_cast<size_t>(std::max(maxFrames, 1)), layout_.frames - converted_);
        const size_t at = samples_.size();
        samples_.resize(at + count * static_cast<size_t>(channels_));
        ConvertWavFrames(bytes_, layout_, converted_, count, samples_.data() + at);
        converted_ += count;
        done_ = converted_ == layout_.frames;
        return true;
    }

  private:
    WavLayout layout_;
    size_t converted_ = 0;
};

class VorbisDecoder final : public AudioDecoder {
  public:
    ~VorbisDecoder() override {
        // Null when Begin failed before or at the open. The stream reads from bytes_ without
        // copying it, and as a base member bytes_ outlives this close.
        if (vorbis_ != nullptr) {
            stb_vorbis_close(vorbis_);
        }
    }

    bool Begin(std::string* error) {
        if (bytes_.size() > static_cast<size_t>(INT32_MAX)) {
            *error = fileName_ + ": Ogg: file too large";
            return false;
        }
        int code = 0;
        vorbis_ =
            stb_vorbis_open_memory(bytes_.data(), static_cast<int>(bytes_.size()), &code, nullptr);
        if (vorbis_ == nullptr) {
            *error = fileName_ + ": Ogg: not a Vorbis stream stb_vorbis can read (error " +
                     std::to_string(code) + ")";
            return false;
        }
        const stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
        channels_ = info.channels;
        frequency_ = static_cast<int>(info.sample_rate);
        if (channels_ < 1 || channels_ > 2) {
            *error = fileName_ + ": channels: " + std::to_string(channels_) + "; clips have 1 or 2";
            return false;
        }
        if (frequency_ < 1000 || frequency_ > 192000) {
            *error = fileName_ + ": sample rate: " + std::to_string(frequency_) +
                     " is outside 1000 ... 192000";
            return false;
        }
        // Counted per channel, so it is in sample frames. An unknown length of 0 passes the check
        // below and reserves nothing; Step then enforces the limit on what really comes out.
        expectedFrames_ = stb_vorbis_stream_length_in_samples(vorbis_);
        if (expectedFrames_ * static_cast<size_t>(channels_) > kMaxSamples) {
            *error = fileName_ + ": length: longer than a clip may be";
            return false;
        }
        samples_.reserve(expectedFrames_ * static_cast<size_t>(channels_));
        return true;
    }

    bool Step(int maxFrames) override {
        if (done_) {
            return error_.empty();
        }
        const size_t wanted = static_cast<size_t>(std::max(maxFrames, 1));
        const size_t at = samples_.size();
        samples_.resize(at + wanted * static_cast<size_t>(channels_));
        const int got = stb_vorbis_get_samples_short_interleaved(
            vorbis_, channels_, samples_.data() + at, static_cast<int>(wanted) * channels_);
        // stb_vorbis takes the buffer size in shorts but returns frames per channel. A stereo step
        // of 4096 grows the buffer by 8192; if 1000 frames come back, 2000 values stay. A short
        // read does not finish the decoder, the next Step that gets nothing does.
        samples_.resize(at + static_cast<size_t>(std::max(got, 0)) * channels_);
        if (got <= 0) {
            done_ = true;
            const int code = stb_vorbis_get_error(vorbis_);
            // VORBIS__no_error and the end of the stream both end a good decode.
            if (code != VORBIS__no_error && code != VORBIS_unexpected_eof && samples_.empty()) {
                return Fail("Ogg: decoding failed (error " + std::to_string(code) + ")");
            }
            // The reserved length may exceed what was decoded, and the spare capacity would
            // otherwise go along when the caller moves the samples out.
            samples_.shrink_to_fit();
            return true;
        }
        if (samples_.size() > kMaxSamples) {
            return Fail("length: longer than a clip may be");
        }
        return true;
    }

  private:
    stb_vorbis* vorbis_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::Open(std::string fileName,
                                                 std::vector<unsigned char> bytes,
                                                 std::string* error) {
    std::string ignored;
    std::string& why = error != nullptr ? *error : ignored;
    // The size is tested first so that memcmp never reads past a shorter file, which ends at the
    // format error below.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        auto decoder = std::make_unique<VorbisDecoder>();
        decoder->fileName_ = std::move(fileName);
        decoder->bytes_ = std::move(bytes);
        if (!decoder->Begin(&why)) {
            return nullptr;
        }
        return decoder;
    }
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        auto decoder = std::make_unique<WavDecoder>();
        decoder->fileName_ = std::move(fileName);
        decoder->bytes_ = std::move(bytes);
        if (!decoder->Begin(&why)) {
            return nullptr;
        }
        return decoder;
    }
    // fileName is still intact here, since it is moved from only in the branches that return.
    why = fileName + ": format: neither Ogg Vorbis nor WAV";
    return nullptr;
}

float AudioDecoder::Progress() const {
    if (done_) {
        return 1.0f;
    }
    if (expectedFrames_ == 0 || channels_ == 0) {
        return 0.0f;
    }
    const double frames = static_cast<double>(samples_.size() / static_cast<size_t>(channels_));
    // Capped because a Vorbis stream can have delivered all its frames before the empty Step that
    // sets done_; 1 is left to mean done. Example: 88200 stereo samples are 44100 frames, which is
    // 0.5 of an expected 88200.
    return static_cast<float>(std::min(frames / static_cast<double>(expectedFrames_), 0.99));
}

// Ends the decode and drops the partial samples. It returns false so that Step can return its
// result directly.
bool AudioDecoder::Fail(const std::string& fieldAndWhy) {
    done_ = true;
    error_ = fileName_ + ": " + fieldAndWhy;
    samples_.clear();
    return false;
}

}  // namespace platform
