#pragma once

#include "sim/level_data.h"

#include <vector>

namespace quenlark::sim::test {

/// One object row of a fixture level.
struct Obj {
    LevelData::K kind;
    int sub;
    double x0, y0, x1, y1;
    double aux = 0.0;
};

/// A level document: the objects as given (keep them sorted by x0), a far finish, and `extra` keys
/// on top ("start", "speed_x", "gaps", ...).
inline Json level_doc(const std::vector<Obj>& objects, const Json& extra = Json::object()) {
    Json rows = Json::array();
    for (const Obj& o : objects) {
        for (double v : {double(o.kind), double(o.sub), o.x0, o.y0, o.x1, o.y1, o.aux, -1.0}) rows.push_back(v);
    }
    Json doc = {{"finish_x", 1.0e6}, {"objects", rows}};
    for (auto it = extra.begin(); it != extra.end(); ++it) doc[it.key()] = it.value();
    return doc;
}

inline LevelData level_of(const std::vector<Obj>& objects, const Json& extra = Json::object()) {
    return LevelData::from_dict(level_doc(objects, extra));
}

/// A start block for a mode (its corridor floor at `floor`), optionally at mini size.
inline Json start(Mode mode, double floor = 0.0, bool mini = false, int grav = 1) {
    Json s = {{"mode", static_cast<int>(mode)}, {"grav", grav}, {"floor", floor}};
    if (mini) s["mini"] = true;
    return Json{{"start", s}};
}

}  // namespace quenlark::sim::test
