// l11_eclipse: its coins' order and routes, the hand-placed columns of the two dual sections, the
// saws set into the small ship's columns, the spider's teleports, and the slam into its tunnel.

#include "l11_eclipse.h"
#include "committed_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

using level::LevelBuilder;
using sim::Tune;

// Checks the built chart against positions and ticks worked out again from the chart builder
// itself, so the expectations follow the tempo. Route tests compare lists of presses, geometry
// tests sort the placed object rows by position, and state tests run the main route up to a tick
// and read the simulation there. The two dual tests share a path: the axis comes from a simulated
// state, and the solids are then sorted into lanes about it. The last test leaves the chart aside
// and calls the slam on an empty fixture.
constexpr const char* ID = "l11_eclipse";
constexpr double B = Tune::BLOCK;

TEST_F(CommittedCharts, L11IsAnEasyDemonOfW11WithCoinsZeroTwoOne) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const Json& meta = *json_object(b.doc, "meta");
    EXPECT_EQ(json_string(meta, "world", ""), "w11");
    EXPECT_EQ(c.tier, "easy_demon");
    EXPECT_EQ(c.difficulty, 8);
    std::vector<int64_t> slots;
    for (const Json& coin : *json_array(meta, "coins")) slots.push_back(json_i64(coin, "k", -1));
    // The order of the list is pinned as well as its members; an entry without a slot reads as -1
    // and fails here.
    EXPECT_EQ(slots, (std::vector<int64_t>{0, 2, 1}));

    // Slot 0: the main route, with one full-boost robot jump at 13:1 over the rubble.
    const InputRoute main = sorted_route(c);
    // The end of a press range is exclusive, so the + 1 takes in a press on 13:2 itself. With no
    // main press starting in this span, the coin's route can add its jump without replacing
    // anything.
    EXPECT_TRUE(presses_in(main, c.tick_of(12, 4), c.tick_of(13, 2) + 1).empty());
    InputRoute want = main;
    want.push_back({c.tick_of(13, 1), 60});
    // The new press was appended at the end, and the comparison is by position in the list, so it
    // has to move to its place in time first.
    sim::sort_route(want);
    EXPECT_EQ(coin_route_of(b.doc, 0), want);

    // Slot 1: a whole route, flown another way through the swing window.
    const InputRoute r1 = coin_route_of(b.doc, 1);
    EXPECT_EQ(sim::Robot::run(b.level, r1).finished, true);
    // A coin route that merely repeated the main one would also finish; this comparison shows that
    // it takes other presses through the window.
    EXPECT_NE(presses_in(r1, c.tick_of(51, 1), c.tick_of(57, 1)), presses_in(main, c.tick_of(51, 1), c.tick_of(57, 1)));
}

TEST_F(CommittedCharts, L11CoinTwoReplacesTheDashHopAtEveryTempo) {
    // 165 bpm puts 61:3.5 a tick past a beat after 61:2.5.
    for (const std::optional<int> bpm : {std::optional<int>{}, std::optional<int>{165}}) {
        SCOPED_TRACE(bpm.value_or(0));
        const Built b = build(ID, bpm);
        ASSERT_TRUE(b.chart);
        const level::ChartBuilder& c = *b.chart;
        const InputRoute r2 = coin_route_of(b.doc, 2);
        // The expected hold is a rounded beat, not the distance between the two ticks: at 165 bpm
        // the tick of 61:3.5 lies one further on, so using it as the release would give a hold one
        // tick too long.
        const int64_t beat = static_cast<int64_t>(std::round(c.beat_sec / Tune::DT));
        EXPECT_EQ(presses_in(r2, c.tick_of(61, 1.5), c.tick_of(62, 1)),
                  (InputRoute{{c.tick_of(61, 2), level::ChartBuilder::TAP_HOLD}, {c.tick_of(61, 2.5), beat}}));
        const InputRoute main = sorted_route(c);
        for (const double at : {3.0, 3.5}) {
            // The main route must really press here, or the absence of the press from the coin's
            // route would prove nothing.
            ASSERT_TRUE(press_index(main, c.tick_of(61, at)).has_value()) << at;
            EXPECT_FALSE(press_index(r2, c.tick_of(61, at)).has_value()) << at;
        }
        // Outside the replaced span the route is the main one.
        EXPECT_EQ(presses_in(r2, 0, c.tick_of(61, 1)), presses_in(main, 0, c.tick_of(61, 1)));
        // Starts one tick late to leave out the main route's press on 61:3.5, which the coin's
        // route drops.
        EXPECT_EQ(presses_in(r2, c.tick_of(61, 3.5) + 1, INT64_MAX),
                  presses_in(main, c.tick_of(61, 3.5) + 1, INT64_MAX));
    }
}

