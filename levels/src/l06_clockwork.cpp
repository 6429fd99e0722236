/*
 * Builds the sixth chart as a sequence of section methods called in beat order, each adding
 * obstacles, triggers and the presses that clear them. Most placement starts from a probe, which
 * tells where the main route has the player at a beat, so a call depends on the level and route
 * left by the calls before it. Helpers such as hop, ball_run and press_plate turn that position
 * and the current speed into geometry. The ship path is kept in a member because the flown coin is
 * worked out from it once the chart is complete. Palette and decor set colours, sprites and
 * triggers around that layout.
 */
#include "l06_clockwork.h"

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "level/deco_parallax.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/ship_pilot.h"
#include "sim/sim.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenlark::levels {
namespace {

using level::BarPathPoint;
using level::DecoOpts;
using sim::Mode;
using sim::Orb;
using sim::Saw;
using sim::Speed;
using sim::Tune;

constexpr double B = Tune::BLOCK;
// The decoration atlas's natural scale.
constexpr double K = level::AutoDecor::DEFAULT_NATURAL_SCALE;
const char* const W = "art/game/worlds/w6";
// A hop's jump is followed for at most this many ticks.
constexpr int HOP_STEPS = 600;
// The robot's full boost, the coins' jump.
constexpr int64_t FULL_BOOST = Tune::ROBOT_BOOST_TICKS;
// The ticks of a medium saw's robot jump.
constexpr int64_t MEDIUM_SAW_HOLD = 34;
// A framing saw's lowest point keeps this far over the top of the player's box (px).
constexpr double FRAME_CLEARANCE = 24.0;
// Coin 1 must lie at least this far in height from the main route where it is collected (px).
constexpr double COIN_FLIGHT_MIN_DY = 96.0;
// The pilot takes over a flight this many ticks into it, as the flight sections' own pilots do.
constexpr int64_t PILOT_DELAY = 2;

}  // namespace

void L06Clockwork::build_chart() {
    use_track("l06_clockwork", "w6");
    title_key = "LVL_L06";
    difficulty = 6;
    set_tier("harder");
    meta["world"] = "w6";
    section("intro", "intro", 1, 9);
    section("drop1", "drop", 9, 25);
    section("break1", "break", 25, 33);
    section("drop2", "drop", 33, 49);
    section("break2", "break", 49, 57);
    section("final", "drop", 57, 69);
    _palette();

    _intro();
    _drop1();
    _break1();
    _drop2();
    _break2();
    _final();

    finish_at(69, 1);
    // Its flight and its distance check run on the complete level and main route.
    coin_flight_alt(25, 33, _ship_path, BarPathPoint{29, 3, 320}, 29, 3, 1);
    checkpoint_grid();
    level::AutoDecor::apply(*this, W);
    _decor();
}

// ---- sections -----------------------------------------------------------------------------------

void L06Clockwork::_intro() {
    spike1(3, 1);
    spike1(3, 3);
    step_up(4, 1, 1, 3);
    spike1(4, 3);
    step_up(5, 1, 1, 7);
    hanging_saw(5, 3);
    spike2(6, 1);
    spike1(6, 3);
    saw_on_stand(7, 1);
    spike1(7, 3);
    spike2(8, 1);
}

