#pragma once

#include "base/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenlark::gen {

/// An 8-bit RGBA PNG in memory, the same bytes on every run: only the IHDR, IDAT and IEND chunks (no
/// time or text), each row's filter picked by a fixed rule, and zlib at fixed settings.
/// rgba holds width × height × 4 bytes, top row first; "bad_size" when it does not.
Result<std::string> encode_png(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace quenlark::gen
