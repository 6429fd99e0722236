// Family 3: flight corridors built of the flight sections' pieces, and family 13's zigzag points.

#include "main_chart.h"

#include "sim/level_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quenlark::levels {
namespace {

using sim::LevelData;
using sim::Mode;
using sim::Tune;

// Steps counted in beats match a bound within this.
constexpr double BEAT_EPS = 1e-9;
// l04's kept steps: from this many beats after the section's start to this many before its end.
constexpr double SEGMENT_LEAD_BEATS = 2.0;
// With 4 beats to a bar, a section from 10:1 to 14:1 spans beats 36 to 52 and keeps steps from 38
// to 51, both included.
constexpr double SEGMENT_TAIL_BEATS = 1.0;
// The share of the wave's slope a path segment of the l12 copy may use, and the steepest segment of
// l05's course (with a little tolerance).
constexpr double FLY_SLOPE_SHARE = 0.97;
constexpr double COURSE_SLOPE_MAX = 0.99;
// The constant part loosens the limit mostly on short runs: 100 px of travel may climb 99.5 px, 10
// px may climb 10.4 px.
constexpr double COURSE_SLOPE_TOL = 0.5;
// l02's coin pocket: where its ceiling band is open.
constexpr BarBeat L02_POCKET_FROM{28.0, 1.75};
constexpr BarBeat L02_POCKET_TO{28.0, 4.25};
constexpr double L02_BAND_Y = 512.0;
// b2's corridor: its waves' gaps under this many rows are checked, its points may come this close to
// the floor, and a segment may climb this share of its run.
constexpr double B2_WAVE_CHECK_BELOW = 2.9;
constexpr double B2_POINT_FLOOR_MARGIN = 16.0;
constexpr double B2_SLOPE_SHARE = 0.92;
// Where a flight hint stands over the corridor's floor when the section takes no probe.
constexpr double HINT_DY = 96.0;
// b3's flights leave the player this many ticks before their end without a press in hand.
constexpr int64_t B3_TRIM_TICKS = 8;

// The mapping is plain arithmetic, so the mode portal subtypes must stay consecutive from
// `P_MODE_CUBE`, in the order of the `Mode` values.
int mode_sub(Mode m) { return LevelData::P_MODE_CUBE + static_cast<int>(m); }

// Absolute beats counted from 0 at 1:1, fractions kept: with 4 beats to a bar, 28:1.75 is 27 × 4 +
// 0.75 = 108.75.
double beats_of(BarBeat p) { return (p.bar - 1) * ChartBuilder::BAR_BEATS + (p.beat - 1); }

/// The rows in force at level time t of a gap schedule: the last entry whose bar has begun, the first
/// entry's before that.
double gap_at(const ChartBuilder& c, const std::vector<level::GapStep>& gaps, double t) {
    // The list must not be empty; `corridor` turns away a SCHEDULE plan without gaps before it
    // gets here.
    double rows = gaps.front().rows;
    for (const level::GapStep& g : gaps) {
        // The loop runs on after a match, so the entries must be in ascending bar order. With {10,
        // 4 rows} and {12, 3 rows}, a step at 12:1 already gets 3 rows and one in bar 9 gets 4.
        if (c.tau(g.bar, 1.0) <= t + ChartBuilder::TIME_EPS) rows = g.rows;
    }
    return rows;
}

bool skipped(const ChartBuilder& c, const std::vector<level::SkipRange>& skip, double t) {
    return std::any_of(skip.begin(), skip.end(), [&](const level::SkipRange& s) {
        // Both ends belong to the stretch: a step exactly on either one is left without a pillar.
        return t >= c.tau(s.from.bar, s.from.beat) - ChartBuilder::TIME_EPS &&
               t <= c.tau(s.to.bar, s.to.beat) + ChartBuilder::TIME_EPS;
    });
}

/// The smallest gap a corridor's plan asks for (for a wave, among its gaps under `wave_check_below`).
double smallest_gap(const Corridor& o, bool wave) {
    // Stays infinite when no gap qualifies, which `corridor` takes as nothing to check.
    double least = std::numeric_limits<double>::infinity();
    for (const level::GapStep& g : o.gaps) {
        if (!wave || g.rows < o.wave_check_below) least = std::min(least, g.rows);
    }
    // Segments and gates count whatever the plan is, and the wave filter does not apply to them. A
    // preset should therefore fill only the lists its own plan uses.
    for (const CorridorSegment& s : o.segments) least = std::min(least, s.gap_rows);
    for (const CorridorGate& g : o.gates) least = std::min(least, g.gap_rows);
    return least;
}

}  // namespace

