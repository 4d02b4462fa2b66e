/*
 * Checks the WAV reader against files assembled in memory, so nothing here touches the disk.
 * WithFormat builds the header and format chunk, Data appends the samples, and Decode parses the
 * layout before converting the frames it describes. One test sends the encoder's output back
 * through the reader, and the last gives ParseWav malformed files and checks which field its error
 * names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/Wav.h"
#include "tests/platform/audio/AudioTestFiles.h"

using namespace platform;
using audiotest::Bytes;

namespace {

// The defaults describe a valid file, 16-bit mono PCM at 8000 Hz, so a test sets only the fields
// it is about.
struct FormatChunk {
    unsigned format = 1;
    unsigned channels = 1;
    std::uint32_t rate = 8000;
    unsigned bits = 16;
    int blockAlign = -1;     // -1: what channels and bits give
    unsigned subFormat = 0;  // set: the extensible layout with this sub-format
};

// Ends right after the format chunk so that callers can append others. The RIFF size stays 0 even
// in files that must parse, so these tests rely on the reader accepting that.
Bytes WithFormat(const FormatChunk& f) {
    Bytes b;
    b.Tag("RIFF").U32(0).Tag("WAVE").Tag("fmt ");
    // Integer division: 16-bit stereo gives 2 * 16 / 8 = 4, but 12-bit mono gives 1 and 4-bit mono
    // 0, so those cases set blockAlign themselves.
    const unsigned align =
        f.blockAlign >= 0 ? static_cast<unsigned>(f.blockAlign) : f.channels * f.bits / 8;
    // 40 is the 16 basic bytes plus the 24 added below: a 2-byte extension size and the 22 bytes
    // it counts.
    b.U32(f.subFormat != 0 ? 40 : 16)
        .U16(f.subFormat != 0 ? 0xFFFE : f.format)
        .U16(f.channels)
        .U32(f.rate)
        .U32(f.rate * align)
        .U16(align)
        .U16(f.bits);
    if (f.subFormat != 0) {
        // Extension size, valid bits, channel mask, then the GUID that starts with the format.
        b.U16(22).U16(f.bits).U32(0).U16(f.subFormat).U16(0).U32(0x00100000).U32(0xAA000080);
        b.U32(0x719B3800);
    }
    return b;
}

// Takes the header by value, so the caller's copy stays as it was. No pad byte follows an odd
// number of sample bytes.
Bytes Data(Bytes b, std::initializer_list<unsigned char> samples) {
    b.Tag("data").U32(static_cast<std::uint32_t>(samples.size())).Raw(samples);
    return b;
}

std::vector<std::int16_t> Decode(const Bytes& file) {
    WavLayout layout;
    std::string error;
    EXPECT_TRUE(ParseWav(file.data, layout, error)) << error;
    // Sized in samples, frames times channels, while the conversion below counts in frames.
    std::vector<std::int16_t> out(layout.frames * static_cast<size_t>(layout.channels));
    ConvertWavFrames(file.data, layout, 0, layout.frames, out.data());
    return out;
}

TEST(WavTest, WhatEncodeWavWritesReadsBackSampleForSample) {
    for (int channels : {1, 2}) {
        const auto samples = audiotest::Tone(channels, 22050, 300, 1000.0, 0.9);
        const auto file = EncodeWav(channels, 22050, samples);
        WavLayout layout;
        std::string error;
        ASSERT_TRUE(ParseWav(file, layout, error)) << error;
        EXPECT_EQ(layout.channels, channels);
        EXPECT_EQ(layout.frequency, 22050);
        EXPECT_EQ(layout.frames, 300u);
        std::vector<std::int16_t> back(samples.size());
        ConvertWavFrames(file, layout, 0, 300, back.data());
        EXPECT_EQ(back, samples);
        // In two pieces, as a stepped decode converts it.
        std::vector<std::int16_t> pieces(samples.size());
        ConvertWavFrames(file, layout, 0, 120, pieces.data());
        // The start and count are in frames, but the output offset is in samples: for stereo the
        // second piece begins at 120 * 2 = 240.
        ConvertWavFrames(file, layout, 120, 180, pieces.data() + 120 * channels);
        EXPECT_EQ(pieces, samples);
    }
}

// Unsigned 8-bit samples are centred on 0x80, so 0xFF becomes (255 - 128) * 256 = 32512, not
// 32767. Wider integers keep their top 16 bits: 32-bit 0xC0000000 gives 0xC000, which is -16384.
TEST(WavTest, EverySampleFormatBecomesSixteenBits) {
    // Full scale, zero and a negative value in each format.
    EXPECT_EQ(Decode(Data(WithFormat({.bits = 8}), {0xFF, 0x80, 0x00})),
              (std::vector<std::int16_t>{32512, 0, -32768}));
    EXPECT_EQ(Decode(Data(WithFormat({.bits = 24}), {0x00, 0xFF, 0x7F, 0, 0, 0, 0x00, 0x00, 0x80})),
              (std::vector<std::int16_t>{32767, 0, -32768}));
    EXPECT_EQ(Decode(Data(WithFormat({.bits = 32}),
                          {0x00, 0x00, 0xFF, 0x7F, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0xC0})),
              (std::vector<std::int16_t>{32767, 0, -16384}));
    // Floats 1.0, -0.5 and 2.0 (clipped), in the extensible layout OpenAL's wave writer uses.
    EXPECT_EQ(
        Decode(Data(WithFormat({.bits = 32, .subFormat = 3}),
                    {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xBF, 0x00, 0x00, 0x00, 0x40})),
        (std::vector<std::int16_t>{32767, -16384, 32767}));
}

TEST(WavTest, ChunksBeforeTheDataAreSkippedWithTheirPadding) {
    Bytes b = WithFormat({});
    // A reader that moved on by 3 bytes instead of 4 would take the pad byte for the first letter
    // of the next tag and miss the data chunk.
    b.Tag("LIST").U32(3).Raw({1, 2, 3, 0});  // odd size, one pad byte
    EXPECT_EQ(Decode(Data(b, {0x34, 0x12})), (std::vector<std::int16_t>{0x1234}));
}

TEST(WavTest, BadFilesNameTheFieldThatIsWrong) {
    struct Case {
        const char* what;
        Bytes file;
        const char* field;
    };
    Bytes truncated = WithFormat({});
    // Claims 100 bytes of samples but holds 2.
    truncated.Tag("data").U32(100).Raw({1, 2});
    Bytes dataFirst;
    dataFirst.Tag("RIFF").U32(0).Tag("WAVE").Tag("data").U32(2).Raw({0, 0});
    Bytes shortFormat;
    // Only 4 bytes of format, short of the 16 that the basic fields take.
    shortFormat.Tag("RIFF").U32(0).Tag("WAVE").Tag("fmt ").U32(4).U32(1);
    const std::vector<Case> cases = {
        {"not RIFF", Bytes{}.Tag("OggS").U32(0).Tag("WAVE"), "RIFF"},
        {"a format chunk too short", Data(shortFormat, {0, 0}), "fmt"},
        {"data before the format", dataFirst, "fmt"},
        {"no data chunk", WithFormat({}), "data"},
        {"data past the end", truncated, "data"},
        {"ADPCM", Data(WithFormat({.format = 2, .bits = 4, .blockAlign = 1}), {0}), "format"},
        {"three channels", Data(WithFormat({.channels = 3}), {0, 0, 0, 0, 0, 0}), "channels"},
        {"no channels", Data(WithFormat({.channels = 0, .blockAlign = 2}), {0, 0}), "channels"},
        {"rate 0", Data(WithFormat({.rate = 0}), {0, 0}), "sample rate"},
        {"12 bits", Data(WithFormat({.bits = 12, .blockAlign = 2}), {0, 0}), "bits per sample"},
        {"64-bit float", Data(WithFormat({.format = 3, .bits = 64}), {0, 0, 0, 0, 0, 0, 0, 0}),
         "bits per sample"},
        {"block align 0", Data(WithFormat({.blockAlign = 0}), {0, 0}), "block align"},
    };
    for (const Case& c : cases) {
        WavLayout layout;
        std::string error;
        EXPECT_FALSE(ParseWav(c.file.data, layout, error)) << c.what;
        // Searching backwards from position 0 can match only at the start, so the error has to
        // begin with the field name and a colon.
        EXPECT_EQ(error.rfind(std::string(c.field) + ": ", 0), 0u) << c.what << ": " << error;
    }
}

}  // namespace
