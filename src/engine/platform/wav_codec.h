#pragma once

#include <string_view>
#include <vector>

#include "base/result.h"

namespace quenlark::engine {

/// PCM read from a WAV file: interleaved floats in the file's own channel count.
struct WavData {
    int sample_rate = 0;
    int channels = 0;
    std::vector<float> samples;
};

/// Decodes a RIFF WAVE file held in memory through SDL's WAV loader: integer PCM of 8, 16, 24 or 32
/// bits, 32-bit float, MS and IMA ADPCM, A-law and µ-law, mono or stereo. A data chunk cut short by
/// the end of the file gives the whole frames that are there; non-finite float samples become silence.
/// Errors: "not_wav" (no RIFF WAVE header), "bad_wav" (anything SDL refuses; its reason is logged),
/// "unsupported_channels".
Result<WavData> read_wav(std::string_view bytes);

}  // namespace quenlark::engine
