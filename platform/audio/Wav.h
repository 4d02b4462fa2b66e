#pragma once
// RIFF WAVE files: integer PCM of 8, 16, 24 or 32 bits and 32-bit float, plain or in the
// extensible layout (what OpenAL Soft's wave writer produces), one or two channels.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct WavLayout {
    int channels = 0;
    int frequency = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    size_t dataOffset = 0;  // of the first sample in the file
    size_t frames = 0;
};

// Reads the header chunks. On failure `error` is "FIELD: what is wrong" (the chunk or field
// named as in the format: "RIFF", "fmt", "channels", "data" ...), for the caller to prefix with
// the file's name.
bool ParseWav(std::span<const unsigned char> file, WavLayout& layout, std::string& error);

// Converts `count` frames from `first` on into 16-bit samples, interleaved; the range must lie
// within layout.frames.
void ConvertWavFrames(std::span<const unsigned char> file, const WavLayout& layout, size_t first,
                      size_t count, std::int16_t* out);

// A 16-bit PCM file of the interleaved samples.
std::vector<unsigned char> EncodeWav(int channels, int frequency,
                                     std::span<const std::int16_t> samples);

}  // namespace platform
