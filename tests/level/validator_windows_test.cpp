#include "level/level_validator.h"

#include "level/level_builder.h"
#include "level/validator_fixture.h"
#include "sim/level_data.h"
#include "sim/tune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace quenlark::level {
namespace {

using namespace test;
using sim::Tune;

// Flat ground, nothing to hit: any jump rejoins the reference run once it has landed.
LevelData open_floor(const sim::InputRoute& route, const Json& extra = Json::object()) {
    LevelBuilder b;
    b.set_finish(run_xs(2400)[2400]);
    Json meta = {{"route", sim::route_to_json(route)}};
    for (auto it = extra.begin(); it != extra.end(); ++it) meta[it.key()] = it.value();
    return with_meta(b, meta);
}

TEST(ValidatorWindows, FreePressMeasuresTheWholeShiftRange) {
    const ValidationReport r = LevelValidator::validate(open_floor({{1200, 1}}, {{"tier", "tutorial"}}), 1);
    EXPECT_EQ(r.presses, 1);
    EXPECT_EQ(r.windows_ms, (WindowStats{604.2, 604.2, 604.2}));  // 145 ticks
    EXPECT_EQ(r.narrow, std::vector<NarrowPress>{});
    EXPECT_EQ(r.ship_presses, 0);
    EXPECT_FALSE(r.ship_robustness);
    EXPECT_TRUE(r.errors.empty()) << r.errors[0];
}

TEST(ValidatorWindows, NeighboursBoundTheMargins) {
    // Press 1 follows press 0's release (tick 1205) by 3 ticks; the second press lands in mid-air and
    // changes nothing wherever it moves.
    const sim::InputRoute route = {{1200, 5}, {1208, 1}};
    const LevelData level = open_floor(route);
    const ReferenceRun ref = LevelValidator::_reference(level, route);
    EXPECT_EQ(LevelValidator::_window(level, route, 0, ref), (std::array<int64_t, 2>{72, 7}));
    EXPECT_EQ(LevelValidator::_window(level, route, 1, ref), (std::array<int64_t, 2>{2, 72}));
}

TEST(ValidatorWindows, PressNearTheStartKeepsClearOfTickZero) {
    const sim::InputRoute route = {{10, 1}};
    const LevelData level = open_floor(route);
    const ReferenceRun ref = LevelValidator::_reference(level, route);
    EXPECT_EQ(LevelValidator::_window(level, route, 0, ref)[0], 9);
}

// Two thin hazards: one on the rising side of the jump, just below where the player's box passes when
// it jumps on time and above where it passes one tick later; one on the falling side, between the
// on-time pass and the pass one tick early. Only the written tick clears both.
TEST(ValidatorWindows, CraftedSpikeGapLeavesAOneTickWindow) {
    const int64_t s = 1200;
    const std::vector<double> xs = run_xs(2400);
    LevelBuilder flat;
    flat.set_finish(xs[2400]);
    const LevelData open = flat.build();
    std::vector<std::vector<double>> ys;
    for (int64_t k : {-1, 0, 1}) ys.push_back(run_ys(open, {{s + k, 1}}, 2400));
    // The lowest bottom of the player's box over the ticks its box overlaps the column [a, a + 1].
    auto lowest = [&](const std::vector<double>& y, double a) {
        double low = std::numeric_limits<double>::infinity();
        for (size_t t = 0; t < y.size(); ++t) {
            if (xs[t] - Tune::HALF_OUT < a + 1.0 && xs[t] + Tune::HALF_OUT > a) low = std::min(low, y[t] - Tune::HALF_OUT);
        }
        return low;
    };
    const double rise = xs[static_cast<size_t>(s + 12)] + Tune::HALF_OUT;  // first overlap 12 ticks into the jump
    const double fall = xs[static_cast<size_t>(s + 90)] - Tune::HALF_OUT - 1.0;  // last overlap 90 ticks in
    const double rise_top = (lowest(ys[1], rise) + lowest(ys[2], rise)) / 2.0;
    const double fall_top = (lowest(ys[1], fall) + lowest(ys[0], fall)) / 2.0;
    ASSERT_LT(lowest(ys[2], rise), lowest(ys[1], rise));
    ASSERT_LT(lowest(ys[0], fall), lowest(ys[1], fall));

    LevelBuilder b = flat;
    b.hazard_box(rise, 0.0, rise + 1.0, rise_top);
    b.hazard_box(fall, 0.0, fall + 1.0, fall_top);
    const LevelData level = with_meta(b, Json{{"route", Json::array({{s, 1}})},
                                              {"labels", Json::array({{s, "6.0:1.0"}, {s, "6.0:2.0"}})},
                                              {"tier", "tutorial"}});
    const ValidationReport r = LevelValidator::validate(level, 1);
    ASSERT_TRUE(r.route_pass) << r.errors[0];
    EXPECT_EQ(r.presses, 1);
    EXPECT_EQ(r.windows_ms, (WindowStats{4.2, 4.2, 4.2}));
    // Of two labels for one tick the later names the press.
    EXPECT_EQ(r.narrow, (std::vector<NarrowPress>{{"6.0:2.0", 0.0, 0.0, 4.2}}));
    EXPECT_EQ(r.errors, (std::vector<std::string>{"median window 4 ms < 250", "1 presses narrower than 150 ms"}));
}

// A jump on time lands on a long ledge; one 30 ticks early lands before it and runs on underneath. The
// early run neither dies nor rejoins, so it is followed to the end of the follow time and passes.
TEST(ValidatorWindows, ShiftedRunThatNeverRejoinsPassesAfterTheFollowTime) {
    const int64_t s = 1200;
    const std::vector<double> xs = run_xs(4000);
    LevelBuilder flat;
    flat.set_finish(xs[4000]);
    const std::vector<double> ys = run_ys(flat.build(), {{s, 1}}, 1400);
    size_t td = static_cast<size_t>(s + APEX_TICKS);
    while (ys[td] - Tune::HALF_OUT >= 105.0) ++td;  // falling, its bottom within the ledge's tolerance
    const double ledge = xs[td] + Tune::HALF_OUT - 1.0;
    ASSERT_LT(xs[static_cast<size_t>(s - 30 + 102)] + Tune::HALF_OUT, ledge) << "the early jump lands before it";

    LevelBuilder b = flat;
    for (int i = 0; i < 4; ++i) b.solid(ledge + 1000.0 * i, 80.0, ledge + 1000.0 * (i + 1), 112.0);
    const sim::InputRoute route = {{s, 1}};
    const LevelData level = with_meta(b, Json{{"route", sim::route_to_json(route)}});
    ASSERT_TRUE(LevelValidator::run_route(level, route).finished);
    const ReferenceRun ref = LevelValidator::_reference(level, route);
    ASSERT_GT(ref.y[td + 20], 140.0) << "the reference run is on the ledge";

    ShiftRunner runner(level, route);
    EXPECT_TRUE(LevelValidator::_passes(route, 0, -30, ref, runner));
    const int64_t restart = s - LevelValidator::MAX_SHIFT - 1;
    EXPECT_EQ(runner.ticks, (s - 30 + 1 + LevelValidator::FOLLOW_TICKS) - restart);

    // Without the ledge the early run rejoins once both stand on the floor (the reference lands 102
    // ticks after its jump) and stops at the fourth matching tick.
    const LevelData open = with_meta(flat, Json{{"route", sim::route_to_json(route)}});
    const ReferenceRun open_ref = LevelValidator::_reference(open, route);
    ShiftRunner open_runner(open, route);
    EXPECT_TRUE(LevelValidator::_passes(route, 0, -30, open_ref, open_runner));
    EXPECT_EQ(open_runner.ticks, (s + 102 + 3) - restart);
}

// Gravity up under a ceiling that ends: a jump on time takes a gravity-down portal below the ceiling and
// lands on the floor; one 60 ticks early misses it, runs off the ceiling's end and leaves the field in
// the very tick in which it crosses the finish. That run died, so the shift fails.
TEST(ValidatorWindows, ShiftedRunThatDiesInItsFinishingTickFails) {
    const int64_t s = 600;
    const std::vector<double> xs = run_xs(1200);
    LevelBuilder b;
    b.start_grav = -1;
    b.block(0, 6, static_cast<int>(xs[static_cast<size_t>(s + 200)] / Tune::BLOCK));
    b.portal_gravity(xs[static_cast<size_t>(s + APEX_TICKS)], 100.0, LevelData::P_GRAV_DOWN);
    b.set_finish(1.0e9);
    const Sim away = LevelValidator::run_route(b.build(), {});
    ASSERT_EQ(away.death_cause, Sim::DC::OUT);
    b.set_finish(away.x);

    const sim::InputRoute route = {{s, 1}};
    const LevelData level = with_meta(b, Json{{"route", sim::route_to_json(route)}});
    const Sim on_time = LevelValidator::run_route(level, route);
    ASSERT_TRUE(on_time.finished && !on_time.dead) << "the jump on time takes the portal";
    const Sim early = LevelValidator::run_route(level, {{s - 60, 1}});
    ASSERT_TRUE(early.finished && early.dead) << "the early jump misses it";

    const ReferenceRun ref = LevelValidator::_reference(level, route);
    EXPECT_TRUE(LevelValidator::_passes(level, route, 0, 0, ref));
    EXPECT_FALSE(LevelValidator::_passes(level, route, 0, -60, ref));
}

TEST(ValidatorWindows, StatisticsPickTheirRanks) {
    struct Case {
        std::vector<double> widths;
        WindowStats stats;
    };
    const Case cases[] = {
        {{50.0}, {50.0, 50.0, 50.0}},
        {{40.0, 10.0, 30.0, 20.0}, {10.0, 10.0, 30.0}},  // median: the upper middle, the third smallest
        {{9.0, 1.0, 8.0, 2.0, 7.0, 3.0, 6.0, 4.0, 5.0, 10.0}, {1.0, 2.0, 6.0}},
        {{4.16666, 604.16666, 100.04}, {4.2, 4.2, 100.0}},  // rounded to 0.1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelValidator::_stats(c.widths), c.stats);
    }
}

TEST(ValidatorRobustness, ThirtySixOfFortyIsEnough) {
    struct Case {
        int32_t passes;
        std::optional<double> sigma_ms;
        int64_t range;
        const char* text;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {36, 25.0, 0, "36/40 (closed-loop pilot σ 25 ms)", {}},
        {35, 25.0, 0, "35/40 (closed-loop pilot σ 25 ms)", {"ship robustness 35/40 < 90% (pilot σ 25 ms)"}},
        {36, std::nullopt, 6, "36/40 (±6 ticks)", {}},
        {35, std::nullopt, 6, "35/40 (±6 ticks)", {"ship robustness 35/40 < 90%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ValidationReport r;
        LevelValidator::_robustness_verdict(r, c.passes, c.sigma_ms, c.range);
        EXPECT_EQ(r.ship_robustness, c.text);
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_EQ(r.ok, c.errors.empty());
    }
}

TEST(ValidatorRobustness, TrialKindFollowsTierAndPaths) {
    struct Case {
        Json extra;
        int32_t difficulty;
        const char* ends;
    };
    const Case cases[] = {
        {Json{{"tier", "hard"}}, 5, " (closed-loop pilot σ 20 ms)"},
        {Json{{"tier", "hard"}, {"ship_paths", Json::array()}}, 5, " (±4 ticks)"},  // no paths to fly
        {Json::object(), 2, " (±8 ticks)"},
        {Json::object(), 4, " (±6 ticks)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ends);
        const ValidationReport r = LevelValidator::validate(course(2, 4.0, c.extra), c.difficulty);
        ASSERT_TRUE(r.ship_robustness);
        const std::string& text = *r.ship_robustness;
        EXPECT_EQ(text.substr(text.find(' ')), c.ends);
        EXPECT_GT(r.ship_presses.value_or(0), 0);
    }
}

// A ship that rises and falls on one press passes between two gravity-up portals set just clear of
// its path, one on the way up and one on the way down: moved a tick either way it touches one, rides
// the corridor's ceiling to the cube portal and leaves the field in the very tick in which it crosses
// the finish. Such a trial died, so only the trials that leave the press where it is pass.
TEST(ValidatorRobustness, AShiftedTrialThatDiesInItsFinishingTickFails) {
    const int64_t s = 480, hold = 60;
    const std::vector<double> xs = run_xs(1200);
    LevelBuilder b;
    b.start_mode = sim::Mode::SHIP;
    b.set_finish(1.0e9);
    auto flipped = [&](const LevelBuilder& lb, int64_t start) {
        const LevelData lv = LevelBuilder(lb).build();
        Sim sim(&lv);
        sim::Robot robot({{start, hold}});
        while (!sim.dead && sim.tick < s + 300) robot.step(sim);
        return sim.gs == -1;
    };
    // The lowest centre at which a portal at x leaves the written press alone.
    auto clear_above = [&](double x) {
        double lo = 0.0, hi = 600.0;
        for (int i = 0; i < 60; ++i) {
            const double mid = (lo + hi) / 2.0;
            LevelBuilder probe = b;
            probe.portal_gravity(x, mid, LevelData::P_GRAV_UP);
            (flipped(probe, s) ? lo : hi) = mid;
        }
        return hi;
    };
    const double rising = xs[static_cast<size_t>(s + 20)], falling = xs[static_cast<size_t>(s + 150)];
    const double rising_cy = clear_above(rising), falling_cy = clear_above(falling);
    b.portal_gravity(rising, rising_cy, LevelData::P_GRAV_UP);
    b.portal_gravity(falling, falling_cy, LevelData::P_GRAV_UP);
    b.portal_mode(xs[static_cast<size_t>(s + 420)], LevelData::P_MODE_CUBE, 0.0);
    const Sim away = LevelValidator::run_route(b.build(), {{s - 8, hold}});
    ASSERT_EQ(away.death_cause, Sim::DC::OUT);
    b.set_finish(away.x);

    const sim::InputRoute route = {{s, hold}};
    const LevelData level = with_meta(b, Json{{"route", sim::route_to_json(route)}});
    for (int64_t k = -8; k <= 8; ++k) {
        SCOPED_TRACE(k);
        const Sim run = LevelValidator::run_route(level, {{s + k, hold}});
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.dead, k != 0);
    }
    int32_t unshifted = 0;
    for (const auto& shifts : LevelValidator::_trial_shifts(route, {0}, 8)) unshifted += shifts.empty() ? 1 : 0;
    ASSERT_LT(unshifted, LevelValidator::TRIALS_NEEDED);

    const ValidationReport r = LevelValidator::validate(level, 1);
    EXPECT_EQ(r.ship_presses, 1);
    EXPECT_EQ(r.ship_robustness, std::to_string(unshifted) + "/40 (±8 ticks)");
    EXPECT_EQ(r.errors, std::vector<std::string>{"ship robustness " + std::to_string(unshifted) + "/40 < 90%"});
}

TEST(ValidatorRobustness, ShiftedFlightPressesStayAfterTheirPredecessors) {
    // Flight presses on consecutive ticks, each held 1, after a ground press held 4: shifts of ±8 would
    // often overtake a neighbour.
    const sim::InputRoute route = {{100, 4}, {106, 1}, {107, 1}, {108, 1}, {109, 1}, {200, 1}};
    const std::vector<size_t> flight = {1, 2, 3, 4};
    const auto trials = LevelValidator::_trial_shifts(route, flight, 8);
    ASSERT_EQ(trials.size(), 40u);
    EXPECT_EQ(trials, LevelValidator::_trial_shifts(route, flight, 8)) << "same seed, same shifts";
    int raised = 0;
    for (const auto& shifts : trials) {
        std::vector<int64_t> start;
        for (size_t i = 0; i < route.size(); ++i) {
            const auto it = shifts.find(static_cast<int32_t>(i));
            start.push_back(route[i].start + (it != shifts.end() ? it->second : 0));
        }
        EXPECT_EQ(start[0], 100);
        EXPECT_EQ(start[5], 200);
        for (size_t i = 1; i <= 4; ++i) {
            EXPECT_GE(start[i], start[i - 1] + route[i - 1].hold + 1);
            EXPECT_GE(start[i], route[i].start - 8);
            if (start[i] > route[i].start + 8) ++raised;
        }
    }
    EXPECT_GT(raised, 0);
}

}  // namespace
}  // namespace quenlark::level