/// The dual axis as the route finds it 6 ticks after the dual portal.
double axis_after(const Built& b, double bar, double beat) {
    // The two figures mirror each other about the axis, so it is the mean of their heights: 100
    // and 540 give 320. Six ticks in, the twin has to exist already.
    const sim::Sim s = state_after(b.level, sorted_route(*b.chart), b.chart->tick_of(bar, beat) + 6);
    EXPECT_NE(s.twin(), nullptr);
    // The expectation above does not stop the test, so a missing twin yields the fallback 320
    // instead of a null dereference.
    return s.twin() != nullptr ? (s.y + s.twin()->y) / 2 : 320.0;
}

// The figure's lane lies below the divider and the twin's above it.
enum Lane { FIGURE, TWIN };

/// Every solid from a to b: the divider about ys, or a one-block column in one lane at one of `times`
/// (level x of its left edge). Returns the columns by time index.
std::map<size_t, std::vector<std::pair<Lane, LevelBuilder::ObjectRow>>> dual_columns(const level::ChartBuilder& c,
                                                                                     double x_a, double x_b, double ys,
                                                                                     const std::vector<double>& times) {
    std::map<size_t, std::vector<std::pair<Lane, LevelBuilder::ObjectRow>>> out;
    int dividers = 0;
    for (const LevelBuilder::ObjectRow& o : c._objs) {
        // A solid belongs to the span by its left edge alone, with x_b excluded; one that starts
        // before x_a is passed over even if it reaches in.
        if (o.kind != K::SOLID || o.x0 < x_a || o.x0 >= x_b) continue;
        // With the axis at 320 the divider fills 288 to 352. The width test keeps a one-block
        // column of the same height from passing as a divider.
        if (std::abs(o.y0 - (ys - 32)) < 1e-6 && std::abs(o.y1 - (ys + 32)) < 1e-6 && o.x1 - o.x0 > B) {
            ++dividers;
            continue;
        }
        EXPECT_NEAR(o.x1 - o.x0, B, 1e-9) << o.x0;
        const auto at = std::find_if(times.begin(), times.end(), [&](double x) { return std::abs(x - o.x0) < 1e-6; });
        if (at == times.end()) {
            // Skipped after the failure, because the index taken from `at` below would lie past
            // the end of `times`.
            ADD_FAILURE() << "a solid at x " << o.x0 << " is no listed column";
            continue;
        }
        const bool figure = o.y1 <= ys - 32 + 1e-6, twin = o.y0 >= ys + 32 - 1e-6;
        // Exactly one side must hold. A column that reaches into the divider's band is in neither
        // lane and fails, though it is still filed under TWIN.
        EXPECT_TRUE(figure != twin) << o.x0 << " " << o.y0 << " " << o.y1;
        out[static_cast<size_t>(at - times.begin())].emplace_back(figure ? FIGURE : TWIN, o);
    }
    // One slab has to serve the whole span; a divider built in pieces would count more than once.
    EXPECT_EQ(dividers, 1);
    return out;
}

// Two columns in the same lane at one time, such as a standing and a hanging one, count as one
// lane.
std::set<Lane> lanes(const std::vector<std::pair<Lane, LevelBuilder::ObjectRow>>& cols) {
    std::set<Lane> out;
    for (const auto& [lane, o] : cols) out.insert(lane);
    return out;
}

TEST_F(CommittedCharts, L11DualShipColumnsStandInOneLanePerBeatFromBar29) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const double ys = axis_after(b, 25, 3);
    std::vector<double> times;
    for (int bar = 26; bar <= 31; ++bar) {
        for (const double beat : {1.0, 3.0}) times.push_back(c.x_at(bar, beat));
    }
    // The span is wider than the listed bars, so a column starting in bar 25 or 32 is reported as
    // unlisted.
    const auto cols = dual_columns(c, c.x_at(25, 1), c.x_at(33, 1), ys, times);
    for (size_t i = 0; i < times.size(); ++i) {
        const int bar = 26 + static_cast<int>(i / 2);
        SCOPED_TRACE(c.label(bar, i % 2 == 0 ? 1 : 3));
        // Even indices are beat 1 and odd ones beat 3. Index 7 gives bar 26 + 3 = 29 on beat 3,
        // where only the twin's lane may hold a column.
        const std::set<Lane> want = bar <= 28    ? std::set<Lane>{FIGURE, TWIN}
                                    : i % 2 == 0 ? std::set<Lane>{FIGURE}
                                                 : std::set<Lane>{TWIN};
        ASSERT_TRUE(cols.count(i));
        EXPECT_EQ(lanes(cols.at(i)), want);
    }
}

