// The chart vocabulary of the surface modes (ball and spider sections, the robot's held jump), the
// portals of mode, size, mirroring and the dual twin, teleports, dash orbs, saws and dual spikes.

#include "level/chart_builder.h"

#include "base/assert.h"
#include "base/json.h"
#include "sim/level_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace quenlark::level {
namespace {

using sim::LevelData;
using sim::Mode;
using sim::Speed;
using sim::Tune;

// A robot profile is followed for at most this many ticks.
constexpr int ROBOT_PROFILE_TICKS = 600;
// A robot step's hold is the shortest whose apex clears the step by this much more than its face
// needs (px), then lengthened by a margin (ticks).
constexpr double ROBOT_APEX_MARGIN = 16.0;
constexpr int64_t ROBOT_HOLD_MARGIN = 8;
// The spikes after a surface flip stand at least this far ahead (px), or as far as 0.23 s of run.
constexpr double FLIP_SPIKES_MIN_AHEAD = 160.0;
constexpr double FLIP_SPIKES_AHEAD_S = 0.23;
constexpr double FLIP_SPIKES_GRID = 32.0;

constexpr std::array<const char*, Tune::MODE_COUNT> MODE_HINTS = {"cube", "ship",  "ball",   "wave",
                                                                  "ufo",  "robot", "spider", "swing"};

/// What sets the ball and spider sections apart.
struct SurfaceKind {
    int32_t portal;
    double corridor;
    const char* hint;
    const char* portal_error;
    const char* even_error;
    const char* surface_error;
};

constexpr SurfaceKind BALL_KIND = {LevelData::P_MODE_BALL,
                                   Tune::CORRIDOR_BALL,
                                   "ball",
                                   "%s: ball portal needs the player on the ground",
                                   "%s: ball section needs an even number of flips",
                                   "%s: ball flip needs the ball on a surface"};
constexpr SurfaceKind SPIDER_KIND = {LevelData::P_MODE_SPIDER,
                                     Tune::CORRIDOR_SPIDER,
                                     "spider",
                                     "%s: spider portal needs the player on the ground",
                                     "%s: spider section needs an even number of flips",
                                     "%s: spider tap needs the spider on a surface"};

int spike_rot(const ProbeResult& p) { return p.gs == 1 ? 0 : 180; }

/// Whole block rows of a height, saturated so that no height becomes an undefined conversion.
int whole_rows(double y) { return saturate_i32(std::trunc(y / Tune::BLOCK)); }

void surface_section(ChartBuilder& c, const SurfaceKind& kind, double bar_a, double beat_a, double bar_b, double beat_b,
                     const std::vector<BarBeat>& flips, double floor_y) {
    const std::string at = c.label(bar_a, beat_a);
    const ProbeResult entry = c.probe(bar_a, beat_a);
    if (!entry.on_ground) c._error(kind.portal_error, at.c_str());
    if (flips.size() % 2 != 0) c._error(kind.even_error, at.c_str());
    c.portal_mode(c.x_at(bar_a, beat_a), kind.portal, floor_y);

    const int floor_row = whole_rows(floor_y);
    const int top_row = saturate_i32(std::trunc((floor_y + kind.corridor) / Tune::BLOCK) - 1.0);
    for (const BarBeat& f : flips) {
        const ProbeResult p = c.probe(f.bar, f.beat);
        if (!p.on_ground) c._error(kind.surface_error, c.label(f.bar, f.beat).c_str());
        c._hint(kind.hint, f.bar, f.beat, p);
        c.tap(f.bar, f.beat);
        // Spikes on the surface being left: a late or missing flip runs into them.
        const double run = std::round(FLIP_SPIKES_AHEAD_S * Tune::vx(p.spd) / FLIP_SPIKES_GRID) * FLIP_SPIKES_GRID;
        const double ahead = std::max(FLIP_SPIKES_MIN_AHEAD, run);
        const bool on_floor = p.gs == 1;
        for (const double dx : {ahead, ahead + Tune::BLOCK}) {
            c.spike(p.x + dx, on_floor ? floor_row : top_row, on_floor ? 0 : 180);
        }
    }
    c.portal_mode(c.x_at(bar_b, beat_b), LevelData::P_MODE_CUBE, 0.0);
}

/// The robot check of `robot_step_up` and `robot_spikes`: a dead result counts as no robot.
bool robot_on_ground(const ProbeResult& p) { return !p.dead && p.mode == Mode::ROBOT && p.on_ground; }

}  // namespace

