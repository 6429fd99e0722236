#pragma once

// Options of the shared chart operations of `MainChart`. Each family is one operation; what sets the
// charts' copies of it apart is an options struct here, with one named preset per copy that takes the
// copy's own arguments (after the ones every copy has) in the copy's order and with its defaults. A
// chart that needs a copy not yet here adds a preset and, where the copy differs in kind, a field.

#include "level/chart_builder.h"
#include "level/chart_records.h"
#include "sim/tune.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::levels {

using level::BarBeat;
using level::BarPath;
using level::ChartBuilder;

// ---- Family 1: the timing-window spike row ------------------------------------------------------

/// Which figure a timing-window row guards in a dual corridor.
enum class RowFigure {
    MAIN,  ///< the floor row only
    BOTH,  ///< the floor row, each spike doubled on the dual ceiling row
    TWIN,  ///< the dual ceiling row only
};

/// Options of `MainChart::jump_w`.
struct WindowRow {
    const char* name = "_jump_w";        ///< the operation's name in its messages
    int64_t robot_hold = -1;             ///< -1: a cube jump; above 0: a robot jump held this many ticks
    RowFigure figure = RowFigure::MAIN;  ///< which rows; every row but the floor one needs a dual corridor
    bool roof = false;                   ///< a half-block slab over the arc, mirrored for the twin with BOTH
    /// s of travel the whole row moves right: the window is centred that long after the beat (before
    /// it when negative).
    double shift_s = 0.0;

    /// The reference copy: `_jump_w` (bar, beat, w_ms, robot hold -1, dual false).
    static WindowRow l12(int64_t robot_hold = -1, bool dual = false);
    /// `_jump_w` (bar, beat, w_ms) of l03 and l08: cube jumps only.
    static WindowRow l03();
    /// `_jw` (bar, beat, w_ms, who, roof) of l07.
    static WindowRow l07(RowFigure who = RowFigure::MAIN, bool roof = false);
    /// `_jump_w` (bar, beat, w_ms, robot hold -1) of b2, l09, l10 and l11: no dual option.
    static WindowRow l09(int64_t robot_hold = -1);
    /// b1's `_jump_w` (bar, beat, w_ms, shift ticks 0.0): cube jumps only, the row moved shift ticks of
    /// travel right.
    static WindowRow b1(double shift_ticks = 0.0);
    /// b3's `_jump_w` (bar, beat, w_ms, robot hold -1, bias ms 4.0): the row moved bias ms of travel right.
    static WindowRow b3(int64_t robot_hold = -1, double bias_ms = 4.0);
};

// ---- Family 10: the plate over a spike row ------------------------------------------------------

/// Options of `MainChart::plate_spikes`: a low roof that caps the jump over a timing-window row.
struct PlateSpikes {
    int rows_up = 3;          ///< the plate's row above the surface row
    int64_t robot_hold = -1;  ///< the row's jump: -1 a cube jump, above 0 a robot jump held this long

    /// l12's `_plate_spikes` (bar, beat, w_ms, robot hold -1): the plate 3 rows up.
    static PlateSpikes l12(int64_t robot_hold = -1);
    /// b2's `_plate_spikes` (bar, beat, w_ms): the plate 2 rows up, a cube jump.
    static PlateSpikes b2();
};

// ---- Family 2: the ball flip spikes -------------------------------------------------------------

/// What guards one ball flip.
enum class FlipGuard {
    BOTH,    ///< a departure spike against a late press and an arrival spike against an early one
    SAW,     ///< as BOTH, with a small saw sunk into the departure surface for the departure spike
    DEPART,  ///< the departure spike only (l03's "L")
    NONE,    ///< a plain tap, neither hazard nor simulation (l03's "N")
};

/// One flip of `MainChart::ball_flips`: its press and the window asked for it.
struct BallFlip {
    double bar = 1.0, beat = 1.0;
    double w_ms = 0.0;
    FlipGuard guard = FlipGuard::BOTH;
};

/// Options of `MainChart::ball_flips`.
struct BallFlips {
    bool hint_at_portal = false;  ///< the "ball" hint at the portal rather than at the first flip
    bool record_flips = false;    ///< every flip that keeps its press goes into `_flips`
    double shift_ms = 0.0;        ///< both hazards move this long of travel to the right
    /// The section's end: an exit portal there when `exit` is set; the last flip's decoys stop before it.
    std::optional<BarBeat> end{};
    std::optional<sim::Mode> exit{};
    /// Decoy spikes of this group after each arrival spike, while they stand clear of the next flip.
    std::optional<int32_t> decoy_group{};

