/*
 * Builds small levels in code, validates them and pins what the report says: its keys, its
 * messages and the exact limit at which a check begins to complain. Limits are hit to the tick by
 * simulating first: run_xs gives the player's x after each tick, and finishes, orbs and spikes are
 * placed from those values. Where a message holds a position that depends on the simulation, the
 * expected text is formatted from a run of the same level. Many tests compare the whole error or
 * warning list, so an additional message breaks them too.
 */
#include "level/level_validator.h"

#include "base/rng.h"
#include "level/human_run.h"
#include "level/level_builder.h"
#include "level/validator_fixture.h"
#include "sim/level_data.h"
#include "sim/tune.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quenlark::level {
namespace {

using namespace test;
using sim::Tune;

// Returns the keys in iteration order, so a comparison with a vector also fails when a key has
// only moved.
std::vector<std::string> keys_of(const Json& obj) {
    std::vector<std::string> keys;
    for (auto it = obj.begin(); it != obj.end(); ++it) keys.push_back(it.key());
    return keys;
}

template <class... Args>
std::string printf_text(const char* fmt, Args... args) {
    // Longer text is cut to 255 characters. The arguments go to snprintf as they are, so %.0f
    // needs a double.
    char line[256];
    std::snprintf(line, sizeof line, fmt, args...);
    return line;
}

TEST(ValidatorReport, FailingRouteStopsWithOnlyTheRunKeys) {
    LevelBuilder b;
    b.id = "dies";
    // The metadata names no route, so the cube never jumps and runs into this spike.
    b.spike(3000.0);
    b.set_finish(6000.0);
    const LevelData level = with_meta(b, Json::object());

    const ValidationReport r = LevelValidator::validate(level, 3);
    const Json j = r.to_json();
    // A failed route ends the report after the first eight of its sixteen keys; the results of the
    // later checks are absent, not null or zero.
    EXPECT_EQ(keys_of(j), (std::vector<std::string>{"level", "ok", "errors", "warnings", "tier", "route_pass",
                                                     "finish_tick", "duration_s"}));
    // The same run is repeated here to get the tick and position that the report must show.
    const Sim end = LevelValidator::run_route(level, {});
    ASSERT_TRUE(end.dead);
    EXPECT_EQ(j["level"], "dies");
    EXPECT_EQ(j["ok"], false);
    // With no tier in the metadata, this key holds the difficulty passed to validate.
    EXPECT_EQ(j["tier"], "1.x difficulty 3");
    EXPECT_EQ(j["route_pass"], false);
    EXPECT_EQ(j["finish_tick"], end.tick);
    // The report rounds to hundredths. Rounding the same way here lets the doubles be compared
    // exactly: 1000 ticks are 4.1667 s and become 4.17.
    EXPECT_EQ(j["duration_s"], std::round(static_cast<double>(end.tick) * Tune::DT * 100.0) / 100.0);
    EXPECT_EQ(j["errors"], Json::array({printf_text("route fails: dead at x=%.0f (%.1f%%) cause 1", end.x,
                                                    end.percent())}));
    EXPECT_EQ(j["warnings"], Json::array());
}

TEST(ValidatorReport, RouteThatNeverEndsTimesOutAtTheTickLimit) {
    LevelBuilder b;
    // In 60000 ticks, or 250 s, the player covers roughly 166,000 units, far short of this finish.
    b.set_finish(1.0e7);
    const ValidationReport r = LevelValidator::validate(with_meta(b, Json::object()), 1);
    EXPECT_FALSE(r.route_pass);
    EXPECT_EQ(r.finish_tick, 60000);
    EXPECT_EQ(r.duration_s, 250.0);
    ASSERT_EQ(r.errors.size(), 1u);
    // rfind with position 0 tests for a prefix. The x after it is left open; cause 0 shows that
    // the run ended without a death.
    EXPECT_EQ(r.errors[0].rfind("route fails: timeout at x=", 0), 0u) << r.errors[0];
    EXPECT_NE(r.errors[0].find(" cause 0"), std::string::npos) << r.errors[0];
}

// An orb close to the start is in view from the first tick; it is reached when the player's front edge
// gets to its x0. Placing x0 exactly at the front edge of tick n makes its lead n - 1 ticks.
TEST(ValidatorSighting, LeadAtTheLimitPassesAndOneTickLessFails) {
    struct Case {
        sim::Speed speed;
        int64_t reached;
        bool late;
    };
    const Case cases[] = {
        {sim::Speed::X1, 229, false},    // 228 ticks = 0.95 s
        {sim::Speed::X1, 228, true},     // 227 ticks
        {sim::Speed::HALF, 265, false},  // 264 ticks = 1.1 s
        {sim::Speed::HALF, 264, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reached);
        // The positions must come from a run at the case's own speed, since the same tick lies at
        // another x at HALF.
        const std::vector<double> xs = run_xs(c.reached + 1, c.speed);
        LevelBuilder b;
        b.start_speed = c.speed;
        const double x0 = xs[static_cast<size_t>(c.reached)] + Tune::HALF_OUT;
        // An orb is placed by its centre, so half its width is added to bring its left edge to x0.
        b.orb(x0 + Tune::ORB_HIT / 2.0, 32.0);
        b.set_finish(4000.0);
        const ValidationReport r = LevelValidator::validate(with_meta(b, Json::object()), 1, false);
        ASSERT_TRUE(r.route_pass);
        EXPECT_EQ(r.visibility_violations, c.late ? 1 : 0);
        EXPECT_EQ(r.ok, !c.late);
        if (c.late) {
            const double need = c.speed == sim::Speed::X1 ? 0.95 : 1.1;
            const double lead = static_cast<double>(c.reached - 1) * Tune::DT;  // seen from tick 1
            EXPECT_EQ(r.errors, std::vector<std::string>{"1 objects are visible too late"});
            ASSERT_FALSE(r.warnings.empty());
            // The limit is judged before rounding: 227 ticks are 0.9458 s, so the text reads "seen
            // 0.95 s ahead (< 0.95)". The x printed is the orb's left edge, not its centre.
            EXPECT_EQ(r.warnings[0],
                      printf_text("visibility: obj 0 at x=%.0f seen %.2f s ahead (< %.2f)", x0, lead, need));
        }
    }
}

TEST(ValidatorSighting, NeverSeenCountsAsSeenOnReachingAndOnlyEightAreListed) {
    LevelBuilder b;
    for (int i = 0; i < 9; ++i) b.orb(3000.0 + 200.0 * i, 2000.0);  // far above the view
    b.set_finish(6000.0);
    const ValidationReport r = LevelValidator::validate(with_meta(b, Json::object()), 1, false);
    EXPECT_EQ(r.visibility_violations, 9);
    EXPECT_EQ(r.errors, std::vector<std::string>{"9 objects are visible too late"});
    std::vector<std::string> vis;
    // The run lasts only about 9 s, which also brings a duration warning, so the visibility lines
    // are picked out before counting. The error above still gives the full nine.
    for (const std::string& w : r.warnings) {
        if (w.rfind("visibility:", 0) == 0) vis.push_back(w);
    }
    ASSERT_EQ(vis.size(), 8u);
    // 2962 is the left edge of the first orb, 3000 less half of ORB_HIT. An object that never came
    // into view gets a lead of zero.
    EXPECT_EQ(vis[0], "visibility: obj 0 at x=2962 seen 0.00 s ahead (< 0.95)");
}

TEST(ValidatorChecks, FirstHazardMustComeAfterThreeSeconds) {
    struct Case {
        double x0;  // of the first hazard; none when negative
        bool error;
    };
    // At X1, 3 s take the player to x 1994.1.
    const Case cases[] = {{-1.0, false}, {1994.1, false}, {1994.0, true}, {2500.0, false}};
    // The limit lies between 1994.0 and 1994.1, and a hazard starting at the limit itself is
    // allowed. Only x counts, so one the runner passes beneath is still reported.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0);
        LevelBuilder b;
        if (c.x0 >= 0.0) b.hazard_box(c.x0, 200.0, c.x0 + 10.0, 210.0);  // above the runner: never met
        b.set_finish(4000.0);
        const ValidationReport r = LevelValidator::validate(with_meta(b, Json::object()), 1, false);
        ASSERT_TRUE(r.route_pass);
        if (c.error) {
            EXPECT_EQ(r.errors, std::vector<std::string>{"first hazard at x=1994, before 3 s"});
        } else {
            // The message after << is evaluated only when the check fails, so errors[0] is never
            // read from an empty list.
            EXPECT_TRUE(r.errors.empty()) << r.errors[0];
        }
    }
}