JumpProfile ChartBuilder::_robot_profile(Speed speed, int64_t hold, bool small) const {
    const double vy = Tune::jump(speed) * Tune::ROBOT_V_MUL * (small ? Tune::MINI_V : 1.0);
    // The boost lasts while the press is held, and once it stops it never comes back in the same jump.
    const int64_t boost_ticks = std::min<int64_t>(hold, Tune::ROBOT_BOOST_TICKS);
    return _integrate_jump(speed, vy, ROBOT_PROFILE_TICKS, small ? Tune::ROBOT_MINI_BOOST_G : Tune::ROBOT_BOOST_G,
                           boost_ticks);
}

void ChartBuilder::ball_section(double bar_a, double beat_a, double bar_b, double beat_b,
                                const std::vector<BarBeat>& flips, double floor_y) {
    surface_section(*this, BALL_KIND, bar_a, beat_a, bar_b, beat_b, flips, floor_y);
}

void ChartBuilder::spider_section(double bar_a, double beat_a, double bar_b, double beat_b,
                                  const std::vector<BarBeat>& flips, double floor_y) {
    surface_section(*this, SPIDER_KIND, bar_a, beat_a, bar_b, beat_b, flips, floor_y);
}

// ---- portals ------------------------------------------------------------------------------------

void ChartBuilder::mode_portal(double bar, double beat, Mode mode, double floor_y) {
    const ProbeResult p = probe(bar, beat);
    const auto m = static_cast<size_t>(mode);
    QL_ASSERT(m < MODE_HINTS.size());
    if (m < MODE_HINTS.size()) _hint(MODE_HINTS[m], bar, beat, p);
    portal_mode(x_at(bar, beat), LevelData::P_MODE_CUBE + static_cast<int32_t>(mode), floor_y);
}

void ChartBuilder::size_portal(double bar, double beat, bool small, std::optional<double> vis_y) {
    const ProbeResult p = probe(bar, beat);
    if (small) _hint("mini", bar, beat, p);
    portal_full(x_at(bar, beat), small ? LevelData::P_SIZE_MINI : LevelData::P_SIZE_NORMAL, vis_y.value_or(p.y));
}

void ChartBuilder::mirror_portal(double bar, double beat, bool on) {
    const ProbeResult p = probe(bar, beat);
    portal_full(x_at(bar, beat), on ? LevelData::P_MIRROR_ON : LevelData::P_MIRROR_OFF, p.y);
}

void ChartBuilder::teleport(double bar, double beat, double dy) {
    const ProbeResult p = probe(bar, beat);
    _hint("teleport", bar, beat, p);
    portal_teleport(p.x, p.y, p.y + dy);
}

void ChartBuilder::dual_on(double bar, double beat, double floor_y) {
    const ProbeResult p = probe(bar, beat);
    _hint("dual", bar, beat, p);
    portal_full(x_at(bar, beat), LevelData::P_DUAL_ON, p.y, floor_y);
}

void ChartBuilder::dual_off(double bar, double beat) {
    const ProbeResult p = probe(bar, beat);
    portal_full(x_at(bar, beat), LevelData::P_DUAL_OFF, p.y);
}

// ---- robot --------------------------------------------------------------------------------------

std::optional<ChartBuilder::RobotStepJump> ChartBuilder::_robot_step_jump(Speed speed, int rows, bool small) const {
    const double need = rows * Tune::BLOCK + STEP_CLEARANCE;
    int64_t hold = -1;
    for (int64_t h = TAP_HOLD; h <= Tune::ROBOT_BOOST_TICKS; ++h) {
        if (_robot_profile(speed, h, small).apex_y >= need + ROBOT_APEX_MARGIN) {
            hold = h;
            break;
        }
    }
    if (hold < 0) return std::nullopt;
    hold = std::min<int64_t>(hold + ROBOT_HOLD_MARGIN, Tune::ROBOT_BOOST_TICKS);
    // A longer hold only rises higher, so this jump reaches the step's top.
    for (const JumpProfile::Point& pt : _robot_profile(speed, hold, small).pts) {
        if (pt.dy >= need) return RobotStepJump{hold, pt.dx};
    }
    QL_ASSERT(false);
    return std::nullopt;
}

