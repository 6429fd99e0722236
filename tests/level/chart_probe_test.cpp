/*
 * Runs the simulation on a chart as placed so far and checks the player state that probe and
 * probe_tick return. A probe sees the presses and objects placed before the call, so the order of
 * placing and probing matters in these tests. probe takes a bar and beat and enters an error when
 * the route dies, while probe_tick takes a tick and does not report the death. The last test runs
 * the fixture chart through both ways of making the probe level and expects equal results.
 */
#include "level/chart_builder.h"

#include "chart_fixture.h"
#include "chart_support.h"
#include "sim/sim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenlark::level {
namespace {

using sim::Sim;
using sim::Speed;
using sim::Tune;

// Compares doubles exactly, so two runs match only if they did the same arithmetic. The checks are
// not fatal, so one failure lists all the fields that differ.
void expect_same_probe(const ProbeResult& a, const ProbeResult& b) {
    EXPECT_EQ(a.dead, b.dead);
    EXPECT_EQ(a.tick, b.tick);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.cause, b.cause);
    EXPECT_EQ(a.vy, b.vy);
    EXPECT_EQ(a.on_ground, b.on_ground);
    EXPECT_EQ(a.gs, b.gs);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.spd, b.spd);
    EXPECT_EQ(a.mini, b.mini);
    EXPECT_EQ(a.half, b.half);
    EXPECT_EQ(a.floor_y, b.floor_y);
    EXPECT_EQ(a.ceil_y, b.ceil_y);
}

TEST(ChartProbe, TheStartStateAtTickZero) {
    ChartBuilder c;
    c.tap(1, 1);  // a press at tick 0 is never delivered
    const ProbeResult p = c.probe_tick(0);
    EXPECT_FALSE(p.dead);
    EXPECT_EQ(p.tick, 0);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, Tune::HALF_OUT);
    EXPECT_TRUE(p.on_ground);
    EXPECT_EQ(p.spd, Speed::X1);
    // Tick 30 would catch a jump in the air, since a full-size X1 jump takes 51 ticks to reach its
    // top.
    EXPECT_EQ(c.probe_tick(30).y, Tune::HALF_OUT) << "the tick-0 press did not jump";
}

TEST(ChartProbe, SeesATapFromItsOwnTickOn) {
    ChartBuilder c = chart_at_128();
    const int64_t t = c.tick_of(2, 1);
    const ProbeResult before_placed = c.probe_tick(t);
    EXPECT_TRUE(before_placed.on_ground) << "a probe made before the tap shows the player just before it presses";
    c.tap(2, 1);
    // The tap is now in the route, yet one tick earlier the player must still stand on the floor.
    const ProbeResult just_before = c.probe_tick(t - 1);
    EXPECT_TRUE(just_before.on_ground);
    EXPECT_EQ(just_before.y, Tune::HALF_OUT);
    const ProbeResult at = c.probe_tick(t);
    EXPECT_FALSE(at.on_ground);
    // Gravity already acts in the tick of the press: one step is taken off the jump speed first,
    // and the height then grows by the reduced speed.
    const double vy = Tune::JUMP[1] - Tune::G[1] * Tune::DT;
    EXPECT_EQ(at.vy, vy);
    EXPECT_EQ(at.y, Tune::HALF_OUT + vy * Tune::DT);
    EXPECT_EQ(c.probe(2, 1).y, at.y);
    EXPECT_TRUE(c.errors.empty());
}

TEST(ChartProbe, FindsThePlayerWherePositionsPutTheBeat) {
    ChartBuilder c = chart_at_128();
    c.speed_at(2000.0, Speed::X2);
    // x_at follows the speed changes placed so far, so the X2 change has to be placed before this
    // position is computed.
    c.speed_at(c.x_at(6, 1), Speed::X3);
    for (double bar : {2.0, 3.5, 6.0, 7.25}) {
        SCOPED_TRACE(bar);
        const ProbeResult p = c.probe(bar);
        // Up to the rounding of the beat to its tick (7.25 falls half a tick after one).
        EXPECT_NEAR(p.x, c.x_at_tau(static_cast<double>(c.tick_of(bar)) * Tune::DT), 1e-6);
        // Bar 7.25 is 25 beats in, or 2812.5 ticks, and is probed at tick 2813. The position can
        // therefore be off by half a tick of travel, here at X3 speed.
        EXPECT_NEAR(p.x, c.x_at(bar), 0.5 * Tune::VX[3] * Tune::DT + 1e-6);
        EXPECT_EQ(p.spd, c.speed_at_tau(c.tau(bar)));
    }
}

TEST(ChartProbe, EntriesOfOneTickGiveOnePressWithTheLastHold) {
    // A ship climbs for as long as the input is held.
    auto ship_after = [](const InputRoute& route) {
        ChartBuilder c;
        c.start_mode = sim::Mode::SHIP;
        c.route = route;
        // At tick 130 a 40-tick hold from tick 100 is still down and a 1-tick hold has long ended,
        // so the height shows which hold was used.
        return c.probe_tick(100 + 30);
    };
    // Both orders are tried, because a rule that took the longer hold would pass with only one of
    // them.
    const ProbeResult long_last = ship_after({{100, 1}, {100, 40}});
    const ProbeResult short_last = ship_after({{100, 40}, {100, 1}});
    expect_same_probe(long_last, ship_after({{100, 40}}));
    expect_same_probe(short_last, ship_after({{100, 1}}));
    EXPECT_GT(long_last.y, short_last.y);
}

