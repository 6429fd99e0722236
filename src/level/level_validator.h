#pragma once

#include "base/json.h"
#include "level/tiers.h"
#include "sim/robot.h"
#include "sim/route.h"
#include "sim/sim.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::sim {
class CameraModel;
class LevelData;
}  // namespace quenlark::sim

namespace quenlark::level {

/// A measured press whose window is narrower than the least window: its label, and its margins and
/// width in ms (rounded to 0.1).
struct NarrowPress {
    std::string at;  ///< the route label of its start tick, or "t<tick>"
    double early_ms = 0.0;
    double late_ms = 0.0;
    double width_ms = 0.0;
    bool operator==(const NarrowPress&) const = default;
};

/// Press-window statistics in ms (rounded to 0.1) over the measured windows sorted ascending: the
/// first, the one at floor(n * 0.1) and the one at floor(n / 2) (the upper middle for an even n).
struct WindowStats {
    double min = 0.0;
    double p10 = 0.0;
    double median = 0.0;
    bool operator==(const WindowStats&) const = default;
};

/// The tap density of one song section: route presses starting in it per second (rounded to 0.01).
struct SectionDensity {
    std::string name;
    std::string kind;
    double taps_per_s = 0.0;
    bool operator==(const SectionDensity&) const = default;
};

/// What `validate` found. The optional members are present only where the checks that fill them ran;
/// `to_json` writes exactly the present keys, in a fixed order.
struct ValidationReport {
    std::string level;
    bool ok = true;  ///< false as soon as any error is added
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::string tier;  ///< the tier name, or "1.x difficulty <d>" for a level without one
    bool route_pass = false;
    int64_t finish_tick = 0;
    double duration_s = 0.0;
    std::optional<int32_t> visibility_violations;
    std::optional<int32_t> presses;
    std::optional<WindowStats> windows_ms;
    std::optional<std::vector<NarrowPress>> narrow;
    std::optional<int32_t> ship_presses;
    std::optional<std::string> ship_robustness;
    std::optional<double> taps_per_s;
    std::optional<std::vector<SectionDensity>> sections;

    /// Simulation ticks stepped to produce the report (all replays and trials). Work done, not a
    /// finding: `to_json` leaves it out.
    int64_t simulated_ticks = 0;

    void error(std::string text);
    void warn(std::string text);
    /// The report dictionary: "level", "ok", "errors", "warnings", "tier", "route_pass", "finish_tick",
    /// "duration_s", then the present ones of "visibility_violations", "presses", "windows_ms",
    /// "narrow", "ship_presses", "ship_robustness", "taps_per_s", "sections".
    Json to_json() const;
};

/// What the press windows need of the reference run: one record per tick from tick 0 (the start
/// state) to its last tick, and the snapshots of the ticks that shifted runs restart from.
struct ReferenceRun {
    std::vector<double> y, vy, twin_y;  ///< twin_y is 0.0 without a twin
    std::vector<int32_t> key;           ///< LevelValidator::_key of the state
    std::vector<sim::Mode> mode;
    std::map<int64_t, sim::SimSnapshot> snapshots;

    int64_t last_tick() const { return static_cast<int64_t>(y.size()) - 1; }
    /// Appends the record of the simulation's current state (its tick must be the next one).
    void record(const sim::Sim& sim);
};

/// The reusable state of one worker replaying shifted runs: a simulation of the level and a robot on
/// the sorted route, and the ticks it has stepped.
struct ShiftRunner {
    ShiftRunner(const sim::LevelData& level, const sim::InputRoute& route);
    sim::Sim sim;
    sim::Robot robot;
    int64_t ticks = 0;
};

/// Judges a built level for fairness and playability with simulated players, offline: the reference
/// route must finish; every hazard, orb and pad must come into view early enough for its speed; coins
/// must have routes that take them while the main route leaves one for a detour; duration, first
/// hazard and track end are checked; with press windows on, every ground press must be movable by
/// enough ticks and flight sections must survive a noisy player; last, the tap density is reported.
/// Thresholds come from the level's tier, or from its difficulty number when it has none.
///
/// Every call is independent and the level is only read, so one level may be validated from several
/// threads at once. Nothing throws: failures are texts in the report.
struct LevelValidator {
    LevelValidator() = delete;