int64_t ChartBuilder::robot_step_up(double bar, double beat, int rows, int cols) {
    const ProbeResult p = probe(bar, beat);
    const std::string at = label(bar, beat);
    if (!robot_on_ground(p)) {
        _error("%s: robot_step_up needs the robot on the ground", at.c_str());
        return -1;
    }
    const std::optional<RobotStepJump> jump = _robot_step_jump(p.spd, rows, p.mini);
    if (!jump) {
        _error("%s: robot_step_up %d rows is higher than a full robot jump", at.c_str(), rows);
        return -1;
    }
    const int64_t hold = jump->hold;
    const double dx = jump->dx;
    _hint("robot", bar, beat, p);
    tap(bar, beat, hold);
    block(p.x + dx + p.half + FACE_GAP, surface_row(p), cols, rows);
    return hold;
}

void ChartBuilder::robot_spikes(double bar, double beat, int n, int64_t hold) {
    const ProbeResult p = probe(bar, beat);
    if (!robot_on_ground(p)) {
        _error("%s: robot_spikes needs the robot on the ground", label(bar, beat).c_str());
        return;
    }
    _hint("robot", bar, beat, p);
    tap(bar, beat, hold);
    const double top = p.x + _robot_profile(p.spd, hold, p.mini).apex_x;
    const int row = surface_row(p);
    for (int k = 0; k < n; ++k) spike(top + (k - (n - 1) / 2.0) * Tune::BLOCK, row, spike_rot(p));
}

// ---- dash orbs and saws -------------------------------------------------------------------------

void ChartBuilder::dash_orb_at(double bar, double beat, double angle, double beats, bool magenta) {
    const ProbeResult p = probe(bar, beat);
    _hint("dash", bar, beat, p);
    orb(p.x, p.y, magenta ? sim::Orb::DASH_MAGENTA : sim::Orb::DASH_GREEN, angle);
    tap(bar, beat, std::max<int64_t>(1, saturate_i64(std::round(beats * beat_sec / Tune::DT))));
}

void ChartBuilder::saw_jump(double bar, double beat, sim::Saw size, double sink) {
    const ProbeResult p = probe(bar, beat);
    if (!p.on_ground && !p.dead) {
        _error("%s: saw_jump needs the player on the ground (airborne at the click)", label(bar, beat).c_str());
    }
    const double surface = p.y - p.half * p.gs;
    _hint("saw", bar, beat, p);
    tap(bar, beat);
    const double cx = p.x + _jump_profile(p.spd, p.mini).apex_x;
    saw(cx, surface - Tune::saw_r(size) * sink * p.gs, size);
}

void ChartBuilder::saw_at(double bar, double beat, double dx, double dy, sim::Saw size, bool ccw) {
    const ProbeResult p = probe(bar, beat);
    saw(p.x + dx, p.y + dy, size, ccw);
}

// ---- dual ---------------------------------------------------------------------------------------

void ChartBuilder::dual_spikes(double bar, double beat, int n) {
    const ProbeResult p = probe(bar, beat);
    // Checked before the ceiling becomes a row: outside a dual corridor it is infinite.
    if (!std::isfinite(p.ceil_y) || !p.on_ground) {
        _error("%s: dual_spikes needs a dual corridor and the player on the floor", label(bar, beat).c_str());
        return;
    }
    const int top_row = saturate_i32(std::round(p.ceil_y / Tune::BLOCK) - 1.0);
    _hint("tap", bar, beat, p);
    tap(bar, beat);
    const double top = p.x + _jump_profile(p.spd, p.mini).apex_x;
    const int row = surface_row(p);
    for (int k = 0; k < n; ++k) {
        const double cx = top + (k - (n - 1) / 2.0) * Tune::BLOCK;
        spike(cx, row, 0);
        spike(cx, top_row, 180);
    }
}

}  // namespace quenlark::level
