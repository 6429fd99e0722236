#pragma once

#include "dsp.h"
#include "score.h"
#include "song_plan.h"

#include <vector>

namespace quenlark::gen_songs {

/// Loudness of every song's drops, mean square of both channels in dB full scale; the loops sit lower.
constexpr double DROP_DB = -10.0;
constexpr double LOOP_DB = -16.0;
/// The peak ceiling of the samples. The encoder's rounding may add a few tenths of a dB, so the
/// decoded song still peaks at or below -1 dBFS.
constexpr double CEILING_DB = -2.3;

struct Song {
    Score score;
    Stereo pcm;  ///< score.frames frames
};

/// Synthesises a plan at a tempo: the score played, mixed, set to the drop loudness and limited. A
/// loop's tails are folded onto its start, so it repeats without a seam.
Song render_song(const songs::SongPlan& plan, int bpm);

/// Interleaved float samples for the encoder.
std::vector<float> interleave(const Stereo& s);

}  // namespace quenlark::gen_songs