// The steps, saws and spikes come two beats apart, and their order in the code is their order in
// time. Moving or retuning one shifts where the player stands for the later ones, so everything
// after it in the section needs checking again.
void L06Clockwork::_drop1() {
    mode_portal(9, 1, Mode::ROBOT);
    const RobotSaw small = RobotSaw::l06();
    const RobotSaw medium = RobotSaw::l06(Saw::MEDIUM, MEDIUM_SAW_HOLD);

    // Steps and saws.
    robot_step(9, 3, 1, 3, RobotStep::l06(15));
    robot_step(10, 1, 2, 3, RobotStep::l06(15));
    robot_spikes(10, 3, 1);
    robot_step_up(11, 1, 3, 3);
    robot_saw(12, 1, small);
    robot_step(12, 3, 2, 3, RobotStep::l06(15));
    spikes_s(13, 1, 2, 96);
    robot_saw(13, 3, medium);
    robot_step(14, 1, 1, 3, RobotStep::l06(15));
    robot_step(14, 3, 3, 2, RobotStep::l06(20));
    robot_saw(15, 3, small);
    robot_step(16, 1, 2, 3, RobotStep::l06(15));
    robot_spikes(16, 3, 1);

    // Press plates.
    press_plate(17, 1, 3, 2, 34);
    robot_saw(17, 3, small);
    press_plate(18, 1, 1, 3, 23);
    press_plate(18, 3, 3, 2, 34);
    press_plate(19, 1, 1, 3, 23);
    robot_saw(19, 3, medium);
    // The coin shares its beat with the small saw below. The main route clears that saw with the
    // saw's own hold, while the coin needs the same press held for FULL_BOOST, so it is a longer
    // version of one jump and not an extra one.
    coin_robot_hold(20, 1, 0);
    robot_saw(20, 1, small);
    press_plate(20, 3, 1, 3, 23);
    press_plate(21, 1, 3, 2, 34);
    robot_saw(21, 3, small);
    press_plate(22, 1, 2, 3, 23);
    spikes_s(22, 3, 2, 100);
    press_plate(23, 1, 3, 2, 34);
    robot_saw(23, 3, medium);
    press_plate(24, 1, 1, 3, 23);
}

void L06Clockwork::_break1() {
    // Waypoints are bar, beat and height in px. They go into the member because coin_flight_alt
    // later flies the same path with the 29:3 point changed, so this method must run before it,
    // and that point must keep its bar and beat for the swap to find it.
    _ship_path = {{25, 1, 160}, {26, 1, 300}, {27, 1, 220}, {28, 1, 340}, {29, 1, 300}, {29, 3, 200}, {30, 1, 300},
                  {30, 3, 380}, {31, 1, 280}, {31, 3, 340}, {32, 1, 240}, {32, 3, 160}, {32, 4, 120}};
    ship_section(25, 33, _ship_path, 2.0, 3.0);
}

// Seven chained hops: each starts on the beat where the one before lands, and stands on the
// platform that one built. The row changes 1, 1, 0, 1, -1, 0, 1 put the tops at rows 1, 2, 2, 3,
// 2, 2, 3 above the starting surface. Reordering or dropping a hop leaves the next without its
// ground.
void L06Clockwork::_staircase() {
    const double first = hop(33, 3, 1, 34, 1, 80, -6);
    hop(34, 1, 1, 34, 3, 80, -6);
    hop(34, 3, 0, 35, 1, 80, -6);
    hop(35, 1, 1, 35, 3, 80, -6);
    hop(35, 3, -1, 36, 1, 80, -6);
    hop(36, 1, 0, 36, 3, 80, -6);
    // The last platform runs 40 px past 37:1 instead of stopping 6 px short like the others, so
    // the player still has footing where the gravity portal stands.
    hop(36, 3, 1, 37, 1, 64, 40);
    // Without the first platform there is nothing to measure the pit from, and a pit from x 72 would
    // swallow the floor under everything before it.
    if (first > 0.0) gap(first + 72.0, x_at(37, 1) + 96.0);
}

