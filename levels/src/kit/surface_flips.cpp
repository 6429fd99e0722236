// Families 2 and 4: the ball and spider flips, each guarded against a late and an early press.

#include "main_chart.h"

#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/sim.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quenlark::levels {
namespace {

using sim::LevelData;
using sim::Tune;

constexpr double B = Tune::BLOCK;
constexpr double SPIKE_HALF_W = Tune::SPIKE_HIT_W / 2;
// A ball flip is followed this long for its landing (2 s).
constexpr int64_t BALL_FLIP_TICKS = 480;
// Decoys after an arrival spike stand this many blocks past the landing, and this far before the
// next flip.
constexpr double DECOY_FIRST_BLOCKS = 1.2;
constexpr double DECOY_CLEAR_BLOCKS = 0.8;
// The ball's corridor: floor row 0, ceiling row 7 under the top at 512 px.
constexpr double BALL_TOP = Tune::CORRIDOR_BALL;
constexpr int BALL_TOP_ROW = static_cast<int>(Tune::CORRIDOR_BALL / Tune::BLOCK) - 1;
// A saw flip's saw: small, sunk this share of its radius into the surface it stands in.
constexpr double FLIP_SAW_SINK = 0.3;
// A spider flip whose landing is probed is looked for this long after its tap.
constexpr int64_t LANDING_PROBE_TICKS = 2;
// The departure hazard stands this much further on the late side than the window asks (px).
constexpr double LATE_SIDE_EXTRA = 4.0;
// The spider's corridor: floor row 0, ceiling row 8 under the top at 576 px; saws that replace a row
// turn at its middle height.
constexpr double SPIDER_TOP = Tune::CORRIDOR_SPIDER;
constexpr int SPIDER_TOP_ROW = static_cast<int>(Tune::CORRIDOR_SPIDER / Tune::BLOCK) - 1;
constexpr double SPIDER_MID = 288.0;
// A spider row keeps this far from each tap it guards: the player's half box and a spike's half.
constexpr double ROW_REACH = Tune::HALF_OUT + SPIKE_HALF_W;
// A row of this many spikes or more gets a small saw at its middle, set this far from the surface,
// in place of the spikes within the saw's reach.
constexpr size_t ROW_SAW_FROM = 7;
constexpr double ROW_SAW_INSET = 4.0;
constexpr double ROW_SAW_CLEAR = 25.6 + 24.0;
// The saws of a "saw" row keep this far from the taps beyond the slack (px).
constexpr double ROW_SAWS_REACH = 46.0 + Tune::HALF_OUT;

}  // namespace

// ---- presets ------------------------------------------------------------------------------------

BallFlips BallFlips::l12() { return BallFlips{}; }

BallFlips BallFlips::l03() { return BallFlips{.hint_at_portal = true, .record_flips = true}; }

BallFlips BallFlips::b3(BarBeat end, std::optional<sim::Mode> end_mode, double shift_ms, int32_t decoy_group) {
    return BallFlips{.shift_ms = shift_ms, .end = end, .exit = end_mode, .decoy_group = decoy_group};
}

SpiderFlip SpiderFlip::window(double bar, double beat, double w_ms, SpiderMove move) {
    SpiderFlip f;
    f.bar = bar;
    f.beat = beat;
    f.w_ms = w_ms;
    f.move = move;
    return f;
}

SpiderFlip SpiderFlip::sides(double bar, double beat, double early_ms, double late_ms) {
    SpiderFlip f;
    f.bar = bar;
    f.beat = beat;
    f.early_ms = early_ms;
    f.late_ms = late_ms;
    return f;
}

SpiderFlips SpiderFlips::l12() { return SpiderFlips{.guard = Guard::PAIRS, .cal_ms = MainChart::W_SP}; }

SpiderFlips SpiderFlips::l10() {
    return SpiderFlips{.guard = Guard::PAIRS, .by_sides = true, .hint_at_portal = true, .even_count = true};
}

SpiderFlips SpiderFlips::l11() {
    return SpiderFlips{.guard = Guard::PAIRS,
                       .cal_ms = MainChart::W_CAL,
                       .portal = false,
                       .probe_landing = true,
                       .tap_name = "spider flip"};
}

SpiderFlips SpiderFlips::b3(double bias_ms) {
    return SpiderFlips{.guard = Guard::PAIRS, .even_count = true, .portal_check = false, .bias_ms = bias_ms};
}

