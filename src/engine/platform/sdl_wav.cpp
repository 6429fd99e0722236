/*
 * Turns a WAV file held in memory into float samples. The header is checked first so that other
 * formats get their own error, then SDL parses and expands the data, and integer samples are
 * scaled into -1 to 1. Stereo stays interleaved as SDL gives it. After a successful load the
 * buffer is SDL's, and each way out frees it with SDL_FreeWAV.
 */
#include "engine/platform/wav_codec.h"

#include <SDL.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "base/log.h"

namespace quenlark::engine {

Result<WavData> read_wav(std::string_view bytes) {
    using R = Result<WavData>;
    // "RIFF" sits at bytes 0 to 3 and "WAVE" at 8 to 11; the size test comes first so that both
    // reads stay inside the data.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return R::failure("not_wav");
    }
    if (bytes.size() > INT_MAX) return R::failure("bad_wav");

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
        log_warn("WAV: %s", SDL_GetError());
        return R::failure("bad_wav");
    }
    if (spec.channels != 1 && spec.channels != 2) {
        SDL_FreeWAV(buf);
        return R::failure("unsupported_channels");
    }

    // The loader gives 8-bit unsigned, 16- or 32-bit signed (24-bit and compressed data expanded) or
    // 32-bit float samples in the host's order; scaling by powers of two keeps every value exact.
    if (spec.format != AUDIO_U8 && spec.format != AUDIO_S16SYS && spec.format != AUDIO_S32SYS &&
        spec.format != AUDIO_F32SYS) {
        log_warn("WAV: sample format 0x%04x", static_cast<unsigned>(spec.format));
        SDL_FreeWAV(buf);
        return R::failure("bad_wav");
    }
    WavData wav;
    wav.sample_rate = spec.freq;
    wav.channels = spec.channels;
    const size_t width = SDL_AUDIO_BITSIZE(spec.format) / 8;
    const size_t frame = width * static_cast<size_t>(spec.channels);
    // Drops a partial last frame: 10 bytes of 16-bit stereo (width 2, frame 4) keep 8 bytes, which
    // are 4 samples or 2 frames.
    wav.samples.resize((len - len % frame) / width);
    const Uint8* src = buf;
    for (float& v : wav.samples) {
        switch (spec.format) {
            // Unsigned 8-bit is centred on 128: 0 gives -1, 128 gives 0 and 255 gives 127/128.
            case AUDIO_U8: v = static_cast<float>(*src - 128) * (1.0f / 128.0f); break;
            case AUDIO_S16SYS: {
                Sint16 x;
                std::memcpy(&x, src, 2);
                v = static_cast<float>(x) * (1.0f / 32768.0f);
                break;
            }
            case AUDIO_S32SYS: {
                Sint32 x;
                std::memcpy(&x, src, 4);
                v = static_cast<float>(x) * (1.0f / 2147483648.0f);
                break;
            }
            case AUDIO_F32SYS:
                std::memcpy(&v, src, 4);
                // One bad sample must not poison the whole mix.
                if (!std::isfinite(v)) v = 0.0f;
                break;
        }
        src += width;
    }
    SDL_FreeWAV(buf);
    return R::success(std::move(wav));
}

}  // namespace quenlark::engine
