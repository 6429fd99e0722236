// The placing families of the chart kit beyond the window families: each pattern's route finishes,
// and without its press the run dies on what it placed; then the bookkeeping and path helpers.

#include "kit_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

using sim::Mode;
using sim::Tune;

/// A pattern whose obstacle sits on one press: with the route the run finishes; without that press it
/// dies on something the pattern placed within a second.
struct PressCase {
    // Shown through SCOPED_TRACE, so a failure inside the shared loop tells which case it came
    // from.
    const char* name;
    // May be null, which is why the loop tests it before the call. Whatever it places lies before
    // the loop's `from` index and so never counts as the pattern's own guard.
    std::function<void(KitChart&)> before;
    std::function<void(KitChart&)> pattern;
    // The press under test, which need not be where the pattern starts: the ball case opens its
    // section at 3:1 but is tested on its flip at 4:1, and the spider cases on their second flip
    // at 5:1.
    double bar, beat;
    // A negative value skips the hold check, as the two robot_step cases do with -1.
    int64_t hold;  // of the press the pattern adds
};

// Plays each case twice on the same built level: once with the full route, which must finish, and
// once with a single press erased, which must kill the run on one of the pattern's own objects.
// The second half proves that the obstacle really demands the press; a pattern that placed nothing
// dangerous would still pass the first half.
TEST(KitPatterns, EachGuardsItsPress) {
    const auto robot = [](KitChart& c) { c.start_mode = Mode::ROBOT; };
    const PressCase cases[] = {
        {"l12 robot saw", robot, [](KitChart& c) { c.robot_saw(3, 1, RobotSaw::l12(30, sim::Saw::MEDIUM)); }, 3, 1,
         30},
        {"l06 robot saw upside down",
         [](KitChart& c) {
             c.start_mode = Mode::ROBOT;
             c.start_grav = -1;
             // Placed here rather than in the pattern so that dying on this block would not count
             // as dying on the saw.
             c.block(-64.0, 5, 200);  // the robot runs on its underside
         },
         [](KitChart& c) { c.robot_saw(3, 1, RobotSaw::l06(sim::Saw::MEDIUM, 30)); }, 3, 1, 30},
        {"l06 robot step", robot, [](KitChart& c) { c.robot_step(3, 1, 2, 3, RobotStep::l06(20.0)); }, 3, 1, -1},
        {"l09 robot plate", robot,
         [](KitChart& c) { c.robot_step(3, 1, 2, 0, RobotStep::l09_plate(c.x_at(4, 1), 12.0)); }, 3, 1, -1},
        {"l04 row", nullptr, [](KitChart& c) { c.spike_row(3, 1, 3, SpikeRow::l04(54.0)); }, 3, 1,
         ChartBuilder::TAP_HOLD},
        {"l06 robot spikes", robot, [](KitChart& c) { c.spike_row(3, 1, 2, SpikeRow::l06(96.0, 40)); }, 3, 1, 40},
        {"l03 ball flip", nullptr,
         [](KitChart& c) { c.ball_flips(3, 1, {{4, 1, 140.0}, {5, 1, 140.0}}, BallFlips::l03()); }, 4, 1,
         ChartBuilder::TAP_HOLD},
        {"l08 spider run", nullptr,
         [](KitChart& c) {
             c.spider_flips(3, 1, {SpiderFlip::sides(4, 1, 60, 60), SpiderFlip::sides(5, 1, 60, 60)},
                            SpiderFlips::l08());
         },
         5, 1, ChartBuilder::TAP_HOLD},
        {"l10 spider flips", nullptr,
         [](KitChart& c) {
             c.spider_flips(3, 1, {SpiderFlip::sides(4, 1, 45, 55), SpiderFlip::sides(5, 1, 24, 32)},
                            SpiderFlips::l10());
         },
         5, 1, ChartBuilder::TAP_HOLD},
        {"l11 spider flips", [](KitChart& c) { c.mode_portal(3, 1, Mode::SPIDER); },
         [](KitChart& c) {
             // The section is given 0, 0 because this case's `before` has already placed the
             // spider portal at 3:1.
             c.spider_flips(0, 0, {SpiderFlip::window(4, 1, 120.0), SpiderFlip::window(5, 1, 120.0)},
                            SpiderFlips::l11());
         },
         5, 1, ChartBuilder::TAP_HOLD},
    };
    for (const PressCase& k : cases) {
        SCOPED_TRACE(k.name);
        KitChart c;
        if (k.before) k.before(c);
        // Must be read after `before` and ahead of the pattern: rows from this index on are the
        // guards that the missed press has to die on.
        const size_t from = c._objs.size();
        k.pattern(c);
        c.finish_at(7);
        ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
        // Builds the level and sorts a copy of the route, so it has to come after finish_at. If no
        // press starts at this tick it records a failure and falls back to index 0.
        const PressProbe press(c, c.tick_of(k.bar, k.beat));
        if (k.hold >= 0) {
            EXPECT_EQ(press.route[press.index].hold, k.hold);
        }
        const sim::RouteRunResult run = sim::Robot::run(press.level, press.route);
        EXPECT_TRUE(run.finished) << "dead at x " << run.x << " cause " << static_cast<int>(run.cause);

        // Works on a copy, since press.route was just played in full and its index is valid only
        // for that complete, sorted route.
        InputRoute without = press.route;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(press.index));
        PressProbe cut = press;
        cut.route = without;
        const ShiftedRun missed = [&] {
            sim::Sim s(&cut.level);
            sim::Robot r(without);
            while (!s.dead && !s.finished && s.tick < sim::Robot::MAX_TICKS) r.step(s);
            ShiftedRun out{sim::RouteRunResult::of(s), false};
            // A death without an object leaves a negative index, which would turn into a huge one
            // when cast to size_t.
            if (s.dead && s.death_obj >= 0) {
                const auto o = static_cast<size_t>(s.death_obj);
                // The killer is matched to the chart's rows by kind and lower left corner instead
                // of by index. Exact comparison of the doubles works as long as the level carries
                // the chart's coordinates unchanged.
                for (size_t i = from; i < c._objs.size(); ++i) {
                    out.killed_by_guard |= c._objs[i].kind == cut.level.kind[o] && c._objs[i].x0 == cut.level.x0[o] &&
                                           c._objs[i].y0 == cut.level.y0[o];
                }
            }
            return out;
        }();
        EXPECT_TRUE(missed.result.dead && missed.killed_by_guard) << missed;
        // TICK_HZ ticks are one second. At 128 bpm a beat lasts 0.469 s, so the run has a little
        // over two beats after the missed press to hit the guard.
        EXPECT_LE(missed.result.tick, c.tick_of(k.bar, k.beat) + Tune::TICK_HZ) << missed;
    }
}