// The finish sits at the x the runner reaches in exactly that many ticks.
TEST(ValidatorChecks, DurationBandIncludesBothEnds) {
    struct Case {
        int64_t ticks;
        const char* warning;
    };
    // The band is judged on the unrounded time: 10799 ticks are 44.996 s and 33601 are 140.004 s.
    // Both would fall inside if the report's duration, rounded to hundredths, were compared
    // instead.
    const Case cases[] = {
        {10800, nullptr},  // 45.0 s
        {10799, "duration 45.0 s outside 45–140 s"},
        {33600, nullptr},  // 140.0 s
        {33601, "duration 140.0 s outside 45–140 s"},
    };
    // One run as long as the longest case serves them all; index 33601 is its last entry.
    const std::vector<double> xs = run_xs(33601);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        LevelBuilder b;
        b.set_finish(xs[static_cast<size_t>(c.ticks)]);
        const ValidationReport r = LevelValidator::validate(with_meta(b, Json::object()), 1, false);
        EXPECT_EQ(r.finish_tick, c.ticks);
        if (c.warning != nullptr) {
            EXPECT_EQ(r.warnings, std::vector<std::string>{c.warning});
        } else {
            EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
        }
        // A warning alone does not make the report fail.
        EXPECT_TRUE(r.ok);
    }
}

