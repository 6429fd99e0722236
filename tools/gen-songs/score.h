#pragma once

#include "song_plan.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quenlark::gen_songs {

/// What plays a score event.
enum class Part : uint8_t { KICK, SNARE, CLAP, HAT, CRASH, BOOM, RISER, PAD, STAB, BASS, LEAD, ARP };

struct Event {
    Part part = Part::KICK;
    int64_t at = 0;   ///< first frame
    int64_t len = 0;  ///< gate in frames (tonal parts and the riser)
    int note = 0;     ///< MIDI note; a hat's openness 0..3
    int accent = 0;   ///< a bass note's accent
    int chord = -1;   ///< pad and stab: index into Score::chords
    double gain = 1.0;
    double pan = 0.0;
};

/// A kick's duck of the pumped buses: down by `depth` at `at`, back over about half a beat.
struct Pump {
    int64_t at = 0;
    double depth = 0.0;
};

struct ScoreSection {
    songs::PlanSection plan;
    int64_t from = 0, to = 0;  ///< frames of its first bar and of the bar after its last
};

/// One song as events in frames: what the renderer plays, and where its sections lie.
struct Score {
    songs::SongTiming timing;
    std::vector<ScoreSection> sections;  ///< the plan's, then the outro
    std::vector<std::vector<int>> chords;
    std::vector<Event> events;
    std::vector<Pump> pumps;
    int64_t frames = 0;    ///< the song's length
    int64_t ring_at = -1;  ///< where the last chord starts ringing out (none in a loop)
    bool loop = false;
};

/// The arrangement of a plan at a tempo. Deterministic in the plan and the tempo.
Score arrange(const songs::SongPlan& plan, int bpm);

/// The lead's notes that start in bars [bar_a, bar_b), as (sixteenth from bar_a, gate in frames, MIDI note).
std::vector<std::array<int64_t, 3>> lead_notes(const Score& score, int bar_a, int bar_b);

}  // namespace quenlark::gen_songs
