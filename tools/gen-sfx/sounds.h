#pragma once

#include "synth.h"

#include <string_view>
#include <vector>

namespace quenlark::gen_sfx {

/// Longest a sound of that name may last, seconds: finishes 3, interface sounds 0.3, the rest 1.5.
double length_limit(std::string_view name);

/// The sound of one of the game's sound names, faded to zero at both ends and at its loudness; empty
/// for a name that is not one.
Buffer render(std::string_view name);

/// The calibration click track: clicks at 120 beats a minute from 1.0 s, the accented tick on each
/// bar's first beat, ending 1.5 s after the last click.
struct ClickTrack {
    static constexpr int CLICKS = 32;
    static constexpr double FIRST_S = 1.0;
    static constexpr double BEAT_S = 0.5;
    static constexpr int BEATS_PER_BAR = 4;
    static constexpr double TAIL_S = 1.5;

    Buffer samples;
    std::vector<double> click_times;  ///< seconds: exactly the onsets in samples
};
ClickTrack render_click_track();

}  // namespace quenlark::gen_sfx
