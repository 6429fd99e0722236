/*
 * Advances one figure through a level in fixed ticks. A tick latches the input, moves x, sets vy
 * by mode and moves y, holds the figure to floor or corridor, meets the window's objects, settles
 * landings and then tests the inner box; each stage reads what the one before left, so the order
 * is part of the result. A stage that returns false has already recorded a death, and the tick
 * ends there. In a dual section a second Sim, the twin, is stepped with the same input, and its
 * death is the main figure's death.
 */
#include "sim/sim.h"

#include "base/det_math.h"
#include "base/hash.h"

#include <algorithm>
#include <cmath>

namespace quenlark::sim {
namespace {

using K = LevelData::K;
// Stands for the end of the last segment and for ceil_y where there is no ceiling; the later code
// tells an open field from a corridor by testing ceil_y for infinity.
constexpr double INF = std::numeric_limits<double>::infinity();

/// Speed of a segment; a document whose speed ids are out of the table (only unchecked builder
/// documents can have one) runs at the nearest speed rather than reading outside the tables.
Speed segment_speed(const LevelData& lv, int32_t seg) {
    if (lv.speed_id.empty()) return Speed::X1;
    // Negative segments are raised to 0 before the cast, since -1 as size_t would be huge and pick
    // the last entry instead of the first.
    const size_t s = std::min(static_cast<size_t>(std::max(seg, 0)), lv.speed_id.size() - 1);
    return static_cast<Speed>(std::clamp(lv.speed_id[s], 0, Tune::SPEED_COUNT - 1));
}

/// Where segment seg ends: the start of the next one, +infinity for the last.
double segment_end(const LevelData& lv, int32_t seg) {
    const auto next = static_cast<size_t>(seg) + 1;
    // A boundary counts only when both lists have an entry for it, so crossing one never moves seg
    // past the last speed id.
    return next < lv.speed_x.size() && next < lv.speed_id.size() ? lv.speed_x[next] : INF;
}

/// Strict overlap: boxes that only share an edge do not touch.
bool overlaps(double ax0, double ay0, double ax1, double ay1, double bx0, double by0, double bx1, double by1) {
    return ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1;
}

// Factor on vy at a mode change, by new mode (rows) and old mode (columns).
constexpr double E = Tune::ENTER_VY_MUL;
constexpr double S = Tune::SHIP_ENTER_VY_MUL;
constexpr double F = Tune::ENTER_VY_MUL_FROM_FLY;
// mode_change indexes this with the numeric values of Mode, so rows and columns must follow the
// enum's order. A cube turning into a ship takes row SHIP, column CUBE, which is S; a ship turning
// into a cube takes 1.0.
constexpr double ENTER_VY[Tune::MODE_COUNT][Tune::MODE_COUNT] = {
    //   CUBE SHIP BALL WAVE UFO ROBOT SPIDER SWING   (old)
    {1.0, 1.0, 1.0, 1.0, E, E, E, E},          // CUBE
    {S, 1.0, S, S, F, S, S, S},                // SHIP
    {1.0, 1.0, 1.0, 1.0, E, 1.0, 1.0, 1.0},    // BALL
    {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},  // WAVE
    {E, F, E, E, 1.0, E, E, E},                // UFO
    {E, E, 1.0, F, E, 1.0, E, E},              // ROBOT
    {E, E, 1.0, F, E, E, 1.0, E},              // SPIDER
    {E, E, 1.0, F, E, E, E, 1.0},              // SWING
};

// These modes get their fall capped at MAX_FALL in move_vertical. The flying modes go through
// flight_limit there instead, and the wave sets vy outright.
bool falls_freely(Mode m) { return m == Mode::CUBE || m == Mode::BALL || m == Mode::ROBOT || m == Mode::SPIDER; }

}  // namespace

Sim::Sim(const LevelData* level) { setup(level); }

// Keeps only the pointer, so the level must outlive the simulation. With a null level, reset stops
// early and step does nothing.
void Sim::setup(const LevelData* level) {
    level_ = level;
    win_ = ObjWindow(level);
    // Room for any tick's events in both lists, so that stepping and draining never allocate.
    events.reserve(EVENTS_RESERVED);
    taken_.reserve(EVENTS_RESERVED);
    reset();
}

// Puts the run back to the level's start but leaves tap_buffer, coyote_ticks and orb_half alone,
// so the chosen assist settings survive a restart.
void Sim::reset() {
    tick = 0;
    events.clear();
    has_twin_ = false;
    spawn_twin_ = false;
    tp_ = false;
    if (!level_) return;
    const LevelData& lv = *level_;
    x = lv.start_x;
    seg = lv.speed_index_at(x);
    spd = segment_speed(lv, seg);
    vx = Tune::vx(spd);
    mode = lv.start_mode;
    gs = lv.start_grav;
    mini = lv.start_mini;
    boost = 0;
    dash = false;
    dash_k = 0.0;
    mirror = false;
    dual = false;
    // mini, mode and dual must be set by now: set_box reads the first two and set_corridor reads
    // dual. The start height further down then needs half, floor_y and ceil_y.
    set_box();
    set_corridor(mode, lv.start_floor);
    vy = 0.0;
    on_ground = true;
    coyote = 0;
    held = false;
    unspent = false;
    buf = 0;
    dead = false;
    finished = false;
    death_cause = DC::NONE;
    death_obj = -1;
    jumps = 0;
    flips = 0;
    rot = 0.0;
    switch (mode) {
        case Mode::CUBE:
        case Mode::ROBOT: y = gs == 1 ? half : 0.0; break;
        case Mode::SHIP:
        case Mode::WAVE: y = (floor_y + ceil_y) / 2.0; break;
        default: y = floor_y + half; break;
    }
    prev_x = x;
    prev_y = y;
    prev_rot = rot;
    // One flag per object, shared by orbs, pads, portals and coins: each of them acts at most once
    // in a run.
    used.assign(static_cast<size_t>(lv.count()), 0);
    win_.reset_to(x);
}

void Sim::step(bool hold, bool press) {
    // A dead or finished run is frozen, tick included, so further calls change nothing.
    if (!level_ || dead || finished) return;
    // Saved before anything moves, because orb_in_reach also tests where the figure stood at the
    // end of the previous tick.
    prev_x = x;
    prev_y = y;
    prev_rot = rot;
    ++tick;
    latch(hold, press);
    advance_x();
    if (!move_vertical()) return;
    // Read after move_vertical, so a jump made in this tick has already cleared it. LAND is
    // therefore sent only when the figure comes down from the air, not in each tick it rests on a
    // surface.
    const bool was_ground = on_ground;
    on_ground = false;
    if (!bounds()) return;
    // A size portal in the pass may change half, while the landing heights are gathered with the
    // box as it was before. resolve must place the figure with that old half.
    const double half_before = half;
    if (!object_pass()) return;
    resolve(half_before);
    if (!inner_box()) return;
    if (on_ground) {
        coyote = coyote_ticks;
        if (!was_ground) emit(EV::LAND, -1);
    } else if (coyote > 0 && !was_ground) {
        --coyote;
    }
    // Deaths from pits, hazards and blocks have returned by now, so they win over finishing in the
    // same tick.
    if (x >= level_->finish_x) {
        finished = true;
        emit(EV::FINISH, -1);
    }
    if (std::fabs(y) > Tune::Y_LIMIT) {
        die(DC::OUT, -1);
        return;
    }
    spin();
    // The portal only sets a flag and the twin is made here, after landing and inner box are
    // settled, so that it copies a finished tick rather than a half-done one.
    if (spawn_twin_) {
        spawn_twin_ = false;
        spawn_twin();  // the new twin takes its first step next tick
    } else if (has_twin_ && !finished) {
        // The twin gets the raw input and latches it for itself, so one press can be spent once by
        // each figure.
        twin_->step(hold, press);
        if (twin_->dead) die(twin_->death_cause, twin_->death_obj);
    }
}

// subject is the index of the object that caused the event, -1 when there is none, and the speed
// id for SPEED.
void Sim::emit(EV type, int32_t subject) { events.push_back(Event{type, static_cast<int32_t>(tick), subject}); }

// Only records the death. The caller has to return false, or return from step, to keep the rest of
// the tick from running on a dead figure.
void Sim::die(DC cause, int32_t obj) {
    dead = true;
    death_cause = cause;
    death_obj = obj;
    emit(EV::DEATH, obj);
}

// held is left as it is. Cube and robot accept held, so they can jump again on landing while the
// input stays down; ball, UFO, spider and swing act on unspent and need a new press.
void Sim::consume_press() {
    unspent = false;
    buf = 0;
}

// Derives both half sizes from mini and mode, so it has to run again after either changes. The
// figure's centre stays where it is.
void Sim::set_box() {
    if (!mini) {
        half = Tune::HALF_OUT;
        half_in = Tune::HALF_IN;
    } else if (mode == Mode::WAVE) {
        half = Tune::WAVE_MINI_HALF;
        // The mini wave's outer box has its own size, and the minimum keeps the inner box from
        // growing larger than it.
        half_in = std::min(Tune::HALF_IN * Tune::MINI_SCALE, Tune::WAVE_MINI_HALF);
    } else {
        half = Tune::HALF_OUT * Tune::MINI_SCALE;
        half_in = Tune::HALF_IN * Tune::MINI_SCALE;
    }
}

// The given floor counts only for a mode with a corridor or in a dual section; otherwise the field
// is open above a floor at 0. dual must hold its new value before the call.
void Sim::set_corridor(Mode m, double floor) {
    if (Tune::has_corridor(m)) {
        floor_y = floor;
        ceil_y = floor + Tune::corridor_of(m);
    } else if (dual) {
        floor_y = floor;
        ceil_y = floor + Tune::CORRIDOR_DUAL;
    } else {
        floor_y = 0.0;
        ceil_y = INF;
    }
}

// A square reach around the orb's centre, tested at the current and at the previous position, so a
// press in the tick after the figure left the reach still takes the orb.
bool Sim::orb_in_reach(int32_t i) const {
    const auto o = static_cast<size_t>(i);
    const double cx = (level_->x0[o] + level_->x1[o]) / 2.0;
    const double cy = (level_->y0[o] + level_->y1[o]) / 2.0;
    const double r = half + orb_half;
    return (std::fabs(x - cx) < r && std::fabs(y - cy) < r) ||
           (std::fabs(prev_x - cx) < r && std::fabs(prev_y - cy) < r);
}

// UFO, spider and swing ask this before spending a press on their own move. They move before
// object_pass runs, so without it the press would be gone when the orb is met. If the orb turns
// out to be out of reach after the vertical move, the press is still unspent.
bool Sim::orb_ready() const {
    for (int32_t i : win_.idx) {
        const auto o = static_cast<size_t>(i);
        if (level_->kind[o] == K::ORB && !used[o] && orb_in_reach(i)) return true;
    }
    return false;
}

// A hazard's box must overlap; a saw's circle (the box's centre, half its width as radius) must also
// come strictly closer to the tested box than its radius.
bool Sim::hazard_hits(int32_t i, double bx0, double by0, double bx1, double by1) const {
    const auto o = static_cast<size_t>(i);
    const LevelData& lv = *level_;
    if (!overlaps(bx0, by0, bx1, by1, lv.x0[o], lv.y0[o], lv.x1[o], lv.y1[o])) return false;
    if (lv.sub[o] != LevelData::HZ_SAW) return true;
    const double cx = (lv.x0[o] + lv.x1[o]) / 2.0;
    const double cy = (lv.y0[o] + lv.y1[o]) / 2.0;
    const double r = (lv.x1[o] - lv.x0[o]) / 2.0;
    // The clamp finds the box's point nearest to the centre. For a saw of radius 20 centred at
    // (100, 100) and a box whose nearest corner is (115, 115), dx and dy are 15 and 450 is not
    // below 400: no hit, although the two boxes overlap.
    const double dx = std::clamp(cx, bx0, bx1) - cx;
    const double dy = std::clamp(cy, by0, by1) - cy;
    return dx * dx + dy * dy < r * r;
}

// A press stays usable while the input is down, and for tap_buffer more ticks after release. With
// a buffer of 2, a press in tick 1 that is released at once leaves buf at 1 in tick 2 and 0 in
// tick 3, and is dropped in tick 4.
void Sim::latch(bool hold, bool press) {
    if (press) {
        unspent = true;
        buf = tap_buffer;
    } else if (!hold) {
        if (buf > 0) {
            --buf;
        } else {
            unspent = false;
        }
    }
    held = hold || press;
}

// At most one speed boundary per tick: the rest of the tick runs at the new speed from the boundary.
void Sim::advance_x() {
    double nx = x + vx * Tune::DT;
    const double b = segment_end(*level_, seg);
    if (nx >= b) {
        // Time left after the boundary. Overshooting by 1 px at 200 px/s leaves 0.005 s, which at
        // a new speed of 400 px/s puts the figure 2 px past the boundary.
        const double r = (nx - b) / vx;
        ++seg;
        spd = segment_speed(*level_, seg);
        vx = Tune::vx(spd);
        nx = b + vx * r;
        emit(EV::SPEED, static_cast<int32_t>(spd));
    }
    x = nx;
    // The window has to follow x before the vertical move, since orb_ready and spider_teleport
    // already search it there.
    win_.advance(x);
}

// Sets vy for the mode, then moves y with that new vy. False means that a spider's teleport ran
// into a hazard.
bool Sim::move_vertical() {
    // A dash lasts while the input is down; on release the mode's own motion takes over in this
    // same tick.
    if (dash && !held) dash = false;
    const double dt = Tune::DT;
    const double g = Tune::g(spd);
    const auto flight_limit = [this](double u) {
        return mini ? std::clamp(u, -Tune::SHIP_MINI_MAX_DOWN, Tune::SHIP_MINI_MAX_UP)
                    : std::clamp(u, -Tune::SHIP_MAX_DOWN, Tune::SHIP_MAX_UP);
    };
    if (dash) {
        // Computed anew from vx in each tick, so the dash keeps its angle across a speed change.
        // The mode's branch is skipped, so no gravity acts and no jump spends the press.
        vy = vx * dash_k;
    } else {
        switch (mode) {
            case Mode::CUBE:
                if (able_to_act() && (held || unspent)) {
                    vy = Tune::jump(spd) * gs;
                    if (mini) vy *= Tune::MINI_V;
                    on_ground = false;
                    coyote = 0;
                    consume_press();
                    ++jumps;
                    emit(EV::JUMP, -1);
                }
                // Runs in the jump tick as well, so the first rise is the jump speed less one tick
                // of gravity.
                vy -= g * gs * dt;
                break;
            case Mode::SHIP: {
                // u is the speed against gravity: with gs at -1, a vy of -200 gives u = 200, a
                // rise. gs is 1 or -1, so multiplying by it again turns u back into vy.
                double u = vy * gs;
                if (held) {
                    const double a = u < Tune::SHIP_A_SWITCH ? (mini ? Tune::SHIP_MINI_A_HOLD1 : Tune::SHIP_A_HOLD1)
                                                             : (mini ? Tune::SHIP_MINI_A_HOLD2 : Tune::SHIP_A_HOLD2);
                    u += a * dt;
                } else {
                    const double a = u > -Tune::SHIP_A_SWITCH ? (mini ? Tune::SHIP_MINI_A_FREE1 : Tune::SHIP_A_FREE1)
                                                              : (mini ? Tune::SHIP_MINI_A_FREE2 : Tune::SHIP_A_FREE2);
                    u -= a * dt;
                }
                vy = flight_limit(u) * gs;
                break;
            }
            case Mode::BALL:
                if (able_to_act() && unspent) {
                    gs = -gs;
                    // gs is already turned here, so the push goes toward the new gravity: from gs
                    // 1 to -1, vy becomes +BALL_FLIP_V.
                    vy = -Tune::BALL_FLIP_V * gs;
                    if (mini) vy *= Tune::MINI_V;
                    on_ground = false;
                    coyote = 0;
                    consume_press();
                    ++jumps;
                    ++flips;
                    emit(EV::FLIP, -1);
                }
                vy -= g * Tune::BALL_G_MUL * gs * dt;
                break;
            // Nothing accumulates: the slope follows from vx and the input alone, and holding
            // moves against gravity.
            case Mode::WAVE: vy = vx * (mini ? Tune::WAVE_MINI_SLOPE : Tune::WAVE_SLOPE) * (held ? gs : -gs); break;
            case Mode::UFO: {
                double u = vy * gs;
                // There is no able_to_act test, so the UFO can jump in mid-air with each new
                // press.
                if (unspent && !orb_ready()) {
                    // The jump tick takes the jump speed as it is: no gravity, and no flight limit, so
                    // a UFO already rising faster than the jump speed keeps its speed.
                    u = std::max(u, mini ? Tune::UFO_MINI_JUMP : Tune::UFO_JUMP);
                    on_ground = false;
                    coyote = 0;
                    consume_press();
                    ++jumps;
                    emit(EV::JUMP, -1);
                    vy = u * gs;
                } else {
                    const double ug = u > Tune::SHIP_A_SWITCH ? (mini ? Tune::UFO_MINI_G_HI : Tune::UFO_G_HI)
                                                              : (mini ? Tune::UFO_MINI_G_LO : Tune::UFO_G_LO);
                    u -= ug * dt;
                    vy = flight_limit(u) * gs;
                }
                break;
            }
            case Mode::ROBOT: {
                if (able_to_act() && (held || unspent)) {
                    vy = Tune::jump(spd) * Tune::ROBOT_V_MUL * gs;
                    if (mini) vy *= Tune::MINI_V;
                    on_ground = false;
                    coyote = 0;
                    consume_press();
                    ++jumps;
                    boost = Tune::ROBOT_BOOST_TICKS;
                    emit(EV::JUMP, -1);
                }
                double k = 1.0;
                // Gravity is scaled only while the input stays down after the jump. Letting go
                // sets boost to 0, so pressing again in the air does not resume it, and a buffered
                // jump made after release gets none.
                if (boost > 0 && held) {
                    k = mini ? Tune::ROBOT_MINI_BOOST_G : Tune::ROBOT_BOOST_G;
                    --boost;
                } else {
                    boost = 0;
                }
                vy -= g * k * gs * dt;
                break;
            }
            case Mode::SPIDER:
                if (able_to_act() && unspent && !orb_ready()) {
                    coyote = 0;
                    consume_press();
                    ++jumps;
                    if (!spider_teleport(-1)) return false;
                }
                vy -= g * gs * dt;
                break;
            case Mode::SWING: {
                // Turns gravity anywhere in the air and keeps vy. A swing falling at -200 with gs
                // 1 has u = 200 after the flip, so it now counts as rising and is slowed by the
                // new gravity.
                if (unspent && !orb_ready()) {
                    gs = -gs;
                    on_ground = false;
                    coyote = 0;
                    consume_press();
                    ++jumps;
                    ++flips;
                    emit(EV::FLIP, -1);
                }
                const double u = vy * gs - (mini ? Tune::SWING_MINI_G : Tune::SWING_G) * dt;
                vy = flight_limit(u) * gs;
                break;
            }
        }
    }
    // Only speed along gravity is capped, not the rise. A dash is exempt, since capping it would
    // bend its angle.
    if (falls_freely(mode) && !dash && vy * gs < -Tune::MAX_FALL) vy = -Tune::MAX_FALL * gs;
    y += vy * dt;
    return true;
}

// Without a corridor only the level floor (with its gaps) holds the figure, and only under normal
// gravity: with gravity up there is neither floor nor pit, only blocks and the field's limit.
bool Sim::bounds() {
    const double h = half;
    if (std::isinf(ceil_y)) {
        if (gs != 1) return true;
        if (vy <= 0.0 && y - h <= 0.0 && level_->floor_at(x)) {
            const double tol = mini ? Tune::LAND_TOL_CUBE * Tune::MINI_SCALE : Tune::LAND_TOL_CUBE;
            // A shallow overlap is a landing; a deeper one means the figure sank into a gap and
            // then met floor again from the side. With a tolerance of 10, a bottom edge at -4 is
            // lifted to 0 and one at -15 dies.
            if (y - h >= -tol) {
                y = h;
                vy = 0.0;
                on_ground = true;
            } else {
                die(DC::PIT, -1);
                return false;
            }
        }
        // Reached over a gap, where no floor stops the fall.
        if (y < -Tune::PIT_DEPTH) {
            die(DC::PIT, -1);
            return false;
        }
        return true;
    }
    if (y - h <= floor_y) {
        y = floor_y + h;
        // Cleared only when it points into the surface, so a figure moving away from it keeps its
        // speed. Corridor edges do not kill, and only the one gravity pulls toward counts as
        // ground.
        if (vy < 0.0) vy = 0.0;
        if (gs == 1) on_ground = true;
    }
    if (y + h >= ceil_y) {
        y = ceil_y - h;
        if (vy > 0.0) vy = 0.0;
        if (gs == -1) on_ground = true;
    }
    return true;
}

// Every object of the window in order, against one outer box taken after the bounds; gravity, speed
// and mode are read at each object, so they reflect the objects met before it in this pass.
bool Sim::object_pass() {
    const LevelData& lv = *level_;
    // A copy taken once: a size or teleport portal met in this pass does not change which later
    // objects the box touches.
    const double bx0 = x - half, bx1 = x + half;
    const double by0 = y - half, by1 = y + half;
    const double base_tol = Tune::is_flight(mode) ? Tune::LAND_TOL_SHIP : Tune::LAND_TOL_CUBE;
    const double tol = mini ? base_tol * Tune::MINI_SCALE : base_tol;
    // resolve compares against these. Clearing tp_ here means that a spider jump made earlier, in
    // move_vertical, does not block this tick's landing; only a teleport or gravity turn inside
    // the pass does.
    gs0_ = gs;
    tp_ = false;
    has_land_ = false;
    has_ceil_ = false;
    for (const int32_t i : win_.idx) {
        const auto o = static_cast<size_t>(i);
        const K kind = lv.kind[o];
        if (kind == K::ORB) {
            // The reach is the figure's own, at its position now and before this tick.
            if (!used[o] && unspent && orb_in_reach(i)) {
                // orb_effect spends the press, so with two orbs in reach the one earlier in the
                // window takes it and the other stays unused.
                used[o] = 1;
                if (!orb_effect(i)) return false;
            }
            continue;
        }
        if (!overlaps(bx0, by0, bx1, by1, lv.x0[o], lv.y0[o], lv.x1[o], lv.y1[o])) continue;
        switch (kind) {
            case K::SOLID: {
                const double y0 = lv.y0[o];
                const double y1 = lv.y1[o];
                // Modes that are not cube-like may slide along the far side of a block. The others
                // get no candidate there, so they move on until the inner box is hit.
                const bool heads = !Tune::cube_like(mode);
                if (gs == 1) {
                    if (vy <= 0.0 && y1 - by0 <= tol) {
                        // Among several blocks the one standing out furthest wins. With a
                        // tolerance of 10 and the box's bottom at 96, a top at 100 is 4 deep and
                        // becomes a candidate, while a top at 130 is 34 deep and does not.
                        land_at_ = has_land_ ? std::max(land_at_, y1) : y1;
                        has_land_ = true;
                    } else if (heads && vy >= 0.0 && by1 - y0 <= tol) {
                        ceil_at_ = has_ceil_ ? std::min(ceil_at_, y0) : y0;
                        has_ceil_ = true;
                    }
                } else {
                    if (vy >= 0.0 && by1 - y0 <= tol) {
                        land_at_ = has_land_ ? std::min(land_at_, y0) : y0;
                        has_land_ = true;
                    } else if (heads && vy <= 0.0 && y1 - by0 <= tol) {
                        ceil_at_ = has_ceil_ ? std::max(ceil_at_, y1) : y1;
                        has_ceil_ = true;
                    }
                }
                break;  // a deeper overlap makes no candidate: the inner box decides
            }
            case K::HAZARD:
                if (!hazard_hits(i, bx0, by0, bx1, by1)) break;
                die(DC::SPIKE, i);
                // Ends the pass, so coins later in the window are not collected in the tick of
                // death.
                return false;
            case K::PAD:
                // Without the flag a pad would fire again in each tick the box still overlaps it.
                if (used[o]) break;
                used[o] = 1;
                if (!pad_effect(i)) return false;
                break;
            case K::PORTAL:
                if (used[o]) break;
                used[o] = 1;
                portal_effect(i);
                break;
            case K::COIN:
                if (used[o]) break;
                used[o] = 1;
                emit(EV::COIN, i);
                break;
            default: break;
        }
    }
    return true;
}

// No landing or ceiling in a tick whose pass teleported the figure or turned its gravity.
void Sim::resolve(double half_before) {
    if (!tp_ && gs == gs0_) {
        // The sign of vy is tested again because a pad or orb met after the block may have changed
        // it: a figure thrown away from the surface must not be pulled back onto it.
        if (has_land_ && vy * gs <= 0.0) {
            // With a surface at 100 and a half size of 15, the centre goes to 115 under normal
            // gravity and to 85 when the figure hangs below it.
            y = land_at_ + half_before * gs;
            vy = 0.0;
            on_ground = true;
        } else if (has_ceil_ && vy * gs >= 0.0) {
            y = ceil_at_ - half_before * gs;
            vy = 0.0;
            if (mode == Mode::BALL) on_ground = false;
            dash = false;
        }
    }
    if (dash && on_ground) dash = false;
}

// Running into a wall is survived until the inner box reaches it.
bool Sim::inner_box() {
    const LevelData& lv = *level_;
    // Taken after resolve, so a figure set onto a block is already clear of it. What still
    // overlaps is a side hit or a block entered deeper than the tolerance.
    const double ix0 = x - half_in, ix1 = x + half_in;
    const double iy0 = y - half_in, iy1 = y + half_in;
    for (const int32_t i : win_.idx) {
        const auto o = static_cast<size_t>(i);
        if (lv.kind[o] == K::SOLID && overlaps(ix0, iy0, ix1, iy1, lv.x0[o], lv.y0[o], lv.x1[o], lv.y1[o])) {
            die(DC::BLOCK, i);
            return false;
        }
    }
    return true;
}

bool Sim::orb_effect(int32_t i) {
    const auto o = static_cast<size_t>(i);
    emit(EV::ORB, i);
    consume_press();
    // bounds may have set this earlier in the same tick; left true, it would count the figure as
    // landed while the orb throws it off.
    on_ground = false;
    coyote = 0;
    ++jumps;
    dash = false;
    boost = 0;
    const auto orb = static_cast<Orb>(level_->sub[o]);
    switch (orb) {
        case Orb::SPIDER: return spider_teleport(i);
        case Orb::DASH_GREEN:
        case Orb::DASH_MAGENTA:
            if (orb == Orb::DASH_MAGENTA) {
                gs = -gs;
                ++flips;
            }
            // A wave does not dash, as its vy comes from the input. The orb is spent all the same,
            // and a magenta one has turned gravity.
            if (mode != Mode::WAVE) {
                // The limit also applies to angles read from the level. An angle of 45 within it
                // gives a dash_k of 1, so the figure climbs as fast as it runs.
                const double angle = std::clamp(level_->aux[o], -Tune::DASH_MAX_DEG, Tune::DASH_MAX_DEG);
                dash = true;
                dash_k = det_tan(det_radians(angle));
                vy = vx * dash_k;
            }
            return true;
        default: break;
    }
    const double v = Tune::orb_v(mode, mini, orb);
    // With gs at 1 and v at 500, GRAVITY gives vy = +500 toward the new gravity above, GREEN gives
    // -500 away from it, BLACK gives -500 straight down, and the rest give +500. y has already
    // moved in this tick, so the new speed first shows in the next one.
    switch (orb) {
        case Orb::GRAVITY:
            gs = -gs;
            ++flips;
            vy = -v * gs;
            break;
        case Orb::GREEN:
            gs = -gs;
            ++flips;
            vy = v * gs;
            break;
        case Orb::BLACK: vy = -v * gs; break;
        default: vy = v * gs; break;
    }
    return true;
}

// A pad neither spends the press nor counts as a jump.
bool Sim::pad_effect(int32_t i) {
    emit(EV::PAD, i);
    dash = false;
    boost = 0;
    const auto pad = static_cast<Pad>(level_->sub[static_cast<size_t>(i)]);
    if (pad == Pad::SPIDER) {
        coyote = 0;
        // on_ground is left to the teleport, which sets it by whether a surface was found.
        return spider_teleport(i);
    }
    on_ground = false;
    coyote = 0;
    const double v = Tune::pad_v(mode, mini, pad);
    if (pad == Pad::GRAVITY) {
        gs = -gs;
        ++flips;
        vy = -v * gs;
    } else {
        vy = v * gs;
    }
    return true;
}

void Sim::portal_effect(int32_t i) {
    const auto o = static_cast<size_t>(i);
    const LevelData& lv = *level_;
    emit(EV::PORTAL, i);
    const int32_t code = lv.sub[o];
    switch (code) {
        case LevelData::P_GRAV_DOWN:
        case LevelData::P_GRAV_UP:
        case LevelData::P_GRAV_TOGGLE: {
            const int32_t sign = code == LevelData::P_GRAV_DOWN ? 1 : code == LevelData::P_GRAV_UP ? -1 : -gs;
            // A portal that asks for the gravity already in force changes nothing, but it is still
            // used up and its event is sent.
            if (sign != gs) {
                gs = sign;
                ++flips;
                vy = vy / 2.0;
                on_ground = false;
            }
            break;
        }
        case LevelData::P_SIZE_NORMAL:
        case LevelData::P_SIZE_MINI: {
            const bool small = code == LevelData::P_SIZE_MINI;
            if (small != mini) {
                mini = small;
                set_box();
            }
            break;
        }
        case LevelData::P_MIRROR_OFF:
        case LevelData::P_MIRROR_ON: mirror = code == LevelData::P_MIRROR_ON; break;
        case LevelData::P_DUAL_ON:
            // The twin passes the same portals, so it must ignore them or it would start a dual
            // section of its own.
            if (is_twin_ || dual) break;
            dual = true;
            // dual is set first because set_corridor then gives these modes, which otherwise have
            // an open field, a corridor with a ceiling.
            if (mode == Mode::CUBE || mode == Mode::ROBOT) set_corridor(mode, lv.aux[o]);
            spawn_twin_ = true;
            break;
        case LevelData::P_DUAL_OFF:
            if (is_twin_ || !dual) break;
            dual = false;
            // Cleared dual and the dropped twin come before the corridor call, which then opens
            // the field again.
            drop_twin();
            if (mode == Mode::CUBE || mode == Mode::ROBOT) set_corridor(mode, 0.0);
            break;
        case LevelData::P_TELEPORT:
            // The figure keeps its offset from the portal's centre at the exit.
            y += lv.aux[o] - (lv.y0[o] + lv.y1[o]) / 2.0;
            on_ground = false;
            // Makes resolve ignore surfaces that were found at the old height.
            tp_ = true;
            emit(EV::TELEPORT, i);
            break;
        default:
            // The mode codes must be contiguous and in the order of Mode, since the offset from
            // the first one is cast straight to the enum.
            if (code >= LevelData::P_MODE_CUBE && code <= LevelData::P_MODE_SWING) {
                mode_change(static_cast<Mode>(code - LevelData::P_MODE_CUBE), lv.aux[o]);
            }
            break;
    }
}

void Sim::mode_change(Mode m, double floor) {
    if (m == mode) return;  // the portal's floor is ignored too
    const auto old = static_cast<size_t>(mode);
    if (old < static_cast<size_t>(Tune::MODE_COUNT)) vy *= ENTER_VY[static_cast<size_t>(m)][old];
    mode = m;
    dash = false;
    boost = 0;
    // Needed although mini is unchanged, because a mini wave has a different box from the other
    // mini modes.
    set_box();
    set_corridor(m, floor);
    on_ground = false;
    rot = 0.0;
}

// The twin starts where the main figure is, with mirrored gravity and speed. It keeps the window of
// the main figure's snapshot instead of rebuilding one, so it also holds any solid wider than the
// window's look-back that the main figure is inside.
void Sim::spawn_twin() {
    SimSnapshot s = snapshot();
    s.twin.reset();
    s.gs = -s.gs;
    s.vy = -s.vy;
    s.on_ground = false;
    s.coyote = 0;
    // The press is not handed on, but held is copied, so an input that is down stays down for the
    // twin.
    s.unspent = false;
    s.buf = 0;
    s.jumps = 0;
    s.flips = 0;
    s.rot = -s.rot;
    s.dash = false;
    s.boost = 0;
    make_twin(s);
}

// A twin bound to the same level with a window of its own and this figure's configuration. Its
// storage is kept from earlier dual sections.
void Sim::make_twin(const SimSnapshot& s) {
    if (!twin_) twin_.reset(std::make_unique<Sim>());
    Sim& t = *twin_;
    t.level_ = level_;
    t.win_ = ObjWindow(level_);
    // Must be set before restore, which builds a twin only for a figure that is not one itself.
    // The level must be bound before it too, as restore refuses without one.
    t.is_twin_ = true;
    t.tap_buffer = tap_buffer;
    t.coyote_ticks = coyote_ticks;
    t.orb_half = orb_half;
    // If the snapshot does not fit the level, the figure simply has no twin.
    has_twin_ = t.restore(s);
}

// The coins the twin collected stay collected.
void Sim::drop_twin() {
    if (has_twin_) {
        const Sim& t = *twin_;
        for (size_t i = 0; i < used.size(); ++i) {
            // Has to happen while the twin still counts, because coins_mask asks it only as long
            // as it exists. Both lists have one entry per object of the same level.
            if (t.used[i] && level_->kind[i] == K::COIN) used[i] = 1;
        }
    }
    has_twin_ = false;
    spawn_twin_ = false;
}

void Sim::spin() {
    switch (mode) {
        case Mode::CUBE:
            if (on_ground) {
                // 130 degrees snaps back to 90 and 140 goes on to 180. Movement does not read rot,
                // but state_hash covers it, so a change here changes the digests.
                const double target = std::round(rot / 90.0) * 90.0;  // halves away from zero
                const double most = Tune::SNAP_DEG_PER_S * Tune::DT;
                if (rot < target) {
                    rot = std::min(rot + most, target);
                } else if (rot > target) {
                    rot = std::max(rot - most, target);
                }
            } else {
                rot += Tune::SPIN_DEG_PER_S * Tune::DT * gs;
            }
            break;
        case Mode::BALL: rot += Tune::BALL_SPIN_DEG_PER_S * Tune::DT * gs; break;
        default: rot = 0.0; break;
    }
}

// To the opposite surface: the nearest solid over the figure's span, the corridor's other side, or
// (with gravity up, without a corridor) the level floor. A hazard in the way kills on the way there.
bool Sim::spider_teleport(int32_t obj) {
    const LevelData& lv = *level_;
    const double left = x - half;
    const double right = x + half;
    bool has_target = false;
    double target = 0.0;
    if (gs == 1) {
        double top = ceil_y;
        // The small slack lets a surface that just touches the box count as above it. At y = 15
        // with half 15 this is 29.99; of undersides at 200 and 320 the nearer is taken, and the
        // centre goes to 185.
        const double above = y + half - 0.01;
        for (int32_t i : win_.idx) {
            const auto o = static_cast<size_t>(i);
            if (lv.kind[o] != K::SOLID || !(lv.x1[o] > left && lv.x0[o] < right)) continue;
            if (lv.y0[o] >= above && lv.y0[o] < top) top = lv.y0[o];
        }
        if (std::isfinite(top)) {
            target = top - half;
            has_target = true;
        }
    } else {
        // Over a gap the search starts at minus infinity, so only a solid can catch the figure.
        double bottom = std::isfinite(ceil_y) ? floor_y : (lv.floor_at(x) ? 0.0 : -INF);
        const double below = y - half + 0.01;
        for (int32_t i : win_.idx) {
            const auto o = static_cast<size_t>(i);
            if (lv.kind[o] != K::SOLID || !(lv.x1[o] > left && lv.x0[o] < right)) continue;
            if (lv.y1[o] <= below && lv.y1[o] > bottom) bottom = lv.y1[o];
        }
        if (std::isfinite(bottom)) {
            target = bottom + half;
            has_target = true;
        }
    }
    if (has_target) {
        // The box swept from the old height to the new one. A hazard anywhere in that column kills
        // before y is changed.
        const double sy0 = std::min(y, target) - half;
        const double sy1 = std::max(y, target) + half;
        for (int32_t i : win_.idx) {
            if (lv.kind[static_cast<size_t>(i)] == K::HAZARD && hazard_hits(i, left, sy0, right, sy1)) {
                die(DC::SPIKE, i);
                return false;
            }
        }
        y = target;
        on_ground = true;
    } else {
        on_ground = false;
    }
    // Gravity turns even when no surface was found; the figure then stays at its height and falls
    // the other way.
    gs = -gs;
    ++flips;
    vy = 0.0;
    tp_ = true;
    emit(EV::TELEPORT, obj);
    return true;
}

// Swaps the two buffers instead of copying, so both keep their storage. The returned list is valid
// until the next call, which reuses it.
const std::vector<Sim::Event>& Sim::take_events() {
    taken_.swap(events);
    events.clear();
    return taken_;
}

// State that a later step depends on has to be copied here and in restore, or a restored run
// drifts from the original. Events, death, finish and the assist settings are not carried.
SimSnapshot Sim::snapshot() const {
    SimSnapshot s;
    s.tick = tick;
    s.x = x;
    s.y = y;
    s.vy = vy;
    s.vx = vx;
    s.seg = seg;
    s.spd = spd;
    s.mode = mode;
    s.gs = gs;
    s.on_ground = on_ground;
    s.coyote = coyote;
    s.held = held;
    s.unspent = unspent;
    s.buf = buf;
    s.floor_y = floor_y;
    s.ceil_y = ceil_y;
    s.jumps = jumps;
    s.flips = flips;
    s.rot = rot;
    s.used = used;
    s.win_next = win_.next;
    s.win_idx = win_.idx;
    s.mini = mini;
    s.boost = boost;
    s.dash = dash;
    s.dash_k = dash_k;
    s.mirror = mirror;
    s.dual = dual;
    if (const Sim* t = twin()) s.twin.reset(std::make_unique<SimSnapshot>(t->snapshot()));
    return s;
}

// Guards the unchecked indexing by used and the window, for the twin's snapshot as well. level_
// must not be null, which restore tests first.
bool Sim::fits(const SimSnapshot& snap) const {
    const int32_t n = level_->count();
    if (snap.used.size() != static_cast<size_t>(n) || snap.win_next < 0 || snap.win_next > n) return false;
    for (int32_t i : snap.win_idx) {
        if (i < 0 || i >= n) return false;
    }
    return !snap.twin || fits(*snap.twin);
}

bool Sim::restore(const SimSnapshot& snap) {
    // Everything is checked before the first write, so a refused snapshot leaves the simulation as
    // it was.
    if (!level_ || !fits(snap)) return false;
    tick = snap.tick;
    x = snap.x;
    y = snap.y;
    vy = snap.vy;
    vx = snap.vx;
    seg = snap.seg;
    spd = snap.spd;
    mode = snap.mode;
    gs = snap.gs;
    on_ground = snap.on_ground;
    coyote = snap.coyote;
    held = snap.held;
    unspent = snap.unspent;
    buf = snap.buf;
    floor_y = snap.floor_y;
    ceil_y = snap.ceil_y;
    jumps = snap.jumps;
    flips = snap.flips;
    rot = snap.rot;
    used.assign(snap.used.begin(), snap.used.end());
    win_.next = snap.win_next;
    win_.idx.assign(snap.win_idx.begin(), snap.win_idx.end());
    mini = snap.mini;
    boost = snap.boost;
    dash = snap.dash;
    dash_k = snap.dash_k;
    mirror = snap.mirror;
    dual = snap.dual;
    // The half sizes are not in the snapshot; they follow from mini and mode, which are both set
    // by now.
    set_box();
    spawn_twin_ = false;
    has_twin_ = false;
    if (snap.twin && !is_twin_) make_twin(*snap.twin);
    prev_x = x;
    prev_y = y;
    prev_rot = rot;
    // A restored run is alive and unfinished, whatever state it was in before the call.
    dead = false;
    finished = false;
    death_cause = DC::NONE;
    death_obj = -1;
    events.clear();
    tp_ = false;
    return true;
}

void Sim::set_assist(bool on) {
    coyote_ticks = on ? Tune::COYOTE_ASSIST : Tune::COYOTE;
    orb_half = (on ? Tune::ORB_HIT_ASSIST : Tune::ORB_HIT) / 2.0;
    // The twin holds its own copies of these settings; one made later gets them in make_twin.
    if (has_twin_) twin_->set_assist(on);
}

uint32_t Sim::coins_mask() const {
    uint32_t mask = 0;
    if (!level_) return mask;
    for (size_t i = 0; i < used.size(); ++i) {
        const int32_t slot = level_->sub[i];
        // The range test also guards the shift. Coins in slots 0 and 2 give 1 | 4 = 5.
        if (used[i] && level_->kind[i] == K::COIN && slot >= 0 && slot < LevelData::COIN_SLOTS) mask |= 1u << slot;
    }
    if (const Sim* t = twin()) mask |= t->coins_mask();
    return mask;
}

double Sim::percent() const { return level_ ? level_->percent_at(x) : 0.0; }

uint64_t Sim::state_hash() const {
    ByteHasher h;
    for (double v : {x, y, vy, vx, rot}) h.f64(v);
    for (int32_t v : {static_cast<int32_t>(tick), seg, static_cast<int32_t>(spd), static_cast<int32_t>(mode), gs,
                      int32_t{on_ground}, coyote, jumps, flips, int32_t{dead}, int32_t{finished}}) {
        h.i32(v);
    }
    h.bytes(used.data(), used.size());
    // These values enter the digest only when one of the tested ones differs from its default, so
    // a run without such features hashes the first block alone.
    if (mini || boost != 0 || dash || mirror || dual) {
        for (int32_t v : {int32_t{mini}, boost, int32_t{dash}, int32_t{mirror}, int32_t{dual}}) h.i32(v);
        h.f64(dash_k);
        if (const Sim* t = twin()) h.i64(static_cast<int64_t>(t->state_hash()));
    }
    return h.digest();
}

}  // namespace quenlark::sim
