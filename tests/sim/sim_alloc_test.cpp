// A tick allocates nothing: the play scene steps the simulation and drains its events every tick, and
// the validator runs millions of ticks.
#include "sim/sim.h"

#include "level_fixture.h"
#include "support/allocations.h"

#include <gtest/gtest.h>

namespace quenlark::sim {
namespace {

using test::Obj;
using K = LevelData::K;

TEST(SimSteadyState, TicksThatJumpLandCollectAndDrainTheirEventsAllocateNothing) {
    // A cube on flat ground hopping every 60 ticks past a row of coins and pads in its path, so the
    // ticks raise jump, land, coin and pad events and the object window keeps taking objects in.
    std::vector<Obj> objects;
    for (int i = 0; i < 400; ++i) {
        const double x = 600.0 + 300.0 * i;
        objects.push_back({K::COIN, i % 3, x, 40.0, x + 40.0, 80.0});
        objects.push_back({K::PAD, 0, x + 150.0, 0.0, x + 203.3, 8.5});
    }
    const LevelData level = test::level_of(objects, test::start(Mode::CUBE));
    Sim sim(&level);
    int64_t events = 0;
    const auto run = [&](int ticks) {
        for (int t = 0; t < ticks; ++t) {
            const bool press = sim.tick % 60 == 0;
            sim.step(press, press);
            events += static_cast<int64_t>(sim.take_events().size());
        }
    };
    run(600);  // the event lists and the window reach their working size

    const long before = allocations_so_far();
    run(6000);
    EXPECT_EQ(allocations_so_far() - before, 0);
    EXPECT_FALSE(sim.dead) << "cause " << static_cast<int>(sim.death_cause);
    EXPECT_GT(events, 100);  // the measured ticks raised events
}

}  // namespace
}  // namespace quenlark::sim
