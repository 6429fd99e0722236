#include "flight_fixture.h"

#include "sim/robot.h"
#include "sim/ship_pilot.h"
#include "sim/sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::level {
namespace {

using sim::LevelData;
using sim::Mode;
using K = LevelData::K;

bool has_error(const ChartBuilder& c, const std::string& part) {
    return std::any_of(c.errors.begin(), c.errors.end(),
                       [&](const std::string& e) { return e.find(part) != std::string::npos; });
}

std::string all_errors(const ChartBuilder& c) {
    std::string out;
    for (const std::string& e : c.errors) out += e + "\n";
    return out;
}

/// The mode portals placed, as (x, sub).
std::vector<std::pair<double, int32_t>> mode_portals(const ChartBuilder& c) {
    std::vector<std::pair<double, int32_t>> out;
    for (const LevelBuilder::ObjectRow& o : c._objs) {
        if (o.kind == K::PORTAL && o.sub >= LevelData::P_MODE_CUBE && o.sub <= LevelData::P_MODE_SWING) {
            out.emplace_back((o.x0 + o.x1) / 2, o.sub);
        }
    }
    return out;
}

TEST(FlightCourse, EveryKindBuildsCleanAndTheRouteFinishes) {
    FlightCourse c;
    c.build_chart();
    EXPECT_TRUE(c.errors.empty()) << all_errors(c);

    const sim::RouteRunResult run = sim::Robot::run(c.build(), c.route);
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.dead) << "cause " << static_cast<int>(run.cause) << " at x " << run.x;

    struct Section {
        const char* kind;
        double a, b;
        int32_t entry;
    };
    const Section sections[] = {{"ship", 3, 7, LevelData::P_MODE_SHIP},
                                {"wave", 8, 10, LevelData::P_MODE_WAVE},
                                {"ufo", 11, 14, LevelData::P_MODE_UFO},
                                {"swing", 15, 18, LevelData::P_MODE_SWING},
                                {"ship", 19, 22, LevelData::P_MODE_SHIP}};
    ASSERT_EQ(c.ship_paths.size(), 5u);
    std::vector<std::pair<double, int32_t>> portals;
    for (size_t i = 0; i < 5; ++i) {
        const Section& s = sections[i];
        SCOPED_TRACE(s.kind);
        const ShipPath& p = c.ship_paths[i];
        EXPECT_EQ(p.kind, s.kind);
        EXPECT_EQ(p.t0, c.tick_of(s.a));
        EXPECT_EQ(p.t1, c.tick_of(s.b));
        EXPECT_EQ(p.points.front(), (PathPoint{c.tau(s.a), p.points.front().y}));
        portals.emplace_back(c.x_at(s.a), s.entry);
        portals.emplace_back(c.x_at(s.b), LevelData::P_MODE_CUBE);

        // The pilot's presses lie inside the section, labelled with its kind.
        int presses = 0;
        for (const RouteLabel& l : c.labels) {
            if (l.tick < p.t0 || l.tick >= p.t1) continue;
            EXPECT_EQ(l.text, s.kind) << "tick " << l.tick;
            EXPECT_GE(l.tick, p.t0 + 2);
            ++presses;
        }
        EXPECT_GT(presses, 0);
    }
    EXPECT_EQ(mode_portals(c), portals);
    EXPECT_EQ(c.route.size(), c.labels.size());

    // One hint per kind, at the first section of that kind; the fixed sections show it 96 px up.
    ASSERT_EQ(c.hints.size(), 4u);
    const double wave_y = c.probe(8, 1).y;
    const LevelHint want[] = {{c.tick_of(3), "ship", c.x_at(3), 96.0, 1},
                              {c.tick_of(8), "wave", c.x_at(8), wave_y, 1},
                              {c.tick_of(11), "ufo", c.x_at(11), 96.0, 1},
                              {c.tick_of(15), "swing", c.x_at(15), 96.0, 1}};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(c.hints[i], want[i]);
}

TEST(FlightCourse, ReplayingTheRecordedPressesFliesLikeThePilot) {
    FlightCourse c;
    c.build_chart();
    const LevelData level = c.build();
    for (const ShipPath& path : c.ship_paths) {
        SCOPED_TRACE(path.kind);
        // The pilot's flight as the section made it: the route until the pilot takes over.
        sim::Sim flown(&level);
        sim::Sim replayed(&level);
        sim::Robot before(c.route);
        sim::Robot replay(c.route);
        sim::ShipPilot pilot = sim::ShipPilot::for_path(path);
        // The press still held at the end is cut there, so the two may differ from that tick on.
        while (flown.tick < path.t1 - 1) {
            const int64_t n = flown.tick + 1;
            const sim::TickInput in = n < path.t0 + 2 ? before.input_for(n) : pilot.decide(flown);
            flown.step(in.hold, in.press);
            replay.step(replayed);
            ASSERT_EQ(replayed.state_hash(), flown.state_hash()) << "tick " << n;
            ASSERT_FALSE(flown.dead);
        }
        EXPECT_EQ(flown.tick, path.t1 - 1);
    }
}

