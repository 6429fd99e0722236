#pragma once

#include "synth.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenlark::gen_sfx {

/// Samples as 16-bit integers: rounded to the nearest step of 1/32768, clamped to the range.
std::vector<int16_t> to_pcm16(const Buffer& b);
/// A 16-bit mono PCM RIFF WAVE file at RATE: a 44-byte header and the samples.
std::string wav_file(const std::vector<int16_t>& pcm);

}  // namespace quenlark::gen_sfx
