// The chart builder's flight sections: corridors of pillars around a flight path, flown by the
// flight pilot to record the section's presses.

#include "level/chart_builder.h"

#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/ship_pilot.h"
#include "sim/sim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace quenlark::level {
namespace {

using sim::LevelData;
using sim::Mode;
using sim::ShipPilot;
using sim::Tune;

constexpr double B = Tune::BLOCK;
// A pillar is only worth placing when it stands at least a block into the corridor.
constexpr double MIN_PILLAR = B;
// The fixed sections and `wave_section` round pillar ends to this grid, `fly_section` to
// HALF_GRID.
constexpr double BLOCK_GRID = ChartBuilder::PILLAR_GRID;
constexpr double HALF_GRID = ChartBuilder::PILLAR_HALF_GRID;
constexpr double PATH_MARGIN = ChartBuilder::PATH_MARGIN;
// Pillar steps are counted in beats: a step this close below the bound counts as on it, so a step
// that lands exactly on the bound is never added by rounding.
constexpr double STEP_EPS_BEATS = 1e-9;
// The general section forgives a path point this far above the corridor (px).
constexpr double CEIL_SLACK = 0.1;
// Share of the wave's slope a path segment may use: the fixed wave section keeps a wider margin.
constexpr double WAVE_SLOPE_SHARE = 0.92;
// With a slope of 1 and a run of 200 px, this share allows a rise of 194 px where 0.92 allows 184
// px.
constexpr double FLY_WAVE_SLOPE_SHARE = 0.97;
// Hints of the fixed ship, UFO and swing sections stand this high above the corridor's floor (px).
constexpr double HINT_DY = 96.0;
// Run offsets (px) from the pillar's left edge at which the wave's guide is sampled: from 16 px before
// the pillar to 16 px after its far edge, the stretch the player flies past the pillar.
constexpr std::array<double, 9> WAVE_SAMPLE_DX = {-16, -4, 8, 20, 32, 44, 56, 68, 80};
// The pilot takes over this many ticks after the section's first tick.
constexpr int64_t PILOT_DELAY = 2;

// Works only while the mode portal constants run in the same order as Mode, without holes,
// starting at the cube.
int mode_portal_sub(Mode m) { return LevelData::P_MODE_CUBE + static_cast<int>(m); }

/// The corridor check of the UFO and swing sections: every point keeps the player's box inside.
void check_points_inside(ChartBuilder& c, const std::string& kind, double bar_a, const BarPath& path, double floor_y,
                         double ceiling) {
    for (size_t i = 0; i < path.size(); ++i) {
        const double y = path[i].y;
        // A point exactly PATH_MARGIN away from an edge passes. Each bad point is reported and the
        // section is still built.
        if (y - PATH_MARGIN < floor_y || y + PATH_MARGIN > ceiling) {
            c._error("%s: %s path point %zu (y %.0f) is outside the corridor", c.label(bar_a, 1.0).c_str(),
                     kind.c_str(), i, y);
        }
    }
}

/// The ship, UFO and swing sections of fixed form.
void fixed_section(ChartBuilder& c, const std::string& kind, Mode mode, double bar_a, double bar_b, const BarPath& path,
                   double every, double gap_rows, double floor_y) {
    // Errors found on the way do not stop the section: a bad step value only leaves out the
    // pillars, and both portals and the flight still follow.
    c._check_gap(kind, "ship_gap", gap_rows, bar_a);
    c._flight_hint(kind, bar_a, floor_y + HINT_DY, false);
    c.portal_mode(c.x_at(bar_a, 1.0), mode_portal_sub(mode), floor_y);
    const double ceiling = floor_y + Tune::corridor_of(mode);
    if (mode != Mode::SHIP) check_points_inside(c, kind, bar_a, path, floor_y, ceiling);

    if (c._valid_every(kind.c_str(), bar_a, every)) {
        const ShipPilot guide = c._guide(path, false);
        // The gap is centred on the path: 3 rows leave 1.5 blocks above and below the guide's
        // height.
        const double half_gap = gap_rows * B / 2;
        const std::vector<double> steps = c._pillar_steps(bar_a, bar_b, 2.0, every);
        for (size_t i = 0; i < steps.size(); ++i) {
            const double t = steps[i];
            const double x = c.x_at_tau(t);
            const double y = guide.target(t);
            // Floor and ceiling take turns by step index. A pillar dropped for being too short
            // still uses up its turn, so the later ones do not swap sides.
            if (i % 2 == 0) {
                c._floor_pillar(x, floor_y, y - half_gap, BLOCK_GRID);
            } else {
                c._ceiling_pillar(x, ceiling, y + half_gap, BLOCK_GRID);
            }
        }
    }

    c.portal_mode(c.x_at(bar_b, 1.0), LevelData::P_MODE_CUBE, 0.0);
    const int64_t t1 = c.tick_of(bar_b, 1.0);
    // Must come after the portals and pillars, because the flight is simulated in the level as it
    // stands at this call.
    c._ship_route(c.tick_of(bar_a, 1.0), t1, path, kind);
    if (mode == Mode::SHIP) return;
    // Looks at the last tick before the closing portal. The UFO and swing must leave with gs at 1;
    // the ship returned above and is not tested, and a dead probe is passed over.
    const ProbeResult end = c.probe_tick(t1 - 1);
    if (!end.dead && end.gs != 1) {
        c._error("%s: %s section ends with flipped gravity (end the path low)", c.label(bar_b, 1.0).c_str(),
                 kind.c_str());
    }
}

/// The gap check of a wave: the small wave has its own minimum.
void check_wave_gap(ChartBuilder& c, bool mini, double rows, double bar_a) {
    if (mini) {
        c._check_gap("mini wave", "wave_mini_gap", rows, bar_a);
    } else {
        c._check_gap("wave", "wave_gap", rows, bar_a);
    }
}

// Steepest rise per pixel of run that the wave can fly; the path checks allow only a share of it.
double wave_slope(bool mini) { return mini ? Tune::WAVE_MINI_SLOPE : Tune::WAVE_SLOPE; }

}  // namespace

