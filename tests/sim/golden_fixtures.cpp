#include "golden_fixtures.h"

#include "sim/ship_pilot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::sim::golden {
namespace {

using K = LevelData::K;
using test::Obj;

// Portals span the whole height, as the level builder writes them, so no route can pass one by.
constexpr double TALL_LO = -1000.0;
constexpr double TALL_HI = 3000.0;

Obj portal(double x, int32_t code, double aux = 0.0) { return {K::PORTAL, code, x, TALL_LO, x + 64.0, TALL_HI, aux}; }
/// A teleport entrance 192 px tall from y0; the figure keeps its offset from the box's centre.
Obj teleport(double x, double y0, double exit_centre) {
    return {K::PORTAL, LevelData::P_TELEPORT, x, y0, x + 64.0, y0 + 192.0, exit_centre};
}
Obj pad(double x, Pad type, double y = 0.0) {
    return {K::PAD, static_cast<int>(type), x, y, x + Tune::PAD_HIT_W, y + Tune::PAD_HIT_H};
}
Obj orb(double cx, double cy, Orb type, double angle = 0.0) {
    return {K::ORB, static_cast<int>(type), cx - 32.0, cy - 32.0, cx + 32.0, cy + 32.0, angle};
}
Obj spike(double x, double y = 0.0) {
    return {K::HAZARD, LevelData::HZ_BOX, x, y, x + Tune::SPIKE_HIT_W, y + Tune::SPIKE_HIT_H};
}
Obj saw(double cx, double cy, Saw size) {
    const double r = Tune::saw_r(size);
    return {K::HAZARD, LevelData::HZ_SAW, cx - r, cy - r, cx + r, cy + r};
}
Obj solid(double x0, double y0, double x1, double y1) { return {K::SOLID, 0, x0, y0, x1, y1}; }
Obj coin(double cx, double cy, int slot) { return {K::COIN, slot, cx - 32.0, cy - 32.0, cx + 32.0, cy + 32.0}; }

Json start(Mode mode, double floor = 0.0) {
    return Json{{"mode", static_cast<int>(mode)}, {"grav", 1}, {"floor", floor}};
}

Json speeds(std::vector<double> xs, std::vector<Speed> ids) {
    Json id = Json::array();
    for (Speed s : ids) id.push_back(static_cast<int>(s));
    return Json{{"speed_x", xs}, {"speed_id", id}};
}

Json with(Json a, const Json& b) {
    for (auto it = b.begin(); it != b.end(); ++it) a[it.key()] = it.value();
    return a;
}

std::vector<Fixture> make() {
    std::vector<Fixture> out;

    // A cube over a gap, a low step, a spike with a coin above it, a medium saw, onto a platform,
    // and holding through a run of jumps; it speeds up on the way.
    out.push_back({"cube_run",
                   {solid(1000, 0, 1200, 20), spike(1400), coin(1440, 150, 0), saw(1850, 46, Saw::MEDIUM),
                    solid(2300, 0, 2600, 64)},
                   with(speeds({0.0, 1600.0}, {Speed::X1, Speed::X2}),
                        {{"start", start(Mode::CUBE)}, {"gaps", {600.0, 700.0}}, {"finish_x", 3500.0}}),
                   {tap(470), tap(1300, 4), tap(1700), tap(2180), tap(2700, 150)}});

    // A ship flown by its pilot through a mini stretch, under a ceiling block and onto a floor block.
    out.push_back({"ship_blocks",
                   {portal(700, LevelData::P_SIZE_MINI), solid(1300, 560, 1700, 700),
                    portal(1900, LevelData::P_SIZE_NORMAL), solid(2500, 0, 2900, 120)},
                   with(speeds({0.0}, {Speed::X1}), {{"start", start(Mode::SHIP)}, {"finish_x", 3400.0}}),
                   {fly("ship", 0, 3400,
                        {{0, 320},
                         {600, 200},
                         {1150, 480},
                         {1350, 560},
                         {1650, 560},
                         {1800, 450},
                         {2300, 260},
                         {2470, 200},
                         {2550, 140},
                         {2900, 140},
                         {3400, 300}})}});

    // A ball flipping between floor and ceiling through every gravity portal, faster on the way.
    out.push_back(
        {"ball_gravity",
         {solid(500, 0, 800, 16), portal(900, LevelData::P_GRAV_UP), portal(1500, LevelData::P_GRAV_DOWN),
          portal(2100, LevelData::P_GRAV_TOGGLE), portal(2700, LevelData::P_GRAV_UP)},
         with(speeds({0.0, 1800.0}, {Speed::X1, Speed::X3}), {{"start", start(Mode::BALL)}, {"finish_x", 3600.0}}),
         {tap(300), tap(650), tap(1200), tap(1800), tap(2400), tap(3100)}});

    // A wave flown by its pilot, mini in the middle, at two speeds.
    out.push_back(
        {"wave_mini",
         {portal(1200, LevelData::P_SIZE_MINI), portal(2400, LevelData::P_SIZE_NORMAL)},
         with(speeds({0.0, 1500.0}, {Speed::X2, Speed::X3}), {{"start", start(Mode::WAVE)}, {"finish_x", 3600.0}}),
         {fly("wave", 0, 3600,
              {{0, 320}, {500, 160}, {1000, 480}, {1600, 200}, {2200, 420}, {2800, 250}, {3600, 320}})}});

    // A UFO taking every launching orb from rest, upside down after the gravity orb, then piloted.
    out.push_back({"ufo_orbs",
                   {orb(500, 32, Orb::YELLOW), orb(1200, 32, Orb::PINK), orb(1900, 32, Orb::RED),
                    orb(2600, 32, Orb::BLACK), orb(3300, 32, Orb::GRAVITY), orb(4000, 608, Orb::GREEN)},
                   with(speeds({0.0}, {Speed::X1}), {{"start", start(Mode::UFO)}, {"finish_x", 5600.0}}),
                   {tap(470), tap(1170), tap(1870), tap(2570), tap(3270), tap(3970),
                    fly("ufo", 4400, 5600, {{4400, 200}, {5000, 450}, {5600, 300}})}});

    // A robot: a boosted jump, every launching pad, upside down under a roof after the gravity pad.
    out.push_back({"robot_pads",
                   {pad(900, Pad::YELLOW), pad(1600, Pad::PINK), pad(2300, Pad::RED), solid(2950, 420, 4200, 484),
                    pad(3000, Pad::GRAVITY), portal(3900, LevelData::P_GRAV_DOWN)},
                   with(speeds({0.0}, {Speed::X1}), {{"start", start(Mode::ROBOT)}, {"finish_x", 4800.0}}),
                   {tap(300, 40), tap(600, 8)}});

    // A spider teleporting by input, by its pad and by its orb, under a platform, and through a
    // teleport portal.
    out.push_back({"spider_teleports",
                   {pad(800, Pad::SPIDER, 576.0 - Tune::PAD_HIT_H), orb(1500, 32, Orb::SPIDER),
                    teleport(2100, 384, 160), solid(2700, 200, 3100, 260), spike(3400)},
                   with(speeds({0.0}, {Speed::X1}), {{"start", start(Mode::SPIDER)}, {"finish_x", 3800.0}}),
                   {tap(400), tap(1470), tap(2750), tap(3335, 3)}});

    // A swing flown by its pilot, then both dash orbs from rest, mirrored for a while.
    out.push_back(
        {"swing_dash",
         {portal(1900, LevelData::P_MIRROR_ON), orb(2300, 32, Orb::DASH_GREEN, 30.0),
          orb(3000, 32, Orb::DASH_MAGENTA, 20.0), portal(3400, LevelData::P_MIRROR_OFF)},
         with(speeds({0.0}, {Speed::X2}), {{"start", start(Mode::SWING)}, {"finish_x", 4000.0}}),
         {fly("swing", 0, 1700, {{0, 320}, {600, 480}, {1200, 180}, {1700, 320}}), tap(2270, 30), tap(2970, 30)}});

    // A cube with its dual twin: coins for each of them, a size portal only the twin meets, and the
    // twin's coin kept after the dual-off portal.
    out.push_back({"dual_twin",
                   {portal(500, LevelData::P_DUAL_ON, 0.0),
                    coin(1300, 608, 1),
                    coin(1500, 32, 0),
                    {K::PORTAL, LevelData::P_SIZE_MINI, 1900, 400, 1964, 700, 0.0},
                    portal(2500, LevelData::P_DUAL_OFF),
                    coin(2900, 32, 2)},
                   with(speeds({0.0}, {Speed::X1}), {{"start", start(Mode::CUBE)}, {"finish_x", 3400.0}}),
                   {tap(900), tap(1700)}});

    // Every mode portal in turn at the top speeds, with saws of every size beside the path; it ends
    // running into a large saw.
    out.push_back(
        {"modes_saws",
         {portal(800, LevelData::P_MODE_SHIP), saw(1100, 450, Saw::LARGE), portal(1600, LevelData::P_MODE_BALL),
          saw(2000, 400, Saw::SMALL), portal(2400, LevelData::P_MODE_WAVE), portal(3200, LevelData::P_MODE_UFO),
          saw(3500, 500, Saw::MEDIUM), portal(4000, LevelData::P_MODE_ROBOT), portal(4800, LevelData::P_MODE_SPIDER),
          portal(5600, LevelData::P_MODE_SWING), portal(6400, LevelData::P_MODE_CUBE), saw(7200, 69, Saw::LARGE)},
         with(speeds({0.0, 3000.0, 6000.0}, {Speed::X3, Speed::X4, Speed::HALF}),
              {{"start", start(Mode::CUBE)}, {"finish_x", 8000.0}}),
         {},
         Sim::DC::SPIKE});
    return out;
}

}  // namespace