// Checks geometry only, by computing the expected edges from the tuning constants instead of
// playing the charts.
TEST(KitPatterns, L09PlateReachesItsEndAndL10SpiderKeepsEachSidesWindow) {
    KitChart plate;
    plate.start_mode = Mode::ROBOT;
    // The 8 units push the end off the beat line, so a plate that snapped to 4:1 would fail the
    // exact comparison below.
    const double end = plate.x_at(4, 1) + 8.0;
    plate.robot_step(3, 1, 2, 0, RobotStep::l09_plate(end, 12.0));
    const auto solids = placed(plate, 0, K::SOLID);
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_EQ(solids[0].x1, end);
    EXPECT_EQ(solids[0].y0, 0.0);
    EXPECT_EQ(solids[0].y1, 2 * Tune::BLOCK);

    KitChart spider;
    // Probed while the chart is still empty, giving the position and speed at 4:1 from which the
    // two spikes are measured.
    const ProbeResult p = spider.probe(4, 1);
    spider.spider_flips(3, 1, {SpiderFlip::sides(4, 1, 24, 32)}, SpiderFlips::l10());
    const auto spikes = hazards(spider, 0, false);
    ASSERT_EQ(spikes.size(), 2u);
    // Centres this far apart belong to boxes that just touch. Adding 0.032 s of travel therefore
    // puts first contact 32 ms past the flip, which is the late side asked for in sides(4, 1, 24,
    // 32); the early side uses 24 ms the same way.
    const double vx = Tune::vx(p.spd), off = Tune::HALF_OUT + Tune::SPIKE_HIT_W / 2;
    EXPECT_NEAR(centre_x(spikes[0]), p.x + off + 0.032 * vx, 1e-9);  // ahead, on the floor: the late side
    EXPECT_NEAR(centre_x(spikes[1]), p.x - off - 0.024 * vx, 1e-9);  // behind, on the ceiling: the early side
}