    /// The reference copy: `_ball` (bar, beat, flips), flips with saws; no exit portal.
    static BallFlips l12();
    /// l03's `_ball` (bar, beat, flips): flips "N", "L" or "B", each recorded by `_flip`.
    static BallFlips l03();
    /// b3's `_ball` (bar a, beat a, bar b, beat b, flips, end mode): the hazards moved `shift_ms` right,
    /// decoys of `decoy_group` after the arrival spikes, an exit portal to the end mode unless none.
    static BallFlips b3(BarBeat end, std::optional<sim::Mode> end_mode, double shift_ms, int32_t decoy_group);
};

// ---- Family 3: the flight corridor builders -----------------------------------------------------

/// Where a corridor pillar stands.
enum class PillarSide {
    FLOOR,
    CEILING,
    BOTH,
    AWAY,  ///< the one side away from the guide: the floor when its middle lies above 320 px
};

/// A gate of l05's course: the pillars of one step.
struct CorridorGate {
    double bar = 1.0, beat = 1.0;
    double gap_rows = 4.0;
    PillarSide side = PillarSide::BOTH;
};

/// A stretch of l04's pillar plan: a step at the first beat of `from_bar`, then every `every` beats
/// while before the first beat of `to_bar`.
struct CorridorSegment {
    double from_bar = 1.0, to_bar = 1.0;
    double every = 2.0;
    double gap_rows = 4.0;
    std::optional<int> parity{};  ///< restarts the floor (even) / ceiling (odd) alternation here
};

/// A ceiling band of a corridor (l02): a solid from `y` to the corridor's top between two song
/// positions, with an optional opening. Ceiling pillars hang from the band.
struct CorridorBand {
    double y = 512.0;
    BarBeat from, to;
    std::optional<std::pair<BarBeat, BarBeat>> open{};
};

/// Options of `MainChart::corridor`: how a copy plans its pillars and what it checks.
struct Corridor {
    enum class Plan {
        SCHEDULE,  ///< pillar steps every `every` beats from `lead` beats after bar a (`fly_section`'s)
        SEGMENTS,  ///< `segments`, alternating floor and ceiling over the kept steps (l04)
        GATES,     ///< `gates` only (l05)
    };
    enum class GapCheck {
        EACH_ENTRY,  ///< every entry of `gaps` at its own bar, the wave's after `mini_from` as small
        SMALLEST,    ///< one check on the smallest gap, at bar a
        EACH_GATE,   ///< every gate at its own bar
    };
    enum class Slope {
        NONE,
        FLY,     ///< |Δy| > 0.97 × Δx × the wave's slope (small after `mini_from`): "too steep"
        COURSE,  ///< Δy > 0.99 × Δx + 0.5: "steeper than 45°"
        SHARE,   ///< Δy > `slope_share` × Δx: "steeper than 45°"
    };

    Plan plan = Plan::SCHEDULE;
    double every = 2.0;                          ///< SCHEDULE: beats between steps
    double lead = 2.0;                           ///< SCHEDULE: beats from bar a to the first step
    std::vector<level::GapStep> gaps;            ///< SCHEDULE: the gap in force by bar
    std::vector<level::SkipRange> skip;          ///< SCHEDULE: stretches without pillars (still counted)
    std::vector<std::string> pattern{"F", "C"};  ///< SCHEDULE, not the wave: "F" floor, "C" ceiling
    bool pattern_other_both = false;  ///< a pattern text with neither "F" nor "C" places both (else none)
    std::vector<CorridorSegment> segments;       ///< SEGMENTS
    std::vector<CorridorGate> gates;             ///< GATES

    double grid = ChartBuilder::PILLAR_HALF_GRID;  ///< pillars snap to this
    bool spread_every_kind = false;  ///< every kind, not only the wave, sizes pillars by the wave's spread
    double floor_y = 0.0;
    std::optional<double> ceil{};  ///< how high ceiling pillars reach; default the corridor's top
    std::optional<CorridorBand> band{};

