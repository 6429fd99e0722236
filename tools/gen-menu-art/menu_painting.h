#pragma once

#include "picture.h"

namespace quenlark::gen {

constexpr int MENU_W = 2560, MENU_H = 1440;

/// The menu painting behind every menu screen: a neon horizon with a banded sun and beat rings over
/// a skyline, a glowing grid floor running to the horizon, and the game's own shapes about it (the
/// player's cube on a jump with its trail, blocks, spikes, an orb), kept toward the sides so panels
/// read in the middle. Opaque; no text.
void paint_menu(Picture& out);

}  // namespace quenlark::gen
