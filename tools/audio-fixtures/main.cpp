// Writes the Ogg Vorbis fixtures of the audio tests:
//   tone_44k.ogg  1.0 s, 44100 Hz stereo: a 441 Hz sine at 0.5 on the left, 882 Hz at 0.25 on the right.
// Usage: quenlark-audio-fixtures <folder>          writes the files there
//        quenlark-audio-fixtures --check <folder>  exits 1 when a file there differs from a fresh build
#include "ogg_vorbis_encoder.h"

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

std::string encode(const Fixture& f) {
    std::vector<float> pcm(static_cast<size_t>(f.frames) * 2);
    for (int i = 0; i < f.frames; ++i) {
        const double t = static_cast<double>(i) / f.rate;
        pcm[2 * i] = static_cast<float>(f.left_amp * std::sin(2.0 * PI * f.left_hz * t));
        pcm[2 * i + 1] = static_cast<float>(f.right_amp * std::sin(2.0 * PI * f.right_hz * t));
    }
    return quenlark::audio_kit::encode_ogg_vorbis(
        pcm.data(), f.frames, {.rate = f.rate, .channels = 2, .quality = QUALITY, .encoder = "quenlark-audio-fixtures"});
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
