/*
 * Holds the song catalogue as constant tables and turns a plan and a tempo into timings, section
 * lists and a JSON description of the beat. Sections are laid out in bars, and song_timing
 * converts them to seconds and sample frames for the tempo asked for. song_sections and
 * beats_document both go through song_timing, so they agree on the clamped tempo and the length.
 * Level songs get extra music and a ring-out after the chart's last position, while loops stop
 * exactly at the end of their last section. There is no mutable state, so calls may come in any
 * order.
 */
#include "song_plan.h"

#include <algorithm>
#include <cmath>

namespace quenlark::songs {
namespace {

using K = SectionKind;

// The song plays on this long past the last position a chart uses, so the finish and the results
// screen never run into silence; then its last chord rings for RING_SEC. Together at least 8 s.
constexpr double MUSIC_AFTER_SEC = 6.0;
// Added after the start of the end bar, and only for songs that do not loop.
constexpr double RING_SEC = 3.0;

// Each level song's sections are its chart's, in the chart's names and kinds.
constexpr PlanSection L01[] = {
    {"intro", K::INTRO, 1, 9}, {"drop1", K::DROP, 9, 25}, {"break", K::BREAK, 25, 33}, {"final", K::DROP, 33, 45},
    // The service chart of mechanics plays this song to 92:1, eight bars a mechanic from bar 3.
    {"verse1", K::VERSE, 45, 51}, {"verse2", K::VERSE, 51, 59}, {"verse3", K::VERSE, 59, 67},
    {"verse4", K::VERSE, 67, 75}, {"verse5", K::VERSE, 75, 83}, {"verse6", K::VERSE, 83, 91},
};
// Bars count from 1 and the end bar is exclusive, so each section starts where the one before it
// ends: drop1 covers bars 9 to 24. Keep the entries in order and without gaps, since song_timing
// and song_sections take the end of the last entry as the end of the whole layout.
constexpr PlanSection L02[] = {
    {"intro", K::INTRO, 1, 9}, {"drop1", K::DROP, 9, 25}, {"break", K::BREAK, 25, 33}, {"final", K::DROP, 33, 49},
};
constexpr PlanSection L03[] = {
    {"intro", K::INTRO, 1, 9},  {"drop1", K::DROP, 9, 25},  {"break", K::BREAK, 25, 33},
    {"drop2", K::DROP, 33, 49}, {"final", K::DROP, 49, 57},
};
constexpr PlanSection L04[] = {
    {"intro", K::INTRO, 1, 9},  {"drop1", K::DROP, 9, 25},   {"break", K::BREAK, 25, 33},
    {"drop2", K::DROP, 33, 49}, {"final", K::FINAL, 49, 57},
};
constexpr PlanSection L05[] = {
    {"intro", K::INTRO, 1, 9},  {"drop1", K::DROP, 9, 25},    {"break1", K::BREAK, 25, 33},
    {"drop2", K::DROP, 33, 49}, {"break2", K::BREAK, 49, 53}, {"final", K::DROP, 53, 61},
};
constexpr PlanSection L06[] = {
    {"intro", K::INTRO, 1, 9},  {"drop1", K::DROP, 9, 25},    {"break1", K::BREAK, 25, 33},
    {"drop2", K::DROP, 33, 49}, {"break2", K::BREAK, 49, 57}, {"final", K::DROP, 57, 69},
};
// l07 and l08 share one layout.
constexpr PlanSection L07[] = {
    {"intro", K::INTRO, 1, 9},  {"drop1", K::DROP, 9, 25},    {"break1", K::BREAK, 25, 33},
    {"drop2", K::DROP, 33, 49}, {"break2", K::BREAK, 49, 57}, {"final", K::DROP, 57, 73},
};
constexpr PlanSection L09[] = {
    {"intro", K::INTRO, 1, 9},    {"drop1", K::DROP, 9, 25},  {"break1", K::BREAK, 25, 33}, {"drop2", K::DROP, 33, 49},
    {"break2", K::BREAK, 49, 57}, {"drop3", K::DROP, 57, 73}, {"final", K::FINAL, 73, 77},
};
constexpr PlanSection L10[] = {
    {"intro", K::INTRO, 1, 9},    {"drop1", K::DROP, 9, 25},  {"break1", K::BREAK, 25, 33}, {"drop2", K::DROP, 33, 49},
    {"break2", K::BREAK, 49, 57}, {"drop3", K::DROP, 57, 73}, {"final", K::FINAL, 73, 81},
};
constexpr PlanSection L11[] = {
    {"intro", K::INTRO, 1, 9},    {"drop1", K::DROP, 9, 25},  {"break1", K::BREAK, 25, 33},
    {"drop2", K::DROP, 33, 49},   {"break2", K::BREAK, 49, 57}, {"drop3", K::DROP, 57, 73},
    {"break3", K::BREAK, 73, 77}, {"final", K::DROP, 77, 89},
};
// b3 has the same layout to its final's end at 92.
constexpr PlanSection L12[] = {
    {"intro", K::INTRO, 1, 9},    {"drop1", K::DROP, 9, 25},  {"break1", K::BREAK, 25, 33},
    {"drop2", K::DROP, 33, 49},   {"break2", K::BREAK, 49, 57}, {"drop3", K::DROP, 57, 73},
    {"break3", K::BREAK, 73, 81}, {"final", K::DROP, 81, 96},
};
constexpr PlanSection B1[] = {
    {"intro", K::INTRO, 1, 9},  {"drop1", K::DROP, 9, 25},  {"break1", K::BREAK, 25, 33},
    {"drop2", K::DROP, 33, 49}, {"final", K::DROP, 49, 57},
};
constexpr PlanSection B2[] = {
    {"intro", K::INTRO, 1, 9},  {"drop1", K::DROP, 9, 25},    {"break1", K::BREAK, 25, 33},
    {"drop2", K::DROP, 33, 49}, {"break2", K::BREAK, 49, 57}, {"final", K::DROP, 57, 73},
};
// The final's end at 92 is the chart's last bar in PLANS too, so the closing music comes entirely
// from the outro that song_sections adds.
constexpr PlanSection B3[] = {
    {"intro", K::INTRO, 1, 9},    {"drop1", K::DROP, 9, 25},  {"break1", K::BREAK, 25, 33},
    {"drop2", K::DROP, 33, 49},   {"break2", K::BREAK, 49, 57}, {"drop3", K::DROP, 57, 73},
    {"break3", K::BREAK, 73, 77}, {"final", K::DROP, 77, 92},
};
// The former edition's songs change at their levels' colour-phase marks.
constexpr PlanSection OLD1[] = {
    {"phase0", K::VERSE, 1, 17}, {"phase1", K::DROP, 17, 25}, {"phase2", K::BREAK, 25, 33}, {"phase3", K::FINAL, 33, 37},
};
constexpr PlanSection OLD2[] = {
    {"phase0", K::INTRO, 1, 9}, {"phase1", K::DROP, 9, 23}, {"phase2", K::BREAK, 23, 25}, {"phase3", K::FINAL, 25, 39},
};
// A phase that returns gets a letter, as in phase1b, so names stay unique within a table.
constexpr PlanSection OLD3[] = {
    {"phase0", K::INTRO, 1, 9},   {"phase1", K::DROP, 9, 25},   {"phase2", K::BREAK, 25, 33},
    {"phase1b", K::DROP, 33, 41}, {"phase3", K::FINAL, 41, 45},
};
constexpr PlanSection OLD4[] = {
    {"phase0", K::INTRO, 1, 9},   {"phase1", K::DROP, 9, 17},   {"phase1b", K::DROP, 17, 25},
    {"phase2", K::BREAK, 25, 33}, {"phase1c", K::DROP, 33, 41}, {"phase3", K::FINAL, 41, 47},
};
// Sixteen bars, ending at bar 17. For a loop this end alone sets the length, and no outro is
// added.
constexpr PlanSection MENU[] = {{"a", K::VERSE, 1, 9}, {"b", K::DROP, 9, 17}};
constexpr PlanSection PRACTICE[] = {{"a", K::VERSE, 1, 9}, {"b", K::VERSE, 9, 17}};

// Progressions: scale degrees, one chord a bar.
constexpr int P_0526[] = {0, 5, 2, 6};
// Degrees count from 0 to 6, like the indices of the seven-step tables below. Degree 5, for
// example, is 8 semitones above the root in AEOLIAN_STEPS but 9 in DORIAN_STEPS.
constexpr int P_0656[] = {0, 6, 5, 6};
constexpr int P_0263[] = {0, 2, 6, 3};
constexpr int P_0106[] = {0, 1, 0, 6};
constexpr int P_0634[] = {0, 6, 3, 4};
constexpr int P_0534[] = {0, 5, 3, 4};
constexpr int P_0564[] = {0, 5, 6, 4};
constexpr int P_0354[] = {0, 3, 5, 4};
constexpr int P_0306[] = {0, 3, 0, 6};
constexpr int P_0654[] = {0, 6, 5, 4};
constexpr int P_0156[] = {0, 1, 5, 6};
constexpr int P_0510[] = {0, 5, 1, 0};
constexpr int P_0265[] = {0, 2, 6, 5};
constexpr int P_0524[] = {0, 5, 2, 4};
constexpr int P_0165[] = {0, 1, 6, 5};
constexpr int P_5304[] = {5, 3, 0, 4};
constexpr int P_0453[] = {0, 4, 5, 3};

using S = Scale;

// Lead silences and count-ins are those the charts were first written against. Later songs sit lower,
// in darker modes, with darker sounds.
constexpr SongPlan PLANS[] = {
    {"l01_neon_city", 132, 92, 1, 0.125, 4, L01, 33, S::AEOLIAN, P_0526, 0x4E30C171, "supersaw", 0.0},
    {"l02_cyber_pulse", 128, 48, 4, 0.0625, 4, L02, 36, S::AEOLIAN, P_0656, 0xC7B3F2A9, "square", 0.1},
    {"l03_crystal_mines", 135, 56, 4, 0.25, 2, L03, 40, S::AEOLIAN, P_0263, 0x9A1E55D3, "bell", 0.15},
    {"l04_abyss", 148, 56, 4, 0.1875, 4, L04, 38, S::PHRYGIAN, P_0106, 0x2B8D11E7, "reese", 0.35},
    {"l05_solar_wind", 146, 61, 1, 0.125, 2, L05, 42, S::DORIAN, P_0634, 0x61F0A3B5, "supersaw", 0.25},
    {"l06_clockwork", 144, 69, 1, 0.09375, 4, L06, 31, S::HARMONIC, P_0534, 0x7E4C2D19, "pluck", 0.35},
    {"l07_frost_spire", 164, 72, 3, 0.3125, 4, L07, 35, S::AEOLIAN, P_0564, 0x3D92B8E1, "bell", 0.4},
    {"l08_reactor_core", 165, 72, 3, 0.0625, 2, L07, 36, S::HARMONIC, P_0354, 0xA5C7E903, "acid", 0.5},
    {"l09_mirage", 165, 76, 3, 0.15625, 4, L09, 39, S::DORIAN, P_0306, 0x18D6F47B, "pluck", 0.55},
    {"l10_storm_front", 150, 80, 3, 0.21875, 2, L10, 29, S::AEOLIAN, P_0654, 0xF2A0653D, "reese", 0.6},
    {"l11_eclipse", 170, 88, 3, 0.125, 4, L11, 32, S::PHRYGIAN, P_0156, 0x5B3E9C27, "acid", 0.7},
    {"l12_singularity", 170, 96, 1, 0.375, 4, L12, 38, S::PHRYGIAN, P_0510, 0xD4817AE5, "reese", 0.85},
    {"b1_hyper_wave", 150, 56, 3, 0.03125, 2, B1, 34, S::AEOLIAN, P_0265, 0x86B25F0D, "square", 0.3},
    {"b2_pulsar", 150, 73, 1, 0.25, 4, B2, 40, S::HARMONIC, P_0524, 0x49E3D6A1, "pluck", 0.5},
    {"b3_overclock", 172, 92, 1, 0.0625, 2, B3, 37, S::PHRYGIAN, P_0165, 0xE07F2C93, "acid", 0.75},
    {"l1_neon_city", 128, 37, 1, 0.125, 2, OLD1, 33, S::AEOLIAN, P_0564, 0x0C51D9F3, "chip", 0.0},
    {"l2_cyber_pulse", 130, 39, 1, 0.0625, 2, OLD2, 38, S::AEOLIAN, P_0656, 0x73A84B2F, "chip", 0.1},
    {"l3_digital_void", 152, 45, 1, 0.1875, 2, OLD3, 42, S::HARMONIC, P_0354, 0xB61D03E7, "chip", 0.3},
    {"l4_hyper_wave", 136, 47, 1, 0.09375, 2, OLD4, 35, S::AEOLIAN, P_0526, 0x2F94E6C1, "chip", 0.35},
};

// Tempos whose bar is a whole number of samples (48000 × 240 / bpm), so the loop point falls on a
// sample and the loop never drifts against its beat.
constexpr SongPlan LOOPS[] = {
    {"menu_loop", 100, 17, 1, 0.0, 0, MENU, 36, S::IONIAN, P_5304, 0x11D3A7E9, "soft", 0.0, true},
    {"practice_loop", 120, 17, 1, 0.0, 0, PRACTICE, 41, S::IONIAN, P_0453, 0x6A0F4C8B, "soft", 0.1, true},
};

// Semitones above the root for each of the seven degrees. The three minor tables after this one
// each differ from it in a single step.
constexpr int AEOLIAN_STEPS[7] = {0, 2, 3, 5, 7, 8, 10};
// The sixth degree is raised from 8 to 9.
constexpr int DORIAN_STEPS[7] = {0, 2, 3, 5, 7, 9, 10};
// The second degree is lowered from 2 to 1.
constexpr int PHRYGIAN_STEPS[7] = {0, 1, 3, 5, 7, 8, 10};
// The seventh degree is raised from 10 to 11, one semitone below the octave.
constexpr int HARMONIC_STEPS[7] = {0, 2, 3, 5, 7, 8, 11};
constexpr int IONIAN_STEPS[7] = {0, 2, 4, 5, 7, 9, 11};

}  // namespace

// The switch has no default, so a compiler can warn when a new kind is left out.
std::string_view kind_name(SectionKind kind) {
    switch (kind) {
        case K::INTRO: return "intro";
        case K::VERSE: return "verse";
        case K::DROP: return "drop";
        case K::BREAK: return "break";
        case K::FINAL: return "final";
        case K::OUTRO: return "outro";
    }
    // Reached only by a value outside the cases above.
    return "verse";
}

// The view points at a table with static storage, so callers may keep it. The fixed extent of 7
// means a table of another length would not compile.
std::span<const int, 7> scale_steps(Scale scale) {
    switch (scale) {
        case S::AEOLIAN: return std::span<const int, 7>(AEOLIAN_STEPS);
        case S::DORIAN: return std::span<const int, 7>(DORIAN_STEPS);
        case S::PHRYGIAN: return std::span<const int, 7>(PHRYGIAN_STEPS);
        case S::HARMONIC: return std::span<const int, 7>(HARMONIC_STEPS);
        case S::IONIAN: return std::span<const int, 7>(IONIAN_STEPS);
    }
    return std::span<const int, 7>(AEOLIAN_STEPS);
}

// Bar and beat both count from 1, so bar 1, beat 1 is the first downbeat itself, and fractions are
// allowed. At 120 bpm, bar 3, beat 2 lies 2 * 4 + 1 = 9 beats later, or 4.5 s.
double SongTiming::time_of(double bar, double beat) const {
    return first_downbeat_sec + ((bar - 1.0) * BAR_BEATS + (beat - 1.0)) * beat_sec;
}

// Rounds to the nearest sample, so each position is off by half a sample at most and errors do not
// add up from bar to bar.
int64_t SongTiming::frame_of(double bar, double beat) const {
    return static_cast<int64_t>(std::llround(time_of(bar, beat) * SONG_RATE));
}

std::span<const SongPlan> song_plans() { return PLANS; }
std::span<const SongPlan> loop_plans() { return LOOPS; }

// Searches the level songs first and then the loops, comparing ids exactly. The result points into
// a constant table, so it stays valid and must not be freed; an unknown id gives null.
const SongPlan* find_plan(std::string_view id) {
    for (const SongPlan& p : PLANS) {
        if (p.id == id) return &p;
    }
    for (const SongPlan& p : LOOPS) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

// Order matters here: time_of and frame_of read first_downbeat_sec and beat_sec from t, so both
// must be set before the end bar and frames are worked out.
SongTiming song_timing(const SongPlan& plan, int bpm) {
    SongTiming t;
    // Everything below uses the clamped tempo, so a caller that needs the real one must read t.bpm
    // and not its own argument.
    t.bpm = std::clamp(bpm, MIN_BPM, MAX_BPM);
    t.beat_sec = 60.0 / t.bpm;
    // The count-in is in beats and so shrinks at faster tempos, while the silence before it is in
    // seconds and does not. For l01_neon_city at 132 bpm this is 0.125 + 4 * 0.4545, about 1.943
    // s.
    t.first_downbeat_sec = plan.lead_silence_sec + plan.pickup_beats * t.beat_sec;
    // The time of the first beat of the grid when it is extended back to the start of the file. A
    // lead silence longer than a beat wraps: l12_singularity at 170 bpm has 0.375 s against a beat
    // of about 0.353 s, which leaves about 0.022 s.
    t.offset_sec = std::fmod(t.first_downbeat_sec, t.beat_sec);  // exact
    const int sections_end = plan.sections.empty() ? 1 : plan.sections.back().bar_b;
    if (plan.loop) {
        t.end_bar = sections_end;
        // A difference of two frames, so a lead before bar 1 would not count towards the loop. The
        // menu loop at 100 bpm has 16 bars of 115200 samples, which makes 1843200 frames or 38.4
        // s.
        t.frames = t.frame_of(t.end_bar) - t.frame_of(1);
    } else {
        const double bar_sec = BAR_BEATS * t.beat_sec;
        // Measured from the first downbeat, without the lead silence and count-in.
        const double last = ((plan.last_bar - 1.0) * BAR_BEATS + (plan.last_beat - 1.0)) * t.beat_sec;
        // Rounds up to a whole bar, and the 1 is there because bar 1 starts at zero. For
        // l01_neon_city at 132 bpm, (165.45 + 6) / 1.818 is about 94.3, which rounds up to 95 and
        // gives bar 96.
        const int needed = 1 + static_cast<int>(std::ceil((last + MUSIC_AFTER_SEC) / bar_sec));
        // The sections may already reach further than the chart needs, and they are never cut
        // short.
        t.end_bar = std::max(sections_end, needed);
        // Rounded up so that the ring is not clipped by a fraction of a sample.
        t.frames = static_cast<int64_t>(std::ceil((t.time_of(t.end_bar) + RING_SEC) * SONG_RATE));
    }
    // Taken back from the whole number of frames, so it matches the audio length and not the
    // unrounded time.
    t.duration_sec = static_cast<double>(t.frames) / SONG_RATE;
    return t;
}

// The tempo matters because the outro's end depends on it: a faster song needs more bars to fill
// the same seconds. l01_neon_city at 132 bpm gets an outro from bar 91 to 96.
std::vector<PlanSection> song_sections(const SongPlan& plan, int bpm) {
    std::vector<PlanSection> out(plan.sections.begin(), plan.sections.end());
    const SongTiming t = song_timing(plan, bpm);
    const int from = out.empty() ? 1 : out.back().bar_b;
    // Skipped when the sections already reach the end bar, which avoids an outro of zero length.
    if (!plan.loop && t.end_bar > from) out.push_back({"outro", K::OUTRO, from, t.end_bar});
    return out;
}

// The bpm written is the clamped one, so it fits the other three values even when the caller asked
// for a tempo out of range.
Json beats_document(const SongPlan& plan, int bpm) {
    const SongTiming t = song_timing(plan, bpm);
    Json doc = Json::object();
    doc["bpm"] = t.bpm;
    doc["first_downbeat_sec"] = t.first_downbeat_sec;
    doc["duration_sec"] = t.duration_sec;
    doc["offset_sec"] = t.offset_sec;
    return doc;
}

}  // namespace quenlark::songs