// The staircase has to come first: the portal's height is read from a probe at 37:1, which is the
// top of the last step.
void L06Clockwork::_drop2() {
    _staircase();

    // Upside down under a rim.
    gravity_portal(37, 1, true, probe(37, 1).y);
    // The rim begins a beat before the portal, so it is already overhead when gravity turns, and
    // its underside at six blocks becomes the running surface. It reaches 100 px past the jump at
    // 39:2.5, which leads into the green orb.
    solid(x_at(36, 4), 6 * B, x_at(39, 2.5) + 100.0, 7 * B);
    spikes_s(37, 3, 2, 106);
    spikes_s(38, 1, 2, 106);
    spikes_s(38, 3, 2, 106);
    spikes_s(39, 1, 2, 106);
    jump(39, 2.5);
    orb_at(39, 3, Orb::GREEN);

    spikes_s(40, 1, 2, 106);
    spikes_s(40, 3, 2, 100);

    // The ball, and small saws on the surfaces it has just left.
    std::vector<BallRunFlip> flips;
    // The integer division pairs the flips into bars: i = 0 gives 41:3, i = 1 gives 42:1, i = 2
    // gives 42:3, and i = 13 gives 48:1. That is 14 flips two beats apart, an even number as
    // ball_run demands, with the last one two beats before the cube portal at 48:3.
    for (int i = 0; i < 14; ++i) {
        const double bar = 41 + (i + 1) / 2, beat = i % 2 == 0 ? 3.0 : 1.0;
        const bool shorter = beat == 3.0 && (bar == 44 || bar == 45 || bar == 46);
        // The third value is the distance in px from the flip to its first spike. The smaller it
        // is, the less room a late flip has, so the first flip gets the most.
        flips.push_back(BallRunFlip{bar, beat, i == 0 ? 140.0 : shorter ? 117.0 : 120.0});
    }
    ball_run(41, 1, 48, 3, flips);
    const double r = Tune::saw_r(Saw::SMALL);
    // The last flip gets no saw, as the run ends two beats after it. The others have theirs 1.5
    // beats after the flip, when the ball is on the opposite surface and half a beat from
    // returning.
    for (size_t i = 0; i + 1 < flips.size(); ++i) {
        const double x = x_at(flips[i].bar, flips[i].beat + 1.5);
        // Even flips leave the floor and odd ones the ceiling, which holds because the run starts
        // on the floor. The centre is sunk 0.2 of the radius into that surface. The spin changes
        // after every two saws, so neighbours along one surface turn opposite ways.
        const bool from_floor = i % 2 == 0;
        const bool ccw = i % 4 == 0 || i % 4 == 1;
        saw(x, from_floor ? -0.2 * r : Tune::CORRIDOR_BALL + 0.2 * r, Saw::SMALL, ccw);
    }
}

void L06Clockwork::_break2() {
    const BarPath path = {{49, 1, 160}, {50, 1, 260}, {51, 1, 340}, {52, 1, 240}, {53, 1, 320},
                          {54, 1, 400}, {55, 1, 300}, {56, 1, 220}, {56, 3, 140}, {56, 4, 100}};
    ufo_section(49, 57, path, 2.0, 3.5);
}

void L06Clockwork::_final() {
    // The speed changes a beat before the robot portal and ahead of all the placing below, since
    // jump lengths are computed from the speed the probe reports. The same plate heights therefore
    // take larger pulls here than in the first drop.
    speed(57, 1, Speed::X2);
    mode_portal(57, 2, Mode::ROBOT);
    spikes_s(58, 1, 3, 86);
    press_plate(58, 3, 1, 3, 30);
    press_plate(59, 1, 3, 2, 40);
    jump(59, 3);
    orb_at(59, 3.5, Orb::GREEN);
    orb_at(59, 4.5, Orb::GREEN);
    // Comes after both orbs, because they decide where the jump ends and so how far the pit may
    // reach.
    pit_to_landing(59, 3);
    press_plate(60, 3, 2, 3, 33);
    spikes_s(61, 1, 3, 82);
    press_plate(61, 3, 3, 2, 40);
    spikes_s(62, 1, 3, 82);
    coin_robot_hold(62, 3, 2, true);
    robot_saw(62, 3, RobotSaw::l06());
    press_plate(63, 1, 2, 3, 33);
    spikes_s(63, 3, 3, 82);
    press_plate(64, 1, 1, 3, 30);

    // Back to the cube for the last four bars, which use the intro's obstacles at the faster
    // speed.
    mode_portal(65, 1, Mode::CUBE);
    spike1(65, 3);
    saw_on_stand(66, 1);
    spike1(66, 3);
    step_up(67, 1, 1, 4);
    spike1(67, 3);
    spike2(68, 1);
    spike1(68, 3);
}

// ---- own operations -----------------------------------------------------------------------------

