#pragma once

#include "base/result.h"
#include "engine/gfx/image.h"

namespace quenlark::demo {

constexpr int GALLERY_W = 1280;  ///< base units; the picture is scale times this
constexpr int GALLERY_H = 720;

/// The interface kit in one picture, drawn with OpenGL in a hidden window: the six button kinds in
/// every state, tabs, bars, switches, a slider and a line edit on frosted glass, the tier emblems,
/// glowing icons, blurred and flat glass over a picture, and the curtain half closed. scale 2 draws it
/// at 2560 x 1440, where the symbols are rasterised at twice the size. Fails without a display.
Result<engine::Image> render_ui_gallery(int scale);

}  // namespace quenlark::demo
