// Writes the Ogg Vorbis fixtures of the audio tests:
//   tone_44k.ogg  1.0 s, 44100 Hz stereo: a 441 Hz sine at 0.5 on the left, 882 Hz at 0.25 on the right.
// Usage: quenlark-audio-fixtures <folder>          writes the files there
//        quenlark-audio-fixtures --check <folder>  exits 1 when a file there differs from a fresh build
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Fixture {
    const char* file;
    int rate;
    int frames;
    double left_hz, left_amp, right_hz, right_amp;
};

constexpr Fixture FIXTURES[] = {
    {"tone_44k.ogg", 44100, 44100, 441.0, 0.5, 882.0, 0.25},
};

constexpr double PI = 3.14159265358979323846;
constexpr float QUALITY = 0.4f;  // about 128 kbit/s: tones come back within a few percent
constexpr int SERIAL = 0x51AB;   // fixed, so the bytes repeat

void append_page(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

std::string encode(const Fixture& f) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, f.rate, QUALITY) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "quenlark-audio-fixtures");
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
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append_page(out, page);

    constexpr int CHUNK = 1024;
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
    for (int at = 0; at < f.frames; at += CHUNK) {
        const int n = std::min(CHUNK, f.frames - at);
        float** buf = vorbis_analysis_buffer(&dsp, n);
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(at + i) / f.rate;
            buf[0][i] = static_cast<float>(f.left_amp * std::sin(2.0 * PI * f.left_hz * t));
            buf[1][i] = static_cast<float>(f.right_amp * std::sin(2.0 * PI * f.right_hz * t));
        }
        vorbis_analysis_wrote(&dsp, n);
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) append_page(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* USAGE = "usage: quenlark-audio-fixtures [--check] <folder>\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    // The folder is the last argument and never an option taken for a folder name.
    if ((argc != 2 && !check) || argv[argc - 1][0] == '-' || argv[argc - 1][0] == '\0') {
        std::fprintf(stderr, "quenlark-audio-fixtures: bad arguments\n%s", USAGE);
        return 2;
    }
    const std::string folder = argv[argc - 1];
    int failures = 0;
    for (const Fixture& f : FIXTURES) {
        const std::string bytes = encode(f);
        const std::string path = folder + "/" + f.file;
        if (bytes.empty()) {
            std::fprintf(stderr, "audio-fixtures: cannot encode %s\n", f.file);
            ++failures;
        } else if (check) {
            if (read_file(path) != bytes) {
                std::fprintf(stderr, "audio-fixtures: %s differs from a fresh build\n", path.c_str());
                ++failures;
            }
        } else {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                std::fprintf(stderr, "audio-fixtures: cannot write %s\n", path.c_str());
                ++failures;
            } else {
                std::printf("AUDIO_FIXTURE %s %zu bytes\n", path.c_str(), bytes.size());
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
