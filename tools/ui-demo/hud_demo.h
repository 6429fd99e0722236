#pragma once

#include "base/result.h"
#include "engine/gfx/image.h"

#include <string>

namespace quenlark::demo {

constexpr int HUD_FRAME_W = 1280;  ///< base units of one frame; the picture holds 2 x 2 of them
constexpr int HUD_FRAME_H = 720;

/// The in-play overlay over a still of a level, with fixed values, in four frames of one picture:
/// a practice run near its end with its best marker, checkpoint buttons, a death with a new best and
/// three stacked toasts; the big overlay with a countdown digit; the pause panel; the results of a
/// first clear with two coins. Drawn with OpenGL in a hidden window, in the language `lang` (a code
/// of L, or "" for English), at `scale` times the size. Fails without a display.
Result<engine::Image> render_hud_demo(int scale, const std::string& lang);

}  // namespace quenlark::demo
