#pragma once

#include "base/json.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// The progress digest that a device and the sync server exchange, on base alone: the game builds it
/// from a save, the server keeps one per account and joins what devices send into it.
namespace quenlark::sync {

/// The level ids a digest carries; also the bit order of transfer codes: never reorder or remove.
inline constexpr std::array<std::string_view, 15> LEVELS{
    "l01_neon_city", "l02_cyber_pulse", "l03_crystal_mines", "l04_abyss",      "l05_solar_wind",
    "l06_clockwork", "l07_frost_spire", "l08_reactor_core",  "l09_mirage",     "l10_storm_front",
    "l11_eclipse",   "l12_singularity", "b1_hyper_wave",     "b2_pulsar",      "b3_overclock"};
/// The achievement ids, in the save's display order.
inline constexpr std::array<std::string_view, 16> ACHIEVEMENTS{
    "first_signal", "in_rhythm", "through_void",   "trilogy", "first_try", "so_close",  "persistence", "coach",
    "sharp_ear",    "tireless",  "thousand_jumps", "pilot",   "flipper",   "cool_head", "beyond",      "collector"};
/// The garage item ids a digest carries.
inline constexpr std::array<std::string_view, 14> ITEMS{
    "cube_aurora", "cube_veteran", "cube_core", "cube_prism", "trail_05", "trail_04", "death_fx_04",
    "ship_04",     "ball_04",      "ufo_04",    "wave_04",    "robot_04", "spider_04", "swing_04"};

/// A level not done never reads more than this percent.
inline constexpr int32_t MAX_OPEN_PCT = 99;

/// One level as a digest or a transfer code carries it.
struct SnapshotLevel {
    bool done = false;  ///< a normal clear
    std::array<bool, 3> coins{};
    int32_t pct = 0;  ///< whole percent 0..99, or 100 when done

    /// Not done, no coin, 0 %: the same as a level the digest does not list.
    bool empty() const;
    bool operator==(const SnapshotLevel&) const = default;
};

/// The essential progress: only ids of the three lists.
struct CloudSnapshot {
    std::map<std::string, SnapshotLevel, std::less<>> levels;
    std::vector<std::string> achievements;
    std::vector<std::string> items;

    /// {"levels": {id: {"done", "coins", "pct"}}, "achievements": [...], "items": [...]}, which
    /// from_cloud reads back.
    Json to_json() const;
    bool operator==(const CloudSnapshot&) const = default;
};

/// A clean digest from data a peer sent, field by field: anything but an object is empty; of
/// "levels" only listed ids whose value is an object, `done` only for true, `pct` the whole part of a
/// number clamped to 0..99 (100 when done), exactly three coin flags, each true only for true; of
/// "achievements" and "items" only listed ids, each once, in the order given.
CloudSnapshot from_cloud(const Json& value);

/// The one form of a digest that holds the same progress: no empty level, a done level at 100 %,
/// the id lists sorted and without repeats.
CloudSnapshot canonical(const CloudSnapshot& s);

/// Everything either holds: done and coins of either, the higher percent, the union of the lists;
/// canonical. Never lower than either side.
CloudSnapshot join(const CloudSnapshot& a, const CloudSnapshot& b);

/// a holds nothing that b lacks (a ⊑ b): syncing a into b would add nothing.
bool within(const CloudSnapshot& a, const CloudSnapshot& b);

/// The canonical digest as compact JSON with sorted keys: equal texts, equal progress.
std::string digest_text(const CloudSnapshot& s);

}  // namespace quenlark::sync