// ---- presets ------------------------------------------------------------------------------------

Corridor Corridor::l12_fly(double every, std::vector<level::GapStep> gaps, const level::FlyOptions& options,
                           double mini_from, bool portal) {
    // Fields not set here keep the struct's defaults, which are thus part of this preset: the
    // probe at bar a, a check of each gap entry, the FLY slope test and the half grid. Changing a
    // default also reaches `b3_fly`, which builds on this one.
    Corridor o;
    o.plan = Plan::SCHEDULE;
    o.every = every;
    o.lead = options.lead;
    o.gaps = std::move(gaps);
    o.skip = options.skip;
    o.pattern = options.pattern;
    o.floor_y = options.floor_y;
    o.ceil = options.ceil;
    o.exit = options.end;
    o.mini_from = mini_from;
    o.portal = portal;
    return o;
}

Corridor Corridor::l02_ship(double bar_a, double bar_b, double every, double gap_a, double gap_b, double narrow_bar) {
    Corridor o;
    o.plan = Plan::SCHEDULE;
    o.every = every;
    // `narrow_bar` has to come after `bar_a`: `gap_at` takes the last entry that has begun, so an
    // earlier one would put `gap_b` in force from the start.
    o.gaps = {{bar_a, gap_a}, {narrow_bar, gap_b}};
    o.grid = ChartBuilder::PILLAR_GRID;
    // The band runs from beat 2 of the first bar to beat 4 of the bar before the last. The pocket
    // is a fixed place in the song, so the section must surround it: in whole bars, `bar_a` at
    // most 27 and `bar_b` at least 30, or one of the two solids would end before it starts.
    o.band = CorridorBand{L02_BAND_Y, {bar_a, 2.0}, {bar_b - 1.0, 4.0}, std::pair{L02_POCKET_FROM, L02_POCKET_TO}};
    o.gap_check = GapCheck::SMALLEST;
    o.slope = Slope::NONE;
    return o;
}

Corridor Corridor::l04_flight(std::vector<CorridorSegment> segments, bool exit_cube, double floor_y) {
    Corridor o;
    o.plan = Plan::SEGMENTS;
    o.segments = std::move(segments);
    o.grid = ChartBuilder::PILLAR_GRID;
    o.floor_y = floor_y;
    o.gap_check = GapCheck::SMALLEST;
    o.point_slack = 0.0;
    o.slope = Slope::NONE;
    o.flipped_check = true;
    // Without an exit mode no portal is placed at bar b, so the flight mode carries on into what
    // follows.
    o.exit = exit_cube ? std::optional<Mode>(Mode::CUBE) : std::nullopt;
    return o;
}

Corridor Corridor::l05_course(std::vector<CorridorGate> gates, bool exit_cube) {
    Corridor o;
    o.plan = Plan::GATES;
    o.gates = std::move(gates);
    o.grid = ChartBuilder::PILLAR_GRID;
    o.spread_every_kind = true;
    o.gap_check = GapCheck::EACH_GATE;
    o.point_slack = 0.0;
    o.slope = Slope::COURSE;
    o.exit = exit_cube ? std::optional<Mode>(Mode::CUBE) : std::nullopt;
    return o;
}

