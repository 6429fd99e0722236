/*
 * Parses a WAV image in memory into interleaved floats. read_wav() checks the 12-byte header,
 * walks the chunks until it meets the data chunk, validates the format found on the way, and
 * converts sample by sample through decode_sample(). Nothing is allocated for samples until the
 * format has passed every check. The format chunk has to come before the data chunk, because the
 * walk ends there.
 */
#include "engine/audio/wav_reader.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace quenlark::engine {
namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before the shift, as a top byte of 0x80 or more shifted by 24
// would not fit an int. Building the value from bytes also works at any alignment and host byte
// order.
uint32_t u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int64_t rate = 0;
    int block_align = 0;
    int bits = 0;
};

// One sample of the given container, as a float in -1..1 (float data as stored, non-finite values
// as silence so that one bad sample cannot poison the mix).
float decode_sample(const unsigned char* p, const Format& f) {
    if (f.tag == FORMAT_FLOAT) {
        if (f.bits == 32) {
            float v;
            uint32_t raw = u32(p);
            std::memcpy(&v, &raw, sizeof v);
            return std::isfinite(v) ? v : 0.0f;
        }
        uint64_t raw = static_cast<uint64_t>(u32(p)) | (static_cast<uint64_t>(u32(p + 4)) << 32);
        double v;
        std::memcpy(&v, &raw, sizeof v);
        return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
    }
    switch (f.bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 gives -1.0 and 255 gives about
            // 0.992.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(u16(p)) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that their sign bit becomes bit 31,
            // and the shift back by 8 extends it. Bytes 00 00 80 become -8388608, hence -1.0.
            int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24);
            return static_cast<float>(v >> 8) / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<int32_t>(u32(p)) / 2147483648.0);
    }
}

}  // namespace

Result<WavData> read_wav(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        return Result<WavData>::failure("not_wav");
    }

    Format fmt;
    bool has_fmt = false;
    const unsigned char* pcm = nullptr;
    size_t pcm_bytes = 0;
    // Chunks are walked to the end of the bytes, not of the RIFF size: writers that stream often
    // leave that size wrong.
    size_t at = 12;
    // At least 8 bytes must remain for a chunk's name and length, which also keeps size - body
    // from going below zero.
    while (at + 8 <= size) {
        const unsigned char* id = data + at;
        const uint64_t chunk = u32(data + at + 4);
        const size_t body = at + 8;
        const size_t avail = size - body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 16 of the body.
            if (chunk < 16 || chunk > avail) return Result<WavData>::failure("bad_wav");
            const unsigned char* f = data + body;
            fmt.tag = u16(f);
            fmt.channels = u16(f + 2);
            fmt.rate = u32(f + 4);
            fmt.block_align = u16(f + 12);
            fmt.bits = u16(f + 14);
            // This layout needs 40 bytes and an extension of at least 22, so the read at offset 24
            // stays inside the chunk.
            if (fmt.tag == FORMAT_EXTENSIBLE) {
                // The sub-format GUID's first two bytes carry the real format tag.
                if (chunk < 40 || u16(f + 16) < 22) return Result<WavData>::failure("bad_wav");
                fmt.tag = u16(f + 24);
            }
            has_fmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            pcm = data + body;
            pcm_bytes = chunk < avail ? static_cast<size_t>(chunk) : avail;
            break;
        }
        // Chunk bodies are padded to an even length.
        const uint64_t next = static_cast<uint64_t>(body) + chunk + (chunk & 1);
        // A chunk that runs past the end stops the walk; with no data chunk found by then, the
        // result is "bad_wav".
        if (next > size) break;
        at = static_cast<size_t>(next);
    }
    if (!has_fmt || pcm == nullptr) return Result<WavData>::failure("bad_wav");

    const bool int_ok = fmt.tag == FORMAT_PCM && (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32);
    const bool float_ok = fmt.tag == FORMAT_FLOAT && (fmt.bits == 32 || fmt.bits == 64);
    if (!int_ok && !float_ok) return Result<WavData>::failure("unsupported_wav");
    if (fmt.channels < 1) return Result<WavData>::failure("bad_wav");
    if (fmt.channels > 2) return Result<WavData>::failure("unsupported_channels");
    if (fmt.rate < 1000 || fmt.rate > 384000) return Result<WavData>::failure("bad_rate");
    const int sample_bytes = fmt.bits / 8;
    // Samples must be packed without padding. As bits and channels are already checked, this also
    // means block_align is not zero in the division below.
    if (fmt.block_align != sample_bytes * fmt.channels) return Result<WavData>::failure("bad_wav");

    WavData out;
    out.sample_rate = static_cast<int>(fmt.rate);
    out.channels = fmt.channels;
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo give 2 frames, so 4 samples.
    const size_t frames = pcm_bytes / static_cast<size_t>(fmt.block_align);
    out.samples.resize(frames * static_cast<size_t>(fmt.channels));
    for (size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = decode_sample(pcm + i * static_cast<size_t>(sample_bytes), fmt);
    }
    return Result<WavData>::success(std::move(out));
}

}  // namespace quenlark::engine
