#pragma once

#include "families.h"
#include "level/chart_builder.h"
#include "level/level_builder.h"
#include "sim/route.h"
#include "sim/tune.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenlark::levels {

using level::CoinSpec;
using level::DecoOpts;
using level::InputRoute;
using level::ProbeResult;
using level::RoutePress;

/// The chart kit: what the main and bonus charts share beyond the chart vocabulary. Their conventions
/// (checkpoint grid, palette, parallax decor, the coin kinds), two recurring placement patterns and the
/// families of operations the charts copy from one another, each one operation with its copies'
/// differences in an options struct (families.h).
///
/// A chart is written in song order, because every probe re-simulates the level placed so far: the kit
/// reorders nothing, so each chart calls it in its own order. Like the vocabulary, nothing here stops a
/// chart: a fault is one line in `errors` and the operation skips what that line names.
class MainChart : public level::ChartBuilder {
public:
    /// px, the top of the ship, wave, ufo, swing and dual corridors: where the dual rows and the flight
    /// pieces take the ceiling when a probe reports none.
    static constexpr double CEIL = 640.0;
    /// ms added to every press window asked of the window families (spike rows, ball flips): the
    /// margin the validator's whole-tick shifts and the player's own timing need.
    static constexpr double W_CAL = -10.0;
    /// ms added to the windows of l12's spider flip spikes.
    static constexpr double W_SP = 0.0;
    /// The block row of the overhead bars that the cube runs under upside down (y 256 to 320).
    static constexpr int BUS = 4;
    /// px, the clearance of a spike row: the top of a spike's hit box above its row, plus the half box
    /// the player's centre keeps above it.
    static constexpr double SPIKE_CLEAR = sim::Tune::SPIKE_HIT_H / 2 + 32.0;

    // ---- conventions ----------------------------------------------------------------------------

    /// Checkpoints at beat 1 of bar 9 and of every eighth bar after it, before the finish (place the
    /// finish first); at each bar of `restarts` (a section that starts off the grid) the count
    /// restarts.
    void checkpoint_grid(const std::vector<int>& restarts = {});

    /// The colours a level starts with, in order.
    void initial_colors(const std::vector<std::pair<std::string, std::string>>& colors);
    /// One row of a phase table: at beat 1 of `bar`, the table's channels move to `colors` over `beats`;
    /// an empty colour keeps its channel.
    struct PhaseRow {
        double bar = 1.0;
        std::vector<std::string> colors;
        double beats = 2.0;
    };
    /// The colour changes of a level's phases, one colour trigger per channel and row.
    void phase_table(const std::vector<std::string>& channels, const std::vector<PhaseRow>& rows);
    /// The beat pulses of drops: from bar `from` to bar `to` (both included) a pulse of `line_ch` at
    /// beat 1 of every bar (decay `line_decay` beats) and one of `beat_ch` at every beat (decay
    /// `beat_decay` beats).
    struct BeatPulses {
        std::string line_hex = "#FFFFFF";
        std::string beat_hex = "#FFFFFF";
        std::string line_ch = "LINE";
        std::string beat_ch = "C1";
        double line_decay = 1.0;
        double beat_decay = 0.5;
    };
    void beat_pulses(int from, int to, const BeatPulses& pulses);
    /// A camera zoom at a section start.
    void zoom(double bar, double beat, double zoom, double beats = 2.0);
    /// A "shockwave" screen effect at beat 1 of a drop.
    void shockwave(double bar, double strength, double beats = 1.0);

    /// The layer x at which a sprite of `layer` stands `c` px right of the view's left edge while that
    /// edge is at the level x of bar:beat (c counts from the level x itself on the level's own layer).
    double parallax_x(std::string_view layer, double bar, double beat, double c) const;
    /// A decor sprite placed by `parallax_x`.
    void deco_in_view(std::string_view layer, const std::string& sprite, double bar, double beat, double c,
                      double y, const DecoOpts& opts);

    // ---- coins ----------------------------------------------------------------------------------

