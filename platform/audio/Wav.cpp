/*
 * Reads and writes RIFF WAVE data held in memory. Parsing walks the chunks, checks the format and
 * records where the samples lie; conversion then uses that layout to turn any range of frames into
 * 16-bit samples, so a clip can be decoded piece by piece. Conversion does no checks of its own
 * and depends on a layout from a successful parse of the same bytes. Encoding goes the other way
 * and writes a plain 16-bit PCM file.
 */
#include "platform/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

// Builds the value from little-endian bytes, so it works at any alignment and on any host byte
// order. The casts come before the shifts to keep the top byte out of the sign bit of an int.
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Returns false so that a caller can set the message and leave in one statement.
bool Fail(std::string& error, const char* field, const std::string& why) {
    error = std::string(field) + ": " + why;
    return false;
}

std::int16_t FromFloat(float v) {
    // Clamping would let NaN through, and rounding it to an integer has no defined value.
    if (!(v == v)) {  // NaN
        return 0;
    }
    const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(std::lround(scaled));
}

}  // namespace

// Returns at the first data chunk, so a fmt chunk must come before it and anything after it is not
// read. An empty data chunk succeeds with 0 frames. The layout may be partly filled when the
// result is false.
bool ParseWav(std::span<const unsigned char> file, WavLayout& layout, std::string& error) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
        return Fail(error, "RIFF", "not a RIFF WAVE file");
    }
    bool haveFormat = false;
    std::uint16_t format = 0;
    std::uint16_t blockAlign = 0;
    size_t at = 12;
    // `at` never exceeds the file size here, so the unsigned subtraction cannot wrap. Fewer than 8
    // bytes left cannot hold a chunk header and end the walk.
    while (file.size() - at >= 8) {
        const unsigned char* chunk = file.data() + at;
        const size_t size = U32(chunk + 4);
        const size_t body = at + 8;
        // Compared against the bytes left, not by adding to the offset, so a huge size field
        // cannot overflow the sum.
        if (size > file.size() - body) {
            return Fail(error, std::memcmp(chunk, "data", 4) == 0 ? "data" : "RIFF",
                        "a chunk runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) {
                return Fail(error, "fmt", "chunk too short");
            }
            const unsigned char* f = file.data() + body;
            format = U16(f);
            layout.channels = U16(f + 2);
            layout.frequency = static_cast<int>(U32(f + 4));
            blockAlign = U16(f + 12);
            layout.bitsPerSample = U16(f + 14);
            if (format == kFormatExtensible) {
                if (size < 40) {
                    return Fail(error, "fmt", "extensible chunk too short");
                }
                // The sub-format GUID starts with the plain format code.
                format = U16(f + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                return Fail(error, "fmt", "missing before the data chunk");
            }
            if (format != kFormatPcm && format != kFormatFloat) {
                return Fail(error, "format",
                            "code " + std::to_string(format) + " is neither integer PCM nor float");
            }
            if (layout.channels < 1 || layout.channels > 2) {
                return Fail(error, "channels",
                            std::to_string(layout.channels) + "; clips have 1 or 2");
            }
            // A rate too large for an int turns negative in the cast above and is caught by the
            // lower bound.
            if (layout.frequency < 1000 || layout.frequency > 192000) {
                return Fail(error, "sample rate",
                            std::to_string(layout.frequency) + " is outside 1000 ... 192000");
            }
            const int bits = layout.bitsPerSample;
            const bool intOk =
                format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool floatOk = format == kFormatFloat && bits == 32;
            if (!intOk && !floatOk) {
                return Fail(error, "bits per sample", std::to_string(bits) + " is not supported");
            }
            // For 24-bit stereo this is 2 * 24 / 8 = 6 bytes per frame. Passing the check also
            // means blockAlign is not zero, which the division below needs.
            if (blockAlign != layout.channels * bits / 8) {
                return Fail(error, "block align",
                            std::to_string(blockAlign) + " does not match channels and bits");
            }
            layout.isFloat = format == kFormatFloat;
            layout.dataOffset = body;
            // Rounds down, so a trailing partial frame is dropped: 1003 bytes at 4 per frame give
            // 250 frames.
            layout.frames = size / blockAlign;
            return true;
        }
        // Chunks start at even offsets, so an odd-sized body is followed by a pad byte. The last
        // chunk may lack it, which puts `at` one past the end; the loop must stop there.
        at = body + size + (size & 1);
        if (at > file.size()) {
            break;
        }
    }
    return Fail(error, haveFormat ? "data" : "fmt", "chunk missing");
}

// `out` needs room for count times channels values.
void ConvertWavFrames(std::span<const unsigned char> file, const WavLayout& layout, size_t first,
                      size_t count, std::int16_t* out) {
    const size_t bytes = static_cast<size_t>(layout.bitsPerSample / 8);
    const size_t values = count * static_cast<size_t>(layout.channels);
    const unsigned char* p =
        file.data() + layout.dataOffset + first * static_cast<size_t>(layout.channels) * bytes;
    for (size_t i = 0; i < values; ++i, p += bytes) {
        if (layout.isFloat) {
            float v = 0.0f;
            const std::uint32_t raw = U32(p);
            std::memcpy(&v, &raw, sizeof v);
            out[i] = FromFloat(v);
            continue;
        }
        switch (bytes) {
            case 1:  // unsigned, centred on 128
                // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
                out[i] = static_cast<std::int16_t>((p[0] - 128) * 256);
                break;
            case 2:
                out[i] = static_cast<std::int16_t>(U16(p));
                break;
            case 3:
                // Skips the lowest byte and keeps the upper 16 bits, cut off rather than rounded:
                // 0x123456 becomes 0x1234.
                out[i] = static_cast<std::int16_t>(U16(p + 1));
                break;
            default:
                // Four-byte integers, the only width left after parsing; the upper two bytes are
                // kept.
                out[i] = static_cast<std::int16_t>(U16(p + 2));
                break;
        }
    }
}

// `samples` holds whole frames, so its size should be a multiple of `channels`. 200 stereo values
// give 400 data bytes and a 444-byte file.
std::vector<unsigned char> EncodeWav(int channels, int frequency,
                                     std::span<const std::int16_t> samples) {
    std::vector<unsigned char> out;
    out.reserve(44 + samples.size() * 2);
    const auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<unsigned char>(v >> (8 * i)));
        }
    };
    const auto put16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    const auto tag = [&out](const char* four) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<unsigned char>(four[i]));
        }
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. The data
    // length is even, so no pad byte is needed.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(kFormatPcm);
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(frequency));
    // Bytes per second: 44100 Hz stereo gives 44100 * 4 = 176400.
    put32(static_cast<std::uint32_t>(frequency) * blockAlign);
    put16(blockAlign);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (std::int16_t s : samples) {
        put16(static_cast<std::uint16_t>(s));
    }
    return out;
}

}  // namespace platform
