/*
 * Converts presses and flight paths to and from their JSON forms and orders routes by start tick.
 * The list readers drop malformed entries instead of failing, so a list read back can be shorter
 * than the stored one. Reading keeps the file's order; a player that walks presses by start needs
 * sort_route first.
 */
#include "sim/route.h"

#include <algorithm>

namespace quenlark::sim {

Json RoutePress::to_json() const { return Json::array({start, hold}); }

std::optional<RoutePress> RoutePress::from_json(const Json& v) {
    // A longer array passes too, and its extra elements are ignored.
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return std::nullopt;
    return RoutePress{as_i64(v[0], 0), as_i64(v[1], 0)};
}

Json route_to_json(const InputRoute& route) {
    Json out = Json::array();
    out.get_ref<Json::array_t&>().reserve(route.size());
    for (const RoutePress& p : route) out.push_back(p.to_json());
    return out;
}

InputRoute route_from_json(const Json& v) {
    InputRoute out;
    if (!v.is_array()) return out;
    out.reserve(v.size());
    for (const Json& e : v) {
        if (std::optional<RoutePress> p = RoutePress::from_json(e)) out.push_back(*p);
    }
    return out;
}

void sort_route(InputRoute& route) {
    std::stable_sort(route.begin(), route.end(),
                     [](const RoutePress& a, const RoutePress& b) { return a.start < b.start; });
}

Json ShipPath::to_json() const {
    Json out = Json::object();
    out["t0"] = t0;
    out["t1"] = t1;
    Json pts = Json::array();
    for (const PathPoint& p : points) pts.push_back(Json::array({p.t, p.y}));
    out["points"] = std::move(pts);
    // Left out for a ship because from_json falls back to "ship", so the value survives the round
    // trip.
    if (kind != "ship") out["kind"] = kind;
    return out;
}

ShipPath ShipPath::from_json(const Json& v) {
    ShipPath out;
    out.t0 = json_i64(v, "t0", 0);
    out.t1 = json_i64(v, "t1", 0);
    out.kind = json_string(v, "kind", "ship");
    if (const Json* pts = json_array(v, "points")) {
        for (const Json& p : *pts) {
            if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number()) continue;
            out.points.push_back(PathPoint{as_double(p[0], 0.0), as_double(p[1], 0.0)});
        }
    }
    return out;
}

}  // namespace quenlark::sim