double L06Clockwork::hop(double bar, double beat, int drow, double to_bar, double to_beat, double lead, double tail) {
    const ProbeResult p = probe(bar, beat);
    const std::string at = label(bar, beat);
    if (p.dead || !p.on_ground) {
        _error("%s: hop needs the player on the ground", at.c_str());
        return 0.0;
    }
    // A normal-size cube jump, tick by tick as the simulation moves it.
    const double rise = drow * B + STEP_CLEARANCE, land = drow * B;
    const double g = Tune::g(p.spd), vx = Tune::vx(p.spd);
    double vy = Tune::jump(p.spd), y = 0.0, dx = 0.0;
    double x_rise = -1.0, x_land = -1.0;
    for (int i = 0; i < HOP_STEPS; ++i) {
        vy -= g * Tune::DT;
        y += vy * Tune::DT;
        dx += vx * Tune::DT;
        if (x_rise < 0.0 && vy > 0.0 && y >= rise) x_rise = dx;
        if (vy < 0.0 && y <= land) {
            x_land = dx;
            break;
        }
    }
    // Both tests are needed. If a raised platform is too high, the first falling tick is already
    // below it and counts as a landing, so x_land alone looks fine; the missing x_rise gives it
    // away. A flat or downward hop has no face to clear and skips that test.
    if (x_land < 0.0 || (drow > 0 && x_rise < 0.0)) {
        _error("%s: hop %d rows is out of reach", at.c_str(), drow);
        return 0.0;
    }
    // The edge normally lies lead px behind the player's rear side at touchdown, which leaves room
    // for landing early. For a step up it may have to move right, to where the front side, with
    // FACE_GAP to spare, is already above the platform's top; otherwise the player would hit the
    // face while rising.
    double left = p.x + x_land - Tune::HALF_OUT - lead;
    if (drow > 0) left = std::max(left, p.x + x_rise + Tune::HALF_OUT + FACE_GAP);
    const double top = (surface_row(p) + drow) * B;
    solid(left, top - B, x_at(to_bar, to_beat) + tail, top);
    _hint("tap", bar, beat, p);
    tap(bar, beat);
    return left;
}

void L06Clockwork::spikes_s(double bar, double beat, int n, double spacing, int64_t hold) {
    spike_row(bar, beat, n, SpikeRow::l06(spacing, hold));
}

// A robot step dressed as a plate under a press. The pillar and the flash are decoration and add
// nothing to the route; the jump itself comes wholly from robot_step.
void L06Clockwork::press_plate(double bar, double beat, int rows, int cols, double pull) {
    // A negative result means no step was built. Going on would take whatever object happens to be
    // last for the plate, since the lines below rely on the step's block being the newest entry in
    // _objs.
    if (robot_step(bar, beat, rows, cols, RobotStep::l06(pull)) < 0) return;
    const level::LevelBuilder::ObjectRow& block = _objs.back();
    const double cx = (block.x0 + block.x1) / 2, top = block.y1;
    // The pillar has its own group and the flash the one 100 higher, so the two can be animated
    // apart. The numbers stay distinct as long as no more than 100 plates draw from _grp.
    const int32_t g = _grp++;
    deco_sprite("B1", "pillar", cx, top + 4 * B, DecoOpts{.sx = 0.5, .sy = 0.55, .ch = "C5", .groups = {g}, .alpha = 0.75});
    deco_sprite("B1", "sign3", cx, top - 20.0,
                DecoOpts{.sx = 0.45, .sy = 0.45, .ch = "C1", .blend = "add", .groups = {g + 100}, .alpha = 0.9});
    // Hides the flash from the start of the level; without it the sign would be visible until its
    // cue.
    fade(1, 1, g + 100, 0.0, 0.0);
    // The press comes down two beats before the jump, with a flash and a jolt.
    move(bar, beat - 3, g, 0.0, -4.0, 1.0, "out");
    fade(bar, beat - 2, g + 100, 1.0, 0.1);
    fade(bar, beat - 2 + 0.15, g + 100, 0.0, 0.8);
    shake(bar, beat - 2, 2.0, 0.25);
}