TEST(KitPatterns, L09PlateAndL10SpiderReportWhatTheyCannotPlace) {
    KitChart plate;
    plate.start_mode = Mode::ROBOT;
    // Nine rows is more than the robot can climb. The refusal has to be complete: one error, no
    // object and no press, since a stray press would still change the run.
    plate.robot_step(3, 1, 9, 0, RobotStep::l09_plate(plate.x_at(4, 1)));
    EXPECT_EQ(plate.errors, std::vector<std::string>{"3.0:1.0: _robot_plate 9 rows is out of reach"});
    EXPECT_TRUE(plate._objs.empty());
    EXPECT_TRUE(plate.route.empty());

    KitChart spider;
    // One flip is an odd count. The section reports it, yet still leaves its hint at the portal.
    spider.spider_flips(3, 1, {SpiderFlip::sides(4, 1, 45, 55)}, SpiderFlips::l10());
    EXPECT_EQ(spider.errors, std::vector<std::string>{"3.0:1.0: spider section needs an even number of flips"});
    ASSERT_FALSE(spider.hints.empty());
    EXPECT_EQ(spider.hints[0].tick, spider.tick_of(3, 1));  // the hint stands at the portal
}

TEST(KitPatterns, L11FlipsGuardTheSurfacesTheSpiderLeavesAndReaches) {
    // Floor to ceiling, ceiling down onto a raised floor (row 2), and a flip that meets a saw on its
    // way up: that one keeps its press and gets no spikes.
    KitChart c;
    c.mode_portal(3, 1, Mode::SPIDER);
    // Spans 4:2 to 8:1, so the flip at 4:1 still leaves from the ground while the one at 5:1 lands
    // on top of this block, in row 3.
    c.solid(c.x_at(4, 2), 2 * Tune::BLOCK, c.x_at(8, 1), 3 * Tune::BLOCK);
    c.saw(c.x_at(6, 1) + 8.0, 400.0, sim::Saw::LARGE);
    // Taken after the portal, block and saw, so the checks below see just what the flips placed.
    const size_t from = c._objs.size();
    const ProbeResult p = c.probe(4, 1);
    c.spider_flips(0, 0, {SpiderFlip::window(4, 1, 90.0), SpiderFlip::window(5, 1, 90.0), SpiderFlip::window(6, 1, 90.0)},
                   SpiderFlips::l11());
    EXPECT_EQ(c.errors, std::vector<std::string>{"6.0:1.0: spider flip does not reach the other surface"});
    // The blocked third flip keeps its press, hence three presses but spikes for two flips.
    EXPECT_EQ(c.route.size(), 3u);
    EXPECT_TRUE(placed(c, from, K::PORTAL).empty());  // the section's portal is its own

    const auto spikes = hazards(c, from, false);
    ASSERT_EQ(spikes.size(), 4u);
    struct Want {
        double x;
        int row, rot;
    };
    // The factor 0.0005 halves the window and turns milliseconds into seconds: 90 ms alone would
    // give 45 ms of travel to each side, and W_CAL widens that.
    const double half_w = (90.0 + MainChart::W_CAL) * 0.0005 * Tune::vx(p.spd);
    const double off = Tune::HALF_OUT + Tune::SPIKE_HIT_W / 2;
    const double x5 = c.x_at(5, 1);
    // For each flip the spike ahead stands on the surface being left and catches a late press; the
    // one behind stands on the surface being reached and catches an early one. The second flip
    // goes down, so its pair is ceiling row 8, then row 3. The order is the placing order and
    // matters to the loop.
    const Want want[] = {{p.x + half_w + off, 0, 0},
                         {p.x - half_w - off, 8, 180},
                         {x5 + half_w + off, 8, 180},
                         {x5 - half_w - off, 3, 0}};  // on the raised floor
    for (size_t i = 0; i < spikes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(centre_x(spikes[i]), want[i].x, 0.5);
        EXPECT_EQ(row_of(spikes[i]), want[i].row);
        const auto vis = static_cast<size_t>(spikes[i].vis);
        EXPECT_EQ(c._vis[vis].rot, want[i].rot);
    }
}