TEST(ChartProbe, ADeadRouteGivesTheDeathAndAnErrorAtEveryProbe) {
    ChartBuilder c = chart_at_128();
    c.spike(1000.0);
    const ProbeResult p = c.probe(4, 1);
    ASSERT_TRUE(p.dead);
    EXPECT_EQ(p.cause, Sim::DC::SPIKE);
    // The death belongs to the first tick that reaches x = 961.6. One tick at X1 moves 664.7 /
    // 240, about 2.77 px, so the window up to 964.4 has room for one tick only.
    EXPECT_GE(p.x, 1000.0 - 6.4 - 32.0);
    EXPECT_LT(p.x, 1000.0 - 6.4 - 32.0 + Tune::VX[1] * Tune::DT);
    EXPECT_LT(p.tick, c.tick_of(4, 1));
    EXPECT_EQ(p.spd, Speed::X1);
    EXPECT_EQ(p.gs, 1);
    // A dead result says the player is off the ground, although it was running along the floor.
    EXPECT_FALSE(p.on_ground);
    char line[200];
    std::snprintf(line, sizeof line, "4.0:1.0: probe died at tick %lld x=%.0f (cause 1) — the route so far fails",
                  static_cast<long long>(p.tick), p.x);
    EXPECT_EQ(c.errors, std::vector<std::string>{line});
    // The later beat gives the same death, but with a second error under its own label. Unlike the
    // trigger error, a death is reported again by each probe call.
    const ProbeResult again = c.probe(4, 2);
    expect_same_probe(again, p);
    EXPECT_EQ(c.errors.size(), 2u);
    // rfind with position 0 matches only at the start of the text.
    EXPECT_EQ(c.errors[1].rfind("4.0:2.0: probe died at tick", 0), 0u);
    // probe_tick itself reports nothing.
    (void)c.probe_tick(2000);
    EXPECT_EQ(c.errors.size(), 2u);
}

TEST(ChartProbe, SurfaceRows) {
    const ChartBuilder c;
    struct Case {
        double y, half;
        int gs;
        int row;
    };
    // Rows are 64 high. With gravity down the surface is y - half, so 96 - 32 = 64 gives row 1.
    // Upside down it is y + half and the row is the one below that line: 608 + 32 = 640 gives row
    // 9.
    const Case cases[] = {
        {32.0, 32.0, 1, 0},     // on the floor
        {96.0, 32.0, 1, 1},     // on a block of row 0
        {19.2, 19.2, 1, 0},     // small, on the floor
        {608.0, 32.0, -1, 9},   // hanging from a ceiling at 640
        {620.8, 19.2, -1, 9},   // small, hanging from the same ceiling
        {-32.0, 32.0, -1, -1},  // under the floor line, upside down
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.y);
        ProbeResult p;
        p.y = k.y;
        p.half = k.half;
        p.gs = k.gs;
        EXPECT_EQ(c.surface_row(p), k.row);
    }
}

using ChartProbeFixture = ChartResources;

TEST_F(ChartProbeFixture, ProbesFromTheRowsMatchTheDocumentPath) {
    FixtureChart whole;
    whole.build_chart();
    const int64_t end = whole.tick_of(7, 1);
    // Part of the chart, then all of it: every probe and every error the same on both paths.
    for (size_t objects : {whole._objs.size() / 3, whole._objs.size()}) {
        // The cut chart may kill the route, since objects it relies on can be missing. Both paths
        // must then agree on the death too.
        SCOPED_TRACE(objects);
        FixtureChart fast;
        fast.build_chart();
        fast._objs.resize(objects);
        // The copy is taken after the cut, so the path flag is the only difference.
        FixtureChart slow = fast;
        slow._probe_from_rows = false;
        bool died = false;
        // Steps of 97 ticks do not line up with the 112.5-tick beat, so the probes fall at varied
        // points within it.
        for (int64_t t = 0; t <= end; t += 97) {
            SCOPED_TRACE(t);
            const ProbeResult a = fast.probe_tick(t);
            expect_same_probe(a, slow.probe_tick(t));
            died = died || a.dead;
        }
        // probe_tick reports no death, so a call to probe is needed to compare that kind of error
        // on the two paths.
        expect_same_probe(fast.probe(6, 3), slow.probe(6, 3));
        EXPECT_EQ(fast.errors, slow.errors);
        if (objects == whole._objs.size()) {
            EXPECT_FALSE(died) << "the fixture's route plays through: " << testing::PrintToString(fast.errors);
            EXPECT_EQ(fast.errors.size(), 1u) << "the moving solid, reported at the first probe after it";
        }
    }
}

}  // namespace
}  // namespace quenlark::level
