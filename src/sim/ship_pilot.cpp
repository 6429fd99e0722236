#include "sim/ship_pilot.h"

#include "sim/sim.h"
#include "sim/tune.h"

#include <algorithm>

namespace quenlark::sim {
namespace {

// s: the ship pilot takes the error this far ahead at its own vertical speed, so it lets go before it
// overshoots the path.
constexpr double SPEED_DAMPING = 0.12;

}  // namespace

ShipPilot::ShipPilot(std::vector<PathPoint> path_points, int32_t decide_every)
    : points(std::move(path_points)), every(std::max(1, decide_every)) {}

ShipPilot ShipPilot::for_path(const ShipPath& path, int32_t every) {
    ShipPilot p(path.points, every);
    p.kind = path.kind;
    if (path.kind == "wave") {
        p.min_hold = 6;
        p.min_release = 6;
        p.lookahead = 0.02;
        p.dead_band = 8.0;
        p.wave = true;
    } else if (path.kind == "ufo") {
        p.min_release = 14;
        p.lookahead = 0.04;
        p.dead_band = 36.0;
        p.lead = 0.02;
    } else if (path.kind == "swing") {
        p.min_release = 16;
        p.lookahead = 0.1;
        p.dead_band = 10.0;
        p.lead = 0.16;
        p.t_end = path.t1;
    } else {
        p.kind = "ship";
    }
    return p;
}

double ShipPilot::target(double tau) const {
    if (points.empty()) return NO_PATH_Y;
    if (tau <= points.front().t) return points.front().y;
    if (tau > points.back().t) return points.back().y;
    // The first point at or after tau closes the segment. A linear scan, not a bisection, so that a
    // path written out of time order still gives what it always gave.
    size_t b = 1;
    while (b < points.size() && tau > points[b].t) ++b;
    b = std::min(b, points.size() - 1);
    const PathPoint& pa = points[b - 1];
    const PathPoint& pb = points[b];
    const double w = (tau - pa.t) / std::max(0.000001, pb.t - pa.t);
    const double s = wave ? w : 3.0 * w * w - 2.0 * w * w * w;
    return pa.y + (pb.y - pa.y) * s;
}

void ShipPilot::reset() {
    held = false;
    since_change_ = SINCE_START;
}

TickInput ShipPilot::decide(const Sim& sim) {
    ++since_change_;
    const bool decides = (sim.tick + 1) % std::max(1, every) == 0;
    if (kind == "ufo") return decide_tap(sim, decides, Mode::UFO);
    if (kind == "swing") return decide_tap(sim, decides, Mode::SWING);
    return decide_hold(sim, decides);
}

// Ship and wave: hold while below the path, release while above it, with a dead band and minimum
// times between changes so the input does not chatter.
TickInput ShipPilot::decide_hold(const Sim& sim, bool decides) {
    bool press = false;
    if (decides) {
        const double tau = static_cast<double>(sim.tick) * Tune::DT + lookahead;
        double e = (target(tau) - sim.y) * sim.gs;
        if (!wave) e -= SPEED_DAMPING * sim.vy * sim.gs;
        if (!held && e > dead_band && since_change_ >= min_release) {
            held = true;
            press = true;
            since_change_ = 0;
        } else if (held && e < -dead_band && since_change_ >= min_hold) {
            held = false;
            since_change_ = 0;
        }
    }
    return TickInput{held, press};
}

// UFO and swing: short taps, each a jump or a gravity flip, when the predicted height strays from
// the path. Outside its own mode the pilot lets go.
TickInput ShipPilot::decide_tap(const Sim& sim, bool decides, Mode own) {
    if (sim.mode != own) {
        held = false;
        return TickInput{false, false};
    }
    bool press = false;
    if (decides) {
        if (held && since_change_ >= TAP) held = false;
        const double tau = static_cast<double>(sim.tick) * Tune::DT + lookahead;
        const double e = target(tau) - (sim.y + sim.vy * lead);
        bool wish = false;
        if (own == Mode::UFO) {
            wish = e * sim.gs > dead_band;
        } else if (t_end >= 0 && t_end - (sim.tick + 1) <= SWING_EXIT_TICKS) {
            wish = sim.gs == -1;
        } else {
            wish = (e > dead_band && sim.gs == 1) || (e < -dead_band && sim.gs == -1);
        }
        if (!held && wish && since_change_ >= min_release) {
            held = true;
            press = true;
            since_change_ = 0;
        }
    }
    return TickInput{held, press};
}

}  // namespace quenlark::sim