// Builds the same plate with both patterns, at normal and mini size, and compares left edges. The
// right edge is given by the caller and must be equal in both, so any difference comes from the
// half size each pattern counts with.
TEST(KitPatterns, L11PlateMeasuresItsEdgeFromTheNormalHalfSize) {
    for (const bool small : {false, true}) {
        SCOPED_TRACE(small);
        double edge[2] = {0.0, 0.0};
        for (const bool l11 : {false, true}) {
            KitChart c;
            c.start_mode = Mode::ROBOT;
            c.start_mini = small;
            const double end = c.x_at(4, 1);
            c.robot_step(3, 1, 2, 0, l11 ? RobotStep::l11_plate(end) : RobotStep::l09_plate(end));
            ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
            const auto solids = placed(c, 0, K::SOLID);
            ASSERT_EQ(solids.size(), 1u);
            EXPECT_EQ(solids[0].x1, end);
            // The bool serves as the index: 0 holds the l09 edge, 1 the l11 edge.
            edge[l11] = solids[0].x0;
        }
        // Uses a fresh chart so that the player's half size is read without the step's press or
        // plate in the way.
        const ProbeResult p = [&] {
            KitChart c;
            c.start_mode = Mode::ROBOT;
            c.start_mini = small;
            return c.probe(3, 1);
        }();
        EXPECT_NEAR(edge[1] - edge[0], Tune::HALF_OUT - p.half, 1e-9);
        // Without this strict check, a probe that ignored the mini start could make both sides of
        // the comparison above zero and still pass.
        if (small) {
            EXPECT_GT(edge[1], edge[0]);
        }
    }
}

TEST(KitPatterns, ARobotSawSinksIntoTheSurfaceTheRobotRunsOn) {
    KitChart floor;
    floor.start_mode = Mode::ROBOT;
    floor.robot_saw(3, 1, RobotSaw::l12(30, sim::Saw::MEDIUM));
    const auto on_floor = hazards(floor, 0, true);
    ASSERT_EQ(on_floor.size(), 1u);
    // The floor is at y 0, so the centre lies 0.3 radii below it and 0.7 radii stand out. On the
    // ceiling the sign turns: the centre moves up into the block, by 0.25 radii for l06.
    EXPECT_DOUBLE_EQ((on_floor[0].y0 + on_floor[0].y1) / 2, -Tune::saw_r(sim::Saw::MEDIUM) * 0.3);

    KitChart ceiling;
    ceiling.start_mode = Mode::ROBOT;
    ceiling.start_grav = -1;
    ceiling.block(-64.0, 5, 200);
    const size_t from = ceiling._objs.size();
    ceiling.robot_saw(3, 1, RobotSaw::l06(sim::Saw::SMALL));
    const auto in_ceiling = hazards(ceiling, from, true);
    ASSERT_EQ(in_ceiling.size(), 1u);
    EXPECT_DOUBLE_EQ((in_ceiling[0].y0 + in_ceiling[0].y1) / 2, 5 * Tune::BLOCK + Tune::saw_r(sim::Saw::SMALL) * 0.25);
    // Comparing the whole route also proves that the saw added exactly one press, held for
    // TAP_HOLD when the pattern is given no hold.
    EXPECT_EQ(ceiling.route, (InputRoute{{ceiling.tick_of(3, 1), ChartBuilder::TAP_HOLD}}));
}

