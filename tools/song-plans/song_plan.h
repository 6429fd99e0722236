#pragma once

#include "base/json.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quenlark::songs {

/// Samples per second of every song.
constexpr int SONG_RATE = 48000;
constexpr int BAR_BEATS = 4;

enum class SectionKind : uint8_t { INTRO, VERSE, DROP, BREAK, FINAL, OUTRO };

/// "intro", "verse", "drop", "break", "final", "outro".
std::string_view kind_name(SectionKind kind);

/// Bars bar_a up to (not including) bar_b.
struct PlanSection {
    std::string_view name;
    SectionKind kind;
    int bar_a;
    int bar_b;
};

enum class Scale : uint8_t { AEOLIAN, DORIAN, PHRYGIAN, HARMONIC, IONIAN };

/// The seven semitone steps of a scale from its tonic.
std::span<const int, 7> scale_steps(Scale scale);

/// Everything a song is made from. A level song plays its chart's sections from bar 1 (a former-edition
/// song changes at its phase marks), then an outro long enough for the results screen, then its last
/// chord rings out. A loop is whole bars that repeat seamlessly: no lead-in, outro or ring.
struct SongPlan {
    std::string_view id;  ///< level id and file stem
    int bpm;              ///< a whole number, as the catalogue shows it
    /// The last position any chart on the song uses (finish or closing decor), bar:beat.
    double last_bar;
    double last_beat;
    double lead_silence_sec;  ///< quiet before the count-in, s
    int pickup_beats;         ///< count-in beats on the hats before bar 1 beat 1
    std::span<const PlanSection> sections;
    int root;                         ///< MIDI note of the tonic in the bass register (33 = A1)
    Scale scale;
    std::span<const int> progression;  ///< scale degrees 0..6, one chord a bar, repeated
    uint64_t seed;
    std::string_view sounds;  ///< the synthesiser's sound family
    double darkness;          ///< 0 bright .. 1 dark: filters, registers and drums follow it
    bool loop = false;
};

/// What a tempo makes of a plan's timeline.
struct SongTiming {
    int bpm = 0;
    double beat_sec = 0.0;
    double first_downbeat_sec = 0.0;  ///< lead silence + count-in
    int end_bar = 1;                  ///< the music stops at this bar's first beat (a loop's length + 1)
    int64_t frames = 0;               ///< the song's length in samples
    double duration_sec = 0.0;        ///< frames / SONG_RATE
    double offset_sec = 0.0;          ///< first downbeat modulo the beat

    /// Song time of a bar and beat (both 1-based, fractional allowed).
    double time_of(double bar, double beat = 1.0) const;
    /// The sample a bar and beat falls on, rounded to the nearest.
    int64_t frame_of(double bar, double beat = 1.0) const;
};

/// The 19 level songs in catalogue order (12 main, 3 bonus, 4 of the former edition).
std::span<const SongPlan> song_plans();
/// "menu_loop" and "practice_loop".
std::span<const SongPlan> loop_plans();
/// A level song's or a loop's plan; null for any other id.
const SongPlan* find_plan(std::string_view id);

/// Tempos a plan may be given (the tempo sweep's bounds).
constexpr int MIN_BPM = 40;
constexpr int MAX_BPM = 300;

/// The timeline at a tempo (MIN_BPM .. MAX_BPM).
SongTiming song_timing(const SongPlan& plan, int bpm);
/// The plan's sections followed by the outro that runs to `end_bar` (none for a loop).
std::vector<PlanSection> song_sections(const SongPlan& plan, int bpm);
/// The beat file at a tempo: "bpm", "first_downbeat_sec", "duration_sec", "offset_sec".
Json beats_document(const SongPlan& plan, int bpm);

}  // namespace quenlark::songs