TEST(FlightPillars, StepsFallOnTheBeatGridAndStopBeforeTheLastBeat) {
    struct Case {
        const char* what;
        double bpm, bar_a, bar_b, every, lead;
        size_t steps;
    };
    const Case cases[] = {
        // 25:3, 26:1, 26:3, 27:1, 27:3, 28:1, 28:3; 28:4 is the bound.
        {"every 2 beats", 120.0, 25, 29, 2.0, 2.0, 7},
        {"a third of a beat lands on the bound", 140.0, 2, 4, 1.0 / 3.0, 2.0, 15},
        {"a quarter beat from half a beat in", 128.0, 2, 3, 0.25, 0.5, 10},
        // 4.5 + 175 × 0.7 beats comes out a hair below the bound 127 in floating point.
        {"a step that rounds below the bound is not added", 120.0, 2, 33, 0.7, 0.5, 175},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ChartBuilder c;
        c.bpm = k.bpm;
        c.beat_sec = 60.0 / k.bpm;
        FlyOptions o;
        o.pattern = {"F"};
        o.lead = k.lead;
        c.fly_section("ship", k.bar_a, k.bar_b, {{k.bar_a, 1, 320}}, k.every, {{k.bar_a, 4.0}}, o);
        const std::vector<LevelBuilder::ObjectRow> pillars = solids_of(c);
        ASSERT_EQ(pillars.size(), k.steps);
        const double first = c.tau(k.bar_a) + k.lead * c.beat_sec;
        EXPECT_NEAR(pillars.front().x0, c.x_at_tau(first), 1e-6);
        EXPECT_NEAR(pillars.back().x0, c.x_at_tau(first + static_cast<double>(k.steps - 1) * k.every * c.beat_sec),
                    1e-6);
    }

    // The fixed sections alternate floor and ceiling from the first step, one block wide.
    ChartBuilder c;
    c.ship_section(25, 29, {{25, 1, 320}}, 2.0, 4.0);
    const std::vector<LevelBuilder::ObjectRow> pillars = solids_of(c);
    const double beats[][2] = {{25, 3}, {26, 1}, {26, 3}, {27, 1}, {27, 3}, {28, 1}, {28, 3}};
    ASSERT_EQ(pillars.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pillars[i].x0, c.x_at(beats[i][0], beats[i][1]), 1e-9);
        EXPECT_NEAR(pillars[i].x1 - pillars[i].x0, 64.0, 1e-9);
        if (i % 2 == 0) {
            EXPECT_EQ(pillars[i].y0, 0.0);
            EXPECT_EQ(pillars[i].y1, 192.0);
        } else {
            EXPECT_EQ(pillars[i].y0, 448.0);
            EXPECT_EQ(pillars[i].y1, 640.0);
        }
    }
}

