#include "song_plans.h"

#include <cmath>

namespace quenlark::gen {
namespace {

// One tempo for every song until the real songs exist. 128 bpm makes a beat 0.46875 s (15/32), so
// every time below is an exact binary fraction and the files never carry rounding noise.
constexpr double PROVISIONAL_BPM = 128.0;
constexpr int BAR_BEATS = 4;
// The song plays on at least this long after the last position, so the finish, the results screen
// and any closing decor never run into silence.
constexpr double MIN_TAIL_SEC = 8.0;
// Decay after the last full bar.
constexpr int RELEASE_BEATS = 2;

// Lead silences are multiples of 1/64 s and shorter than a beat, so "offset_sec" equals them exactly.
constexpr SongPlan PLANS[] = {
    // l01's song also carries the service chart lab_mechanics, which runs to 92:1 (its own finish is 44:4).
    {"l01_neon_city", 92, 1, 0.125, 4},
    {"l02_cyber_pulse", 48, 4, 0.0625, 4},
    {"l03_crystal_mines", 56, 4, 0.25, 2},
    {"l04_abyss", 56, 4, 0.1875, 4},
    {"l05_solar_wind", 61, 1, 0.125, 2},
    {"l06_clockwork", 69, 1, 0.09375, 4},
    {"l07_frost_spire", 72, 3, 0.3125, 4},
    {"l08_reactor_core", 72, 3, 0.0625, 2},
    {"l09_mirage", 76, 3, 0.15625, 4},
    {"l10_storm_front", 80, 3, 0.21875, 2},
    {"l11_eclipse", 88, 3, 0.125, 4},
    {"l12_singularity", 96, 1, 0.375, 4},
    {"b1_hyper_wave", 56, 3, 0.03125, 2},
    {"b2_pulsar", 73, 1, 0.25, 4},
    {"b3_overclock", 92, 1, 0.0625, 2},
    {"l1_neon_city", 37, 1, 0.125, 2},
    {"l2_cyber_pulse", 39, 1, 0.0625, 2},
    {"l3_digital_void", 45, 1, 0.1875, 2},
    {"l4_hyper_wave", 47, 1, 0.09375, 2},
};

}  // namespace

std::span<const SongPlan> song_plans() { return PLANS; }

Json beats_document(const SongPlan& plan) {
    const double beat_sec = 60.0 / PROVISIONAL_BPM;
    const double bar_sec = BAR_BEATS * beat_sec;
    const double tau_last = ((plan.last_bar - 1.0) * BAR_BEATS + (plan.last_beat - 1.0)) * beat_sec;
    const double first_downbeat = plan.lead_silence_sec + plan.pickup_beats * beat_sec;
    const double bars = std::ceil((tau_last + MIN_TAIL_SEC) / bar_sec);
    const double duration = first_downbeat + bars * bar_sec + RELEASE_BEATS * beat_sec;
    // The song time of a beat: the first one at or after the song's start.
    const double offset = first_downbeat - std::floor(first_downbeat / beat_sec) * beat_sec;

    Json doc = Json::object();
    doc["bpm"] = PROVISIONAL_BPM;
    doc["first_downbeat_sec"] = first_downbeat;
    doc["duration_sec"] = duration;
    doc["offset_sec"] = offset;
    return doc;
}

}  // namespace quenlark::gen
