// The flight corridor builders of the chart kit, each flown through by its pilot: the gap checks
// against the tier, and what sets the copies apart (l02's band and pocket, l04's parity, l05's gates).

#include "kit_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

using sim::Tune;

// Shared by the cases that fly from bar 3 to 7:1. The last point is at 6:4, one beat before the
// corridor ends.
const BarPath PATH = {{3, 1, 160}, {4, 1, 300}, {5, 1, 240}, {6, 1, 320}, {6, 4, 120}};
// l02's break path.
const BarPath L02_PATH = {{25, 1, 140}, {25, 3, 200}, {26, 1, 280}, {26, 3, 220}, {27, 1, 300}, {27, 3, 240},
                          {28, 1, 300}, {28, 3, 240}, {29, 1, 220}, {29, 3, 280}, {30, 1, 320}, {30, 3, 240},
                          {31, 1, 200}, {31, 3, 280}, {32, 1, 240}, {32, 3, 180}, {32, 4, 120}};

/// The pillars and band of a corridor: solids from the floor or hanging from above.
struct Pillar {
    double x;
    bool floor;
};
// A solid counts as standing on the floor when its lower edge is exactly 0. Everything else counts
// as hanging, including l02's band with its lower edge at 512. `from` is passed on to placed(), so
// 0 takes in the whole chart.
std::vector<Pillar> pillars(const level::ChartBuilder& c, size_t from) {
    std::vector<Pillar> out;
    for (const auto& s : placed(c, from, K::SOLID)) out.push_back({s.x0, s.y0 == 0.0});
    return out;
}