// ---- path helpers -------------------------------------------------------------------------------

std::vector<PathPoint> ChartBuilder::_path_pts(const BarPath& path) const {
    // Turns bars and beats into times in the same unit as the pillar steps, so that a guide can be
    // asked for its height at a step. Heights and order are kept.
    std::vector<PathPoint> out;
    out.reserve(path.size());
    for (const BarPathPoint& p : path) out.push_back(PathPoint{tau(p.bar, p.beat), p.y});
    return out;
}

double ChartBuilder::_path_y(const BarPath& path, double t) const { return _guide(path, false).target(t); }

// ---- section pieces -----------------------------------------------------------------------------

std::optional<Mode> ChartBuilder::_flight_mode(std::string_view kind) {
    // The match is exact. Other names give no mode, which `fly_section` reports as an unknown
    // kind.
    if (kind == "ship") return Mode::SHIP;
    if (kind == "wave") return Mode::WAVE;
    if (kind == "ufo") return Mode::UFO;
    if (kind == "swing") return Mode::SWING;
    return std::nullopt;
}

// Times of the pillars, from `lead` beats after bar_a up to, but not including, one beat before
// bar_b. With four beats to a bar, bars 5 to 7, lead 2 and every 2.5 start at beat 18 with the
// bound at 23: steps 18 and 20.5 are kept, and 23 is dropped.
std::vector<double> ChartBuilder::_pillar_steps(double bar_a, double bar_b, double lead, double every) const {
    std::vector<double> out;
    const double first = (bar_a - 1) * BAR_BEATS + lead;
    const double bound = (bar_b - 1) * BAR_BEATS - 1;
    // The loop ends only because the steps grow, so `every` must have passed `_valid_every` first;
    // zero or a negative step would never reach the bound. Each step is computed from its index,
    // which keeps rounding from adding up.
    for (int64_t i = 0;; ++i) {
        const double beats = first + static_cast<double>(i) * every;
        if (!(beats < bound - STEP_EPS_BEATS)) break;
        out.push_back(beats * beat_sec);
    }
    return out;
}

bool ChartBuilder::_valid_every(const char* kind, double bar_a, double every) {
    // NaN fails the first comparison and infinity the second, so both are reported like zero and
    // negative steps.
    if (every > 0.0 && std::isfinite(every)) return true;
    _error("%s: %s pillar step of %g beats must be a positive number", label(bar_a, 1.0).c_str(), kind, every);
    return false;
}