// Places a ball section between two portals, with a tap and two spikes for each flip. Wrong input
// is reported, but building goes on, so one run can show several errors. The number of flips must
// be even: each one changes surface, and the ball has to be back on the floor when the cube portal
// comes.
void L06Clockwork::ball_run(double bar_a, double beat_a, double bar_b, double beat_b,
                            const std::vector<BallRunFlip>& flips, double floor_y) {
    const std::string at = label(bar_a, beat_a);
    const ProbeResult entry = probe(bar_a, beat_a);
    if (!entry.on_ground) _error("%s: ball portal needs the player on the ground", at.c_str());
    if (flips.size() % 2 != 0) _error("%s: ball section needs an even number of flips", at.c_str());
    // The portal must exist before the first flip is probed, or the probe would still find a cube.
    // Likewise each tap is added before the next flip is probed, so that the ball is seen on the
    // surface it has really reached.
    portal_mode(x_at(bar_a, beat_a), sim::LevelData::P_MODE_BALL, floor_y);
    const int floor_row = static_cast<int>(std::trunc(floor_y / B));
    // The row just under the ceiling, where hanging spikes belong; the floor's spikes stand in the
    // row at floor_y.
    const int top_row = static_cast<int>(std::trunc((floor_y + Tune::CORRIDOR_BALL) / B)) - 1;
    for (const BallRunFlip& f : flips) {
        const ProbeResult p = probe(f.bar, f.beat);
        if (!p.on_ground) _error("%s: ball flip needs the ball on a surface", label(f.bar, f.beat).c_str());
        _hint("ball", f.bar, f.beat, p);
        tap(f.bar, f.beat);
        // Spikes on the surface being left: a late or missing flip runs into them.
        const bool on_floor = p.gs == 1;
        // Two spikes side by side: with ahead at 120 and 64 px blocks they stand 120 and 184 px
        // past the flip.
        for (const double dx : {f.ahead, f.ahead + B}) {
            spike(p.x + dx, on_floor ? floor_row : top_row, on_floor ? 0 : 180);
        }
    }
    portal_mode(x_at(bar_b, beat_b), sim::LevelData::P_MODE_CUBE, 0.0);
}

// Places coin k at the top of a fully held robot jump from bar:beat. That press is an alternative
// for the coin, so the main route keeps its own. With framed, two large saws hang over the arc.
void L06Clockwork::coin_robot_hold(double bar, double beat, int k, bool framed) {
    const ProbeResult p = probe(bar, beat);
    const level::JumpProfile prof = _robot_profile(p.spd, FULL_BOOST, p.mini);
    const double x = p.x + prof.apex_x, y = p.y + prof.apex_y;
    coin_alt(k, x, y, {RoutePress{tick_of(bar, beat), FULL_BOOST}});
    if (!framed) return;
    const double r = Tune::saw_r(Saw::LARGE);
    // The centre is raised by half the player's height, the clearance and the radius, which leaves
    // the saw's lowest point 24 px over the player's box at the apex.
    saw(x - 40.0, y + p.half + FRAME_CLEARANCE + r, Saw::LARGE);
    // The second saw clears the highest point of the jump under its reach.
    const double x2 = prof.apex_x + 3.2 * B;
    // The arc is not level across the saw's width, so the height under its centre would not do.
    // The scan takes the highest point at which the player's box is anywhere under the saw, a
    // window of the radius plus half a box to either side.
    double top = -1e9;
    for (const level::JumpProfile::Point& pt : prof.pts) {
        if (std::abs(pt.dx - x2) <= r + Tune::HALF_OUT) top = std::max(top, pt.dy);
    }
    saw(p.x + x2, p.y + top + p.half + FRAME_CLEARANCE + r, Saw::LARGE, true);
}

// The pillar is set at the apex of the same cube jump, so the stand lines up with the middle of
// the leap. It is decoration only.
void L06Clockwork::saw_on_stand(double bar, double beat) {
    const ProbeResult p = probe(bar, beat);
    const double apex = p.x + _jump_profile(p.spd, p.mini).apex_x;
    saw_jump(bar, beat, Saw::MEDIUM, -0.3);
    deco_sprite("B1", "pillar", apex, 0, DecoOpts{.sx = 0.3, .sy = 0.06, .ch = "C5", .alpha = 0.85});
}