// Each builder is placed twice, with the gap at 4.0 and at 3.9 blocks. The easy tier's limit is
// 4.00 and the check is a strict less-than, so the first must pass and fly to the finish while the
// second reports one error.
TEST(FlightCorridors, EachCopyFliesAtTheTierGapAndReportsOneJustBelow) {
    struct Case {
        const char* name;
        std::function<void(KitChart&, double gap)> place;
        // One bar after the corridor's end: 8 for an end at 7:1, 34 for an end at 33:1.
        double finish_bar;
        const char* error;  // with the gap 3.9 blocks
    };
    const Case cases[] = {
        {"l12 fly",
         [](KitChart& c, double gap) { c.corridor("ship", {3, 1}, {7, 1}, PATH, Corridor::l12_fly(2.0, {{3, gap}})); },
         8, "3.0:1.0: ship gap 3.90 blocks < 4.00 for tier easy"},
        {"l02 ship",
         [](KitChart& c, double gap) {
             c.corridor("ship", {25, 1}, {33, 1}, L02_PATH, Corridor::l02_ship(25, 33, 2.0, 5.0, gap, 30));
         },
         34, "25.0:1.0: ship gap 3.90 blocks < 4.00 for tier easy"},
        {"l04 flight",
         [](KitChart& c, double gap) {
             // The tight gap sits in the second segment, bars 5 to 7, yet the expected error names
             // 3:1, where the corridor starts.
             c.corridor("ufo", {3, 1}, {7, 1}, PATH, Corridor::l04_flight({{3, 5, 2.0, 5.0}, {5, 7, 2.0, gap}}));
         },
         8, "3.0:1.0: ufo gap 3.90 blocks < 4.00 for tier easy"},
        {"l05 course",
         [](KitChart& c, double gap) {
             // Here the error names the gate that carries the gap, 5:1, and not the corridor's
             // start at 3:2. The other gates stay at 5.0 blocks so that they add no errors of
             // their own.
             c.corridor("ship", {3, 2}, {7, 1}, PATH,
                        Corridor::l05_course({{4, 1, 5.0, PillarSide::FLOOR},
                                              {4, 3, 5.0, PillarSide::CEILING},
                                              {5, 1, gap, PillarSide::BOTH},
                                              {5, 3, 5.0, PillarSide::AWAY}},
                                             true));
         },
         8, "5.0:1.0: ship gap 3.90 blocks < 4.00 for tier easy"},
        {"b3 fly",
         [](KitChart& c, double gap) {
             c.corridor("ship", {3, 1}, {7, 1}, PATH, Corridor::b3_fly(2.0, {{3, gap}}, {}, std::nullopt));
         },
         8, "3.0:1.0: ship gap 3.90 blocks < 4.00 for tier easy"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        KitChart at_tier;
        // The tier has to be set before the corridor is placed, because the gap is checked against
        // it during placing.
        at_tier.set_tier("easy");
        k.place(at_tier, 4.0);
        at_tier.finish_at(k.finish_bar);
        EXPECT_TRUE(at_tier.errors.empty()) << joined(at_tier.errors);
        EXPECT_FALSE(pillars(at_tier, 0).empty());
        // The run replays the presses the corridor's pilot left in the route, from the start of
        // the chart to its finish.
        const sim::RouteRunResult run = sim::Robot::run(at_tier.build(), at_tier.route);
        EXPECT_TRUE(run.finished) << "dead at x " << run.x << " cause " << static_cast<int>(run.cause);

        KitChart below;
        below.set_tier("easy");
        k.place(below, 3.9);
        // No finish is set here, since placing the corridor already records the error. The whole
        // list is compared, so a pilot that failed in the 3.9 block gap would show up as an extra
        // line.
        EXPECT_EQ(below.errors, std::vector<std::string>{k.error});
    }
}

TEST(FlightCorridors, L02HangsItsPillarsFromABandOpenOverTheCoinPocket) {
    KitChart c;
    c.corridor("ship", {25, 1}, {33, 1}, L02_PATH, Corridor::l02_ship(25, 33, 2.0, 5.0, 4.5, 30));
    std::vector<level::LevelBuilder::ObjectRow> band, hanging;
    // The two kinds of solid are told apart by their upper edge: the band reaches 640, and the
    // pillars below it end at 512, which is the band's lower edge.
    for (const auto& s : placed(c, 0, K::SOLID)) {
        if (s.y1 == 640.0) band.push_back(s);
        if (s.y1 == 512.0) hanging.push_back(s);
    }
    // The band runs from 25:2 to 32:4, one beat inside the corridor at each end. Its opening from
    // 28:1.75 to 28:4.25 is two and a half beats wide and centred on 28:3. The count is asserted
    // first because both pieces are indexed below.
    ASSERT_EQ(band.size(), 2u);
    EXPECT_EQ(band[0].y0, 512.0);
    EXPECT_DOUBLE_EQ(band[0].x0, c.x_at(25, 2));
    EXPECT_DOUBLE_EQ(band[0].x1, c.x_at(28, 1.75));
    EXPECT_DOUBLE_EQ(band[1].x0, c.x_at(28, 4.25));
    EXPECT_DOUBLE_EQ(band[1].x1, c.x_at(32, 4));
    EXPECT_FALSE(hanging.empty()) << "ceiling pillars hang from the band";
}

TEST(FlightCorridors, L04AlternatesOverKeptStepsAndASegmentSetsItsParity) {
    KitChart c;
    // A flat path at 320 gives neither side a reason to be preferred, so the order of the pillars
    // comes from the alternation alone.
    const BarPath level_path = {{3, 1, 320}, {7, 1, 320}};
    c.corridor("ship", {3, 1}, {7, 1}, level_path,
               Corridor::l04_flight({{3, 5, 2.0, 4.5}, {5, 7, 2.0, 4.5, 1}}));
    ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
    // 3:1 lies before the first kept step (two beats in); 6:3 is the last before the final beat.
    const std::vector<std::pair<double, bool>> expected = {{c.x_at(3, 3), true},  {c.x_at(4, 1), false},
                                                           {c.x_at(4, 3), true},  {c.x_at(5, 1), false},
                                                           {c.x_at(5, 3), true},  {c.x_at(6, 1), false},
                                                           {c.x_at(6, 3), true}};
    const std::vector<Pillar> got = pillars(c, 0);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].x, expected[i].first) << i;
        EXPECT_EQ(got[i].floor, expected[i].second) << i;
    }
}