TEST(ValidatorChecks, TrackMustOutlastTheFinishByTwoSeconds) {
    const std::vector<double> xs = run_xs(12000);
    // 50 s lies inside the duration band, so the track warning is the only one that can be counted
    // below.
    const double d = 12000 * Tune::DT;  // 50 s
    struct Case {
        Json music;
        bool warned;
    };
    // What counts is length less start less duration. A length of 53 leaves 53 - 1 - 50 = 2 s and
    // passes, 52.99 leaves 1.99 s and warns.
    const Case cases[] = {
        {Json(), false},
        {Json{{"start", 1.0}}, false},  // no length: nothing to compare
        {Json{{"start", 1.0}, {"length", 1.0 + d + 2.0}}, false},
        {Json{{"start", 1.0}, {"length", 1.0 + d + 1.99}}, true},
        {Json{{"length", d + 1.0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music.dump());
        LevelBuilder b;
        b.set_finish(xs[12000]);
        // A null case leaves the music key out instead of storing a null under it.
        const Json meta = c.music.is_null() ? Json::object() : Json{{"music", c.music}};
        const ValidationReport r = LevelValidator::validate(with_meta(b, meta), 1, false);
        EXPECT_EQ(r.warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(r.warnings[0], "finish is less than 2 s before the end of the track");
        }
    }
}

// A floor coin is taken by running; a coin 200 px up only by jumping under it.
class ValidatorCoins : public ::testing::Test {
protected:
    // GoogleTest creates a new fixture object for each test, so the positions are computed again
    // each time.
    void SetUp() override { xs = run_xs(4000); }

    // The level always contains both coins, in slots 0 and 2; the coins argument only decides what
    // the metadata lists. The high coin and the spike sit at the top of jumps made at ticks 1000
    // and 1600, so main_route and jump_both depend on these numbers.
    LevelData level(const Json& coins, const sim::InputRoute& route) const {
        LevelBuilder b;
        b.coin(2400.0, 32.0, 0);
        b.coin(xs[1000 + APEX_TICKS], 200.0, 2);
        b.spike(xs[1600 + APEX_TICKS]);
        // Finishing after 12.5 s brings a duration warning, which is why the tests of this fixture
        // compare errors and not warnings.
        b.set_finish(xs[3000]);
        Json meta = {{"route", sim::route_to_json(route)}};
        if (!coins.is_null()) meta["coins"] = coins;
        return with_meta(b, meta);
    }

    static sim::InputRoute main_route() { return {{1600, 1}}; }  // jumps the spike only
    static sim::InputRoute jump_both() { return {{1000, 1}, {1600, 1}}; }

    Json floor_coin() const { return Json{{"k", 0}, {"x", 2400.0}, {"y", 32.0}}; }
    Json high_coin(const sim::InputRoute& route) const { return high_coin(sim::route_to_json(route)); }
    Json high_coin(const Json& route) const {
        Json c = {{"k", 2}, {"x", xs[1000 + APEX_TICKS]}, {"y", 200.0}};
        // Without this key the coin is judged by the main route.
        if (!route.is_null()) c["route"] = route;
        return c;
    }

    std::vector<double> xs;
};

TEST_F(ValidatorCoins, EachCoinNeedsARouteThatTakesIt) {
    const std::string high_miss =
        printf_text("coin 2 route misses the coin at (%.0f, %.0f)", xs[1000 + APEX_TICKS], 200.0);
    const std::string detour = "the main route takes every coin: at least one coin must need a detour";
    struct Case {
        const char* name;
        Json coins;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"no coins", Json(), {}},
        {"the main route takes its only coin", Json::array({floor_coin()}), {detour}},
        {"a coin without a route is judged by the main route", Json::array({floor_coin(), high_coin(Json())}),
         {high_miss}},
        {"a detour route takes the high coin", Json::array({floor_coin(), high_coin(jump_both())}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelData lv = level(c.coins, main_route());
        // The list is checked directly and again through validate, which must pass it on unchanged
        // and add no errors of its own.
        EXPECT_EQ(LevelValidator::check_coins(lv, main_route()), c.errors);
        const ValidationReport r = LevelValidator::validate(lv, 1, false);
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_EQ(r.ok, c.errors.empty());
    }
}

// Slots 0 and 2: a main route taking both takes every listed coin, though its mask is 5, not 3.
TEST_F(ValidatorCoins, MainRouteTakingEveryListedSlotNeedsADetour) {
    const LevelData lv = level(Json::array({floor_coin(), high_coin(Json())}), jump_both());
    // Slots 0 and 2 set the bits 1 and 4, hence 5.
    EXPECT_EQ(LevelValidator::run_route(lv, jump_both()).coins_mask(), 5u);
    EXPECT_EQ(LevelValidator::check_coins(lv, jump_both()),
              std::vector<std::string>{"the main route takes every coin: at least one coin must need a detour"});
}

TEST_F(ValidatorCoins, CoinRouteThatDiesIsReported) {
    const sim::InputRoute dies = {{1000, 1}};  // never jumps the spike
    const LevelData lv = level(Json::array({floor_coin(), high_coin(sim::route_to_json(dies))}), main_route());
    // This route takes the high coin near tick 1051 and only then dies at the spike. The death is
    // what gets reported, although the coin was already taken.
    const Sim end = LevelValidator::run_route(lv, dies);
    ASSERT_TRUE(end.dead);
    EXPECT_EQ(LevelValidator::check_coins(lv, main_route()),
              std::vector<std::string>{printf_text("coin 2 route dies at x=%.0f (%.1f%%)", end.x, end.percent())});
}

TEST(ValidatorDensity, DropSectionsAreJudgedAgainstTheTierBand) {
    // One press per section; a section of length 1 / d holds a density of d. Easy: 0.7 .. 0.9 taps/s,
    // and up to 1.25 x 0.9 = 1.125 before it is reported.
    struct Section {
        const char* name;
        const char* kind;
        double density;
        const char* warning;
    };
    // The upper end has a tolerance and the lower has none, so 0.69 is reported against 0.7. The
    // verse shows that only drops are judged, however dense they are.
    const Section sections[] = {
        {"d1", "drop", 1.12, nullptr},
        {"d2", "drop", 1.13, "density 1.13 taps/s in d2 outside 0.7–0.9"},
        {"d3", "drop", 0.69, "density 0.69 taps/s in d3 outside 0.7–0.9"},
        {"v1", "verse", 3.0, nullptr},
    };
    Json list = Json::array();
    Json route = Json::array();
    int64_t press = 1200;
    for (const Section& s : sections) {
        // Each section opens 0.1 s before its press. The longest lasts 1 / 0.69 = 1.45 s and
        // presses are 600 ticks, or 2.5 s, apart, so no section catches a second one.
        const double t0 = static_cast<double>(press) * Tune::DT - 0.1;
        list.push_back(Json{{"name", s.name}, {"kind", s.kind}, {"t0", t0}, {"t1", t0 + 1.0 / s.density}});
        route.push_back(Json::array({press, 1}));
        press += 600;
    }
    // A section of zero length has no density to compute, so four of the five listed remain in the
    // report.
    list.push_back(Json{{"name", "empty"}, {"kind", "drop"}, {"t0", 30.0}, {"t1", 30.0}});  // skipped
    const std::vector<double> xs = run_xs(12000);
    LevelBuilder b;
    b.set_finish(xs[12000]);

    for (const bool with_tier : {true, false}) {
        SCOPED_TRACE(with_tier);
        Json meta = {{"route", route}, {"sections", list}};
        if (with_tier) meta["tier"] = "easy";
        const ValidationReport r = LevelValidator::validate(with_meta(b, meta), 2, false);
        ASSERT_TRUE(r.sections);
        ASSERT_EQ(r.sections->size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ((*r.sections)[i], (SectionDensity{sections[i].name, sections[i].kind, sections[i].density}));
        }
        EXPECT_EQ(r.taps_per_s, 0.08);  // 4 presses in 50 s
        std::vector<std::string> want;
        // Without a tier there is no band: the densities are still reported, but nothing is warned
        // about.
        if (with_tier) {
            for (const Section& s : sections) {
                if (s.warning != nullptr) want.push_back(s.warning);
            }
        }
        EXPECT_EQ(r.warnings, want);
        EXPECT_EQ(r.tier, with_tier ? "easy" : "1.x difficulty 2");
    }
}

// A cube that starts with gravity up has neither floor nor ceiling: it falls upward and leaves the field.
// With the finish at the x of that tick the run finishes and dies at once, which is a death everywhere.
TEST(ValidatorReport, FinishingInTheTickOfADeathIsADeath) {
    LevelBuilder probe;
    probe.start_grav = -1;
    probe.set_finish(1.0e9);
    // This first run, with the finish out of reach, finds the x at which the cube leaves the
    // field.
    const Sim away = LevelValidator::run_route(probe.build(), {});
    ASSERT_EQ(away.death_cause, Sim::DC::OUT);

    LevelBuilder b = probe;
    // The simulation repeats exactly, so the finish is crossed in the tick of the death and both
    // flags end up set.
    b.set_finish(away.x);
    b.coin(away.x - 500.0, 3500.0, 0);  // out of reach: the coin route's verdict is its death
    const LevelData level = with_meta(b, Json{{"coins", Json::array({Json{{"k", 0}, {"x", 0.0}, {"y", 0.0}}})}});
    const Sim end = LevelValidator::run_route(level, {});
    ASSERT_TRUE(end.finished && end.dead);

    const ValidationReport r = LevelValidator::validate(level, 1);
    EXPECT_FALSE(r.route_pass);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].rfind("route fails: dead at x=", 0), 0u) << r.errors[0];
    // Cause 4 is the number of DC::OUT, asserted for the first run.
    EXPECT_NE(r.errors[0].find(" cause 4"), std::string::npos) << r.errors[0];

    const std::vector<std::string> coins = LevelValidator::check_coins(level, {});
    ASSERT_FALSE(coins.empty());
    EXPECT_EQ(coins[0].rfind("coin 0 route dies at x=", 0), 0u) << coins[0];

    Rng rng(1);
    const HumanRunResult human = HumanRun::run(level, {}, {}, 0.0, 0.0, rng);
    // The Sim ends with both flags set, yet the human run must not count as finished.
    EXPECT_FALSE(human.finished);
    EXPECT_TRUE(human.dead);
}

}  // namespace
}  // namespace quenlark::level
