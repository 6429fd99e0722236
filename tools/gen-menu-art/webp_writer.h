#pragma once

#include "base/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenlark::gen {

/// A lossy WebP of opaque 8-bit RGBA rows at fixed settings (quality, method, no threads, no
/// metadata), so the same pixels give the same bytes with the same libwebp. "bad_size" when rgba
/// does not hold width × height pixels, "encode_failed" when libwebp refuses.
Result<std::string> encode_webp(int width, int height, const std::vector<uint8_t>& rgba, float quality);

}  // namespace quenlark::gen
