#pragma once

#include "dsp.h"

#include "base/json.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::gen_songs {

/// Envelope values a second.
constexpr int ENV_HZ = 60;
/// The level that maps to 0 in the envelope; the song's loudest window maps to 1.
constexpr double ENV_FLOOR_DB = -48.0;

/// `{"hz": 60, "values": [...]}`: from song time 0, each 1/60 s's RMS in dB mapped from -48 dB (0)
/// to the loudest window (1), three decimals; ceil(duration × 60) values.
Json envelope_document(const std::vector<float>& interleaved, double duration_sec);

/// Writes through a temporary file beside the target, renamed over it; a file that already holds
/// these bytes is left alone. False (and the old file whole) on any failure.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quenlark::gen_songs
