#pragma once

#include "base/json.h"
#include "level/level_builder.h"
#include "level/level_validator.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/route.h"
#include "sim/ship_pilot.h"
#include "sim/sim.h"
#include "sim/tune.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace quenlark::level::test {

using sim::InputRoute;
using sim::LevelData;
using sim::RoutePress;
using sim::ShipPath;
using sim::Sim;

/// Ticks from a cube's jump on flat ground to the top of its arc (at X1 the arc lasts 102 ticks).
constexpr int64_t APEX_TICKS = 51;

/// The player's x after each tick (index = tick, 0 the start) running along an empty level.
inline std::vector<double> run_xs(int64_t ticks, sim::Speed speed = sim::Speed::X1) {
    LevelBuilder b;
    b.start_speed = speed;
    b.set_finish(1.0e9);
    const LevelData level = b.build();
    Sim s(&level);
    std::vector<double> xs{s.x};
    for (int64_t t = 0; t < ticks; ++t) {
        s.step(false, false);
        xs.push_back(s.x);
    }
    return xs;
}

/// The player's y after each tick along a route (index = tick), until it ends or `ticks` have run.
inline std::vector<double> run_ys(const LevelData& level, const InputRoute& route, int64_t ticks) {
    Sim s(&level);
    sim::Robot robot(route);
    std::vector<double> ys{s.y};
    while (!s.dead && !s.finished && s.tick < ticks) {
        robot.step(s);
        ys.push_back(s.y);
    }
    return ys;
}

/// The level of a builder with its metadata.
inline LevelData with_meta(LevelBuilder b, const Json& meta) {
    b.meta = meta;
    return b.build();
}

inline std::string text_of(const ValidationReport& report) {
    const Result<std::string> text = json_write(report.to_json());
    return text.ok ? text.value : "unwritable: " + text.error;
}

/// The route a chart records for flight sections: the ground presses as given, and inside each path
/// (from t0 + 2 to t1) the held runs of a pilot flying it, as presses labelled by the path's kind.
inline InputRoute record_flight(const LevelData& level, const InputRoute& ground, const std::vector<ShipPath>& paths,
                                Json* labels = nullptr) {
    Sim s(&level);
    sim::Robot robot(ground);
    std::vector<sim::ShipPilot> pilots;
    for (const ShipPath& p : paths) pilots.push_back(sim::ShipPilot::for_path(p));
    InputRoute route = ground;
    bool held = false;
    while (!s.dead && !s.finished && s.tick < LevelValidator::MAX_TICKS) {
        const int64_t t = s.tick + 1;
        sim::TickInput in = robot.input_for(t);
        for (size_t i = 0; i < paths.size(); ++i) {
            if (paths[i].t0 + 2 <= t && t < paths[i].t1) {
                in = pilots[i].decide(s);
                if (in.press || (in.hold && !held)) {
                    route.push_back(RoutePress{t, 0});
                    if (labels != nullptr) labels->push_back(Json::array({t, paths[i].kind}));
                }
                if (in.hold) ++route.back().hold;
            }
        }
        held = in.hold;
        s.step(in.hold, in.press);
    }
    sim::sort_route(route);
    return route;
}

/// A course of `jumps` spikes, one jumped every 1.25 s from 3.5 s on, with a ship section of
/// `ship_s` seconds between corridor hazards after the first half of them (none when 0), and the
/// finish 2 s after the last jump. Its metadata holds the route, labels and ship path, and `meta_extra`
/// on top.
inline LevelData course(int jumps, double ship_s, const Json& meta_extra = Json::object()) {
    constexpr int64_t FIRST = 840;  // 3.5 s
    constexpr int64_t EVERY = 300;  // 1.25 s
    const auto ship_ticks = static_cast<int64_t>(std::lround(ship_s * 240.0));
    const int64_t total = FIRST + EVERY * jumps + ship_ticks + 2 * 480 + 600;
    const std::vector<double> xs = run_xs(total);
    LevelBuilder b;
    b.id = "course";
    InputRoute ground;
    Json labels = Json::array();
    std::vector<ShipPath> paths;
    int64_t t = FIRST;
    for (int i = 0; i < jumps; ++i) {
        if (i == jumps / 2 && ship_ticks > 0) {
            // The ship portal is met once the player's box reaches it, a few ticks before t0.
            const int64_t t0 = t;
            const int64_t t1 = t0 + ship_ticks;
            b.portal_mode(xs[static_cast<size_t>(t0)] + 60.0, sim::LevelData::P_MODE_SHIP, 0.0);
            ShipPath path;
            path.t0 = t0 + 4;
            path.t1 = t1;
            for (int64_t k = path.t0; k <= t1; k += 120) {
                const double y = 320.0 + 90.0 * ((k / 120) % 2 == 0 ? 1.0 : -1.0);
                path.points.push_back(sim::PathPoint{static_cast<double>(k) / 240.0, y});
            }
            paths.push_back(path);
            for (int64_t k = path.t0 + 180; k + 60 < t1; k += 90) {
                const double x = xs[static_cast<size_t>(k)];
                b.hazard_box(x, 0.0, x + 48.0, 110.0);
                b.hazard_box(x + 150.0, 530.0, x + 198.0, 640.0);
            }
            b.portal_mode(xs[static_cast<size_t>(t1)] + 60.0, sim::LevelData::P_MODE_CUBE, 0.0);
            t = t1 + 480;  // room to fall back to the floor
        }
        b.spike(xs[static_cast<size_t>(t + APEX_TICKS)]);
        ground.push_back(RoutePress{t, 1});
        labels.push_back(Json::array({t, "jump " + std::to_string(i)}));
        t += EVERY;
    }
    b.set_finish(xs[static_cast<size_t>(t + 180)]);
    const LevelData draft = b.build();
    const InputRoute route = record_flight(draft, ground, paths, &labels);
    Json meta = {{"route", sim::route_to_json(route)}, {"labels", labels}};
    Json ship = Json::array();
    for (const ShipPath& p : paths) ship.push_back(p.to_json());
    meta["ship_paths"] = ship;
    for (auto it = meta_extra.begin(); it != meta_extra.end(); ++it) meta[it.key()] = it.value();
    return with_meta(b, meta);
}

}  // namespace quenlark::level::test