SpiderFlips SpiderFlips::l08(std::map<size_t, SpiderRowKind> kinds, bool tail) {
    // The spider's windows keep 2 ms of margin on each side.
    return SpiderFlips{.guard = Guard::ROWS, .cal_ms = -2.0, .kinds = std::move(kinds), .tail = tail};
}

// ---- family 2 -----------------------------------------------------------------------------------

void MainChart::ball_flips(double bar, double beat, const std::vector<BallFlip>& flips, const BallFlips& o) {
    const ProbeResult entry = probe(bar, beat);
    if (!entry.on_ground) _error("%s: ball portal needs the player on the ground", label(bar, beat).c_str());
    portal_mode(x_at(bar, beat), LevelData::P_MODE_BALL, 0.0);
    if (o.hint_at_portal) _hint("ball", bar, beat, entry);

    for (size_t i = 0; i < flips.size(); ++i) {
        const BallFlip& f = flips[i];
        const std::string at = label(f.bar, f.beat);
        const ProbeResult p = probe(f.bar, f.beat);
        if (p.dead || !p.on_ground) {
            _error("%s: ball flip needs the ball on a surface", at.c_str());
            continue;
        }
        if (!o.hint_at_portal) _hint("ball", f.bar, f.beat, p);
        tap(f.bar, f.beat);
        if (o.record_flips) _flip(f.bar, f.beat);
        if (f.guard == FlipGuard::NONE) continue;

        // Where the flip, as the route now plays it, has left its surface far enough to pass over a
        // hazard there (x_clear), and where it comes near enough to the other one to meet a hazard
        // there (x_band).
        const bool saw_flip = f.guard == FlipGuard::SAW;
        const double dep_thr = saw_flip ? Tune::saw_r(sim::Saw::SMALL) * (1.0 - FLIP_SAW_SINK) : SPIKE_CLEAR;
        const int64_t t0 = tick_of(f.bar, f.beat);
        const bool on_floor = p.gs == 1;
        const double h = p.half;
        const LevelData level = _probe_level();
        sim::Sim run(&level);
        sim::Robot robot(route);
        std::optional<double> x_clear, x_band;
        while (run.tick < t0 + BALL_FLIP_TICKS) {
            robot.step(run);
            run.events.clear();  // nobody reads them here
            if (run.dead) break;
            if (run.tick <= t0) continue;
            const double from_floor = run.y - h, from_top = BALL_TOP - run.y - h;
            const double d_dep = on_floor ? from_floor : from_top;
            const double d_arr = on_floor ? from_top : from_floor;
            if (!x_clear) {
                if (d_dep > dep_thr) x_clear = run.x;
            } else if (d_arr < SPIKE_CLEAR) {
                x_band = run.x;
                break;
            }
        }
        if (!x_band) {
            _error("%s: ball flip probe found no landing", at.c_str());
            continue;
        }
        const double half_w = (f.w_ms + W_CAL) * 0.0005 * Tune::vx(p.spd);
        const double shift = o.shift_ms * 0.001 * Tune::vx(p.spd);
        if (saw_flip) {
            const double r = Tune::saw_r(sim::Saw::SMALL);
            const double cy = on_floor ? -r * FLIP_SAW_SINK : BALL_TOP + r * FLIP_SAW_SINK;
            saw(*x_clear + h + r + half_w + LATE_SIDE_EXTRA + shift, cy, sim::Saw::SMALL, !on_floor);
        } else {
            spike(*x_clear + h + SPIKE_HALF_W + half_w + LATE_SIDE_EXTRA + shift, on_floor ? 0 : BALL_TOP_ROW,
                  on_floor ? 0 : 180);
        }
        if (f.guard == FlipGuard::DEPART) continue;
        const int arrival_row = on_floor ? BALL_TOP_ROW : 0;
        const int arrival_rot = on_floor ? 180 : 0;
        spike(*x_band - h - SPIKE_HALF_W - half_w + shift, arrival_row, arrival_rot);
        if (!o.decoy_group) continue;
        // Decoys lengthen the arrival row, clear of the next flip (or of the section's end).
        const std::optional<BarBeat> next =
            i + 1 < flips.size() ? std::optional(BarBeat{flips[i + 1].bar, flips[i + 1].beat}) : o.end;
        const double stop = next ? x_at(next->bar, next->beat) : std::numeric_limits<double>::infinity();
        for (const double blocks : {DECOY_FIRST_BLOCKS, DECOY_FIRST_BLOCKS + 1.0}) {
            const double cx = *x_band + blocks * B;
            if (!(cx < stop - DECOY_CLEAR_BLOCKS * B)) continue;
            fake_vis(*o.decoy_group, level::VT::SPIKE, cx - B / 2, arrival_row * B, B, B, arrival_rot);
        }
    }
    if (o.end && o.exit) portal_mode(x_at(o.end->bar, o.end->beat), LevelData::P_MODE_CUBE + static_cast<int>(*o.exit), 0.0);
}