// Adds no press: the main route runs beneath it, with 2.5 blocks between the top of the player's
// box and the saw's lowest point.
void L06Clockwork::hanging_saw(double bar, double beat) {
    const ProbeResult p = probe(bar, beat);
    const double r = Tune::saw_r(Saw::LARGE);
    const double x = p.x + 40.0, cy = p.y + p.half + 2.5 * B + r;
    saw(x, cy, Saw::LARGE);
    deco_sprite("B1", "prop4", x, cy + r - 20.0, DecoOpts{.sx = K, .sy = K, .ch = "C5", .alpha = 0.7});
}

// Places coin k on a variant of the ship flight by simulating it: the main route plays up to the
// flight, a pilot then steers along the path with one waypoint replaced, and the coin goes where
// the player is at bar:beat. The presses recorded on the way become the coin's full route. If the
// flight dies, an error is reported and no coin is placed.
void L06Clockwork::coin_flight_alt(double bar_a, double bar_b, const BarPath& path, const BarPathPoint& point,
                                   double bar, double beat, int k) {
    BarPath alt = path;
    // Bar and beat are compared exactly, so the caller must give the waypoint as the path has it.
    // Here 29:3 rises from 200 to 320, which is 120 px off the main path and over the 96 px
    // minimum.
    for (BarPathPoint& q : alt) {
        if (q.bar == point.bar && q.beat == point.beat) q = point;
    }
    const int64_t t0 = tick_of(bar_a, 1), t1 = tick_of(bar_b, 1), t_coin = tick_of(bar, beat);
    InputRoute main = route;
    sim::sort_route(main);

    const sim::LevelData level = _probe_level();
    sim::Sim run(&level);
    sim::Robot robot(main);
    sim::ShipPilot pilot = sim::ShipPilot::for_path(sim::ShipPath{t0, t1, _path_pts(alt), "ship"}, 1);
    InputRoute full;
    // Keeps the main presses that begin before the pilot takes over and cuts them off there. A
    // press starting 10 ticks before t0 and held for 50 is kept with a hold of 12, so it cannot
    // run on into the pilot's input.
    for (const RoutePress& p : main) {
        if (p.start < t0 + PILOT_DELAY) full.push_back(RoutePress{p.start, std::min(p.hold, t0 + PILOT_DELAY - p.start)});
    }
    bool held = false;
    int64_t start = 0;
    double cx = 0.0, cy = 0.0;
    while (run.tick < t1) {
        const int64_t n = run.tick + 1;
        sim::TickInput in;
        // Up to the takeover the main route is replayed, so the pilot starts from the position and
        // speed that route really brings to the ship.
        if (n < t0 + PILOT_DELAY) {
            in = robot.input_for(n);
        } else {
            in = pilot.decide(run);
            // Turns tick-by-tick input into presses: held from tick 100 to 104 and released at 105
            // gives a start of 100 and a hold of 5.
            if (in.hold && !held) start = n;
            if (!in.hold && held) full.push_back(RoutePress{start, n - start});
            held = in.hold;
        }
        run.step(in.hold, in.press);
        run.events.clear();  // nobody reads them here
        if (run.dead) {
            _error("coin %d flight route died at tick %lld (x=%.0f)", k, static_cast<long long>(run.tick), run.x);
            return;
        }
        if (run.tick == t_coin) {
            cx = run.x;
            cy = run.y;
        }
    }
    // A press still held when the flight ends has seen no release, so it is closed here at t1,
    // from where the main presses take over again.
    if (held) full.push_back(RoutePress{start, t1 - start});
    // Compares heights at the same tick. If the main route came too close, it could pick up the
    // coin without flying the detour.
    const ProbeResult m = probe_tick(t_coin);
    if (std::abs(m.y - cy) < COIN_FLIGHT_MIN_DY) _error("coin %d: the main route passes %.0f px from it", k, std::abs(m.y - cy));
    // The coin is collected by the very presses it was placed with: the main ones before the flight and
    // after it, the pilot's inside it. (As replacement presses, the main ship presses more than a beat
    // from the pilot's would come back into the flight.)
    for (const RoutePress& p : main) {
        if (p.start >= t1) full.push_back(p);
    }
    sim::sort_route(full);
    coin_full(k, cx, cy, std::move(full));
}

