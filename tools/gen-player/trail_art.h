#pragma once

#include <cstdint>
#include <vector>

namespace quenlark::gen {

constexpr int TRAIL_W = 16;   // px along the line (the line stretches it)
constexpr int TRAIL_H = 64;   // px across the line

/// The trail's cross-section: white, a bright core, alpha a soft bell across the line's width (rows);
/// every column alike.
std::vector<uint8_t> trail_rgba();

}  // namespace quenlark::gen