    GapCheck gap_check = GapCheck::EACH_ENTRY;
    /// SMALLEST, the wave: only gaps under this many rows are checked (none when no gap is under it).
    double wave_check_below = std::numeric_limits<double>::infinity();
    bool probe_start = true;  ///< false: no probe at bar a, the hint at floor + 96 px
    double mini_from = 1e9;    ///< bar from whose first beat the player is small
    double point_slack = 0.1;  ///< px a path point may stand above the corridor
    double point_floor_margin = ChartBuilder::PATH_MARGIN;  ///< px a path point keeps above the floor
    Slope slope = Slope::FLY;
    double slope_share = 0.92;  ///< SHARE: the part of Δx a segment may climb or fall
    bool flipped_check = false;  ///< a ufo that ends upside down is an error
    /// The size probed at bar a decides the wave's gap minimum and slope (`fly_section`'s rule), in
    /// place of `mini_from`.
    bool size_from_probe = false;
    std::optional<int32_t> tip_group{};  ///< a decoy small spike of this group on each pillar's tip
    int64_t trim_end_ticks = 0;          ///< route presses that start this close before bar b are dropped
    bool portal = true;          ///< an entry portal and the kind's hint
    std::optional<sim::Mode> exit = sim::Mode::CUBE;  ///< the exit portal's mode; none: the flight goes on

    /// The reference copy: l12's `_fly` (kind, bar a, bar b, path, every, gaps, options), with the
    /// options "floor_y", "ceil", "lead", "skip", "pattern", "end", "mini_from" and "portal".
    static Corridor l12_fly(double every, std::vector<level::GapStep> gaps, const level::FlyOptions& options = {},
                            double mini_from = 1e9, bool portal = true);
    /// l02's `_ship` (bar a, bar b, path, every, gap a, gap b, narrow bar): a ship under a ceiling band
    /// with the coin pocket's opening.
    static Corridor l02_ship(double bar_a, double bar_b, double every, double gap_a, double gap_b,
                             double narrow_bar);
    /// l04's `_flight` (kind, mode, bar a, bar b, path, segments, exit cube true, floor 0.0).
    static Corridor l04_flight(std::vector<CorridorSegment> segments, bool exit_cube = true, double floor_y = 0.0);
    /// l05's `_course` (kind, bar a, beat a, bar b, beat b, path, gates, exit cube).
    static Corridor l05_course(std::vector<CorridorGate> gates, bool exit_cube);
    /// b2's `_fly` (kind, bar a, bar b, path, every, gaps, options): no probe, one gap check on the
    /// smallest entry (the wave's among those under 2.9 blocks), points down to 16 px over the floor,
    /// segments up to 0.92 of their run, pillars on whole blocks, pattern texts "F", "C" or both.
    static Corridor b2_fly(double every, std::vector<level::GapStep> gaps, const level::FlyOptions& options = {});
    /// b3's `_fly` (kind, bar a, bar b, path, every, gaps, options): floor 0, "G" both pillars, the
    /// option "fake_tips" (decoys of `tip_group`), and no press left in the 8 ticks before bar b.
    static Corridor b3_fly(double every, std::vector<level::GapStep> gaps, const level::FlyOptions& options,
                           std::optional<int32_t> tip_group);
};

// ---- Family 4: the spider flip spikes -----------------------------------------------------------

/// What moves the spider at one flip.
enum class SpiderMove {
    TAP,
    ORB,  ///< a spider orb at the spider's place, taken by the tap
    PAD,  ///< a spider pad at the spider's place: no press, no spikes
    ORB_OBJECT,  ///< a spider orb at the spider's place, taken by the flip's own tap
};

/// One flip of `MainChart::spider_flips`.
struct SpiderFlip {
    double bar = 1.0, beat = 1.0;
    double w_ms = 0.0;                  ///< the window (pair guards)
    double early_ms = 0.0, late_ms = 0.0;  ///< each side's window (row guards); 0 or less leaves it open
    SpiderMove move = SpiderMove::TAP;

    /// l12's entry [bar, beat, w_ms, kind].
    static SpiderFlip window(double bar, double beat, double w_ms, SpiderMove move = SpiderMove::TAP);
    /// l08's entry [bar, beat, early ms, late ms].
    static SpiderFlip sides(double bar, double beat, double early_ms, double late_ms);
};

/// What stands between two taps of a spider run with row guards.
enum class SpiderRowKind { ROW, SAW, NONE };

