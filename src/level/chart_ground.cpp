// The ground patterns of the chart vocabulary: obstacles for the cube on the ground, pads, orbs, pits,
// and the speed, gravity, phase, checkpoint and finish marks.

#include "level/chart_builder.h"

#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/sim.h"

#include <optional>
#include <string>

namespace quenlark::level {
namespace {

using sim::LevelData;
using sim::Tune;

// A landing of `pit_to_landing` must be on the floor itself: a figure standing on a block is higher.
constexpr double FLOOR_LANDING_MAX_Y = 40.0;
// The narrowest pit `pit_to_landing` makes, px.
constexpr double PIT_MIN_WIDTH = 64.0;
// `pad_roof` follows the pad's launch for at most this many ticks.
constexpr int PAD_ARC_TICKS = 400;

// With normal gravity spikes point up; with flipped gravity they are turned over to stand on the
// surface the player runs along.
int spike_rot(const ProbeResult& p) { return p.gs == 1 ? 0 : 180; }

/// The patterns that jump from the ground report a probe that finds the player in the air, and go on.
void ground_check(ChartBuilder& c, const ProbeResult& p, double bar, double beat, const char* name) {
    // A dead probe is let through, so that a death is not reported here a second time as being
    // airborne.
    if (p.on_ground || p.dead) return;
    c._error("%s: %s needs the player on the ground (airborne at the click)", c.label(bar, beat).c_str(), name);
}

}  // namespace

// The row of spikes is centred under the top of the jump that the tap starts, using the jump
// profile for the probed speed and size.
void ChartBuilder::spikes(double bar, double beat, int n, bool small) {
    const ProbeResult p = probe(bar, beat);
    ground_check(*this, p, bar, beat, "spikes");
    tap(bar, beat);
    _hint("tap", bar, beat, p);
    const double top = p.x + _jump_profile(p.spd, p.mini).apex_x;
    const int row = surface_row(p);
    for (int k = 0; k < n; ++k) {
        // Offsets are symmetric around the top: 3 spikes stand at -1, 0 and 1 blocks, 2 spikes at
        // -0.5 and 0.5.
        spike(top + (k - (n - 1) / 2.0) * Tune::BLOCK, row, spike_rot(p), small);
    }
}

void ChartBuilder::step_up(double bar, double beat, int rows, int cols) {
    const ProbeResult p = probe(bar, beat);
    ground_check(*this, p, bar, beat, "step_up");
    // Distance run until the jump has risen past the step plus its clearance; a negative value
    // means the jump never gets that high. The tap waits for this answer, so a refused step leaves
    // neither tap nor block.
    const double dx = _rise_dx(p.spd, rows * Tune::BLOCK + STEP_CLEARANCE, p.mini);
    if (dx < 0.0) {
        _error("%s: step_up %d rows is higher than a jump", label(bar, beat).c_str(), rows);
        return;
    }
    tap(bar, beat);
    // Half the player's width and a small gap are added so that its front edge meets the block's
    // face only once it is high enough.
    block(p.x + dx + p.half + FACE_GAP, surface_row(p), cols, rows);
}

void ChartBuilder::platform(double bar, double beat, int row, int cols, int rows, double offset) {
    block(x_at(bar, beat) + offset, row, cols, rows);
}

void ChartBuilder::jump(double bar, double beat) { tap(bar, beat); }

// One long press that makes the cube jump again at each landing, with spikes under the top of each
// jump. A wrong start state is reported, but the pattern is still placed.
void ChartBuilder::hold_jumps(double bar, double beat, int n, int per_jump) {
    const ProbeResult p = probe(bar, beat);
    const std::string at = label(bar, beat);
    if (!p.on_ground) _error("%s: hold_jumps must start on the ground (player is airborne)", at.c_str());
    if (p.mini || p.mode != sim::Mode::CUBE) {
        _error("%s: hold_jumps is for the normal-size cube (the 103-tick hold period)", at.c_str());
    }
    const double apex_x = _jump_profile(p.spd).apex_x;
    // Pixels covered in one hold period; the spikes of jump j lie j such distances after the
    // first.
    const double period = Tune::vx(p.spd) * static_cast<double>(HOLD_JUMP_PERIOD) * Tune::DT;
    _hint("hold", bar, beat, p);
    // The press spans n - 1 full periods plus the tail: with a period of 103 ticks, 3 jumps hold
    // for 206 ticks and the tail.
    tap(bar, beat, HOLD_JUMP_PERIOD * (n - 1) + HOLD_JUMP_TAIL);
    const int row = surface_row(p);
    for (int j = 0; j < n; ++j) {
        const double top = p.x + apex_x + j * period;
        for (int k = 0; k < per_jump; ++k) spike(top + (k - (per_jump - 1) / 2.0) * Tune::BLOCK, row);
    }
}

// Puts the roof where the pad's launch first rises high enough to clear it. The pad is placed
// before the arc is followed, so it stays even when the roof turns out to be unreachable.
void ChartBuilder::pad_roof(double bar, double beat, int top_row, int cols) {
    const ProbeResult p = probe(bar, beat);
    const int row = surface_row(p);
    pad(p.x, row * Tune::BLOCK, sim::Pad::YELLOW);

    // The launch from the pad, tick by tick as the simulation moves a cube.
    const double need = (top_row - row) * Tune::BLOCK + STEP_CLEARANCE;
    const double g = Tune::g(p.spd);
    const double vx = Tune::vx(p.spd);
    double vy = Tune::PAD_V[static_cast<size_t>(sim::Pad::YELLOW)];
    double y = 0.0, dx = 0.0;
    bool reached = false;
    for (int i = 0; i < PAD_ARC_TICKS; ++i) {
        // Velocity changes before position, and this order must match the simulation, or the
        // roof's edge moves away from the real arc.
        vy -= g * Tune::DT;
        y += vy * Tune::DT;
        dx += vx * Tune::DT;
        if (y >= need) {
            reached = true;
            break;
        }
        // Once the player falls it cannot get any higher, so the search ends without a result.
        if (vy < 0.0) break;
    }
    if (!reached) {
        _error("%s: pad cannot reach roof row %d", label(bar, beat).c_str(), top_row);
        return;
    }
    // The block is one row high and its top is the roof: top_row 4 puts it in row 3.
    block(p.x + dx + Tune::HALF_OUT + FACE_GAP, top_row - 1, cols, 1);
}

// Replays the recorded route to find where the player lands, so the jump over the pit must be in
// the route before this call; no tap is added here.
void ChartBuilder::pit_to_landing(double bar, double beat, double margin_start, double margin_end) {
    const int64_t s = tick_of(bar, beat);
    const std::string at = label(bar, beat);
    const LevelData level = _probe_level();
    sim::Sim run(&level);
    sim::Robot robot(route);
    bool airborne = false;
    std::optional<double> landing_x;
    while (run.tick < s + PIT_LANDING_TICKS) {
        robot.step(run);
        run.events.clear();  // nobody reads them here
        if (run.dead) {
            _error("%s: pit_to_landing probe died at x=%.0f", at.c_str(), run.x);
            return;
        }
        if (run.tick <= s) continue;
        if (!airborne) {
            // The player must first leave the ground, otherwise the floor it is still running on
            // would count as the landing.
            airborne = !run.on_ground;
        } else if (run.on_ground && run.y < FLOOR_LANDING_MAX_Y) {
            landing_x = run.x;
            break;
        }
    }
    if (!landing_x) {
        _error("%s: no landing found for pit", at.c_str());
        return;
    }
    const double a = x_at(bar, beat) + margin_start;
    // Both margins shorten the pit: from 1000 with margin 40 to a landing at 1400 with margin 60,
    // it runs from 1040 to 1340.
    const double b = *landing_x - margin_end;
    if (b - a < PIT_MIN_WIDTH) {
        _error("%s: pit too short (%.0f px)", at.c_str(), b - a);
        return;
    }
    gap(a, b);
}

void ChartBuilder::pit_between(double bar_a, double beat_a, double bar_b, double beat_b, double margin_a,
                               double margin_b) {
    gap(x_at(bar_a, beat_a) + margin_a, x_at(bar_b, beat_b) - margin_b);
}

void ChartBuilder::pit(double bar, double beat, int cols) {
    const ProbeResult p = probe(bar, beat);
    ground_check(*this, p, bar, beat, "pit");
    tap(bar, beat);
    // The pit is centred under the top of the jump: 3 columns reach 1.5 blocks to each side.
    const double centre = p.x + _jump_profile(p.spd, p.mini).apex_x;
    const double half_w = cols * Tune::BLOCK / 2.0;
    gap(centre - half_w, centre + half_w);
}

void ChartBuilder::pad_at(double bar, double beat, sim::Pad t) {
    const ProbeResult p = probe(bar, beat);
    _hint(t == sim::Pad::GRAVITY ? "gravity" : "pad", bar, beat, p);
    const int row = surface_row(p);
    // With flipped gravity the pad hangs from the upper edge of the row: row 5 gives a height of 6
    // blocks instead of 5.
    if (p.gs == -1) {
        pad(p.x, (row + 1) * Tune::BLOCK, t, true);
    } else {
        pad(p.x, row * Tune::BLOCK, t);
    }
}

void ChartBuilder::orb_at(double bar, double beat, sim::Orb t) {
    const ProbeResult p = probe(bar, beat);
    tap(bar, beat);
    const char* kind = t == sim::Orb::SPIDER ? "spider_orb" : t == sim::Orb::GRAVITY ? "gravity_orb" : "orb";
    _hint(kind, bar, beat, p);
    // The orb sits exactly where the player is at the click, so the tap on this beat meets it.
    orb(p.x, p.y, t);
}

// Adds no tap and no hint, so the recorded route gets no press for this orb.
void ChartBuilder::orb_optional(double bar, double beat, double dy, sim::Orb t) {
    const ProbeResult p = probe(bar, beat);
    orb(p.x, p.y + dy, t);
}

void ChartBuilder::speed(double bar, double beat, sim::Speed speed_id) { speed_at(x_at(bar, beat), speed_id); }

void ChartBuilder::gravity_portal(double bar, double beat, bool up, double cy) {
    portal_gravity(x_at(bar, beat), cy, up ? LevelData::P_GRAV_UP : LevelData::P_GRAV_DOWN);
}

// Phases are kept as song times, while checkpoints and the finish are kept as x positions.
void ChartBuilder::phase(double bar, int index) { phase_marks.push_back(PhaseMark{tau(bar, 1.0), index}); }

void ChartBuilder::checkpoint(double bar, double beat) { checkpoints.push_back(x_at(bar, beat)); }

void ChartBuilder::finish_at(double bar, double beat) { set_finish(x_at(bar, beat)); }

}  // namespace quenlark::level
