/*
 * Encodes one channel of float samples into an Ogg Vorbis file. Samples go through the Vorbis
 * encoder in chunks, come back as packets, are gathered into Ogg pages by the stream and written
 * page by page. The three header packets must go out before the audio, and the encoder must be
 * told that input has ended before it can mark its last packet. Write errors are gathered in one
 * flag and reported after everything has been released.
 */
#include "tools/sound/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace sound {

bool WriteOggVorbis(const std::string& file, const std::vector<float>& samples, int sampleRate,
                    double quality, std::string& error) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        error = file + ": cannot be written";
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, static_cast<float>(quality)) != 0) {
        vorbis_info_clear(&info);
        std::fclose(out);
        error = file + ": the encoder refused rate " + std::to_string(sampleRate) + " at quality " +
                std::to_string(quality);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "sinkhole sound_tool");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // FNV-1a of the file's own name: the same on every machine.
    std::uint32_t serial = 2166136261u;
    for (unsigned char c : std::filesystem::path(file).filename().string()) {
        serial = (serial ^ c) * 16777619u;
    }
    // The mask drops the top bit, so the serial stays non-negative as an int.
    ogg_stream_init(&stream, static_cast<int>(serial & 0x7FFFFFFF));

    bool ok = true;
    ogg_page page;
    const auto writePage = [&] {
        // Once a write has failed, `ok` skips the later ones, while encoding still runs to its
        // normal end and cleanup.
        ok = ok && std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out) ==
                       static_cast<size_t>(page.header_len);
        ok = ok && std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out) ==
                       static_cast<size_t>(page.body_len);
    };
    {
        ogg_packet header;
        ogg_packet headerComment;
        ogg_packet headerCode;
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        // Flush forces out even a part-filled page, so the audio starts on a fresh page, as Ogg
        // Vorbis requires.
        while (ogg_stream_flush(&stream, &page) != 0) {
            writePage();
        }
    }
    constexpr size_t kChunk = 1024;
    size_t at = 0;
    bool ended = false;
    while (!ended) {
        // 2500 samples go in as 1024, 1024 and 452; the next round finds 0 left and ends the
        // input.
        const size_t n = std::min(kChunk, samples.size() - at);
        if (n == 0) {
            // A count of zero tells the encoder that input is over, so it drains what it holds and
            // marks the end of the stream.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at),
                      samples.begin() + static_cast<std::ptrdiff_t>(at + n), buffer[0]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (!ended && ogg_stream_pageout(&stream, &page) != 0) {
                    writePage();
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
        if (n == 0 && !ended) {
            // Everything is out; the last page has been written when eos was seen.
            ended = true;
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    // The info goes last, because the encoder state refers to it.
    vorbis_info_clear(&info);
    // fclose comes first in the expression so that the file is closed even after a failed write;
    // it can also report an error of its own when buffered data is flushed.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        error = file + ": writing failed";
    }
    return ok;
}

}  // namespace sound