Corridor Corridor::b2_fly(double every, std::vector<level::GapStep> gaps, const level::FlyOptions& options) {
    Corridor o;
    o.plan = Plan::SCHEDULE;
    o.every = every;
    o.lead = options.lead;
    o.gaps = std::move(gaps);
    o.skip = options.skip;
    o.pattern = options.pattern;
    o.pattern_other_both = true;
    o.grid = ChartBuilder::PILLAR_GRID;
    o.floor_y = options.floor_y;
    o.ceil = options.ceil;
    o.gap_check = GapCheck::SMALLEST;
    o.wave_check_below = B2_WAVE_CHECK_BELOW;
    // Without a probe `corridor` works from a default `ProbeResult`, so `size_from_probe` must
    // stay off in this preset: there would be no measured size to decide by.
    o.probe_start = false;
    o.point_slack = 0.0;
    o.point_floor_margin = B2_POINT_FLOOR_MARGIN;
    o.slope = Slope::SHARE;
    o.slope_share = B2_SLOPE_SHARE;
    o.exit = options.end;
    return o;
}


Corridor Corridor::b3_fly(double every, std::vector<level::GapStep> gaps, const level::FlyOptions& options,
                          std::optional<int32_t> tip_group) {
    // Works on a copy so that the caller's floor and ceiling are dropped before `l12_fly` reads
    // them; the other options pass through.
    level::FlyOptions o = options;
    o.floor_y = 0.0;
    o.ceil = std::nullopt;
    Corridor c = l12_fly(every, std::move(gaps), o);
    c.gap_check = GapCheck::SMALLEST;
    // From here on `mini_from` is not read: the SMALLEST check and the slope limit both go by the
    // probed size.
    c.size_from_probe = true;
    c.pattern_other_both = true;
    c.tip_group = tip_group;
    c.trim_end_ticks = B3_TRIM_TICKS;
    return c;
}

Zig Zig::l05(double end_beat, double lo, double hi, bool up, bool keep) {
    Zig z;
    z.end_beat = end_beat;
    z.lo = lo;
    z.hi = hi;
    z.up = up;
    z.keep = keep;
    return z;
}

Zig Zig::b3(BarBeat from, BarBeat to, double lo, double hi) {
    Zig z;
    z.form = Form::HALF_BEATS;
    z.lo = lo;
    z.hi = hi;
    // `up` defaults to true, so it has to be cleared here for `lo` to come first.
    z.up = false;
    z.from = from;
    z.to = to;
    return z;
}

// ---- family 3 -----------------------------------------------------------------------------------

void MainChart::lay_pillar(const Corridor& o, double t, double gap_rows, PillarSide side, const sim::ShipPilot& guide,
                           bool spread, double floor_y, double ceiling) {
    // Half the gap is kept below `lo` and half above `hi`. Without spread the two are equal; with
    // it the opening grows by `hi` - `lo`. A gap of 4 rows asks for a floor pillar ending 2 blocks
    // under `lo` and a ceiling pillar starting 2 blocks over `hi`, before the grid is applied.
    double lo = guide.target(t), hi = lo;
    if (spread) std::tie(lo, hi) = _wave_spread(guide, t);
    if (side == PillarSide::AWAY) {
        // AWAY is settled into one real side before the placing below, which knows only FLOOR,
        // CEILING and BOTH. A guide exactly at the middle gets the ceiling pillar.
        const double middle = floor_y + CEIL / 2;
        side = (lo + hi) / 2 > middle ? PillarSide::FLOOR : PillarSide::CEILING;
    }
    const double x = x_at_tau(t);
    const double half_gap = gap_rows * sim::Tune::BLOCK / 2;
    if (side == PillarSide::FLOOR || side == PillarSide::BOTH) {
        // The pillar call may add no object. Comparing the sizes keeps the tip from being put on
        // whichever object happened to be last.
        const size_t before = _objs.size();
        _floor_pillar(x, floor_y, lo - half_gap, o.grid);
        if (o.tip_group && _objs.size() > before) {
            const ObjectRow& pillar = _objs.back();
            fake_vis(*o.tip_group, level::VT::SPIKE_SMALL, pillar.x0, pillar.y1, pillar.x1 - pillar.x0, Tune::BLOCK);
        }
    }
    if (side == PillarSide::CEILING || side == PillarSide::BOTH) {
        const size_t before = _objs.size();
        _ceiling_pillar(x, ceiling, hi + half_gap, o.grid);
        if (o.tip_group && _objs.size() > before) {
            const ObjectRow& pillar = _objs.back();
            // The decoy hangs one block below the pillar's lower edge and is turned by 180 degrees
            // to point down.
            fake_vis(*o.tip_group, level::VT::SPIKE_SMALL, pillar.x0, pillar.y0 - Tune::BLOCK, pillar.x1 - pillar.x0,
                     Tune::BLOCK, 180);
        }
    }
}

