#pragma once
// Sound files made on the spot for the audio tests: tones as 16-bit WAV in a temporary asset
// root, and WAV files byte by byte for the reader's edge cases.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/Wav.h"

namespace audiotest {

// A sine of `hz` at `amplitude` (a fraction of full scale) for `frames`, the same on every
// channel.
inline std::vector<std::int16_t> Tone(int channels, int frequency, int frames, double hz,
                                      double amplitude) {
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * hz * i / frequency);
        for (int c = 0; c < channels; ++c) {
            samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0)));
        }
    }
    return samples;
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& b) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void WriteToneWav(const std::filesystem::path& file, int channels, int frequency, int frames,
                         double hz = 440.0, double amplitude = 0.5) {
    WriteBytes(file, platform::EncodeWav(channels, frequency,
                                         Tone(channels, frequency, frames, hz, amplitude)));
}

// Root mean square of the samples of one channel, as a fraction of full scale.
inline double Rms(const std::vector<std::int16_t>& samples, int channels, int channel,
                  size_t firstFrame, size_t lastFrame) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t f = firstFrame; f < lastFrame; ++f) {
        const double v = samples[f * static_cast<size_t>(channels) + channel] / 32767.0;
        sum += v * v;
        ++n;
    }
    return n == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(n));
}

// Little-endian pieces of a RIFF file.
struct Bytes {
    std::vector<unsigned char> data;
    Bytes& Tag(const char* four) {
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<unsigned char>(four[i]));
        }
        return *this;
    }
    Bytes& U16(unsigned v) {
        data.push_back(static_cast<unsigned char>(v));
        data.push_back(static_cast<unsigned char>(v >> 8));
        return *this;
    }
    Bytes& U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        return U16(v >> 16);
    }
    Bytes& Raw(std::initializer_list<unsigned char> bytes) {
        data.insert(data.end(), bytes);
        return *this;
    }
};

}  // namespace audiotest