    /// Ticks: the largest shift tried each way when measuring a press window (300 ms).
    static constexpr int64_t MAX_SHIFT = 72;
    /// Ticks: how long a shifted run is followed after the shifted press's release at most (4 s).
    static constexpr int64_t FOLLOW_TICKS = 960;
    /// Ticks: replays of whole routes stop here (250 s), alive or not.
    static constexpr int64_t MAX_TICKS = 60000;
    /// Sighting lead times (s) by speed id.
    static constexpr std::array<double, 5> VIS = Tiers::VIS_S;
    /// Least single and median press windows (ms) of a level without a tier, for difficulty 1 to 6;
    /// any other difficulty takes the `_OTHER` value.
    static constexpr std::array<double, 6> MIN_WINDOW = {90.0, 90.0, 65.0, 65.0, 45.0, 45.0};
    static constexpr std::array<double, 6> MED_WINDOW = {160.0, 160.0, 110.0, 110.0, 80.0, 80.0};
    static constexpr double MIN_WINDOW_OTHER = 45.0;
    static constexpr double MED_WINDOW_OTHER = 80.0;
    /// Flight robustness: trials per level and the passes needed (90 %).
    static constexpr int32_t TRIALS = 40;
    static constexpr int32_t TRIALS_NEEDED = 36;
    /// Seed of the robustness trials' generator.
    static constexpr uint64_t TRIAL_SEED = 12345;

    /// The full validation. `difficulty` is the chart's difficulty number; it matters only without a
    /// tier. Without `windows` the press windows and flight robustness trials are left out. `threads`
    /// (at least 1) share the press windows and the shifted robustness trials; the report is the same
    /// for any count.
    static ValidationReport validate(const sim::LevelData& level, int32_t difficulty, bool windows = true,
                                     int32_t threads = 1);

    /// The coin errors: each listed coin's route (the main route when it has none) must finish and take
    /// its coin, and the main route must not take every listed coin.
    static std::vector<std::string> check_coins(const sim::LevelData& level, const sim::InputRoute& main_route);
    /// A fresh simulation of the level played by a robot along the route until it is dead, has finished
    /// or has reached MAX_TICKS; returned in its last state (it points at `level`).
    static sim::Sim run_route(const sim::LevelData& level, const sim::InputRoute& route);

    static double min_window(int32_t difficulty);
    static double med_window(int32_t difficulty);

    // The steps of `validate`, for its tests.

    /// The reference run of a route sorted by start: its records, and a snapshot for every press's
    /// restart tick.
    static ReferenceRun _reference(const sim::LevelData& level, const sim::InputRoute& route);
    /// Whether the object's box overlaps the camera's 1280 x 720 view.
    static bool _visible(const sim::CameraModel& camera, const sim::LevelData& level, int32_t obj);
    /// The state key compared between a shifted run and the reference run: gravity, mode, ground and
    /// speed, and size, dash and the twin's state when they apply.
    static int32_t _key(const sim::Sim& sim);
    /// Press `i`'s margins [early, late] in whole ticks, each 0 .. MAX_SHIFT, within its neighbours.
    /// `route` is sorted by start.
    static std::array<int64_t, 2> _window(const sim::LevelData& level, const sim::InputRoute& route, size_t i,
                                          const ReferenceRun& ref);
    static std::array<int64_t, 2> _window(const sim::InputRoute& route, size_t i, const ReferenceRun& ref,
                                          ShiftRunner& runner);
    /// Whether the run still passes with press `i` moved by `shift` ticks: it finishes, survives the
    /// follow time, or rejoins the reference run for 4 ticks in a row after the shifted release.
    static bool _passes(const sim::LevelData& level, const sim::InputRoute& route, size_t i, int64_t shift,
                        const ReferenceRun& ref);
    static bool _passes(const sim::InputRoute& route, size_t i, int64_t shift, const ReferenceRun& ref,
                        ShiftRunner& runner);
    /// The shifted starts of the random-shift trials, one map (press index -> shift) per trial: a
    /// uniform whole shift in [-range, range] drawn for each flight press in trial and route order,
    /// each shifted start then raised to one tick past its predecessor's release so it stays after it.
    static std::vector<std::map<int32_t, int64_t>> _trial_shifts(const sim::InputRoute& route,
                                                                 const std::vector<size_t>& flight, int64_t range);
    /// Statistics of measured widths (ms); `widths` must not be empty.
    static WindowStats _stats(std::vector<double> widths);
    /// Adds "ship_robustness" and, below TRIALS_NEEDED passes, its error. `sigma_ms` set: the
    /// closed-loop trials of a tier; empty: the random shifts of ±`range` ticks.
    static void _robustness_verdict(ValidationReport& report, int32_t passes, std::optional<double> sigma_ms,
                                    int64_t range);
    /// The press windows and flight robustness step: "presses", "windows_ms", "narrow", "ship_presses",
    /// "ship_robustness" and their errors. `route` is sorted by start; `ref` is its reference run.
    static void _press_windows(const sim::LevelData& level, int32_t difficulty, const std::optional<TierSpec>& tier,
                               double least_window, double least_median, const sim::InputRoute& route,
                               const ReferenceRun& ref, int32_t threads, ValidationReport& report);
    /// Adds "taps_per_s" and "sections", and the density warnings of "drop" sections with a tier.
    static void _density(const sim::LevelData& level, const sim::InputRoute& route,
                         const std::optional<TierSpec>& tier, ValidationReport& report);
};

}  // namespace quenlark::level