TEST(FlightCorridors, L05SideTwoStandsAwayFromThePath) {
    KitChart c;
    // Both gates stand under level stretches of the path: 4:1 lies between 3:3 and 4:2 at height
    // 450, and 5:1 between 4:4 and 5:2 at height 190. That leaves no doubt about which side is
    // away from the path.
    const BarPath path = {{3, 1, 320}, {3, 3, 450}, {4, 2, 450}, {4, 4, 190}, {5, 2, 190}, {6, 1, 320}};
    c.corridor("ship", {3, 1}, {6, 1}, path,
               Corridor::l05_course({{4, 1, 4.0, PillarSide::AWAY}, {5, 1, 4.0, PillarSide::AWAY}}, true));
    const std::vector<Pillar> got = pillars(c, 0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_DOUBLE_EQ(got[0].x, c.x_at(4, 1));
    EXPECT_TRUE(got[0].floor) << "the path runs high: the floor column";
    EXPECT_DOUBLE_EQ(got[1].x, c.x_at(5, 1));
    EXPECT_FALSE(got[1].floor) << "the path runs low: the ceiling column";
}

// The last argument of l12_fly, 85, is the bar from which the wave is mini. From there the limit
// is 3.50 instead of 4.00, so a gap of 3.5 passes in bar 85 although it would fail in bar 84.
TEST(FlightCorridors, L12ChecksEachWaveGapAsSmallFromMiniFrom) {
    struct Case {
        double gap84, gap85;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {4.0, 3.5, {}},
        {3.9, 3.4,
         {"84.0:1.0: wave gap 3.90 blocks < 4.00 for tier easy",
          "85.0:1.0: mini wave gap 3.40 blocks < 3.50 for tier easy"}},
    };
    const BarPath path = {{84, 1, 200}, {85, 1, 300}, {86, 1, 260}, {86, 4, 96}};
    for (const Case& k : cases) {
        KitChart c;
        c.set_tier("easy");
        c.corridor("wave", {84, 1}, {87, 1}, path, Corridor::l12_fly(1.0, {{84, k.gap84}, {85, k.gap85}}, {}, 85));
        std::vector<std::string> gap_errors;
        for (const std::string& e : c.errors) {
            // Only the gap lines are compared, so other errors the corridor may report do not
            // decide this test.
            if (e.find(" gap ") != std::string::npos) gap_errors.push_back(e);
        }
        EXPECT_EQ(gap_errors, k.errors);
    }
}

TEST(FlightCorridors, B3PlacesBothPillarsForGTipsEachWithADecoyAndKeepsNoPressInItsLastTicks) {
    constexpr int32_t group = 40;
    KitChart c;
    level::FlyOptions options;
    options.pattern = {"F", "G", "C", "G"};
    options.end = std::nullopt;
    c.corridor("ship", {3, 1}, {7, 1}, PATH, Corridor::b3_fly(1.0, {{3, 4.0}}, options, group));
    ASSERT_TRUE(c.errors.empty()) << joined(c.errors);

    const std::vector<Pillar> ps = pillars(c, 0);
    std::map<double, std::pair<int, int>> by_x;  // floor and ceiling pillars at each step
    // The conditional yields the counter itself, so the += raises the floor count or the ceiling
    // count of that step. Steps are keyed by exact x, which works only while both pillars of a G
    // step get the same x0.
    for (const Pillar& p : ps) (p.floor ? by_x[p.x].first : by_x[p.x].second) += 1;
    size_t both = 0;
    for (const auto& [x, n] : by_x) both += n.first == 1 && n.second == 1;
    EXPECT_GT(both, 0u);

    // One decoy small spike on each pillar's tip, pointing away from the pillar.
    std::vector<level::LevelBuilder::VisualRow> tips;
    for (const auto& v : c._vis) {
        // grp indexes _group_sets, and the test for a negative value must come first: cast to
        // size_t, it would index far outside the table. A row counts only if its set holds this
        // group and nothing else.
        if (v.grp >= 0 && c._group_sets[static_cast<size_t>(v.grp)] == std::vector<int32_t>{group}) tips.push_back(v);
    }
    const auto solids = placed(c, 0, K::SOLID);
    // Equal counts here, together with a match for each solid below, rule out surplus decoys.
    ASSERT_EQ(tips.size(), solids.size());
    for (const auto& s : solids) {
        const bool floor = s.y0 == 0.0;
        const auto tip = std::find_if(tips.begin(), tips.end(), [&](const level::LevelBuilder::VisualRow& v) {
            // A floor decoy starts at the pillar's upper edge unrotated. A ceiling decoy is turned
            // by 180 and sits one block lower than the pillar's lower edge, so that its upper side
            // touches it.
            return v.x == s.x0 && (floor ? v.y == s.y1 && v.rot == 0 : v.y + Tune::BLOCK == s.y0 && v.rot == 180);
        });
        EXPECT_NE(tip, tips.end()) << "pillar at x " << s.x0 << (floor ? " floor" : " ceiling");
        if (tip != tips.end()) {
            EXPECT_EQ(tip->type, static_cast<int32_t>(level::VT::SPIKE_SMALL));
        }
    }
    // The corridor must close the group it opened, or objects placed later would join it.
    EXPECT_TRUE(c._cur_groups.empty());

    const int64_t t1 = c.tick_of(7, 1);
    // The closed window is half open: a press at t1 - 9 or at t1 is allowed, one at t1 - 8 or t1 -
    // 1 is not.
    for (const RoutePress& p : c.route) EXPECT_FALSE(p.start >= t1 - 8 && p.start < t1) << p.start;
}

// A skipped step still counts in the alternation. In the first case 41:2 is already the path's
// last point, so the first new one is 41:2.5, high. In the second the path ends at 44:4, nothing
// is skipped, and 44:4.5 starts low. The end beat is included in both.
TEST(ZigzagPoints, B3AlternatesEveryHalfBeatLowFirstAndSkipsThePathsLastTime) {
    KitChart c;
    struct Case {
        BarPath path;
        BarBeat from, to;
        BarPath want;
    };
    const Case cases[] = {
        {{{41, 2, 160}}, {41, 2}, {41, 4}, {{41, 2, 160}, {41, 2.5, 460}, {41, 3, 160}, {41, 3.5, 460}, {41, 4, 160}}},
        {{{44, 4, 160}}, {44, 4.5}, {45, 1.5}, {{44, 4, 160}, {44, 4.5, 160}, {45, 1, 460}, {45, 1.5, 160}}},
    };
    for (const Case& k : cases) {
        // zig appends to the path it is given, so it gets a copy of the constant case.
        BarPath path = k.path;
        c.zig(path, Zig::b3(k.from, k.to, 160, 460));
        EXPECT_EQ(path, k.want);
    }
}

TEST(FlightCorridors, AnL04UfoEndingUpsideDownIsAnError) {
    KitChart c;
    c.corridor("ufo", {3, 1}, {6, 1}, {{3, 1, 200}, {6, 1, 200}}, Corridor::l04_flight({{3, 6, 2.0, 6.0}}));
    // The same corridor without the portal must be free of errors, which ties the error below to
    // the flipped gravity.
    const size_t before = c.errors.size();
    ASSERT_EQ(before, 0u) << joined(c.errors);
    KitChart flipped;
    // The portal is placed before the corridor because the pilot flies while the corridor is being
    // built. Its height of 200 is that of the path, so the ufo passes through it at 4:1 and is
    // still upside down at 6:1.
    flipped.gravity_portal(4, 1, true, 200.0);
    flipped.corridor("ufo", {3, 1}, {6, 1}, {{3, 1, 200}, {6, 1, 200}}, Corridor::l04_flight({{3, 6, 2.0, 6.0}}));
    EXPECT_NE(std::find(flipped.errors.begin(), flipped.errors.end(), "6.0:1.0: ufo section ends with flipped gravity"),
              flipped.errors.end())
        << joined(flipped.errors);
}

}  // namespace
}  // namespace quenlark::levels
