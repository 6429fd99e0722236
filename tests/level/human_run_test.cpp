/*
 * Checks how HumanRun turns a ground route and ship sections into a run with delayed presses.
 * ShipCourse holds one level, its flight paths and the ground presses outside them; trace()
 * replays that course from a freshly seeded generator, so two traces can differ only through sigma
 * and bias. The first tests take the helpers one by one with made-up paths, the later ones compare
 * whole traces tick by tick.
 */
#include "level/human_run.h"

#include "base/rng.h"
#include "level/validator_fixture.h"
#include "sim/robot.h"
#include "sim/ship_pilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace quenlark::level {
namespace {

using namespace test;
using sim::TickInput;

// The window runs from t0 up to but not including t1: path(100, 200) covers ticks 100 to 199.
ShipPath path(int64_t t0, int64_t t1, const std::string& kind = "ship") {
    ShipPath p;
    p.t0 = t0;
    p.t1 = t1;
    p.kind = kind;
    return p;
}

// A course whose middle is a ship section, and the route's ground presses.
struct ShipCourse {
    LevelData level = course(2, 4.0);
    std::vector<ShipPath> paths;
    InputRoute ground;

    ShipCourse() {
        for (const Json& p : level.meta["ship_paths"]) paths.push_back(sim::ShipPath::from_json(p));
        // With noise off noisy_route draws nothing, so this seed has no effect on the ground
        // presses.
        Rng unused(1);
        ground = HumanRun::noisy_route(sim::route_from_json(level.meta["route"]), paths, 0.0, 0.0, unused, false);
    }