const std::vector<Fixture>& fixtures() {
    static const std::vector<Fixture> all = make();
    return all;
}

Json level_doc(const Fixture& f) {
    Json doc = test::level_doc(f.objects, f.extra);
    doc["format"] = LevelData::FORMAT;
    doc["id"] = f.name;
    return doc;
}

InputRoute record_route(const Fixture& f) {
    const LevelData lv = LevelData::from_dict(level_doc(f));
    Sim sim(&lv);
    const auto tick_at = [&](double x) { return static_cast<int64_t>(std::llround(lv.time_at_x(x) * Tune::TICK_HZ)); };
    std::vector<ShipPilot> pilots;
    for (const Action& a : f.actions) {
        ShipPath path{tick_at(a.x), tick_at(a.x_end), {}, a.kind};
        for (const PathPoint& p : a.path_xy) path.points.push_back({lv.time_at_x(p.t), p.y});
        pilots.push_back(ShipPilot::for_path(path));
    }
    InputRoute route;
    size_t next = 0;  // the next action not yet started
    int64_t tap_left = 0;
    while (!sim.dead && !sim.finished && sim.tick < 60000) {
        const int64_t t = sim.tick + 1;
        TickInput in;
        for (size_t i = 0; i < f.actions.size(); ++i) {
            const Action& a = f.actions[i];
            if (a.fly && sim.x >= a.x && sim.x < a.x_end) in = pilots[i].decide(sim);
        }
        if (tap_left > 0) {
            in = TickInput{true, false};
            --tap_left;
        }
        while (next < f.actions.size() && f.actions[next].x <= sim.x) {
            if (!f.actions[next].fly) {
                in = TickInput{true, true};
                tap_left = f.actions[next].hold - 1;
            }
            ++next;
        }
        if (in.press) {
            route.push_back({t, 1});
        } else if (in.hold) {
            if (route.empty() || route.back().start + route.back().hold != t) {
                ADD_FAILURE() << f.name << ": a hold without its press at tick " << t;
            } else {
                ++route.back().hold;
            }
        }
        sim.step(in.hold, in.press);
    }
    return route;
}

}  // namespace quenlark::sim::golden
