// CPU particles: bursts, steady emission, run-ahead, motion and their batch.

#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenlark::engine {
namespace {

std::unique_ptr<CpuParticles> burst() {
    auto p = std::make_unique<CpuParticles>();
    p->amount = 12;
    p->lifetime = 0.5f;
    p->one_shot = true;
    p->explosiveness = 1;
    p->direction = {0, -1};
    p->spread_degrees = 180;
    p->speed_min = 100;
    p->speed_max = 200;
    p->gravity = {0, 900};
    p->scale_min = 6;
    p->scale_max = 12;
    p->color = {1, 0.5f, 0, 1};
    p->color_ramp.add(0, {1, 1, 1, 1}).add(1, {1, 1, 1, 0});
    return p;
}

TEST(CpuParticles, AOneShotBurstLeavesAtOnceFadesAndStops) {
    auto p = burst();
    EXPECT_FALSE(p->is_emitting());
    p->restart();
    p->advance(0.01);
    EXPECT_EQ(p->alive_count(), 12);
    p->advance(0.24);
    // Halfway through life: the ramp has taken half the alpha, sizes stay in range.
    for (const Instance& in : p->instances()) {
        EXPECT_NEAR(in.color.a, 0.5f, 0.02f);
        EXPECT_EQ(in.color.r, 1.0f);
        EXPECT_GE(in.axis_x.x, 6.0f);
        EXPECT_LE(in.axis_x.x, 12.0f);
    }
    p->advance(0.3);
    EXPECT_EQ(p->alive_count(), 0);
    EXPECT_FALSE(p->is_emitting());
    p->advance(1.0);
    EXPECT_EQ(p->alive_count(), 0);  // one shot: nothing more until restarted
    p->restart();
    p->advance(0.01);
    EXPECT_EQ(p->alive_count(), 12);
}

TEST(CpuParticles, TheSameSeedGivesTheSameParticles) {
    auto a = burst(), b = burst(), c = burst();
    c->seed = 99;
    for (auto* p : {a.get(), b.get(), c.get()}) {
        p->restart();
        p->advance(0.1);
    }
    ASSERT_EQ(a->instances().size(), 12u);
    EXPECT_EQ(a->instances()[3].origin, b->instances()[3].origin);
    EXPECT_NE(a->instances()[3].origin, c->instances()[3].origin);
}

TEST(CpuParticles, SteadyEmissionSpreadsBirthsAndRunAheadStartsInFullFlow) {
    auto p = std::make_unique<CpuParticles>();
    p->amount = 10;
    p->lifetime = 1;
    p->gravity = {0, 0};
    p->restart();
    p->advance(0.25);
    EXPECT_EQ(p->alive_count(), 3);  // births at 0, 0.1 and 0.2 s
    p->advance(1.0);
    EXPECT_EQ(p->alive_count(), 10);  // each slot reborn as it dies
    EXPECT_TRUE(p->is_emitting());

    auto ahead = std::make_unique<CpuParticles>();
    ahead->amount = 10;
    ahead->lifetime = 1;
    ahead->preprocess = 1.5f;
    ahead->restart();
    EXPECT_EQ(ahead->alive_count(), 10);
}

// Turning emission back on after a pause picks up the flow as a restart would: births staggered from
// the moment it resumes, each new particle young. Ages are read through an alpha ramp of 1 - age/life.
TEST(CpuParticles, ResumingEmissionAfterAPauseFlowsAsAfterARestart) {
    struct Case {
        const char* name;
        int amount;
        float lifetime, explosiveness, off_seconds;
        double same_after;  // seconds after resuming from which both match (survivors of a short pause gone)
    };
    const Case cases[] = {
        {"long pause", 4, 1.0f, 0.0f, 10.0f, 0.0},
        {"pause of a minute, short lives", 6, 0.5f, 0.0f, 60.0f, 0.0},
        {"half explosive", 5, 0.8f, 0.5f, 3.0f, 0.0},
        {"all at once", 8, 0.6f, 1.0f, 2.0f, 0.0},
        {"pause shorter than a life", 10, 1.0f, 0.0f, 0.5f, 1.0},
    };
    constexpr double FRAME = 0.017;  // off the birth spacings, so no birth lands on a frame boundary
    auto make = [](const Case& c) {
        auto p = std::make_unique<CpuParticles>();
        p->amount = c.amount;
        p->lifetime = c.lifetime;
        p->explosiveness = c.explosiveness;
        p->gravity = {0, 0};
        p->color_ramp.add(0, {1, 1, 1, 1}).add(1, {1, 1, 1, 0});
        return p;
    };
    auto alphas = [](const CpuParticles& p) {
        std::vector<float> a;
        for (const Instance& in : p.instances()) a.push_back(in.color.a);
        std::sort(a.begin(), a.end());
        return a;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto resumed = make(c);
        resumed->restart();
        for (double t = 0; t < 2 * c.lifetime; t += FRAME) resumed->advance(FRAME);
        resumed->set_emitting(false);
        for (double t = 0; t < c.off_seconds; t += FRAME) resumed->advance(FRAME);
        resumed->set_emitting(true);
        auto fresh = make(c);
        fresh->restart();
        for (double t = FRAME; t < 2 * c.lifetime; t += FRAME) {
            resumed->advance(FRAME);
            fresh->advance(FRAME);
            SCOPED_TRACE(t);
            std::vector<float> got = alphas(*resumed), want = alphas(*fresh);
            bool young = std::all_of(got.begin(), got.end(), [](float a) { return a > 0; });
            bool same = got.size() == want.size();
            for (size_t i = 0; same && i < got.size(); ++i) same = std::abs(got[i] - want[i]) < 1e-3f;
            EXPECT_TRUE(young) << "a particle was born at or past the end of its life";
            if (t < c.same_after) same = true;
            EXPECT_TRUE(same) << got.size() << " alive, " << want.size() << " after a restart";
            if (!young || !same) break;  // one frame tells; the rest would repeat it
        }
        EXPECT_TRUE(resumed->is_emitting());
    }
}

TEST(CpuParticles, RingEmissionAndRadialPullStayOnTheStretchedRing) {
    auto p = std::make_unique<CpuParticles>();
    p->amount = 50;
    p->lifetime = 2;
    p->explosiveness = 1;
    p->emission = CpuParticles::Emission::RING;
    p->ring_inner = 48;
    p->ring_radius = 64;
    p->ring_scale = {0.75f, 1.7f};
    p->gravity = {0, 0};
    p->local_coords = true;
    p->restart();
    p->advance(0.001);
    for (const Instance& in : p->instances()) {
        Vec2 at = in.origin + Vec2{0.5f, 0.5f};  // unit squares, centred
        float e = (at.x / 0.75f) * (at.x / 0.75f) + (at.y / 1.7f) * (at.y / 1.7f);
        EXPECT_GE(e, 47.5f * 47.5f);
        EXPECT_LE(e, 64.5f * 64.5f);
    }
    // Pulled inward at 100 px/s^2 from rest: after 0.5 s every spark is 12.5 px nearer the centre.
    auto q = std::make_unique<CpuParticles>();
    q->amount = 1;
    q->lifetime = 2;
    q->emission = CpuParticles::Emission::RING;
    q->ring_inner = q->ring_radius = 50;
    q->gravity = {0, 0};
    q->radial_accel_min = q->radial_accel_max = -100;
    q->local_coords = true;
    q->restart();
    q->advance(0.5);
    Vec2 at = q->instances()[0].origin + Vec2{0.5f, 0.5f};
    EXPECT_NEAR(at.length(), 37.5f, 0.6f);
}

TEST(CpuParticles, WorldParticlesStayBehindWhenTheEmitterMoves) {
    CanvasLayer layer;
    auto made = burst();
    made->gravity = {0, 0};
    made->speed_min = made->speed_max = 0;
    made->position = {100, 100};
    CpuParticles* world = layer.add_child(std::move(made));
    auto local_made = burst();
    local_made->gravity = {0, 0};
    local_made->speed_min = local_made->speed_max = 0;
    local_made->local_coords = true;
    local_made->position = {100, 100};
    CpuParticles* local = layer.add_child(std::move(local_made));
    world->restart();
    local->restart();
    world->advance(0.01);
    local->advance(0.01);
    world->position = {300, 100};
    local->position = {300, 100};

    Viewport v;
    CanvasRenderer r;
    CanvasLayer* list[] = {&layer};
    r.build(v, list, 0);
    const RenderFrame& f = r.frame();
    ASSERT_EQ(f.draw_count(), 2u);
    // Drawn where they were born for the world emitter, with the emitter for the local one.
    auto drawn = [&](const DrawCommand& c) {
        return c.transform.xform(c.instances->instances()[0].origin + Vec2{3, 3});
    };
    EXPECT_NEAR(drawn(f.commands[0]).x, 100, 4);
    EXPECT_NEAR(drawn(f.commands[1]).x, 300, 4);
}

}  // namespace
}  // namespace quenlark::engine
