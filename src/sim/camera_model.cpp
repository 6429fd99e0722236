#include "sim/camera_model.h"

#include "sim/sim.h"
#include "sim/tune.h"

#include <algorithm>
#include <cmath>

namespace quenlark::sim {

double CameraModel::left_for(const Sim& sim) const { return sim.x - view_w * PLAYER_X_FRAC; }

// Centres the band from the floor to the ceiling, but never more than a ship corridor of it, so a
// tall corridor keeps its floor in view.
double CameraModel::corridor_bottom(const Sim& sim) const {
    const double f = sim.floor_y;
    const double c = std::min(sim.ceil_y, f + Tune::CORRIDOR_SHIP);
    return (f + c) / 2.0 - view_h / 2.0;
}

void CameraModel::reset(const Sim& sim) {
    left = left_for(sim);
    bottom = std::isfinite(sim.ceil_y) ? corridor_bottom(sim) : -FLOOR_MARGIN;
    prev_left = left;
    prev_bottom = bottom;
}

void CameraModel::step(const Sim& sim) {
    prev_left = left;
    prev_bottom = bottom;
    left = left_for(sim);
    double target = 0.0;
    double rate = 0.0;
    if (std::isfinite(sim.ceil_y)) {
        target = corridor_bottom(sim);
        rate = LERP_CORRIDOR;
    } else {
        const double rel = sim.y - bottom;
        target = bottom;
        if (rel > view_h - DEAD_HIGH) {
            target = sim.y - (view_h - DEAD_HIGH);
        } else if (rel < DEAD_LOW) {
            target = sim.y - DEAD_LOW;
        }
        target = std::max(target, -FLOOR_MARGIN);
        rate = LERP_CUBE;
    }
    bottom += (target - bottom) * rate;
}

bool CameraModel::sees(double x, double y) const {
    return x >= left && x <= right() && y >= bottom && y <= bottom + view_h / zoom;
}

}  // namespace quenlark::sim