/// Options of `MainChart::spider_flips`.
struct SpiderFlips {
    enum class Guard {
        PAIRS,  ///< a spike ahead and one behind each flip
        ROWS,   ///< rows of spikes filling the stretches between taps (l08)
    };
    Guard guard = Guard::PAIRS;
    double cal_ms = 0.0;                        ///< added to the window (PAIRS) or to each side (ROWS)
    bool by_sides = false;         ///< PAIRS: each spike keeps its own side's window (early, late ms)
    bool hint_at_portal = false;   ///< the "spider" hint at the portal rather than at the first flip
    bool even_count = false;       ///< an odd number of flips is an error: the spider would end upside down
    bool portal = true;            ///< a spider portal at bar:beat; false: the section placed it (bar, beat unread)
    /// PAIRS: each spike on the surface row the spider stands on, the one behind on the surface a probe
    /// 2 ticks after the tap finds it on; a flip that has not reached another surface by then is an
    /// error and gets no spikes. Otherwise the spikes stand on the corridor's floor and ceiling rows.
    bool probe_landing = false;
    const char* tap_name = "spider tap";        ///< the press in the "needs the spider on a surface" message
    bool portal_check = true;      ///< PAIRS: a portal off the ground is an error
    double bias_ms = 0.0;          ///< PAIRS: the window's late side this much longer, its early side shorter
    std::map<size_t, SpiderRowKind> kinds{};    ///< ROWS: the row before tap i ("row" when absent)
    bool tail = true;                           ///< ROWS: a row after the last tap

    /// The reference copy: `_spider` (bar, beat, flips).
    static SpiderFlips l12();
    /// l08's `_spider` (bar, beat, taps, kinds {}, tail true), with `_spider_row` and `_slack`.
    static SpiderFlips l08(std::map<size_t, SpiderRowKind> kinds = {}, bool tail = true);
    /// l10's `_spider` (bar, beat, flips): each flip [bar, beat, early ms, late ms], a plain tap.
    static SpiderFlips l10();
    /// l11's `_flips` (flips) on a spider section whose portal is placed: the window with `W_CAL`, the
    /// spikes on the surfaces the spider leaves and reaches, wherever those stand.
    static SpiderFlips l11();
    /// b3's `_spider` (bar, beat, flips): no portal check, an even count, the window moved `bias_ms` late.
    static SpiderFlips b3(double bias_ms);
};

// ---- Families 5 and 6: the robot saw and the robot step blocks ----------------------------------

/// Options of `MainChart::robot_saw`.
struct RobotSaw {
    const char* name = "_robot_saw";
    int64_t hold = ChartBuilder::TAP_HOLD;
    sim::Saw size = sim::Saw::SMALL;
    double sink = 0.3;               ///< radii of the saw's centre inside the surface
    bool follows_gravity = false;    ///< under reversed gravity the saw sits in the ceiling (l06)

    /// The reference copy: `_robot_saw` (bar, beat, hold, size, sink 0.3).
    static RobotSaw l12(int64_t hold, sim::Saw size, double sink = 0.3);
    /// l06's `robot_saw` (bar, beat, size `SMALL`, hold `TAP_HOLD`, sink 0.25).
    static RobotSaw l06(sim::Saw size = sim::Saw::SMALL, int64_t hold = ChartBuilder::TAP_HOLD, double sink = 0.25);
};

/// Options of `MainChart::robot_step`.
struct RobotStep {
    const char* name = "robot_step";
    double pull = 0.0;  ///< px the block's left edge moves back
    /// In place of a block of columns, one solid from the edge to this level x (the columns are
    /// ignored); the jump is the normal-size robot's whatever the probed size.
    std::optional<double> plate_end{};
    /// The half size the block's edge is measured from; default the probed one.
    std::optional<double> half{};

    /// l06's `robot_step` (bar, beat, rows, cols, pull 0.0) -> hold; also l10's.
    static RobotStep l06(double pull = 0.0);
    /// l09's `_robot_plate` (bar, beat, rows, end x, pull 0.0).
    static RobotStep l09_plate(double end_x, double pull = 0.0);
    /// l11's `_robot_plate` (bar, beat, rows, end bar, end beat), given the x of the end beat: l09's
    /// plate without pull, its edge measured from the normal half size.
    static RobotStep l11_plate(double end_x);
};

// ---- Family 9: the pad spike --------------------------------------------------------------------

/// Options of `MainChart::pad_spikes`.
struct PadSpikes {
    sim::Pad pad = sim::Pad::PINK;
    int n = 1;  ///< spikes one block apart, centred on the run to the top of the pad's launch