// ---- palette and decor --------------------------------------------------------------------------

void L06Clockwork::_palette() {
    initial_colors({{"BG", "#120A06"},
                    {"C2", "#3A2410"},
                    {"LINE", "#2BDFF0"},
                    {"OBJ", "#24170C"},
                    {"C1", "#8B6225"},
                    {"C3", "#C9B08A"},
                    {"C4", "#FFC768"},
                    {"C5", "#5A3E1C"},
                    {"C6", "#1E9CA8"},
                    {"C7", "#E8C890"}});
    // Colours in a row follow the order of the channel list. The rows start at the same bars as
    // the sections after the intro, so moving a section means moving its row, and the pulse ranges
    // below, as well.
    phase_table({"BG", "C2", "LINE", "C1"}, {{9, {"#170D07", "#4A2E12", "#2BDFF0", "#E8A33D"}},
                                             {25, {"#0C0704", "#2A1A0C", "#22B0C0", "#B07A2A"}},
                                             {33, {"#1C1008", "#5C3814", "#4DE8F5", "#F2B451"}},
                                             {49, {"#0E0805", "#33200E", "#26BCCB", "#C08A34"}},
                                             {57, {"#24140A", "#70461A", "#70F0FA", "#FFC768"}}});
    const BeatPulses pulses{.line_hex = "#B5F6FF", .beat_hex = "#FFE0A0"};
    beat_pulses(9, 24, pulses);
    beat_pulses(33, 48, pulses);
    beat_pulses(57, 68, pulses);
    for (int bar = 33; bar <= 40; ++bar) {
        for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, "C6", "#B5F6FF", 0.0, 0.0, 0.6);
    }
    zoom(25, 1, 0.9);
    zoom(33, 1, 0.85);
    zoom(41, 1, 1.0);
    shockwave(9, 0.6);
    shockwave(33, 0.8);
    shockwave(57, 0.8);
}

