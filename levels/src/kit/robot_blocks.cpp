// Families 5, 6 and 9: the robot saw, the robot step block and the pad spike.

#include "main_chart.h"

#include <algorithm>

namespace quenlark::levels {
namespace {

using sim::Tune;

constexpr double B = Tune::BLOCK;
// b3's step: the apex clears the step's top by this much more than the face needs, the hold is this
// many ticks longer than the shortest that does, and a jump that never reaches the top meets the step
// this many blocks ahead.
constexpr double STEP_APEX_MARGIN = 16.0;
constexpr int64_t STEP_HOLD_MARGIN = 8;
constexpr double STEP_EDGE_FALLBACK_BLOCKS = 3.0;
bool robot_on_ground(const ProbeResult& p) { return !p.dead && p.mode == sim::Mode::ROBOT && p.on_ground; }

}  // namespace

// ---- presets ------------------------------------------------------------------------------------

RobotSaw RobotSaw::l12(int64_t hold, sim::Saw size, double sink) {
    RobotSaw o;
    o.hold = hold;
    o.size = size;
    o.sink = sink;
    return o;
}

RobotSaw RobotSaw::l06(sim::Saw size, int64_t hold, double sink) {
    RobotSaw o;
    o.name = "robot_saw";
    o.hold = hold;
    o.size = size;
    o.sink = sink;
    o.follows_gravity = true;
    return o;
}

RobotStep RobotStep::l06(double pull) { return RobotStep{.pull = pull}; }

RobotStep RobotStep::l09_plate(double end_x, double pull) {
    return RobotStep{.name = "_robot_plate", .pull = pull, .plate_end = end_x};
}

RobotStep RobotStep::l11_plate(double end_x) {
    return RobotStep{.name = "_robot_plate", .plate_end = end_x, .half = Tune::HALF_OUT};
}

PadSpikes PadSpikes::pink() { return PadSpikes{}; }

PadSpikes PadSpikes::l07(int n) { return PadSpikes{.pad = sim::Pad::YELLOW, .n = n}; }

// ---- family 5 -----------------------------------------------------------------------------------

void MainChart::robot_saw(double bar, double beat, const RobotSaw& o) {
    const ProbeResult p = probe(bar, beat);
    if (!robot_on_ground(p)) {
        _error("%s: %s needs the robot on the ground", label(bar, beat).c_str(), o.name);
        return;
    }
    const level::JumpProfile prof = _robot_profile(p.spd, o.hold, p.mini);
    const int gs = o.follows_gravity ? p.gs : 1;
    const double surface = p.y - p.half * gs;
    _hint("saw", bar, beat, p);
    tap(bar, beat, o.hold);
    saw(p.x + prof.apex_x, surface - Tune::saw_r(o.size) * o.sink * gs, o.size);
}

// ---- family 6 -----------------------------------------------------------------------------------

int64_t MainChart::robot_step(double bar, double beat, int rows, int cols, const RobotStep& o) {
    const ProbeResult p = probe(bar, beat);
    const std::string at = label(bar, beat);
    if (!robot_on_ground(p)) {
        _error("%s: %s needs the robot on the ground", at.c_str(), o.name);
        return -1;
    }
    const bool plate = o.plate_end.has_value();
    const std::optional<RobotStepJump> jump = _robot_step_jump(p.spd, rows, plate ? false : p.mini);
    if (!jump) {
        _error(plate ? "%s: %s %d rows is out of reach" : "%s: %s %d rows is higher than a full robot jump",
               at.c_str(), o.name, rows);
        return -1;
    }
    const int64_t hold = jump->hold;
    const double edge = p.x + jump->dx + o.half.value_or(p.half) + FACE_GAP - o.pull;
    _hint("robot", bar, beat, p);
    tap(bar, beat, hold);
    const int row = surface_row(p);
    if (plate) {
        solid(edge, row * B, *o.plate_end, (row + rows) * B);
    } else {
        block(edge, row, cols, rows);
    }
    return hold;
}

int64_t MainChart::_robot_hold_for(const ProbeResult& p, int rows) {
    const double need = rows * B + STEP_CLEARANCE + STEP_APEX_MARGIN;
    for (int64_t h = TAP_HOLD; h <= Tune::ROBOT_BOOST_TICKS; ++h) {
        if (_robot_profile(p.spd, h, p.mini).apex_y >= need) {
            return std::min<int64_t>(h + STEP_HOLD_MARGIN, Tune::ROBOT_BOOST_TICKS);
        }
    }
    _error("robot step of %d rows is higher than a full robot jump", rows);
    return Tune::ROBOT_BOOST_TICKS;
}

double MainChart::_robot_edge(const ProbeResult& p, int64_t hold, int rows) const {
    const double need = rows * B + STEP_CLEARANCE;
    for (const level::JumpProfile::Point& pt : _robot_profile(p.spd, hold, p.mini).pts) {
        if (pt.dy >= need) return p.x + pt.dx + p.half + FACE_GAP;
    }
    return p.x + STEP_EDGE_FALLBACK_BLOCKS * B;
}

// ---- family 9 -----------------------------------------------------------------------------------

void MainChart::pad_spikes(double bar, double beat, const PadSpikes& o) {
    const ProbeResult p = probe(bar, beat);
    // `pad_at`'s placement and hint, from the one probe the spikes are placed by.
    _hint(o.pad == sim::Pad::GRAVITY ? "gravity" : "pad", bar, beat, p);
    const int row = surface_row(p);
    if (p.gs == -1) {
        pad(p.x, (row + 1) * B, o.pad, true);
    } else {
        pad(p.x, row * B, o.pad);
    }
    // The run to the top of the launch, where the pad's arc is highest above the spikes.
    const double run = Tune::pad_v(p.mode, p.mini, o.pad) / Tune::g(p.spd) * Tune::vx(p.spd);
    for (int k = 0; k < o.n; ++k) spike(p.x + run + (k - (o.n - 1) / 2.0) * B, row, 0);
}

}  // namespace quenlark::levels
