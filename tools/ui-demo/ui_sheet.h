#pragma once

#include "engine/gfx/image.h"

namespace quenlark::demo {

/// The contact sheet of the interface's symbols: every icon at 24, 48 and 96 px in white and in the
/// accent, every flag and an unknown code at 30, 60 and 120 px wide, each with its name beneath,
/// composited on the CPU from the textures the game draws.
engine::Image build_ui_sheet();

}  // namespace quenlark::demo
