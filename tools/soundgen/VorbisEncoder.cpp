/*
 * Encodes a mono buffer in memory through libvorbis and libogg. Samples go in by chunks, the
 * analysis turns them into blocks and then packets, and the Ogg stream gathers the packets into
 * pages that are appended to the result. Headers come first, and a zero-length write ends the
 * input before the last pages are flushed.
 */
#include "tools/soundgen/VorbisEncoder.h"

#include <algorithm>
#include <cstddef>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

namespace soundgen {
namespace {

// libvorbis's state, released whichever way the encoding ends.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // These two flags record which later setup steps were reached, so the destructor clears only
    // what was initialised. A refused setting throws while both are still false.
    bool analysing = false;
    bool streaming = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streaming) {
            ogg_stream_clear(&stream);
        }
        // The block is cleared before the analysis state it was set up from, and the info goes
        // last because that state refers to it.
        if (analysing) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // A copy would release the same library allocations a second time.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// The page only points into the stream's own buffers, so its bytes are copied out before the next
// call on the stream.
void Append(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

// Hands every block the encoder has ready to the stream, and every full page to `out`.
void Drain(Encoder& e, std::string& out) {
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
        // No packet is asked for here because the block goes through the bitrate manager, which
        // hands the packets out below.
        vorbis_analysis(&e.block, nullptr);
        vorbis_bitrate_addblock(&e.block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
            ogg_stream_packetin(&e.stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&e.stream, &page) != 0) {
                Append(out, page);
            }
        }
    }
}

} // namespace

std::string EncodeVorbis(const std::vector<double>& samples, int sampleRate, float quality) {
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, 1, sampleRate, quality) != 0) {
        throw VorbisEncodeError("the Vorbis encoder refuses mono at " + std::to_string(sampleRate) +
                                " Hz and quality " + std::to_string(quality));
    }
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.analysing = true;
    ogg_stream_init(&e.stream, VORBIS_STREAM_SERIAL);
    e.streaming = true;

    std::string out;
    // The three headers, on pages of their own so that the first sound data starts a fresh page.
    ogg_packet identification;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &identification);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    // Flushing forces out pages that are not full, which a plain pageout would hold back to
    // collect more data.
    while (ogg_stream_flush(&e.stream, &page) != 0) {
        Append(out, page);
    }

    constexpr std::size_t CHUNK = 1024;
    for (std::size_t at = 0; at < samples.size(); at += CHUNK) {
        // n is at least 1 inside the loop, which matters because writing 0 samples means end of
        // input. For example, 2500 samples go in as 1024, 1024 and 452.
        const std::size_t n = std::min(CHUNK, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            buffer[0][i] = static_cast<float>(std::clamp(samples[at + i], -1.0, 1.0));
        }
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        Drain(e, out);
    }
    // The end of the input: the last packet's granule position is the exact sample count.
    vorbis_analysis_wrote(&e.dsp, 0);
    Drain(e, out);
    while (ogg_stream_flush(&e.stream, &page) != 0) {
        Append(out, page);
    }
    return out;
}

} // namespace soundgen