TEST_F(CommittedCharts, L11DualWaveGivesTheTwinOpeningsWiderByHalfAQuarterBlock) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const double ys = axis_after(b, 77, 2);
    std::vector<double> times;
    std::vector<BarBeat> beats;
    for (int bar = 78; bar <= 83; ++bar) {
        // Steps of 0.5 are exact in binary, so 4.5 is reached and the whole-beat test below can
        // compare with ==. `times` and `beats` must grow together, since the column index is used
        // for both.
        for (double beat = 1.0; beat <= 4.5; beat += 0.5) {
            times.push_back(c.x_at(bar, beat));
            beats.push_back({double(bar), beat});
        }
    }
    const auto cols = dual_columns(c, c.x_at(77, 1), c.x_at(85, 1), ys, times);
    size_t pairs = 0;
    // Visits only the times that have columns, so an empty half beat is no failure; the count of
    // pairs at the end keeps the test from passing on nothing.
    for (const auto& [i, here] : cols) {
        const BarBeat at = beats[i];
        SCOPED_TRACE(c.label(at.bar, at.beat));
        const bool rift = at.bar == 79 || at.bar == 81 || at.bar == 83;
        if (rift) {
            const bool whole = at.beat == std::floor(at.beat);
            EXPECT_EQ(lanes(here), std::set<Lane>{whole ? FIGURE : TWIN});
            continue;
        }
        // The twin's columns mirror the figure's about the axis, each 16 px further from its path.
        const LevelBuilder::ObjectRow* floor = nullptr;
        const LevelBuilder::ObjectRow* hanging = nullptr;
        const LevelBuilder::ObjectRow* twin_top = nullptr;
        const LevelBuilder::ObjectRow* twin_standing = nullptr;
        // Bound by reference because the pointers above keep addresses of these rows after the
        // loop; a copy would leave them dangling.
        for (const auto& [lane, o] : here) {
            if (lane == FIGURE) (o.y0 == 0.0 ? floor : hanging) = &o;
            if (lane == TWIN) (o.y1 == 640.0 ? twin_top : twin_standing) = &o;
        }
        if (floor != nullptr && twin_top != nullptr) {
            // With the axis at 320 and a floor column up to 200, an exact mirror would hang down
            // to 440. The twin's must stop at 456, since 640 - 456 = 184 = 200 - 16.
            EXPECT_NEAR(2 * ys - twin_top->y0, floor->y1 - 16.0, 1e-6);
            ++pairs;
        }
        if (hanging != nullptr && twin_standing != nullptr) {
            EXPECT_NEAR(2 * ys - twin_standing->y1, hanging->y0 + 16.0, 1e-6);
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 20u);
}

TEST_F(CommittedCharts, L11ColumnSawsStandEightPixelsOutOfTheirColumnsTips) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const double r = Tune::saw_r(sim::Saw::SMALL);
    size_t saws = 0;
    for (const LevelBuilder::ObjectRow& s : hazards(c, 0, true)) {
        if (s.x0 < c.x_at(65, 1) || s.x0 >= c.x_at(73, 1)) continue;
        ++saws;
        const double cx = centre_x(s), cy = (s.y0 + s.y1) / 2;
        SCOPED_TRACE(cx);
        EXPECT_NEAR(s.x1 - s.x0, 2 * r, 1e-9);
        // Looks for a one-block column centred under or over the saw. For a standing column with
        // its top at 200, the saw's upper edge must be at 208; for a hanging one the lower edge
        // lies 8 px below its tip.
        const auto col = std::find_if(c._objs.begin(), c._objs.end(), [&](const LevelBuilder::ObjectRow& o) {
            return o.kind == K::SOLID && std::abs(o.x0 + B / 2 - cx) < 1e-6 && std::abs(o.x1 - o.x0 - B) < 1e-6 &&
                   (std::abs(o.y1 + 8.0 - (cy + r)) < 1e-6 || std::abs(o.y0 - 8.0 - (cy - r)) < 1e-6);
        });
        ASSERT_NE(col, c._objs.end()) << "no column tip 8 px inside the saw";
        EXPECT_GE(col->y1 - col->y0, B);
    }
    // Guards the loop against passing because its filter matched nothing.
    EXPECT_GT(saws, 8u);
}