    std::vector<TickInput> trace(double sigma, double bias, HumanRunResult* result = nullptr) const {
        Rng rng(LevelValidator::TRIAL_SEED);
        std::vector<TickInput> out;
        const HumanRunResult r = HumanRun::run(level, ground, paths, sigma, bias, rng, &out);
        if (result != nullptr) *result = r;
        return out;
    }
};

// Tick t sits at trace[t - 1], so tick must be at least 1. A start past the end of the trace gives
// nullopt.
std::optional<int64_t> first_press_from(const std::vector<TickInput>& trace, int64_t tick) {
    for (auto t = static_cast<size_t>(tick); t <= trace.size(); ++t) {
        if (trace[t - 1].press) return static_cast<int64_t>(t);
    }
    return std::nullopt;
}

TEST(HumanRun, FlightKindOfATick) {
    // The first two windows overlap on ticks 150 to 199. At 199 the earlier path in the list wins,
    // so the ufo shows only from 200.
    const std::vector<ShipPath> paths = {path(100, 200), path(150, 300, "ufo"),
                                         path(400, 500, "swing")};
    struct Case {
        int64_t tick;
        const char* kind;
    };
    const Case cases[] = {{99, ""}, {100, "ship"}, {199, "ship"}, {200, "ufo"}, {299, "ufo"},
                          {300, ""}, {400, "swing"}, {500, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(HumanRun::flight_kind(paths, c.tick), c.kind) << c.tick;
    }
}

TEST(HumanRun, QuietRouteDropsFlightPressesAndDrawsNothing) {
    const InputRoute route = {{50, 3}, {100, 2}, {150, 1}, {199, 4}, {200, 5}, {180, 1}};
    const std::vector<ShipPath> paths = {path(100, 200)};
    Rng rng(7);
    EXPECT_EQ(HumanRun::noisy_route(route, paths, 3.0, 1.0, rng, false),
              (InputRoute{{50, 3}, {200, 5}}));  // a press at t0 goes too, in route order
    Rng fresh(7);
    EXPECT_EQ(rng.next_u32(), fresh.next_u32());
}

TEST(HumanRun, NoisyRouteDrawsStartThenReleaseAndHoldsAtLeastOneTick) {
    InputRoute route;
    for (int64_t i = 0; i < 200; ++i) route.push_back({1000 + 50 * i, 2});
    Rng rng(99);
    const InputRoute noisy = HumanRun::noisy_route(route, {}, 6.0, 1.5, rng, true);
    ASSERT_EQ(noisy.size(), route.size());
    // The same seed replays the draws, start before release for each press. Both ends move, so a =
    // 4 and b = 1 turn the hold of 2 into 2 + 1 - 4 = -1, which is raised to 1.
    Rng again(99);
    int clamped = 0;
    for (size_t i = 0; i < route.size(); ++i) {
        const int64_t a = HumanRun::draw_ticks(again, 6.0, 1.5);
        const int64_t b = HumanRun::draw_ticks(again, 6.0, 1.5);
        EXPECT_EQ(noisy[i].start, route[i].start + a);
        EXPECT_EQ(noisy[i].hold, std::max<int64_t>(1, 2 + b - a));
        if (2 + b - a < 1) ++clamped;
    }
    EXPECT_GT(clamped, 0) << "some releases were drawn before their start";
}

TEST(HumanRun, DrawsRoundHalvesAwayFromZero) {
    Rng rng(1);
    EXPECT_EQ(HumanRun::draw_ticks(rng, 0.0, 2.5), 3);
    EXPECT_EQ(HumanRun::draw_ticks(rng, 0.0, -2.5), -3);
    EXPECT_EQ(HumanRun::draw_ticks(rng, 0.0, 1.92), 2);
}

// Without noise every decision is delivered on the tick it was made, so the run is the pilot's own
// flight between the route's ground presses.
TEST(HumanRun, WithoutNoiseTheFlightIsThePilotsOwn) {
    const ShipCourse c;
    HumanRunResult result;
    const std::vector<TickInput> got = c.trace(0.0, 0.0, &result);

    Sim s(&c.level);
    sim::Robot robot(c.ground);
    std::vector<sim::ShipPilot> pilots;
    for (const ShipPath& p : c.paths) pilots.push_back(sim::ShipPilot::for_path(p));
    std::vector<TickInput> want;
    bool flew = false;
    while (!s.dead && !s.finished && s.tick < HumanRun::MAX_TICKS) {
        const int64_t t = s.tick + 1;
        TickInput in;
        const ShipPath& p = c.paths[0];
        // The pilot takes over two ticks after t0 and hands back at t1; the robot plays the rest.
        // Only the first path is flown here, so a course with a second ship section would need the
        // same choice for it.
        if (p.t0 + 2 <= t && t < p.t1) {
            in = pilots[0].decide(s);
            flew = flew || in.press;
        } else {
            in = robot.input_for(t);
        }
        want.push_back(in);
        s.step(in.hold, in.press);
    }
    // Without a press from the pilot, equal traces would say little about the flight.
    ASSERT_TRUE(flew);
    EXPECT_EQ(got, want);
    EXPECT_EQ(result, (HumanRunResult{s.finished && !s.dead, s.dead, s.tick, s.percent()}));
    EXPECT_TRUE(result.finished);
}

TEST(HumanRun, NegativeDelaysCountAsNone) {
    const ShipCourse c;
    EXPECT_EQ(c.trace(0.0, -3.0), c.trace(0.0, 0.0));
}

TEST(HumanRun, EveryChangeWaitsItsDelay) {
    // Until the first change is delivered both runs are the same, so the pilot decides it on the same
    // tick; with a fixed delay of 5 it reaches the game 5 ticks later.
    const ShipCourse c;
    // The search starts at the pilot's first tick, so earlier ground presses cannot be taken for
    // its decision.
    const std::optional<int64_t> on_time = first_press_from(c.trace(0.0, 0.0), c.paths[0].t0 + 2);
    const std::optional<int64_t> late = first_press_from(c.trace(0.0, 5.0), c.paths[0].t0 + 2);
    ASSERT_TRUE(on_time && late);
    EXPECT_EQ(*late, *on_time + 5);
}

TEST(HumanRun, SeededSeriesRepeats) {
    const ShipCourse c;
    auto series = [&] {
        // One generator serves all three runs; made inside the loop, it would give three equal
        // traces.
        Rng rng(LevelValidator::TRIAL_SEED);
        std::vector<std::vector<TickInput>> out(3);
        for (std::vector<TickInput>& trace : out) HumanRun::run(c.level, c.ground, c.paths, 6.0, 1.92, rng, &trace);
        return out;
    };
    const std::vector<std::vector<TickInput>> a = series();
    EXPECT_EQ(a, series());
    EXPECT_NE(a[0], a[1]) << "each run takes new draws from the shared generator";
}

}  // namespace
}  // namespace quenlark::level
