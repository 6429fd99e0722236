/*
 * Rounds samples to 16 bits and wraps them in a mono WAV header, appending low bytes first by
 * shifts so the host's byte order doesn't matter.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen_sfx {
namespace {

void put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

}  // namespace

std::vector<int16_t> to_pcm16(const Buffer& b) {
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // Clamped before narrowing: 1.0 scales to 32768, one too many, and would wrap to a
        // negative value.
        pcm[i] = static_cast<int16_t>(std::clamp<int64_t>(std::llround(b[i] * 32768.0), -32768, 32767));
    }
    return pcm;
}

std::string wav_file(const std::vector<int16_t>& pcm) {
    const auto data_bytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string s = "RIFF";
    // Counts what follows this field: 36 more header bytes plus the samples.
    put32(s, 36 + data_bytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // integer PCM
    put16(s, 1);  // mono
    put32(s, RATE);
    put32(s, RATE * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, data_bytes);
    for (int16_t v : pcm) put16(s, static_cast<uint16_t>(v));
    return s;
}

}  // namespace quenlark::gen_sfx
