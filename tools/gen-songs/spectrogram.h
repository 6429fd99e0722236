#pragma once

#include "render.h"

#include <string>

namespace quenlark::gen_songs {

/// A PNG of the song for eyes: time across (four pixels a beat), log frequency up (30 Hz to 16 kHz),
/// a line at every bar (brighter where a section starts) and a strip on top coloured by section kind.
/// Empty when the PNG cannot be made.
std::string spectrogram_png(const Song& song);

}  // namespace quenlark::gen_songs