    /// Whether a coin helper places the coin object or finds it placed already (inside its section).
    enum class CoinObject { PLACE, PLACED };
    /// A coin collected by the main route plus `presses`.
    void coin_extra(int k, double x, double y, InputRoute presses, CoinObject object = CoinObject::PLACE);
    /// A coin collected by the main route with its presses within a beat of `presses` replaced by them.
    void coin_alt(int k, double x, double y, InputRoute presses, CoinObject object = CoinObject::PLACE);
    /// A coin collected by a complete route. An empty route (its flight died, which is already an
    /// error) keeps the object but records no route: the level lists one coin fewer.
    void coin_full(int k, double x, double y, InputRoute route, CoinObject object = CoinObject::PLACE);
    /// A coin collected by its own presses `pre` up to tick `cut`, then the main route from `cut` on.
    void coin_pre_cut(int k, double x, double y, InputRoute pre, int64_t cut,
                      CoinObject object = CoinObject::PLACE);
    /// Family 11: the complete route of a flight coin (the vocabulary's `_coin_full_route`); empty,
    /// with an error line, when its flight dies.
    InputRoute _alt_full(int64_t from, int64_t to, int64_t sec, const BarPath& alt);
    /// Family 11: each pending flight coin, in order, with its complete route; one whose flight dies
    /// records no route. The coin objects were placed by their sections.
    void make_flight_coins(const std::vector<PendingFlightCoin>& specs);
    /// The route of a pre/cut coin, or the vocabulary's rule for every other kind.
    InputRoute coin_route(const CoinSpec& spec) const override;

    // ---- decoys ---------------------------------------------------------------------------------

    /// A visual of an object kind with no collision object, in the group set {`group`}: the level model
    /// takes it for a decoy and the play scene flashes it with that group's pulses. The current groups
    /// are restored after it. Returns its index in `_vis`.
    int32_t fake_vis(int32_t group, level::VT type, double x, double y, double w, double h, int32_t rot = 0,
                     int32_t param = 0);

    // ---- recurring placement patterns -----------------------------------------------------------

    /// The orb hop: a jump on the beat, an orb of colour `t` half a beat later where the player is, and
    /// with a pit a floor gap from the jump to its landing that only the orb carries the player over.
    void orb_hop(double bar, double beat, sim::Orb t, bool with_pit = true, double margin_start = 96.0,
                 double margin_end = 72.0);
    /// The dash hop: a jump on the beat and a dash orb half a beat later (angle in degrees, held
    /// `hold_beats`), with a pit to the landing under it.
    void dash_hop(double bar, double beat, double angle, double hold_beats, bool magenta = false,
                  bool with_pit = true, double margin_start = 96.0, double margin_end = 72.0);
    /// The flight-coin detour: `path` with its points strictly between `from` and `to` replaced by
    /// `through`, sorted by time (equal times keep their order, the path's first).
    BarPath detour_path(const BarPath& path, BarBeat from, BarBeat to, const BarPath& through) const;

    // ---- the families of shared operations ------------------------------------------------------

