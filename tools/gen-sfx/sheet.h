#pragma once

#include "synth.h"

#include <string>
#include <vector>

namespace quenlark::gen_sfx {

struct SheetEntry {
    std::string name;
    Buffer samples;
};

/// One PNG with each sound's name, length, waveform (the -1 dBFS ceiling marked) and spectrogram
/// (50 Hz to 20 kHz on a log scale), for looking at the sounds. Empty when encoding fails.
std::string draw_sheet(const std::vector<SheetEntry>& entries);

}  // namespace quenlark::gen_sfx
