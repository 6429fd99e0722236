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

/// Reads a RIFF WAVE file held in memory: integer PCM of 8, 16, 24 or 32 bits and float PCM of 32 or
/// 64 bits (plain or extensible headers), mono or stereo. A data chunk cut short by the end of the
/// file gives the whole frames that are there. Errors: "not_wav", "bad_wav", "unsupported_wav",
/// "unsupported_channels", "bad_rate".
Result<WavData> read_wav(std::string_view bytes);

}  // namespace quenlark::engine