void MainChart::corridor(const std::string& kind, BarBeat a, BarBeat b, const BarPath& path, const Corridor& o) {
    const std::string at = label(a.bar, a.beat);
    const std::optional<Mode> mode = _flight_mode(kind);
    const bool has_steps = (o.plan == Corridor::Plan::SCHEDULE && !o.gaps.empty()) ||
                           (o.plan == Corridor::Plan::SEGMENTS && !o.segments.empty()) ||
                           o.plan == Corridor::Plan::GATES;
    // Both refusals come before anything is placed, so a rejected section leaves no portal, pillar
    // or route behind.
    if (!mode) {
        _error("%s: unknown flight kind %s", at.c_str(), kind.c_str());
        return;
    }
    if (!has_steps) {
        _error("%s: %s section has no gap schedule", at.c_str(), kind.c_str());
        return;
    }
    const bool wave = *mode == Mode::WAVE;
    // Taken before this section places its portal and pillars, so the height and size are those
    // the player arrives with.
    const ProbeResult p = o.probe_start ? probe(a.bar, a.beat) : ProbeResult{};

    // Gap checks against the tier.
    const char* gap_key = wave ? "wave_gap" : "ship_gap";
    switch (o.gap_check) {
        case Corridor::GapCheck::EACH_ENTRY:
            for (const level::GapStep& g : o.gaps) {
                const bool mini = wave && g.bar >= o.mini_from - TIME_EPS;
                if (mini) {
                    _check_gap("mini wave", "wave_mini_gap", g.rows, g.bar);
                } else {
                    _check_gap(kind, gap_key, g.rows, g.bar);
                }
            }
            break;
        case Corridor::GapCheck::SMALLEST: {
            const double least = smallest_gap(o, wave);
            if (!std::isfinite(least)) break;
            // A wave that arrives small is held to the mini wave's own tier limit instead of the
            // normal one.
            if (wave && o.size_from_probe && p.mini) {
                _check_gap("mini wave", "wave_mini_gap", least, a.bar);
            } else {
                _check_gap(kind, gap_key, least, a.bar);
            }
            break;
        }
        case Corridor::GapCheck::EACH_GATE:
            for (const CorridorGate& g : o.gates) _check_gap(kind, gap_key, g.gap_rows, g.bar);
            break;
    }

    if (o.portal) {
        const double hint_y = o.probe_start ? p.y : o.floor_y + HINT_DY;
        _flight_hint(kind, a.bar, hint_y, p.dead, a.beat);
        portal_mode(x_at(a.bar, a.beat), mode_sub(*mode), o.floor_y);
    }

    // The path: inside the corridor, and no steeper than the wave flies.
    const double corridor_top = o.floor_y + Tune::corridor_of(*mode);
    const std::vector<sim::PathPoint> pts = _path_pts(path);
    // The infinities make the comparison below come out the same for the whole path: minus
    // infinity puts every segment under the small wave's slope, plus infinity none.
    const double mini_t = o.size_from_probe ? (p.mini ? -std::numeric_limits<double>::infinity()
                                                      : std::numeric_limits<double>::infinity())
                                            : tau(o.mini_from, 1.0);
    for (size_t i = 0; i < pts.size(); ++i) {
        // Path errors are only reported: the section is still built in full, so one run can list
        // several bad points.
        if (pts[i].y - o.point_floor_margin < o.floor_y || pts[i].y + PATH_MARGIN > corridor_top + o.point_slack) {
            _error("%s: %s path point %zu (y %.0f) is outside the corridor", at.c_str(), kind.c_str(), i, pts[i].y);
        }
        if (!wave || i == 0 || o.slope == Corridor::Slope::NONE) continue;
        const double dx = x_at_tau(pts[i].t) - x_at_tau(pts[i - 1].t);
        const double dy = std::abs(pts[i].y - pts[i - 1].y);
        if (o.slope == Corridor::Slope::FLY) {
            // The segment's first point decides the size. A segment that starts before `mini_from`
            // and ends after it is still held to the normal slope.
            const double slope = pts[i - 1].t >= mini_t - TIME_EPS ? Tune::WAVE_MINI_SLOPE : Tune::WAVE_SLOPE;
            // At a slope of 1, a run of 100 px may climb or fall 97 px.
            if (dy > FLY_SLOPE_SHARE * dx * slope) _error("%s: wave path segment %zu is too steep", at.c_str(), i);
        } else if (o.slope == Corridor::Slope::SHARE ? dy > o.slope_share * dx
                                                       : dy > COURSE_SLOPE_MAX * dx + COURSE_SLOPE_TOL) {
            _error("%s: wave path segment %zu is steeper than 45° (Δy %.0f over Δx %.0f)", at.c_str(), i, dy, dx);
        }
    }

    // The pillars.
    const sim::ShipPilot guide = _guide(path, wave);
    // A band takes precedence over `ceil`, so that the ceiling pillars meet its lower edge.
    const double ceiling = o.band ? o.band->y : o.ceil.value_or(corridor_top);
    const bool spread = wave || o.spread_every_kind;
    switch (o.plan) {
        case Corridor::Plan::SCHEDULE: {
            // An invalid spacing only leaves the switch: the band, the exit portal and the route
            // are still made.
            if (!_valid_every(kind.c_str(), a.bar, o.every)) break;
            const std::vector<double> steps = _pillar_steps(a.bar, b.bar, o.lead, o.every);
            for (size_t i = 0; i < steps.size(); ++i) {
                const double t = steps[i];
                if (skipped(*this, o.skip, t)) continue;  // still counts for the pattern
                const double rows = gap_at(*this, o.gaps, t);
                if (wave) {
                    lay_pillar(o, t, rows, PillarSide::BOTH, guide, spread, o.floor_y, ceiling);
                    continue;
                }
                if (o.pattern.empty()) continue;
                // The index counts skipped steps too. With {"F", "C"} and step 1 skipped, steps 0
                // and 2 are both floor pillars.
                const std::string& cell = o.pattern[i % o.pattern.size()];
                bool f = cell.find('F') != std::string::npos, c = cell.find('C') != std::string::npos;
                if (!f && !c && o.pattern_other_both) f = c = true;
                if (!f && !c) continue;
                lay_pillar(o, t, rows, f && c ? PillarSide::BOTH : f ? PillarSide::FLOOR : PillarSide::CEILING, guide,
                           spread, o.floor_y, ceiling);
            }
            break;
        }
        case Corridor::Plan::SEGMENTS: {
            const double first_kept = beats_of(a) + SEGMENT_LEAD_BEATS;
            const double last_kept = beats_of(b) - SEGMENT_TAIL_BEATS;
            // Carries over from one segment to the next unless a segment sets its own.
            int parity = 0;
            for (const CorridorSegment& s : o.segments) {
                if (!_valid_every(kind.c_str(), s.from_bar, s.every)) continue;
                if (s.parity) parity = *s.parity;
                const double bound = (s.to_bar - 1) * BAR_BEATS;
                for (int64_t k = 0;; ++k) {
                    // Multiplied out from the segment's start rather than summed up, so rounding
                    // errors do not build up over many steps.
                    const double beats = (s.from_bar - 1) * BAR_BEATS + static_cast<double>(k) * s.every;
                    // The end bar is excluded, so segments that meet at a bar do not both place a
                    // pillar there.
                    if (!(beats < bound - BEAT_EPS)) break;
                    // Dropped before `parity` moves on, so the kept pillars alternate strictly,
                    // unlike the skipped steps of SCHEDULE, which use up their turn.
                    if (beats < first_kept - BEAT_EPS || beats > last_kept + BEAT_EPS) continue;
                    lay_pillar(o, beats * beat_sec, s.gap_rows, parity % 2 == 0 ? PillarSide::FLOOR : PillarSide::CEILING,
                               guide, spread, o.floor_y, ceiling);
                    ++parity;
                }
            }
            break;
        }
        case Corridor::Plan::GATES:
            for (const CorridorGate& g : o.gates) {
                lay_pillar(o, tau(g.bar, g.beat), g.gap_rows, g.side, guide, spread, o.floor_y, ceiling);
            }
            break;
    }
    if (o.band) {
        const CorridorBand& band = *o.band;
        const double x0 = x_at(band.from.bar, band.from.beat), x1 = x_at(band.to.bar, band.to.beat);
        if (band.open) {
            // Two solids leave the opening between them; pillars are still planned inside it and
            // still hang from the band's height.
            solid(x0, band.y, x_at(band.open->first.bar, band.open->first.beat), corridor_top);
            solid(x_at(band.open->second.bar, band.open->second.beat), band.y, x1, corridor_top);
        } else {
            solid(x0, band.y, x1, corridor_top);
        }
    }

    if (o.exit) portal_mode(x_at(b.bar, b.beat), mode_sub(*o.exit), 0.0);
    const int64_t t1 = tick_of(b.bar, b.beat);
    _ship_route(tick_of(a.bar, a.beat), t1, path, kind);
    if (o.trim_end_ticks > 0) {
        // The next portal, orb or exit is met without a press in hand.
        const auto late = [&](int64_t start) { return start >= t1 - o.trim_end_ticks && start < t1; };
        // Has to follow `_ship_route`, whose presses it trims. With `t1` = 1000 and 8 ticks,
        // starts from 992 to 999 go; one at 1000 stays, as does a hold begun at 991. The route
        // loses every press in that stretch, the labels only those with this flight's kind.
        std::erase_if(route, [&](const RoutePress& r) { return late(r.start); });
        std::erase_if(labels, [&](const level::RouteLabel& l) { return l.text == kind && late(l.tick); });
    }
    if (o.flipped_check && *mode == Mode::UFO) {
        // The tick before the section's end. A dead probe is not reported here, since its gravity
        // says nothing about the finished flight.
        const ProbeResult end = probe_tick(t1 - 1);
        if (!end.dead && end.gs != 1) {
            _error("%s: %s section ends with flipped gravity", label(b.bar, b.beat).c_str(), kind.c_str());
        }
    }
}