    /// Family 1: a row of spikes under the jump pressed at bar:beat, so that a press up to half of
    /// (w_ms + `W_CAL`) early or late still clears it. Returns the first spike's x, -1 after an error
    /// that places nothing.
    double jump_w(double bar, double beat, double w_ms, const WindowRow& o = WindowRow::l12());
    /// Family 10: a plate 7 columns wide, `o.rows_up` rows over the surface from half a beat of run
    /// before the player, then the timing-window row of `jump_w` under it at the same beat. Returns
    /// what `jump_w` returns.
    double plate_spikes(double bar, double beat, double w_ms, const PlateSpikes& o = PlateSpikes::l12());
    /// Family 2: a ball portal at bar:beat and the flips, each guarded against a late press by a
    /// departure hazard and against an early one by an arrival spike.
    void ball_flips(double bar, double beat, const std::vector<BallFlip>& flips,
                    const BallFlips& o = BallFlips::l12());
    /// Family 3: a flight corridor of `kind` ("ship", "ufo", "swing" or "wave") from a to b around
    /// `path`, flown by its pilot into the route.
    void corridor(const std::string& kind, BarBeat a, BarBeat b, const BarPath& path, const Corridor& o);
    /// [bar, beat] of every tap of the spider runs with row guards, for the decor.
    std::vector<BarBeat> _tap_beats;
    /// Family 4: a spider portal at bar:beat (unless the options leave it to the section) and the flips,
    /// each guarded by spikes a late or early flip runs into.
    void spider_flips(double bar, double beat, const std::vector<SpiderFlip>& flips,
                      const SpiderFlips& o = SpiderFlips::l12());
    /// Family 5: a robot jump held `o.hold` ticks with a saw half-buried under the top of its arc.
    void robot_saw(double bar, double beat, const RobotSaw& o);
    /// Family 6: `robot_step_up` with the block pulled back (or a plate to a given x); the hold, or -1
    /// after an error.
    int64_t robot_step(double bar, double beat, int rows, int cols, const RobotStep& o = RobotStep::l06());
    /// Family 6, b3's halves of `robot_step_up` on a probe the caller took: the hold of a step `rows`
    /// high (60 and an error when no hold reaches it) ...
    int64_t _robot_hold_for(const ProbeResult& p, int rows);
    /// ... and the x of its left edge for that hold (3 blocks ahead when the jump never reaches it).
    double _robot_edge(const ProbeResult& p, int64_t hold, int rows) const;
    /// Family 7: the mean height of the player and its dual twin at `tick` on the route so far, the
    /// axis about which charts mirror solids for the twin; 320 when the run dies or has no twin.
    double _dual_axis(int64_t tick);
    /// Family 8: `route` (not necessarily the chart's) played on the level so far, one entry after each
    /// step up to `end_tick` or the death.
    std::vector<TracePoint> _trace(const InputRoute& route, int64_t end_tick);
    /// l10's copy, `_trace` (from tick, end tick): the chart's own route, the entries from tick `from` on.
    std::vector<TracePoint> _trace_from(int64_t from, int64_t end_tick);
    /// Family 9: a pad at the player and spikes on its surface where the pad's launch tops out.
    void pad_spikes(double bar, double beat, const PadSpikes& o = PadSpikes::pink());

    // Family 12: the gravity-flip bookkeeping.
    /// [bar, beat] of every gravity flip of the main route, for the decor.
    std::vector<BarBeat> _flips;
    void _flip(double bar, double beat);
    /// A gravity portal 64 px above (up) or below the probed height, and its flip.
    void _grav(double bar, double beat, bool up);
    /// A bar on row `BUS` from a to 97 px before a gravity-down portal centred at 160 px, and its flip.
    void _bar_to_portal(double bar_a, double beat_a, double portal_bar, double portal_beat);
    /// A bar on `row` from a to 92 px before a ceiling gravity pad hanging from its underside (no flip).
    void _bar_to_pad(double bar_a, double beat_a, double pad_bar, double pad_beat, int row);
    /// `route` sorted, without the presses that start at `left_out`, replayed on the level so far to
    /// `tick`; a death is an error.
    SimAt _sim_at(const InputRoute& route, int64_t tick, const std::vector<int64_t>& left_out = {});
    /// The third coin on an orb detour near the end (slot 2).
    void _coin_risky(const CoinRisky& o);

    /// Family 13: appends the points of a zigzag to a path.
    void zig(BarPath& path, const Zig& z) const;

    /// Family 14: `n` spikes under the jump at bar:beat, `o.pitch` apart (or spread to leave a press
    /// window, in l05's form).
    void spike_row(double bar, double beat, int n, const SpikeRow& o);

private:
    void lay_pillar(const Corridor& o, double t, double gap_rows, PillarSide side, const sim::ShipPilot& guide,
                    bool spread, double floor_y, double ceiling);
    void spider_rows(double bar, double beat, const std::vector<SpiderFlip>& flips, const SpiderFlips& o);
};

}  // namespace quenlark::levels