TEST_F(CommittedCharts, L11SpiderTeleportsFindItOnAFloorUnderNormalGravity) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    for (const BarBeat at : {BarBeat{18, 3}, BarBeat{21, 1}, BarBeat{23, 3}}) {
        SCOPED_TRACE(c.label(at.bar, at.beat));
        // Read one tick before the beat, so the state is the one the teleport starts from and not
        // its result.
        const sim::Sim s = state_after(b.level, sorted_route(c), c.tick_of(at.bar, at.beat) - 1);
        EXPECT_FALSE(s.dead);
        EXPECT_EQ(s.mode, sim::Mode::SPIDER);
        EXPECT_TRUE(s.on_ground);
        EXPECT_EQ(s.gs, 1);
    }
}

TEST_F(CommittedCharts, L11At160BpmTheFirstSlamFindsTheFigureOffTheStep) {
    const Built b = build(ID, 160);
    ASSERT_TRUE(b.chart);
    const std::vector<std::string>& e = b.chart->errors;
    // A slam that fails still leaves a chart, with its fault in the error list. The search allows
    // other errors beside this one at the foreign tempo.
    EXPECT_NE(std::find(e.begin(), e.end(), "4.0:3.0: _slam needs the player on the ground"), e.end()) << joined(e);
}

/// l11's operations on a flat fixture level at 128 bpm.
class FlatEclipse : public L11Eclipse {
public:
    // The two values have to agree, as both are set by hand: 60 / 128 is 0.46875 s a beat.
    FlatEclipse() {
        bpm = 128.0;
        beat_sec = 60.0 / 128.0;
    }
};

TEST(L11Slam, TunnelsWhereTheSlamLandsOnTheFloorAndElseReportsWhy) {
    struct Case {
        const char* name;
        std::function<void(FlatEclipse&)> before;
        size_t presses;     // the slam's jump and orb, and the fixture's own
        const char* error;  // the start of the only error, or none
    };
    const Case cases[] = {
        {"on the floor", nullptr, 2, nullptr},
        {"airborne at the jump", [](FlatEclipse& c) { c.jump(2, 4.75); }, 1,
         "3.0:1.0: _slam needs the player on the ground"},
        {"onto a block", [](FlatEclipse& c) { c.block(c.x_at(3, 1.5), 0, 40, 1); }, 2,
         "3.0:1.5: _slam does not land on the floor (y 96)"},
        {"into spikes",
         [](FlatEclipse& c) {
             // Spikes a block apart from the orb's beat up to 4:1 cover the stretch where the slam
             // comes down.
             for (double x = c.x_at(3, 1.5); x < c.x_at(4, 1); x += B) c.spike(x, 0);
         },
         2, "3.0:1.5: _slam probe died at x="},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FlatEclipse c;
        if (k.before) k.before(c);
        // Taken after the case's own setup, so its block or spikes are not counted as the slam's.
        const size_t from = c._objs.size();
        c._slam(3, 1, 3, 1.5, 5, 1);
        EXPECT_EQ(c.route.size(), k.presses);
        const auto solids = placed(c, from, K::SOLID);
        if (k.error != nullptr) {
            ASSERT_EQ(c.errors.size(), 1u);
            // Only the start is compared, since the probe's message goes on with a position.
            EXPECT_TRUE(c.errors[0].starts_with(k.error)) << c.errors[0];
            EXPECT_TRUE(solids.empty());
            // A slam refused at the jump adds neither press nor orb; one that fails on landing
            // keeps both presses and the orb, but gets no tunnel.
            EXPECT_EQ(placed(c, from, K::ORB).size(), k.presses == 2 ? 1u : 0u);
            continue;
        }
        EXPECT_TRUE(c.errors.empty()) << joined(c.errors);
        ASSERT_EQ(solids.size(), 1u);
        EXPECT_EQ(solids[0].y0, 2 * B);
        EXPECT_EQ(solids[0].y1, 3 * B);
        EXPECT_EQ(solids[0].x1, c.x_at(5, 1));
        // A spike under the slab and one on it for each whole block of the tunnel.
        const auto spikes = hazards(c, from, false);
        // Only whole blocks count: a tunnel 10.4 blocks long would have 20 spikes.
        EXPECT_EQ(spikes.size(), 2 * static_cast<size_t>(std::floor((solids[0].x1 - solids[0].x0) / B)));
        c.finish_at(6);
        EXPECT_TRUE(sim::Robot::run(c.build(), c.route).finished);
        // The fixture adds no press in this case, so the last press is the orb's and removing it
        // leaves the jump alone.
        InputRoute no_orb = c.route;
        no_orb.pop_back();
        EXPECT_TRUE(sim::Robot::run(c.build(), no_orb).dead) << "the jump alone rises into the tunnel";
    }
}

}  // namespace
}  // namespace quenlark::levels