// The top is rounded down, away from the path, so rounding can widen the gap but never narrow it:
// with a grid of 32, a lower edge of 150 becomes 128. The grid counts from y 0, not from floor_y.
// The one-block minimum is tested before rounding.
void ChartBuilder::_floor_pillar(double x, double floor_y, double lower, double grid) {
    if (!(lower - floor_y >= MIN_PILLAR)) return;
    solid(x, floor_y, x + B, std::floor(lower / grid) * grid);
}

// Mirror of the floor pillar: the lower end is rounded up, away from the path, so with a grid of
// 32 an edge of 290 becomes 320.
void ChartBuilder::_ceiling_pillar(double x, double ceiling, double upper, double grid) {
    if (!(ceiling - upper >= MIN_PILLAR)) return;
    solid(x, std::ceil(upper / grid) * grid, x + B, ceiling);
}

// Makes a pilot that is only asked for the path's height at a given time; it steers nothing. The
// recorded presses come from a separate pilot in `_ship_route`.
ShipPilot ChartBuilder::_guide(const BarPath& path, bool wave) const {
    ShipPilot g(_path_pts(path));
    g.wave = wave;
    return g;
}

// Lowest and highest guide height while the wave passes one pillar. Measuring the floor pillar
// from the lowest and the ceiling pillar from the highest keeps the gap open at the sampled
// points, not just at the pillar's left edge.
std::pair<double, double> ChartBuilder::_wave_spread(const ShipPilot& guide, double t) const {
    const double v = Tune::vx(speed_at_tau(t));
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (double d : WAVE_SAMPLE_DX) {
        // Pixel offsets become times through the speed at t: at 400 px/s, -16 px is 0.04 s earlier
        // and 80 px is 0.2 s later.
        const double y = guide.target(t + d / v);
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return {lo, hi};
}

// Fills in a probe result by hand, so that a section can choose the hint's height instead of using
// the player's. Only these four fields are set; the rest keep their defaults.
void ChartBuilder::_flight_hint(const std::string& kind, double bar_a, double y, bool dead, double beat_a) {
    ProbeResult at;
    at.dead = dead;
    at.x = x_at(bar_a, beat_a);
    at.y = y;
    at.spd = speed_at_tau(tau(bar_a, beat_a));
    _hint(kind, bar_a, beat_a, at);
}

// ---- the sections -------------------------------------------------------------------------------

void ChartBuilder::ship_section(double bar_a, double bar_b, const BarPath& path, double every, double gap_rows,
                                double floor_y) {
    fixed_section(*this, "ship", Mode::SHIP, bar_a, bar_b, path, every, gap_rows, floor_y);
}

void ChartBuilder::ufo_section(double bar_a, double bar_b, const BarPath& path, double every, double gap_rows,
                               double floor_y) {
    fixed_section(*this, "ufo", Mode::UFO, bar_a, bar_b, path, every, gap_rows, floor_y);
}

void ChartBuilder::swing_section(double bar_a, double bar_b, const BarPath& path, double every, double gap_rows,
                                 double floor_y) {
    fixed_section(*this, "swing", Mode::SWING, bar_a, bar_b, path, every, gap_rows, floor_y);
}

void ChartBuilder::wave_section(double bar_a, double bar_b, const BarPath& path, double every, double gap_rows,
                                double floor_y) {
    // Taken before the wave portal is placed, so it shows the player as it arrives. Its size picks
    // both the gap minimum and the slope limit.
    const ProbeResult p = probe(bar_a, 1.0);
    check_wave_gap(*this, p.mini, gap_rows, bar_a);
    _flight_hint("wave", bar_a, p.y, p.dead);
    portal_mode(x_at(bar_a, 1.0), LevelData::P_MODE_WAVE, floor_y);
    const double ceiling = floor_y + Tune::corridor_of(Mode::WAVE);
    const std::string where = label(bar_a, 1.0);

    const double slope = wave_slope(p.mini);
    const std::vector<PathPoint> pts = _path_pts(path);
    for (size_t i = 1; i < pts.size(); ++i) {
        // The run is measured in level x rather than in time, because the same time covers more
        // pixels at a higher speed.
        const double dx = x_at_tau(pts[i].t) - x_at_tau(pts[i - 1].t);
        const double dy = std::abs(pts[i].y - pts[i - 1].y);
        if (dy > WAVE_SLOPE_SHARE * dx * slope) {
            _error("%s: wave path segment %zu is steeper than %s (Δy %.0f px over Δx %.0f px)", where.c_str(), i,
                   p.mini ? "63°" : "45°", dy, dx);
        }
        if (pts[i].y - PATH_MARGIN < floor_y || pts[i].y + PATH_MARGIN > ceiling) {
            _error("%s: wave path point %zu (y %.0f) is outside the corridor", where.c_str(), i, pts[i].y);
        }
    }

    if (_valid_every("wave", bar_a, every)) {
        const ShipPilot guide = _guide(path, true);
        const double half_gap = gap_rows * B / 2;
        // Each step can get a pillar from both sides, unlike the alternating fixed sections.
        for (double t : _pillar_steps(bar_a, bar_b, 2.0, every)) {
            const double x = x_at_tau(t);
            const auto [lo, hi] = _wave_spread(guide, t);
            _floor_pillar(x, floor_y, lo - half_gap, BLOCK_GRID);
            _ceiling_pillar(x, ceiling, hi + half_gap, BLOCK_GRID);
        }
    }

    portal_mode(x_at(bar_b, 1.0), LevelData::P_MODE_CUBE, 0.0);
    _ship_route(tick_of(bar_a, 1.0), tick_of(bar_b, 1.0), path, "wave");
}

// The flexible form of a section: the gap can change by bar, steps can be skipped, and a pattern
// picks the sides. An unknown kind or an empty gap list returns before anything is placed; later
// errors are reported and the section is still built and flown.
void ChartBuilder::fly_section(const std::string& kind, double bar_a, double bar_b, const BarPath& path, double every,
                               const std::vector<GapStep>& gaps, const FlyOptions& options) {
    const std::string where = label(bar_a, 1.0);
    const std::optional<Mode> mode = _flight_mode(kind);
    if (!mode) {
        _error("%s: unknown flight kind %s", where.c_str(), kind.c_str());
        return;
    }
    if (gaps.empty()) {
        _error("%s: %s section has no gap schedule", where.c_str(), kind.c_str());
        return;
    }
    const bool wave = *mode == Mode::WAVE;
    const double floor_y = options.floor_y;

    const ProbeResult p = probe(bar_a, 1.0);
    double smallest = gaps.front().rows;
    // Checking the narrowest gap covers the whole schedule, since the others are at least as wide.
    for (const GapStep& g : gaps) smallest = std::min(smallest, g.rows);
    if (wave) {
        check_wave_gap(*this, p.mini, smallest, bar_a);
    } else {
        _check_gap(kind, "ship_gap", smallest, bar_a);
    }
    _flight_hint(kind, bar_a, p.y, p.dead);
    portal_mode(x_at(bar_a, 1.0), mode_portal_sub(*mode), floor_y);

    const double corridor_top = floor_y + Tune::corridor_of(*mode);
    const double slope = wave_slope(p.mini);
    const std::vector<PathPoint> pts = _path_pts(path);
    for (size_t i = 0; i < pts.size(); ++i) {
        // The slack applies to the upper edge only; the floor side is strict.
        if (pts[i].y - PATH_MARGIN < floor_y || pts[i].y + PATH_MARGIN > corridor_top + CEIL_SLACK) {
            _error("%s: %s path point %zu (y %.0f) is outside the corridor", where.c_str(), kind.c_str(), i, pts[i].y);
        }
        if (wave && i > 0) {
            const double dx = x_at_tau(pts[i].t) - x_at_tau(pts[i - 1].t);
            if (std::abs(pts[i].y - pts[i - 1].y) > FLY_WAVE_SLOPE_SHARE * dx * slope) {
                _error("%s: wave path segment %zu is too steep", where.c_str(), i);
            }
        }
    }

    if (_valid_every(kind.c_str(), bar_a, every)) {
        std::vector<double> gap_t(gaps.size());
        for (size_t g = 0; g < gaps.size(); ++g) gap_t[g] = tau(gaps[g].bar, 1.0);
        std::vector<std::pair<double, double>> skips;
        for (const SkipRange& s : options.skip) {
            skips.emplace_back(tau(s.from.bar, s.from.beat), tau(s.to.bar, s.to.beat));
        }
        const ShipPilot guide = _guide(path, wave);
        // A given ceiling moves only the ceiling pillars. The path check above still uses the
        // mode's own corridor.
        const double ceiling = options.ceil.value_or(corridor_top);
        const std::vector<double> steps = _pillar_steps(bar_a, bar_b, options.lead, every);
        for (size_t i = 0; i < steps.size(); ++i) {
            const double t = steps[i];
            const bool skipped = std::any_of(skips.begin(), skips.end(), [t](const auto& s) {
                // Both ends belong to the range, and the tolerance keeps a step that lands on an
                // end from slipping through by rounding.
                return t >= s.first - TIME_EPS && t <= s.second + TIME_EPS;
            });
            if (skipped) continue;  // still counts for the pattern
            double rows = gaps.front().rows;
            for (size_t g = 0; g < gaps.size(); ++g) {
                // The last entry already begun wins, so the list must be in bar order. With 5 rows
                // from bar 9 and 4 from bar 13, a step in bar 12 uses 5 and one on bar 13 uses 4.
                // A step before the first entry uses that entry's rows.
                if (gap_t[g] <= t + TIME_EPS) rows = gaps[g].rows;
            }
            const double half_gap = rows * B / 2;
            const double x = x_at_tau(t);
            // A wave takes both pillars at every step that is not skipped and never reads the
            // pattern.
            if (wave) {
                const auto [lo, hi] = _wave_spread(guide, t);
                _floor_pillar(x, floor_y, lo - half_gap, HALF_GRID);
                _ceiling_pillar(x, ceiling, hi + half_gap, HALF_GRID);
                continue;
            }
            if (options.pattern.empty()) continue;
            // The pattern repeats by step index: with cells F, C and FC, step 3 is F again. A cell
            // with neither letter leaves its step empty, and an empty pattern places no pillars at
            // all.
            const std::string& cell = options.pattern[i % options.pattern.size()];
            const double y = guide.target(t);
            if (cell.find('F') != std::string::npos) _floor_pillar(x, floor_y, y - half_gap, HALF_GRID);
            if (cell.find('C') != std::string::npos) _ceiling_pillar(x, ceiling, y + half_gap, HALF_GRID);
        }
    }

    // Without an end mode no closing portal is placed, and the player flies on in the section's
    // mode.
    if (options.end) portal_mode(x_at(bar_b, 1.0), mode_portal_sub(*options.end), 0.0);
    _ship_route(tick_of(bar_a, 1.0), tick_of(bar_b, 1.0), path, kind);
}

// ---- flying a section ---------------------------------------------------------------------------

void ChartBuilder::_ship_route(int64_t t0, int64_t t1, const BarPath& path, const std::string& kind) {
    // Flies the section once and adds the pilot's presses to the route. The presses leading up to
    // it must already be in the route, as playback brings the player to the portal. The section is
    // recorded first, so `_coin_full_route` can fly it again later.
    ShipPath record{t0, t1, _path_pts(path), kind};
    ship_paths.push_back(record);

    const LevelData level = _probe_level();
    sim::Sim sim(&level);
    sim::Robot playback(route);
    ShipPilot pilot = ShipPilot::for_path(record, 1);
    bool pilot_held = false;
    int64_t start = 0;
    // `end` is the first tick no longer held: a press from 300 released at 312 lasts 12 ticks.
    // Route and labels get one entry each, with the same start.
    const auto record_press = [&](int64_t end) {
        route.push_back(RoutePress{start, end - start});
        labels.push_back(RouteLabel{start, kind});
    };
    while (sim.tick < t1) {
        const int64_t n = sim.tick + 1;
        sim::TickInput in;
        // The section's first two ticks still come from the recorded route; the pilot's first
        // decision is for t0 + 2.
        if (n < t0 + PILOT_DELAY) {
            in = playback.input_for(n);
        } else {
            in = pilot.decide(sim);
            if (in.hold && !pilot_held) start = n;
            if (!in.hold && pilot_held) record_press(n);
            pilot_held = in.hold;
        }
        sim.step(in.hold, in.press);
        sim.events.clear();  // nobody reads them; keeps the list from growing over the whole run
        if (sim.dead) {
            _error("%s route died at tick %lld (x=%.0f)", kind.c_str(), static_cast<long long>(sim.tick), sim.x);
            // Presses finished before the death stay in the route, and so does the section's
            // record; a press still held is not stored.
            return;
        }
    }
    // A press still down at the end is cut at t1, so it does not reach into what follows the
    // section.
    if (pilot_held) record_press(t1);
}

}  // namespace quenlark::level