// ---- family 13 ----------------------------------------------------------------------------------

void MainChart::zig(BarPath& path, const Zig& z) const {
    if (z.form == Zig::Form::HALF_BEATS) {
        const double last_t = path.empty() ? -std::numeric_limits<double>::infinity()
                                           : tau(path.back().bar, path.back().beat);
        const double first = beats_of(z.from), end = beats_of(z.to);
        bool high = z.up;
        for (int64_t k = 0;; ++k) {
            const double b = first + 0.5 * static_cast<double>(k);
            if (b > end + BEAT_EPS) break;
            // Turns absolute beats back into bar and beat: with 4 beats to a bar, 5.5 becomes bar
            // 2, beat 2.5.
            const double bar = std::floor(b / BAR_BEATS) + 1;
            const level::BarPathPoint pt{bar, b - (bar - 1) * BAR_BEATS + 1, high ? z.hi : z.lo};
            // Must flip before the skip below. If the path already ends at `from`, the `lo` point
            // there is left out and the first one added is `hi`, half a beat later.
            high = !high;
            if (std::abs(tau(pt.bar, pt.beat) - last_t) <= TIME_EPS) continue;  // counts all the same
            path.push_back(pt);
        }
        return;
    }
    // The path is written in absolute beats: bar 1, beat 1 + the beats counted from 1:1.
    const double last = path.empty() ? 0.0 : beats_of(BarBeat{path.back().bar, path.back().beat});
    bool high = z.up;
    // Starts on the whole beat after the rounded last point: after 4 come 5, 6 and so on, after
    // 4.5 comes 6. An empty path counts as ending at 0, so its first point is at beat 1.
    for (double b = std::round(last) + 1; b <= z.end_beat + BEAT_EPS; b += 1.0) {
        // With the last point at 4 and an end beat of 8, `keep` stops the points at 7, leaving the
        // end beat to the caller.
        if (z.keep && std::abs(b - z.end_beat) <= BEAT_EPS) break;
        path.push_back(level::BarPathPoint{1.0, 1.0 + b, high ? z.hi : z.lo});
        high = !high;
    }
}

}  // namespace quenlark::levels
