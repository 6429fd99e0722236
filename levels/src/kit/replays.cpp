// Families 7, 8 and 12: the operations that replay a route on the level placed so far (the dual axis,
// the route trace, the gravity-flip replays and the orb detour of the third coin).

#include "main_chart.h"

#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/sim.h"

#include <algorithm>

namespace quenlark::levels {
namespace {

using sim::LevelData;
using sim::Tune;

constexpr double B = Tune::BLOCK;
// The axis of a dual corridor when no twin tells it: the middle of the 640 px corridor.
constexpr double NO_AXIS = MainChart::CEIL / 2;
// A gravity portal of `_grav` stands this far above or below the player (px).
constexpr double GRAV_PORTAL_DY = 64.0;
// A bar ends this far before the gravity-down portal it leads to, or the ceiling pad it leads to (px).
constexpr double BAR_TO_PORTAL_GAP = 97.0;
constexpr double BAR_TO_PAD_GAP = 92.0;
// The gravity-down portal after a bar stands under it (centre, px).
constexpr double BAR_PORTAL_Y = 160.0;

}  // namespace

// ---- presets ------------------------------------------------------------------------------------

CoinRisky CoinRisky::l02() {
    CoinRisky o;
    o.jump = {43.0, 3.0};
    o.orb = {43.0, 3.5};
    o.orb_type = sim::Orb::GRAVITY;
    o.coin_at = {44.0, 1.0};
    o.bar_to_pad = std::pair{BarBeat{43.0, 2.75}, BarBeat{44.0, 1.5}};
    o.ceiling_error = "coin 3 route is not on the ceiling at 44:1";
    return o;
}

CoinRisky CoinRisky::l03() {
    CoinRisky o;
    o.jump = {52.0, 3.0};
    o.orb = {52.0, 3.5};
    o.orb_type = sim::Orb::RED;
    o.coin_at = {52.0, 4.1};
    return o;
}

// ---- family 7 -----------------------------------------------------------------------------------

double MainChart::_dual_axis(int64_t tick) {
    const LevelData level = _probe_level();
    sim::Sim run(&level);
    sim::Robot robot(route);
    while (run.tick < tick) {
        robot.step(run);
        run.events.clear();
        if (run.dead) {
            _error("dual axis probe died at x=%.0f", run.x);
            return NO_AXIS;
        }
    }
    const sim::Sim* twin = run.twin();
    if (twin == nullptr) {
        _error("dual axis probe: no twin at tick %lld", static_cast<long long>(tick));
        return NO_AXIS;
    }
    return (run.y + twin->y) / 2;
}

// ---- family 8 -----------------------------------------------------------------------------------

std::vector<TracePoint> MainChart::_trace(const InputRoute& r, int64_t end_tick) {
    const LevelData level = _probe_level();
    sim::Sim run(&level);
    sim::Robot robot(r);
    std::vector<TracePoint> out;
    while (run.tick < end_tick && !run.dead) {
        robot.step(run);
        run.events.clear();
        out.push_back(TracePoint{run.tick, run.x, run.y});
    }
    return out;
}

std::vector<TracePoint> MainChart::_trace_from(int64_t from, int64_t end_tick) {
    std::vector<TracePoint> out = _trace(route, end_tick);
    std::erase_if(out, [from](const TracePoint& p) { return p.tick < from; });
    return out;
}

// ---- family 12 ----------------------------------------------------------------------------------

void MainChart::_flip(double bar, double beat) { _flips.push_back(BarBeat{bar, beat}); }

void MainChart::_grav(double bar, double beat, bool up) {
    const ProbeResult p = probe(bar, beat);
    gravity_portal(bar, beat, up, p.y + (up ? GRAV_PORTAL_DY : -GRAV_PORTAL_DY));
    _flip(bar, beat);
}

void MainChart::_bar_to_portal(double bar_a, double beat_a, double portal_bar, double portal_beat) {
    solid(x_at(bar_a, beat_a), BUS * B, x_at(portal_bar, portal_beat) - BAR_TO_PORTAL_GAP, (BUS + 1) * B);
    gravity_portal(portal_bar, portal_beat, false, BAR_PORTAL_Y);
    _flip(portal_bar, portal_beat);
}

void MainChart::_bar_to_pad(double bar_a, double beat_a, double pad_bar, double pad_beat, int row) {
    const double pad_x = x_at(pad_bar, pad_beat);
    solid(x_at(bar_a, beat_a), row * B, pad_x - BAR_TO_PAD_GAP, (row + 1) * B);
    pad(pad_x, row * B, sim::Pad::GRAVITY, true);
}

SimAt MainChart::_sim_at(const InputRoute& r, int64_t tick, const std::vector<int64_t>& left_out) {
    InputRoute played;
    for (const RoutePress& p : r) {
        if (std::find(left_out.begin(), left_out.end(), p.start) == left_out.end()) played.push_back(p);
    }
    sim::sort_route(played);
    const LevelData level = _probe_level();
    sim::Sim run(&level);
    sim::Robot robot(played);
    while (run.tick < tick) {
        robot.step(run);
        run.events.clear();
        if (run.dead) {
            _error("coin route probe died at tick %lld x=%.0f (cause %d)", static_cast<long long>(run.tick), run.x,
                   static_cast<int>(run.death_cause));
            return SimAt{true, run.x, run.y, 1, false};
        }
    }
    return SimAt{false, run.x, run.y, run.gs, run.on_ground};
}

void MainChart::_coin_risky(const CoinRisky& o) {
    if (o.bar_to_pad) _bar_to_pad(o.bar_to_pad->first.bar, o.bar_to_pad->first.beat, o.bar_to_pad->second.bar,
                                  o.bar_to_pad->second.beat, BUS);
    const ProbeResult p = probe(o.orb.bar, o.orb.beat);
    orb(p.x, p.y, o.orb_type);  // off the main route: only the coin's route takes it
    InputRoute with_orb = route;
    with_orb.push_back(RoutePress{tick_of(o.orb.bar, o.orb.beat), TAP_HOLD});
    const SimAt s = _sim_at(with_orb, tick_of(o.coin_at.bar, o.coin_at.beat));
    if (o.ceiling_error != nullptr) {
        if (s.gs != -1) _error("%s", o.ceiling_error);
    } else if (s.dead) {
        return;  // no third coin
    }
    coin_alt(2, s.x, s.y,
             {RoutePress{tick_of(o.jump.bar, o.jump.beat), TAP_HOLD}, RoutePress{tick_of(o.orb.bar, o.orb.beat), TAP_HOLD}});
}

}  // namespace quenlark::levels