void L06Clockwork::_decor() {
    // Seven turning gears in the distance.
    const struct {
        int bar;
        const char* layer;
        double scale;
    } gears[] = {{9, "B3", 1.1}, {13, "B2", 0.9}, {17, "B3", 1.3}, {21, "B2", 0.9},
                 {45, "B3", 1.2}, {57, "B2", 1.0}, {61, "B3", 1.3}};
    // The gears take groups 10 to 16 in turn. The wheel below uses group 20, so more than ten
    // gears would start turning with it.
    int32_t group = 10;
    for (const auto& g : gears) {
        // Positions on a parallax layer are scaled by the layer's factor, so the gear shows up
        // near its bar although its layer scrolls at another rate. A layer with no factor counts
        // as 1.
        const double factor = level::DecoParallax::factor(g.layer).value_or(1.0);
        const double x = (x_at(g.bar, 1) + 700.0) * factor, y = 2.5 * B;
        deco_sprite(g.layer, "prop1", x, y,
                    DecoOpts{.sx = K * g.scale, .sy = K * g.scale, .ch = "C5", .groups = {group}, .alpha = 0.6});
        // Neighbouring gears turn opposite ways, 45 degrees a bar for ten bars starting two bars
        // early. The pivot is half the sprite's 360 px height above its base; any other point
        // would make the gear wobble.
        const double turn = group % 2 == 0 ? 45.0 : -45.0;
        for (int bar = g.bar - 2; bar < g.bar + 8; ++bar) {
            rotate(bar, 1, group, turn, 1.0, x, y + 180.0 * K * g.scale, "out");
        }
        ++group;
    }

    // A row of signs on posts.
    for (double x = x_at(9, 1); x <= x_at(69, 1); x += 26 * B) {
        const double lx = 0.6 * x + 900.0;
        deco_sprite("B2", "prop3", lx, 0, DecoOpts{.sx = K * 0.8, .sy = K * 0.8, .ch = "C5", .alpha = 0.7});
        deco_sprite("B2", "sign2", lx, 6 * K * 0.8 * B,
                    DecoOpts{.sx = K * 0.9, .sy = K * 0.9, .ch = "C7", .blend = "add", .groups = {9}, .alpha = 0.5});
    }
    for (const auto& [from, to] : {std::pair{9, 24}, std::pair{33, 48}, std::pair{57, 68}}) {
        for (int bar = from; bar <= to; ++bar) pulse(bar, 4, 9, "#FFFFFF", 0.1, 0.1, 0.8);
    }

    // A great wheel behind the staircase, with a ring of lights.
    const double scale = K * 6, height = 360.0 * scale;
    // The centre comes out at -0.55 + 0.5 = -0.05 of the height, just below floor level, so a
    // little less than half of the wheel rises above it.
    const double wx = (x_at(36, 3) + 260.0) * 0.6, wy = -0.55 * height, centre = wy + height / 2;
    deco_sprite("B2", "prop1", wx, wy, DecoOpts{.sx = scale, .sy = scale, .ch = "C5", .groups = {20}, .alpha = 0.55});
    // Every 45°, from exact cosines so that the level file is the same on every platform.
    const double s = std::sqrt(0.5);
    const double cos45[8] = {1.0, s, 0.0, -s, -1.0, -s, 0.0, s};
    for (int i = 0; i < 8; ++i) {
        // The sine is the cosine 90 degrees earlier, which is two entries back, or six forward in
        // a ring of eight. For i = 1 that is entry 7, the sine of 45 degrees.
        const double c = cos45[i], sn = cos45[(i + 6) % 8];
        deco_sprite("B2", "sign1", wx + 0.43 * height * c, centre + 0.43 * height * sn - 60.0,
                    DecoOpts{.sx = K * 0.6, .sy = K * 0.6, .ch = "C6", .blend = "add", .groups = {20}, .alpha = 0.8});
    }
    // Wheel and lights share group 20 and one pivot, so they turn as one piece. A 45 degree turn
    // moves each light to its neighbour's place.
    for (int bar = 32; bar <= 40; ++bar) rotate(bar, 1, 20, -45.0, 3.0, wx, centre, "out");

    // Above coin 1's spot.
    const double cx = x_at(29, 3);
    deco_sprite("B1", "prop3", cx, 6 * B, DecoOpts{.sx = K * 0.55, .sy = K * 0.55, .ch = "C5", .alpha = 0.45});
    deco_sprite("B1", "sign1", cx, 8.2 * B,
                DecoOpts{.sx = K * 0.5, .sy = K * 0.5, .ch = "C6", .blend = "add", .alpha = 0.6});

    // Pistons over the UFO break.
    for (int bar = 50; bar <= 56; ++bar) {
        const int32_t g = 60 + (bar - 50);
        deco_sprite("B1", "pillar", x_at(bar, 1) + 3 * B, 7.5 * B,
                    DecoOpts{.sx = 0.45, .sy = 0.4, .rot = 90.0, .ch = "C5", .groups = {g}, .alpha = 0.5});
        // Each piston starts three blocks past its bar line and slides back by three during the
        // bar before, so it is in place when the bar begins.
        move(bar - 1, 2, g, -3.0, 0.0, 1.0, "out");
    }

    // A swinging beam.
    const double bx = 0.4 * x_at(49, 1) + 700.0;
    deco_sprite("B3", "beam", bx, 0,
                DecoOpts{.sx = K, .sy = K * 1.2, .ch = "C7", .blend = "add", .groups = {21}, .alpha = 0.3});
    // The swings alternate between -20 and 20 degrees over eight bars, so they cancel out and the
    // beam ends at its starting angle.
    for (int bar = 49; bar <= 56; ++bar) rotate(bar, 1, 21, bar % 2 == 0 ? 20.0 : -20.0, 4.0, bx, 8 * B, "in_out");
}

QL_REGISTER_CHART("l06_clockwork", L06Clockwork);

}  // namespace quenlark::levels
