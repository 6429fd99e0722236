// The chart builder's coins: a coin object and the CoinSpec from which the document builds the route
// that collects it.

#include "level/chart_builder.h"

#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/ship_pilot.h"
#include "sim/sim.h"

#include <map>

namespace quenlark::level {

// Puts the coin at the top of the jump that a tap on this beat would make, raised by dy. The tap
// goes only into the spec's `alt`, as one press of TAP_HOLD ticks; the chart's own route is not
// touched here. An airborne player has no such jump, so the error leaves neither coin nor spec.
void ChartBuilder::coin_jump(double bar, double beat, int k, double dy) {
    const ProbeResult p = probe(bar, beat);
    if (!p.on_ground) {
        _error("%s: coin_jump needs the player on the ground", label(bar, beat).c_str());
        return;
    }
    const JumpProfile& jump = _jump_profile(p.spd, p.mini);
    const double x = p.x + jump.apex_x;
    const double y = p.y + jump.apex_y + dy;
    coin(x, y, k);
    CoinSpec spec;
    spec.k = k;
    spec.x = x;
    spec.y = y;
    spec.alt = {RoutePress{tick_of(bar, beat), TAP_HOLD}};
    spec.extra = true;
    coins.push_back(std::move(spec));
}

void ChartBuilder::coin_at(double bar, double beat, int k, double dy, double dx, const std::vector<CoinTap>& alt) {
    const ProbeResult p = probe(bar, beat);
    CoinSpec spec;
    spec.k = k;
    spec.x = p.x + dx;
    spec.y = p.y + dy;
    // A tap that names no hold of its own gets TAP_HOLD.
    for (const CoinTap& a : alt) spec.alt.push_back(RoutePress{tick_of(a.bar, a.beat), a.hold.value_or(TAP_HOLD)});
    coin(spec.x, spec.y, k);
    coins.push_back(std::move(spec));
}

// The coin is placed before its route is flown, so the simulated level already holds it. When the
// flight dies the route comes back empty: the coin object stays, but no spec is stored for it.
void ChartBuilder::coin_fly(int k, double x, double y, BarBeat from, BarBeat to, double section_bar,
                            const BarPath& alt) {
    coin(x, y, k);
    InputRoute full =
        _coin_full_route(tick_of(from.bar, from.beat), tick_of(to.bar, to.beat), tick_of(section_bar, 1.0), alt);
    if (full.empty()) return;
    CoinSpec spec;
    spec.k = k;
    spec.x = x;
    spec.y = y;
    spec.full = std::move(full);
    coins.push_back(std::move(spec));
}

// Runs the level from its start to t_to and writes down what was held as a new route. Before
// t_from the recorded route plays; from there on, pilots fly the ticks inside flight sections.
InputRoute ChartBuilder::_coin_full_route(int64_t t_from, int64_t t_to, int64_t section_t0, const BarPath& alt) {
    const sim::LevelData level = _probe_level();
    sim::Sim sim(&level);
    sim::Robot playback(route);
    std::map<int64_t, sim::ShipPilot> pilots;  // by the section's first tick, made when first flown
    InputRoute out;
    bool open = false, prev_hold = false;
    int64_t start = 0;
    const auto close = [&](int64_t n) {
        if (open) out.push_back(RoutePress{start, n - start});
        open = false;
    };

    while (sim.tick < t_to) {
        const int64_t n = sim.tick + 1;
        sim::TickInput in = playback.input_for(n);  // every tick, so the playback stays in step
        if (n >= t_from) {
            const ShipPath* flying = nullptr;
            for (const ShipPath& sp : ship_paths) {
                // The two-tick delay matches `_ship_route`, so both flights hand over to the pilot
                // at the same tick.
                if (sp.t0 + 2 <= n && n < sp.t1) flying = &sp;  // the last such section wins
            }
            if (flying != nullptr) {
                auto it = pilots.find(flying->t0);
                if (it == pilots.end()) {
                    ShipPath path = *flying;
                    // Just the section that starts exactly at section_t0 flies the coin's path;
                    // others keep their recorded points.
                    if (path.t0 == section_t0) path.points = _path_pts(alt);
                    it = pilots.emplace(flying->t0, sim::ShipPilot::for_path(path, 1)).first;
                }
                in = it->second.decide(sim);
            }
        }
        const bool hold = in.hold;
        // A hold that begins without a press flag, as can happen when playback and pilot swap,
        // still counts as a press.
        const bool press = in.press || (hold && !prev_hold);
        if (press) {
            close(n);
            open = true;
            start = n;
        } else if (!hold) {
            close(n);
        }
        prev_hold = hold;

        sim.step(hold, press);
        sim.events.clear();  // nobody reads them; keeps the list from growing over the whole run
        if (sim.dead) {
            _error("coin route died at tick %lld x=%.0f (cause %d)", static_cast<long long>(sim.tick), sim.x,
                   static_cast<int>(sim.death_cause));
            return {};
        }
    }
    // Tick t_to has been simulated, so a press still open includes it: start 500 with t_to 520
    // gives 21 ticks.
    close(t_to + 1);
    for (const RoutePress& p : route) {
        if (p.start > t_to) out.push_back(p);
    }
    sim::sort_route(out);
    return out;
}

}  // namespace quenlark::level