// ---- family 4 -----------------------------------------------------------------------------------

void MainChart::spider_flips(double bar, double beat, const std::vector<SpiderFlip>& flips, const SpiderFlips& o) {
    if (o.guard == SpiderFlips::Guard::ROWS) {
        spider_rows(bar, beat, flips, o);
        return;
    }
    if (o.portal) {
        const ProbeResult entry = probe(bar, beat);
        if (o.portal_check && !entry.on_ground) {
            _error("%s: spider portal needs the player on the ground", label(bar, beat).c_str());
        }
        if (o.even_count && flips.size() % 2 != 0) {
            _error("%s: spider section needs an even number of flips", label(bar, beat).c_str());
        }
        portal_mode(x_at(bar, beat), LevelData::P_MODE_SPIDER, 0.0);
        if (o.hint_at_portal) _hint("spider", bar, beat, entry);
    }

    for (const SpiderFlip& f : flips) {
        const ProbeResult p = probe(f.bar, f.beat);
        if (p.dead || !p.on_ground) {
            _error("%s: %s needs the spider on a surface", label(f.bar, f.beat).c_str(), o.tap_name);
            continue;
        }
        if (!o.hint_at_portal) _hint("spider", f.bar, f.beat, p);
        if (f.move == SpiderMove::PAD) {
            pad_at(f.bar, f.beat, sim::Pad::SPIDER);  // the pad flips the spider: no press, no guard
            continue;
        }
        if (f.move == SpiderMove::ORB) {
            orb_at(f.bar, f.beat, sim::Orb::SPIDER);
        } else {
            if (f.move == SpiderMove::ORB_OBJECT) orb(p.x, p.y, sim::Orb::SPIDER);
            tap(f.bar, f.beat);
        }
        // A late flip runs into the spike ahead on the surface it leaves; an early one lands before
        // the spike behind on the surface it reaches.
        const double vx = Tune::vx(p.spd);
        const double half = (f.w_ms + o.cal_ms) * 0.0005 * vx;
        double late = o.by_sides ? (f.late_ms + o.cal_ms) * 0.001 * vx : half;
        double early = o.by_sides ? (f.early_ms + o.cal_ms) * 0.001 * vx : half;
        if (o.bias_ms != 0.0 && !o.by_sides) {
            const double half_ms = (f.w_ms + o.cal_ms) / 2;
            late = (half_ms + o.bias_ms) * 0.001 * vx;
            early = (half_ms - o.bias_ms) * 0.001 * vx;
        }
        const double off = p.half + SPIKE_HALF_W;
        if (o.probe_landing) {
            // The surfaces may be raised floors or blocks: each spike stands where the spider runs.
            const ProbeResult q = probe_tick(tick_of(f.bar, f.beat) + LANDING_PROBE_TICKS);
            if (q.dead || !q.on_ground || q.gs == p.gs) {
                _error("%s: spider flip does not reach the other surface", label(f.bar, f.beat).c_str());
                continue;
            }
            spike(p.x + late + off, surface_row(p), p.gs == 1 ? 0 : 180);
            spike(p.x - early - off, surface_row(q), q.gs == 1 ? 0 : 180);
            continue;
        }
        const bool on_floor = p.gs == 1;
        spike(p.x + late + off, on_floor ? 0 : SPIDER_TOP_ROW, on_floor ? 0 : 180);
        spike(p.x - early - off, on_floor ? SPIDER_TOP_ROW : 0, on_floor ? 180 : 0);
    }
}