    /// `_pink_pad_spike` (bar, beat) of b2, l03 and l12.
    static PadSpikes pink();
    /// l07's `_pad_spikes` (bar, beat, n).
    static PadSpikes l07(int n);
};

// ---- Family 11: the flight-coin routes ----------------------------------------------------------

/// A flight coin recorded by its section and made once the whole level is placed: its route is the
/// main route to `from`, the pilots flying every flight section from there to `to` (the one starting at
/// tick `sec` along `alt`), and the main route after `to`.
struct PendingFlightCoin {
    int k = 0;
    double x = 0.0, y = 0.0;
    int64_t sec = 0;
    BarPath alt;
    int64_t from = 0, to = 0;
};

// ---- Family 12: the gravity-flip bookkeeping ----------------------------------------------------

/// Where `_sim_at` finds the player.
struct SimAt {
    bool dead = false;
    double x = 0.0, y = 0.0;
    int32_t gs = 1;
    bool on_ground = false;
};

/// Options of `MainChart::_coin_risky`: the third coin, reached by an orb detour near the end.
struct CoinRisky {
    BarBeat jump;                       ///< the main route's jump whose air the orb takes
    BarBeat orb;                        ///< the orb and its press
    sim::Orb orb_type = sim::Orb::RED;
    BarBeat coin_at;                    ///< where the detour's replay places the coin
    /// A bar to a ceiling gravity pad on row `BUS` (l02): from, and the pad's place.
    std::optional<std::pair<BarBeat, BarBeat>> bar_to_pad{};
    /// An error when the replay is not upside down at `coin_at` (l02); the coin is placed all the same.
    const char* ceiling_error = nullptr;

    /// l02's: a bar to a ceiling pad 43:2.75–44:1.5, a gravity orb at 43:3.5, upside down at 44:1.
    static CoinRisky l02();
    /// l03's: a red orb at 52:3.5, the coin where the replay is at 52:4.1.
    static CoinRisky l03();
};

// ---- Families 8 and 13: the route trace and the zigzag path points ------------------------------

/// One step of `MainChart::_trace`.
struct TracePoint {
    int64_t tick = 0;
    double x = 0.0, y = 0.0;
};

/// Options of `MainChart::zig`.
struct Zig {
    enum class Form {
        BEATS,       ///< l05's: whole beats after the path's last point up to `end_beat`
        HALF_BEATS,  ///< b3's: every half beat from `from` to `to`, both included, `lo` first
    };
    Form form = Form::BEATS;
    double end_beat = 0.0;  ///< absolute beat (from 1:1, starting at 0) of the last point
    double lo = 0.0, hi = 0.0;
    bool up = true;         ///< the first point is `hi`
    bool keep = false;      ///< no point at the end beat itself
    BarBeat from{}, to{};   ///< HALF_BEATS: the first and last point

    /// l05's `_zig` (end beat, lo, hi, up, keep false) on a path written in absolute beats.
    static Zig l05(double end_beat, double lo, double hi, bool up, bool keep = false);
    /// b3's `_zig` (path, bar a, beat a, bar b, beat b, lo, hi): a point at the path's last time is
    /// skipped but counts for the alternation.
    static Zig b3(BarBeat from, BarBeat to, double lo, double hi);
};

// ---- Family 14: the spike rows ------------------------------------------------------------------

/// Options of `MainChart::spike_row`.
struct SpikeRow {
    enum class Form {
        PITCH,   ///< spikes `pitch` apart centred on the jump's top
        WINDOW,  ///< spread over the jump so that the press keeps `window_ms` (l05)
    };
    Form form = Form::PITCH;
    const char* name = "_row";
    double pitch = sim::Tune::BLOCK;
    double window_ms = 0.0;
    int64_t hold = ChartBuilder::TAP_HOLD;  ///< the press; in robot mode, with `robot`, the robot jump's
    bool robot = false;                     ///< the robot's jump of `hold` in robot mode (l06)
    bool hint = false;                      ///< a "tap" hint
    bool place_airborne = true;             ///< an airborne start is reported and the row still placed

    /// l04's `_row` (bar, beat, n, pitch).
    static SpikeRow l04(double pitch);
    /// l05's `_row` (bar, beat, n, window ms).
    static SpikeRow l05(double window_ms);
    /// l06's `spikes_s` (bar, beat, n, spacing, hold `TAP_HOLD`).
    static SpikeRow l06(double spacing, int64_t hold = ChartBuilder::TAP_HOLD);
};

}  // namespace quenlark::levels
