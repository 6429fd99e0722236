/*
 * Simulates one play of a level tick by tick, taking each tick's input from one of two sources. On
 * the ground a robot reads the route; inside a flight window a pilot looks at the live simulation,
 * and its changes of mind wait in a queue until their delay has passed. `noisy_route` prepares the
 * ground route beforehand, so `run` itself draws noise for pilot changes only. Both draw from the
 * caller's generator, so the order of calls decides the result.
 */
#include "level/human_run.h"

#include "base/json.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/ship_pilot.h"
#include "sim/sim.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace quenlark::level {
namespace {

// Half-open: with one path ending at 300 and the next starting at 300, tick 300 belongs to the
// second alone.
bool inside(const sim::ShipPath& path, int64_t tick) { return path.t0 <= tick && tick < path.t1; }

// The pilot takes over two ticks into its section: the section's first press still comes from the
// route, as it did when the chart recorded the flight.
constexpr int64_t PILOT_DELAY = 2;

struct Change {
    int64_t due = 0;
    bool hold = false;
};

}  // namespace

int64_t HumanRun::draw_ticks(Rng& rng, double sigma, double bias) {
    // Bounded so that adding a draw to a tick can never overflow; no run lasts that long anyway.
    return std::clamp<int64_t>(saturate_i64(std::round(rng.gaussian(bias, sigma))), -MAX_TICKS, MAX_TICKS);
}

std::string HumanRun::flight_kind(const std::vector<sim::ShipPath>& paths, int64_t tick) {
    for (const sim::ShipPath& p : paths) {
        if (inside(p, tick)) return p.kind.empty() ? std::string("ship") : p.kind;
    }
    return "";
}

sim::InputRoute HumanRun::noisy_route(const sim::InputRoute& route, const std::vector<sim::ShipPath>& paths,
                                      double sigma, double bias, Rng& rng, bool noise) {
    sim::InputRoute out;
    out.reserve(route.size());
    for (const sim::RoutePress& p : route) {
        // The written start decides, before any noise; a press that begins before t0 and lasts
        // into the section is kept. Skipped presses take no draw.
        if (std::any_of(paths.begin(), paths.end(), [&](const sim::ShipPath& s) { return inside(s, p.start); })) {
            continue;
        }
        if (!noise) {
            out.push_back(p);
            continue;
        }
        const int64_t a = draw_ticks(rng, sigma, bias);
        const int64_t b = draw_ticks(rng, sigma, bias);
        // Start 500, hold 10, a = 2, b = -1 gives start 502, hold 7, so the end moves from 510 to
        // 509. With a = 6, b = -6 the hold would be -2 and becomes 1.
        out.push_back(sim::RoutePress{p.start + a, std::max<int64_t>(1, p.hold + b - a)});
    }
    return out;
}

HumanRunResult HumanRun::run(const sim::LevelData& level, const sim::InputRoute& route,
                             const std::vector<sim::ShipPath>& paths, double sigma, double bias, Rng& rng,
                             std::vector<sim::TickInput>* trace) {
    sim::Sim s(&level);
    sim::Robot robot(route);
    std::vector<sim::ShipPilot> pilots;
    pilots.reserve(paths.size());
    for (const sim::ShipPath& p : paths) pilots.push_back(sim::ShipPilot::for_path(p, 1));

    bool held = false;
    bool wanted = false;
    std::deque<Change> queue;
    int64_t last_due = -1;
    while (!s.dead && !s.finished && s.tick < MAX_TICKS) {
        const int64_t t = s.tick + 1;
        sim::ShipPilot* pilot = nullptr;
        // Searched from the back: where windows overlap, the path listed last flies. `pilots`
        // shares its indices with `paths`.
        for (size_t i = paths.size(); i-- > 0;) {
            if (paths[i].t0 + PILOT_DELAY <= t && t < paths[i].t1) {
                pilot = &pilots[i];
                break;
            }
        }
        if (pilot == nullptr) {
            held = false;
            wanted = false;
            // Pending changes die with the section, so a late release cannot leak into the next
            // flight.
            queue.clear();
            last_due = -1;
            const sim::TickInput in = robot.input_for(t);
            if (trace != nullptr) trace->push_back(in);
            s.step(in.hold, in.press);
            continue;
        }
        const bool want = pilot->decide(s).hold;
        if (want != wanted) {
            wanted = want;
            // Due ticks strictly increase, which keeps changes in order. A press decided at 100
            // with draw 5 is due at 105; a release decided at 102 with draw 1 would be due at 103
            // and moves to 106.
            const int64_t due = std::max(t + std::max<int64_t>(0, draw_ticks(rng, sigma, bias)), last_due + 1);
            last_due = due;
            queue.push_back(Change{due, want});
        }
        bool press = false;
        while (!queue.empty() && queue.front().due <= t) {
            if (queue.front().hold && !held) press = true;
            held = queue.front().hold;
            queue.pop_front();
        }
        if (trace != nullptr) trace->push_back(sim::TickInput{held, press});
        s.step(held, press);
    }
    // A run cut off by MAX_TICKS reports neither finished nor dead.
    return HumanRunResult{s.finished && !s.dead, s.dead, s.tick, s.percent()};
}

}  // namespace quenlark::level
