/*
 * Encodes interleaved float samples into a complete Ogg Vorbis stream held in a string. Samples go
 * through libvorbis analysis in chunks, the resulting packets go into one Ogg stream, and finished
 * pages are appended to the output. The headers must come first and the end-of-input mark last.
 * With a fixed serial number, the stream carries no random id.
 */
#include "ogg_vorbis_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <string>

namespace quenlark::audio_kit {
namespace {

constexpr int SERIAL = 0x51AB;  // fixed, so the bytes repeat
constexpr int CHUNK = 1024;     // frames handed to the analysis at a time

void append_page(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace

std::string encode_ogg_vorbis(const float* interleaved, int64_t frames, const OggVorbisSettings& settings) {
    const int channels = settings.channels;
    // Bad arguments and a refused encoder setup both return an empty string, which callers can
    // take as failure. A null pointer is accepted when frames is 0.
    if (channels < 1 || channels > 2 || frames < 0 || (frames > 0 && interleaved == nullptr)) return {};
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, settings.rate, settings.quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    const std::string encoder(settings.encoder);
    vorbis_comment_add_tag(&comment, "ENCODER", encoder.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, SERIAL);

    std::string out;
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    // Flushing here ends the header pages, so that audio data begins on a fresh page, as Ogg
    // Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append_page(out, page);

    // Moves whatever the encoder has ready into pages. It runs after each write, and pageout holds
    // back a part-filled page for later packets.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) append_page(out, page);
            }
        }
    };
    for (int64_t at = 0; at < frames; at += CHUNK) {
        // The last chunk may be short: 44100 frames make 43 full chunks and one of 68.
        const int n = static_cast<int>(std::min<int64_t>(CHUNK, frames - at));
        float** buf = vorbis_analysis_buffer(&dsp, n);
        const float* src = interleaved + at * channels;
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c) buf[c][i] = src[i * channels + c];
        }
        vorbis_analysis_wrote(&dsp, n);
        drain();
    }
    // Writing 0 frames marks the end of input, so the next drain gets the remaining blocks and the
    // last packet carries the end-of-stream flag.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) append_page(out, page);

    // The block and the dsp state refer to info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace quenlark::audio_kit