namespace {

/// The px of run a spider window side leaves before its row; -1 for a side left open.
double slack(double ms, double cal_ms, double vx) { return ms <= 0.0 ? -1.0 : std::max(0.0, (ms + cal_ms) * 0.001 * vx); }

struct RowEnd {
    double x = 0.0;
    double slack = -1.0;  ///< -1: this end is open
};

/// The spikes (or saws) between two taps of a spider run, on the surface the spider is not on.
void spider_row(MainChart& c, std::optional<RowEnd> a, std::optional<RowEnd> b, bool ceiling, SpiderRowKind kind) {
    if (kind == SpiderRowKind::NONE) return;
    const bool has_a = a && a->slack >= 0.0, has_b = b && b->slack >= 0.0;
    if (kind == SpiderRowKind::SAW) {
        if (has_a) c.saw(a->x + a->slack + ROW_SAWS_REACH, SPIDER_MID, sim::Saw::MEDIUM);
        if (has_b) c.saw(b->x - b->slack - ROW_SAWS_REACH, SPIDER_MID, sim::Saw::MEDIUM, true);
        return;
    }
    std::vector<double> xs;
    const double lo = has_a ? a->x + a->slack + ROW_REACH : 0.0;
    const double hi = has_b ? b->x - b->slack - ROW_REACH : 0.0;
    if (has_a && has_b) {
        if (hi - lo < Tune::HALF_OUT) {
            xs.push_back((lo + hi) / 2);
        } else {
            const int m = std::max(2, saturate_i32(std::round((hi - lo) / B)) + 1);
            for (int k = 0; k < m; ++k) xs.push_back(lo + (hi - lo) * k / (m - 1));
        }
    } else if (has_a) {
        xs = {lo, lo + B};
    } else if (has_b) {
        xs = {hi - B, hi};
    }
    const int row = ceiling ? SPIDER_TOP_ROW : 0;
    const int rot = ceiling ? 180 : 0;
    if (xs.size() >= ROW_SAW_FROM) {
        const double mid = (xs.front() + xs.back()) / 2;
        const double cy = ceiling ? SPIDER_TOP - ROW_SAW_INSET : ROW_SAW_INSET;
        c.saw(mid, cy, sim::Saw::SMALL, ceiling);
        std::erase_if(xs, [mid](double x) { return std::abs(x - mid) <= ROW_SAW_CLEAR; });
    }
    for (const double x : xs) c.spike(x, row, rot);
}

}  // namespace

void MainChart::spider_rows(double bar, double beat, const std::vector<SpiderFlip>& flips, const SpiderFlips& o) {
    mode_portal(bar, beat, sim::Mode::SPIDER);
    std::optional<RowEnd> prev;
    bool prev_on_floor = true;  // the surface the spider ran on before the previous tap
    for (size_t i = 0; i < flips.size(); ++i) {
        const SpiderFlip& f = flips[i];
        const ProbeResult p = probe(f.bar, f.beat);
        if (p.dead || !p.on_ground || p.mode != sim::Mode::SPIDER) {
            _error("%s: spider tap needs the spider on a surface", label(f.bar, f.beat).c_str());
            continue;
        }
        const double vx = Tune::vx(p.spd);
        if (prev) {
            const auto kind = o.kinds.find(i);
            // Between the taps the spider runs on the surface it flipped to: the row stands on the other.
            spider_row(*this, prev, RowEnd{p.x, slack(f.early_ms, o.cal_ms, vx)}, p.gs == 1,
                       kind == o.kinds.end() ? SpiderRowKind::ROW : kind->second);
        }
        _hint("spider", f.bar, f.beat, p);
        tap(f.bar, f.beat);
        _tap_beats.push_back(BarBeat{f.bar, f.beat});
        prev = RowEnd{p.x, slack(f.late_ms, o.cal_ms, vx)};
        prev_on_floor = p.gs == 1;
    }
    if (!prev) return;
    if (o.tail) spider_row(*this, prev, std::nullopt, !prev_on_floor, SpiderRowKind::ROW);
    const BarBeat last{_tap_beats.back().bar, _tap_beats.back().beat + 0.5};
    const ProbeResult end = probe(last.bar, last.beat);
    if (!end.dead && end.gs == -1) _error("%s: spider run ends on the ceiling", label(last.bar, last.beat).c_str());
}

}  // namespace quenlark::levels