TEST(KitPatterns, APadSpikeStandsWhereThePadsLaunchTopsOut) {
    struct Case {
        const char* name;
        PadSpikes o;
        std::vector<double> offsets;  // from the launch's top
    };
    const Case cases[] = {{"pink", PadSpikes::pink(), {0.0}}, {"l07 yellow", PadSpikes::l07(2), {-32.0, 32.0}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        KitChart c;
        const ProbeResult p = c.probe(3, 1);
        c.pad_spikes(3, 1, k.o);
        c.finish_at(5);
        // The pad does the launching, so the run at the end of the loop has to clear the spikes
        // without a single press.
        EXPECT_TRUE(c.route.empty());
        // Upward speed is used up after v / g seconds; multiplied by the running speed, that is
        // the distance from the pad's beat to the top of the arc.
        const double top = p.x + Tune::pad_v(Mode::CUBE, false, k.o.pad) / Tune::g(p.spd) * Tune::vx(p.spd);
        const auto spikes = placed(c, 0, K::HAZARD);
        ASSERT_EQ(spikes.size(), k.offsets.size());
        for (size_t i = 0; i < spikes.size(); ++i) EXPECT_NEAR(centre_x(spikes[i]), top + k.offsets[i], 1e-9);
        EXPECT_TRUE(sim::Robot::run(c.build(), c.route).finished);
    }
}

TEST(KitPatterns, L03BallFlipsGuardByKindAndRecordEveryFlip) {
    KitChart c;
    c.ball_flips(3, 1,
                 {{4, 1, 140.0, FlipGuard::NONE}, {5, 1, 140.0, FlipGuard::NONE}, {6, 1, 140.0, FlipGuard::DEPART},
                  {7, 1, 140.0, FlipGuard::DEPART}, {8, 1, 140.0, FlipGuard::BOTH}, {9, 1, 140.0, FlipGuard::BOTH}},
                 BallFlips::l03());
    ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
    // NONE adds no spike, DEPART one per flip and BOTH two, so the three pairs give 0 + 2 + 4.
    // Every flip is still recorded in _flips, guarded or not.
    EXPECT_EQ(placed(c, 0, K::HAZARD).size(), 2u + 4u);
    EXPECT_EQ(c._flips.size(), 6u);
    ASSERT_EQ(c.hints.size(), 1u);
    EXPECT_EQ(c.hints[0].tick, c.tick_of(3, 1)) << "the hint stands at the portal";
    c.finish_at(11);
    EXPECT_TRUE(sim::Robot::run(c.build(), c.route).finished);
}

TEST(KitPatterns, L08SpiderRowsFillTheStretchesBetweenTaps) {
    struct Case {
        const char* name;
        std::vector<SpiderFlip> taps;
        std::map<size_t, SpiderRowKind> kinds;
        // Whether the stretch after the last tap is filled too: the same two taps give five spikes
        // with it and three without.
        bool tail;
        // A spike count of 0 means unchecked, not none: the long row has 0 here although its
        // spikes are counted further down. The saw count is compared in every case.
        size_t spikes, saws;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        // Two bars between the taps: a long row, whose middle becomes a small saw.
        {"long row", {SpiderFlip::sides(4, 1, 60, 60), SpiderFlip::sides(6, 1, 60, 0)}, {}, true, 0, 1, {}},
        {"open side", {SpiderFlip::sides(4, 1, 0, 60), SpiderFlip::sides(4, 3, 0, 0)}, {}, true, 2, 0, {}},
        {"saws", {SpiderFlip::sides(4, 1, 60, 60), SpiderFlip::sides(5, 1, 60, 0)}, {{1, SpiderRowKind::SAW}}, true,
         0, 2, {}},
        // A beat between the taps: three spikes, then two in the tail.
        {"tail", {SpiderFlip::sides(4, 1, 60, 60), SpiderFlip::sides(4, 2, 60, 60)}, {}, true, 5, 0, {}},
        {"no tail", {SpiderFlip::sides(4, 1, 60, 60), SpiderFlip::sides(4, 2, 60, 60)}, {}, false, 3, 0, {}},
        {"ends on the ceiling", {SpiderFlip::sides(4, 1, 60, 0)}, {}, false, 0, 0,
         {"4.0:1.5: spider run ends on the ceiling"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        KitChart c;
        c.spider_flips(3, 1, k.taps, SpiderFlips::l08(k.kinds, k.tail));
        EXPECT_EQ(c.errors, k.errors);
        EXPECT_EQ(hazards(c, 0, true).size(), k.saws);
        if (k.spikes > 0) {
            EXPECT_EQ(hazards(c, 0, false).size(), k.spikes);
        }
        EXPECT_EQ(c._tap_beats.size(), k.taps.size());
    }
    // The long row, on the floor the spider leaves at 4:1 and comes back to at 6:1: spikes on both
    // sides of the saw, none within its reach.
    KitChart c;
    c.spider_flips(3, 1, {SpiderFlip::sides(4, 1, 60, 60), SpiderFlip::sides(6, 1, 60, 0)}, SpiderFlips::l08());
    const auto saws = hazards(c, 0, true);
    ASSERT_EQ(saws.size(), 1u);
    size_t row = 0;
    for (const auto& s : hazards(c, 0, false)) {
        // Skips spikes on other rows, which may stand close to the saw in x without sharing its
        // floor.
        if (row_of(s) != 0) continue;
        ++row;
        EXPECT_GT(std::abs(centre_x(s) - centre_x(saws[0])), 25.6 + 24.0);
    }
    // Keeps the distance check from passing on an empty row, where the loop would have compared
    // nothing.
    EXPECT_GE(row, 6u);
    c.finish_at(8);
    EXPECT_TRUE(sim::Robot::run(c.build(), c.route).finished);
}

TEST(KitPatterns, GravityFlipBookkeepingTakesTheCubeUnderABarAndDown) {
    KitChart c;
    c._bar_to_portal(2, 4, 5, 1);
    c._grav(3, 1, true);
    EXPECT_TRUE(c.errors.empty()) << joined(c.errors);
    // One flip up at 3:1 and one back down at the bar's end, 5:1; the two states below are read a
    // bar after each.
    EXPECT_EQ(c._flips.size(), 2u);
    const SimAt under = c._sim_at(c.route, c.tick_of(4, 1));
    EXPECT_FALSE(under.dead);
    EXPECT_EQ(under.gs, -1);
    EXPECT_TRUE(under.on_ground);
    // y is the cube's centre, so its upper edge rests against the bar's underside.
    EXPECT_NEAR(under.y, MainChart::BUS * Tune::BLOCK - Tune::HALF_OUT, 1e-9);
    const SimAt down = c._sim_at(c.route, c.tick_of(6, 1));
    EXPECT_EQ(down.gs, 1);

    KitChart d;
    d._bar_to_pad(2, 4, 5, 1, MainChart::BUS);
    d._grav(3, 1, true);
    EXPECT_EQ(d._sim_at(d.route, d.tick_of(6, 1)).gs, 1) << "the ceiling pad turns gravity back down";
    d.finish_at(7);
    EXPECT_TRUE(sim::Robot::run(d.build(), d.route).finished);
}

TEST(KitPatterns, SimAtLeavesPressesOutAndNamesADeath) {
    KitChart c;
    c.spike1(3, 1);
    const int64_t t = c.tick_of(3, 1);
    EXPECT_FALSE(c._sim_at(c.route, c.tick_of(4, 1)).dead);
    EXPECT_TRUE(c.errors.empty());
    // The last argument lists the start ticks of presses to leave out; the route itself is not
    // changed.
    const SimAt s = c._sim_at(c.route, c.tick_of(4, 1), {t});
    EXPECT_TRUE(s.dead);
    // The probe writes the death into the chart's own errors, so probing a route that dies also
    // marks the chart as faulty. The count of one shows that the surviving probe above added
    // nothing.
    ASSERT_EQ(c.errors.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test; the tick
    // that follows stays free to change.
    EXPECT_EQ(c.errors[0].rfind("coin route probe died at tick ", 0), 0u) << c.errors[0];
    EXPECT_NE(c.errors[0].find("(cause 1)"), std::string::npos) << c.errors[0];
}

TEST(KitPatterns, TheRiskyCoinIsCollectedOnlyByItsOrbDetour) {
    struct Case {
        const char* name;
        double jump_bar;
        CoinRisky o;
    };
    const Case cases[] = {{"l02", 43, CoinRisky::l02()}, {"l03", 52, CoinRisky::l03()}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        KitChart c;
        c.spike3(k.jump_bar, 3);
        c._coin_risky(k.o);
        c.finish_at(k.jump_bar + 3);
        ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
        ASSERT_EQ(c.coins.size(), 1u);
        EXPECT_EQ(c.coins[0].k, 2);
        // The alternative route holds the detour's two taps, jump then orb, and nothing of the
        // main route.
        EXPECT_EQ(c.coins[0].alt, (InputRoute{{c.tick_of(k.o.jump.bar, k.o.jump.beat), ChartBuilder::TAP_HOLD},
                                              {c.tick_of(k.o.orb.bar, k.o.orb.beat), ChartBuilder::TAP_HOLD}}));
        const sim::LevelData level = c.build();
        EXPECT_TRUE(level::LevelValidator::check_coins(level, c.route).empty())
            << joined(level::LevelValidator::check_coins(level, c.route));
    }
}

TEST(KitPatterns, TheL05ZigzagAlternatesOnWholeBeats) {
    KitChart c;
    BarPath path = {{1, 1 + 103.6, 300}};
    // From beat 103.6 the first point added is 105, since 104 is less than a beat away. Heights
    // then swap 164, 422, 164, 422 up to and including the end at 108.
    c.zig(path, Zig::l05(108, 164, 422, false));
    EXPECT_EQ(path, (BarPath{{1, 1 + 103.6, 300}, {1, 1 + 105, 164}, {1, 1 + 106, 422}, {1, 1 + 107, 164},
                             {1, 1 + 108, 422}}));
    BarPath kept = {{1, 1 + 104, 422}};
    // With both flags set the zigzag opens on 422 instead and stops short of its end: 105 and 106
    // are added, 107 is not.
    c.zig(kept, Zig::l05(107, 164, 422, true, true));
    EXPECT_EQ(kept, (BarPath{{1, 1 + 104, 422}, {1, 1 + 105, 422}, {1, 1 + 106, 164}}));
}

TEST(KitPatterns, ATraceFollowsTheGivenRouteToItsEndOrDeath) {
    KitChart c;
    c.spike1(3, 1);
    const int64_t end = c.tick_of(4, 1);
    const std::vector<TracePoint> full = c._trace(c.route, end);
    // One point per tick, and the last carries the end tick itself, so the trace runs from tick 1
    // and leaves out tick 0.
    ASSERT_EQ(full.size(), static_cast<size_t>(end));
    EXPECT_EQ(full.back().tick, end);
    // With no presses the cube meets the spike at 3:1, and the trace stops there instead of being
    // padded to the end. The emptiness check has to come before back(), which is undefined on an
    // empty vector.
    const std::vector<TracePoint> dies = c._trace({}, end);
    ASSERT_FALSE(dies.empty());
    EXPECT_LT(dies.back().tick, end);
}

}  // namespace
}  // namespace quenlark::levels
