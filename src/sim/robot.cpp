#include "sim/robot.h"

#include "sim/level_data.h"

#include <algorithm>

namespace quenlark::sim {

RouteRunResult RouteRunResult::of(const Sim& sim) {
    RouteRunResult r;
    r.finished = sim.finished;
    r.dead = sim.dead;
    r.tick = sim.tick;
    r.x = sim.x;
    r.pct = sim.percent();
    r.cause = sim.death_cause;
    r.obj = sim.death_obj;
    r.coins = sim.coins_mask();
    r.hash = sim.state_hash();
    return r;
}

Robot::Robot(InputRoute route) { set_route(std::move(route)); }

void Robot::set_route(InputRoute route) {
    route_ = std::move(route);
    sort_route(route_);
    prepare();
}

void Robot::set_shift(int32_t index, int64_t ticks) { set_shifts({{index, ticks}}); }

void Robot::set_shifts(std::map<int32_t, int64_t> shifts) {
    shifts_ = std::move(shifts);
    prepare();
}

void Robot::prepare() {
    prepared_.resize(route_.size());
    for (size_t i = 0; i < route_.size(); ++i) {
        const auto it = shifts_.find(static_cast<int32_t>(i));
        const int64_t shift = it == shifts_.end() ? 0 : it->second;
        // Saturated: a file's route may hold any 64-bit values.
        int64_t start = 0;
        if (__builtin_add_overflow(route_[i].start, shift, &start)) start = shift > 0 ? INT64_MAX : INT64_MIN;
        prepared_[i] = RoutePress{start, std::max<int64_t>(1, route_[i].hold)};
    }
    reset();
}

void Robot::reset() {
    cursor_ = 0;
    hold_left_ = 0;
}

// After input_for(T) of uninterrupted playback a press that began at s has s + hold - 1 - T ticks left,
// and every later press replaced what the earlier ones left. Playback asks from tick 1, so a press
// starting at 0 or before was never delivered. Seeking reproduces exactly that, so a run restarted from
// a snapshot at T replays the reference run.
void Robot::seek(int64_t tick) {
    reset();
    while (cursor_ < prepared_.size() && prepared_[cursor_].start <= tick) {
        const RoutePress& p = prepared_[cursor_];
        if (p.start >= 1) {
            const int64_t since = tick - p.start;  // >= 0, and cannot overflow with start >= 1
            hold_left_ = p.hold > since + 1 ? p.hold - since - 1 : 0;
        }
        ++cursor_;
    }
}

TickInput Robot::input_for(int64_t t) {
    bool press = false;
    while (cursor_ < prepared_.size() && prepared_[cursor_].start <= t) {
        if (prepared_[cursor_].start == t) {
            press = true;
            hold_left_ = prepared_[cursor_].hold;
        }
        ++cursor_;
    }
    const bool hold = hold_left_ > 0;
    if (hold) --hold_left_;
    return TickInput{hold || press, press};
}

void Robot::step(Sim& sim) {
    const TickInput in = input_for(sim.tick + 1);
    sim.step(in.hold, in.press);
}

RouteRunResult Robot::run(const LevelData& level, const InputRoute& route, int64_t max_ticks) {
    Sim sim(&level);
    Robot robot(route);
    while (!sim.dead && !sim.finished && sim.tick < max_ticks) robot.step(sim);
    return RouteRunResult::of(sim);
}

}  // namespace quenlark::sim