TEST(FlightPillars, StandOnlyWhereTheyReachABlockIntoTheCorridorAndSnapToTheGrid) {
    struct Case {
        const char* what;
        bool general;  // fly_section (half-block grid) or ship_section (whole blocks)
        double y, gap_rows;
        std::optional<std::pair<double, double>> floor, ceiling;  // expected [y0, y1] of each pillar
        double floor_y = 0.0;
        std::optional<double> ceil = std::nullopt;
    };
    using R = std::pair<double, double>;
    const Case cases[] = {
        {"a low path leaves no floor pillar", false, 140, 5, std::nullopt, R{320, 640}},
        {"exactly a block above the floor", false, 224, 5, R{0, 64}, R{384, 640}},
        {"a hair less than a block", false, 223.9, 5, std::nullopt, R{384, 640}},
        {"whole blocks", false, 260, 5, R{0, 64}, R{448, 640}},
        {"half blocks", true, 260, 5, R{0, 96}, R{448, 640}},
        {"half blocks upward", true, 250, 5, R{0, 64}, R{416, 640}},
        {"a high path leaves no ceiling pillar", false, 500, 4, R{0, 320}, std::nullopt},
        {"ceiling pillars reach only the ceil option", true, 320, 4, R{0, 192}, R{448, 576}, 0.0, 576.0},
        {"a raised floor raises the corridor", true, 320, 4, R{64, 192}, R{448, 704}, 64.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ChartBuilder c;
        const BarPath path = {{2, 1, k.y}};
        if (k.general) {
            FlyOptions o;
            o.floor_y = k.floor_y;
            o.ceil = k.ceil;
            o.pattern = {"FC"};
            c.fly_section("ship", 2, 3, path, 2.0, {{2, k.gap_rows}}, o);  // one step: 2:3, floor and ceiling
        } else {
            c.ship_section(2, 3, path, 0.5, k.gap_rows, k.floor_y);  // 2:3 floor, 2:3.5 ceiling
        }
        std::optional<R> floor, ceiling;
        for (const LevelBuilder::ObjectRow& o : solids_of(c)) {
            (o.y0 == k.floor_y ? floor : ceiling) = R{o.y0, o.y1};
        }
        EXPECT_EQ(floor, k.floor);
        EXPECT_EQ(ceiling, k.ceiling);
    }
}

TEST(WaveSection, PathsSteeperThanTheWaveCanFlyAreErrors) {
    const double run_beats = 300.0 / (sim::Tune::vx(sim::Speed::X1) * 0.5);  // 300 px of run at X1
    struct Case {
        bool mini;
        double rise;
        const char* error;  // nullptr: none
    };
    const Case cases[] = {
        {false, 270, nullptr},
        {false, 280, "3.0:1.0: wave path segment 1 is steeper than 45° (Δy 280 px over Δx 300 px)"},
        {false, 400, "3.0:1.0: wave path segment 1 is steeper than 45° (Δy 400 px over Δx 300 px)"},
        {true, 550, nullptr},
        {true, 560, "3.0:1.0: wave path segment 1 is steeper than 63° (Δy 560 px over Δx 300 px)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rise);
        ChartBuilder c;
        if (k.mini) c.portal_mode(c.x_at(2), LevelData::P_SIZE_MINI);
        c.wave_section(3, 5, {{3, 1, 40}, {3, 1 + run_beats, 40 + k.rise}, {4, 1, 40}}, 1.0, 3.0);
        const bool steep = has_error(c, "steeper");
        EXPECT_EQ(steep, k.error != nullptr) << all_errors(c);
        if (k.error != nullptr) {
            EXPECT_TRUE(has_error(c, k.error)) << all_errors(c);
        }
    }

    // Each size has its own gap minimum; a point outside the corridor is reported, the first is not
    // tested.
    for (const bool mini : {false, true}) {
        SCOPED_TRACE(mini);
        ChartBuilder c;
        c.set_tier("normal");
        if (mini) c.portal_mode(c.x_at(2), LevelData::P_SIZE_MINI);
        c.wave_section(3, 5, {{3, 1, 10}, {3, 3, 200}, {4, 1, 620}, {4, 3, 300}}, 1.0, 3.0);
        EXPECT_EQ(has_error(c, "3.0:1.0: wave gap 3.00 blocks < 3.50 for tier normal"), !mini);
        EXPECT_FALSE(has_error(c, "mini wave gap"));
        EXPECT_TRUE(has_error(c, "3.0:1.0: wave path point 2 (y 620) is outside the corridor")) << all_errors(c);
        EXPECT_FALSE(has_error(c, "point 0"));
    }
}

TEST(FlySection, PatternSkipsGapScheduleAndExit) {
    // Bars 2 to 4 every beat: steps at 2:3, 2:4, 3:1, 3:2, 3:3 (the bound is 3:4).
    struct Case {
        const char* what;
        std::vector<std::string> pattern;
        std::vector<SkipRange> skip;
        std::vector<std::pair<double, const char*>> want;  // beat of bar 2 (from 1) and "F" or "C"
    };
    const Case cases[] = {
        {"F G C G places every other step", {"F", "G", "C", "G"}, {}, {{3, "F"}, {5, "C"}, {7, "F"}}},
        {"skipped steps still count for the pattern", {"F", "G", "C", "G"}, {{{2, 3}, {3, 1}}}, {{7, "F"}}},
        {"both ends of a skip are inside", {"FC"}, {{{2, 4}, {3, 2}}}, {{3, "F"}, {3, "C"}, {7, "F"}, {7, "C"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ChartBuilder c;
        FlyOptions o;
        o.pattern = k.pattern;
        o.skip = k.skip;
        // The gap narrows from 4 to 2 blocks at bar 3, exactly on a step.
        c.fly_section("ship", 2, 4, {{2, 1, 320}}, 1.0, {{2, 4.0}, {3, 2.0}}, o);
        std::vector<std::pair<double, const char*>> got;
        for (const LevelBuilder::ObjectRow& p : solids_of(c)) {
            const bool floor = p.y0 == 0.0;
            const double beat = std::round((p.x0 - c.x_at(2)) / (c.x_at(2, 2) - c.x_at(2)));
            got.emplace_back(beat + 1, floor ? "F" : "C");
            const double half_gap = beat + 1 >= 5 ? 64 : 128;
            EXPECT_EQ(floor ? p.y1 : p.y0, floor ? 320 - half_gap : 320 + half_gap) << "beat " << beat + 1;
        }
        ASSERT_EQ(got.size(), k.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, k.want[i].first);
            EXPECT_STREQ(got[i].second, k.want[i].second);
        }
    }
}

TEST(FlySection, TheExitPortalIsChosenOrLeftOut) {
    struct Case {
        std::optional<Mode> end;
        std::vector<int32_t> portals;
        Mode after;
    };
    const Case cases[] = {
        {Mode::CUBE, {LevelData::P_MODE_UFO, LevelData::P_MODE_CUBE}, Mode::CUBE},
        {Mode::ROBOT, {LevelData::P_MODE_UFO, LevelData::P_MODE_ROBOT}, Mode::ROBOT},
        {std::nullopt, {LevelData::P_MODE_UFO}, Mode::UFO},
    };
    for (const Case& k : cases) {
        ChartBuilder c;
        FlyOptions o;
        o.end = k.end;
        c.fly_section("ufo", 2, 4, {{2, 1, 120}, {3, 1, 240}, {4, 1, 100}}, 2.0, {{2, 4.0}}, o);
        std::vector<int32_t> subs;
        for (const auto& [x, sub] : mode_portals(c)) subs.push_back(sub);
        EXPECT_EQ(subs, k.portals);
        const ProbeResult after = c.probe(4, 3);
        EXPECT_FALSE(after.dead) << all_errors(c);
        EXPECT_EQ(after.mode, k.after);
    }

    // Only the four flight kinds: anything else places nothing at all.
    ChartBuilder c;
    c.fly_section("rocket", 2, 4, {{2, 1, 120}}, 2.0, {{2, 4.0}});
    EXPECT_EQ(c.errors, std::vector<std::string>{"2.0:1.0: unknown flight kind rocket"});
    EXPECT_TRUE(c._objs.empty());
    EXPECT_TRUE(c.ship_paths.empty());
    EXPECT_TRUE(c.route.empty());
}

TEST(UfoAndSwingSections, ReportPointsOutsideTheCorridorAndAFlippedEnd) {
    for (const char* kind : {"ufo", "swing"}) {
        SCOPED_TRACE(kind);
        const auto section = [&](ChartBuilder& c, const BarPath& path) {
            if (std::string(kind) == "ufo") {
                c.ufo_section(3, 6, path, 2.0, 5.0);
            } else {
                c.swing_section(3, 6, path, 2.0, 5.0);
            }
        };
        ChartBuilder ok;
        section(ok, {{3, 1, 160}, {4, 1, 300}, {5, 1, 240}, {5, 4, 100}});
        EXPECT_TRUE(ok.errors.empty()) << all_errors(ok);

        ChartBuilder outside;
        section(outside, {{3, 1, 20}, {4, 1, 620}, {5, 1, 240}, {5, 4, 100}});
        EXPECT_TRUE(
            has_error(outside, std::string("3.0:1.0: ") + kind + " path point 0 (y 20) is outside the corridor"));
        EXPECT_TRUE(
            has_error(outside, std::string("3.0:1.0: ") + kind + " path point 1 (y 620) is outside the corridor"));
    }

    // Gravity turned up inside a UFO section and never turned back.
    ChartBuilder c;
    c.portal_gravity(c.x_at(4), 320, LevelData::P_GRAV_UP);
    c.ufo_section(3, 6, {{3, 1, 160}, {4, 1, 320}, {5, 1, 320}, {5, 4, 300}}, 2.0, 5.0);
    EXPECT_TRUE(has_error(c, "6.0:1.0: ufo section ends with flipped gravity (end the path low)")) << all_errors(c);
}

TEST(ShipRoute, ADeathIsReportedAndKeepsWhatWasFlown) {
    ChartBuilder c;
    c.solid(c.x_at(5), 0, c.x_at(5) + 64, 640);  // a wall across the whole corridor
    c.ship_section(3, 7, {{3, 1, 200}, {4, 1, 300}}, 2.0, 4.0);
    ASSERT_EQ(c.errors.size(), 1u);
    long long tick = 0;
    double x = 0;
    ASSERT_EQ(std::sscanf(c.errors[0].c_str(), "ship route died at tick %lld (x=%lf)", &tick, &x), 2) << c.errors[0];
    EXPECT_GT(tick, c.tick_of(3) + 2);
    EXPECT_NEAR(x, c.x_at(5), 64.0) << "at the wall";
    ASSERT_EQ(c.ship_paths.size(), 1u);
    EXPECT_FALSE(c.route.empty()) << "the presses flown before the crash stay";
    for (const RouteLabel& l : c.labels) EXPECT_EQ(l.text, "ship");
}

}  // namespace
}  // namespace quenlark::level
