/*
 * Checks how the world overlay turns ages and marks into quads, without drawing a frame. Cases set
 * the clocks, mark lists or hints, call advance(), then read the result back from the pooled
 * sprites and their material parameters through seen(). An advance of 0.0 lays out exactly the
 * ages that were set, while a positive step also moves the clocks. Quads come back in pool order,
 * so the cases that index them also pin the order in which the overlay lays out its kinds.
 */
#include "engine/canvas/nodes.h"
#include "engine/canvas/text_run.h"
#include "engine/gfx/material.h"
#include "render/level_theme.h"
#include "render/world_overlay.h"
#include "support/allocations.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::render {
namespace {

using engine::Vec2;
using Shape = WorldOverlay::Shape;

/// One shown quad as its sprite and material carry it.
struct Seen {
    int kind;
    Vec2 center, size;
    float alpha, width, energy, fill, margin;
    Vec2 scale;
};

// A missing parameter or component comes back as NAN, which compares unequal to everything, so a
// float expectation on it fails instead of passing on a made-up zero.
float param(const engine::Sprite& s, std::string_view name, size_t i = 0) {
    const std::span<const float> v = s.material->get(name);
    return i < v.size() ? v[i] : NAN;
}

// Reads the first shown_count() sprites in pool order. It also holds expectations of its own, so a
// call whose result is dropped still checks visibility.
std::vector<Seen> seen(const WorldOverlay& o) {
    std::vector<Seen> out;
    for (int i = 0; i < o.shown_count(); ++i) {
        const engine::Sprite& s = *o.pool()[size_t(i)];
        EXPECT_TRUE(s.visible);
        out.push_back({int(std::lround(param(s, "kind"))), s.position,
                       Vec2{param(s, "size_px", 0), param(s, "size_px", 1)}, param(s, "alpha"), param(s, "width_px"),
                       param(s, "energy"), param(s, "fill"), param(s, "margin"), s.scale});
    }
    // The pool keeps its sprites between frames, so one left visible past the count would show a
    // stale quad from a busier frame.
    for (size_t i = size_t(o.shown_count()); i < o.pool().size(); ++i) EXPECT_FALSE(o.pool()[i]->visible);
    return out;
}

int count_kind(const std::vector<Seen>& quads, Shape shape) {
    int n = 0;
    for (const Seen& q : quads) n += q.kind == int(shape);
    return n;
}

double ease3(double t) { return 1.0 - std::pow(1.0 - t, 3.0); }

class WorldOverlayTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        start({});
    }
    /// A fresh overlay with every clock run out.
    WorldOverlay& fresh() {
        // This destroys the overlay of the previous call, so a reference from an earlier fresh()
        // must not be used afterwards.
        overlay_ = std::make_unique<WorldOverlay>();
        overlay_->attempt_age = 9.0;
        return *overlay_;
    }
    std::unique_ptr<WorldOverlay> overlay_;
};

TEST_F(WorldOverlayTest, LaysOutEachEffectByItsAge) {
    // An age of 9 stands for a clock that has run out, so each row has at most one effect running.
    // The three lists run in parallel with one entry per expected quad, and empty lists mean
    // nothing may show.
    struct Case {
        const char* what;
        double spawn, drop, win;
        std::vector<float> radii;  ///< expected rings' radii (half their size), or one oval's width
        std::vector<float> alphas;
        std::vector<float> widths;
    };
    // At 0.3 s the drop is half way through its 0.6 s: ease3(0.5) is 0.875, so the radius is 60 +
    // 0.875 * 900 = 847.5.
    const float r_drop = float(60 + ease3(0.5) * 900);
    const auto r_win = [](double t) { return float(40 + ease3(t) * 640); };
    // The win rings start 0.18 s apart and each runs for 1 s, with alpha (1 - t) * 0.8. At a win
    // age of 0.5 their own times are 0.5, 0.32 and 0.14. The last ring would end at 1.36 s, but it
    // is dropped a little earlier, once nearly invisible: at 1.3535 its alpha is 0.0052 and it
    // still shows, at 1.355 it is 0.004 and it does not.
    const Case cases[] = {
        {"spawn at its start: nothing yet", 0.0, 9, 9, {}, {}, {}},
        {"spawn fully open", 0.25, 9, 9, {46.0f}, {0.85f}, {3}},
        {"spawn half faded", 0.575, 9, 9, {46.0f * 0.7f}, {0.85f * 0.75f}, {3}},
        {"spawn over", 0.8, 9, 9, {}, {}, {}},
        {"drop half way", 9, 0.3, 9, {r_drop}, {0.225f}, {5}},
        {"drop over", 9, 0.6, 9, {}, {}, {}},
        {"first win ring alone", 9, 9, 0.18, {r_win(0.18)}, {float(0.82 * 0.8)}, {6}},
        {"three win rings", 9, 9, 0.5, {r_win(0.5), r_win(0.32), r_win(0.14)},
         {0.4f, float(0.68 * 0.8), float(0.86 * 0.8)}, {6, 4.5f, 3}},
        {"the first ring done at 1 s", 9, 9, 1.0, {r_win(0.82), r_win(0.64)}, {float(0.18 * 0.8), float(0.36 * 0.8)},
         {4.5f, 3}},
        {"the last ring just above the cut", 9, 9, 1.3535, {r_win(0.9935)}, {float(0.0065 * 0.8)}, {3}},
        {"the last ring under the cut", 9, 9, 1.355, {}, {}, {}},
        {"the last ring ends at 1.36 s", 9, 9, 1.36, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldOverlay& o = fresh();
        o.spawn_age = c.spawn;
        o.drop_age = c.drop;
        o.win_age = c.win;
        o.drop_pos = {500, -200};
        o.win_pos = {800, -100};
        o.advance(0.0);
        const std::vector<Seen> q = seen(o);
        // Fatal on a mismatch, because the loop below indexes the expected lists by the quad's
        // position.
        ASSERT_EQ(q.size(), c.radii.size());
        for (size_t i = 0; i < q.size(); ++i) {
            EXPECT_NEAR(q[i].alpha, c.alphas[i], 1e-4);
            EXPECT_FLOAT_EQ(q[i].width, c.widths[i]);
            EXPECT_FLOAT_EQ(q[i].margin, 26);
            // The sprite is larger than its shape by the margin on both sides, 2 * 26 = 52.
            EXPECT_NEAR(q[i].scale.x, q[i].size.x + 52, 1e-3);
            EXPECT_NEAR(q[i].scale.y, q[i].size.y + 52, 1e-3);
            // The effect is told from the ages: spawn under 1, else drop under 1, else win. The
            // win age cannot be tested the same way, as its rows reach 1.36.
            if (c.spawn < 1) {
                EXPECT_EQ(q[i].kind, int(Shape::OVAL));
                EXPECT_EQ(q[i].center, (Vec2{-20, -90}));
                EXPECT_NEAR(q[i].size.x, c.radii[i], 1e-3);
                EXPECT_NEAR(q[i].size.y, 168.0, 1e-3);  // k is 1 from 0.25 s on
                EXPECT_FLOAT_EQ(q[i].fill, 0.22f);
                EXPECT_FLOAT_EQ(q[i].energy, 1.2f);
            } else {
                EXPECT_EQ(q[i].kind, int(Shape::RING));
                EXPECT_EQ(q[i].center, c.drop < 1 ? o.drop_pos : o.win_pos);
                EXPECT_NEAR(q[i].size.x, 2 * c.radii[i], 2e-3);
                EXPECT_EQ(q[i].size.x, q[i].size.y);
                EXPECT_FLOAT_EQ(q[i].energy, c.drop < 1 ? 1.4f : 1.6f);
            }
        }
    }
}

TEST_F(WorldOverlayTest, RingsFollowTheFlashSettingAndTheirClocksRunWithTheFrames) {
    services().settings.set_value("flashes", 0, false);  // local_mul 0.5
    WorldOverlay& o = fresh();
    o.start_drop({10, 20});
    o.advance(0.3);
    ASSERT_EQ(o.shown_count(), 1);
    EXPECT_NEAR(seen(o)[0].alpha, 0.225 * 0.5, 1e-4);
    // start_drop() sets the clock to zero and advance() adds the step before laying out, so the
    // alpha above already belongs to 0.3 s.
    EXPECT_NEAR(o.drop_age, 0.3, 1e-12);
    o.start_win({0, 0});
    // The drop ring is now about 0.317 s old and still running, and the second win ring waits
    // until 0.18 s, which leaves two rings.
    o.advance(1.0 / 60);
    EXPECT_EQ(count_kind(seen(o), Shape::RING), 2);  // the drop ring and the first win ring
}

TEST_F(WorldOverlayTest, CounterAndTitleFadeByTheirAges) {
    struct Case {
        double attempt_age, title_age;
        bool counter_shown;
        float counter_alpha;
        bool title_shown;
        float title_alpha;
    };
    // The counter values fit a hold at 0.8 until 4 s and a linear fade to 6 s: at 5.9 s, 0.8 * 0.1
    // / 2 = 0.04. The title's first row is visible at alpha 0, since visibility goes by age and
    // not by alpha.
    const Case cases[] = {
        {0.0, 0.0, true, 0.8f, true, 0.0f},
        {3.0, 0.1, true, 0.8f, true, 0.5f},   {5.0, 1.0, true, 0.4f, true, 1.0f},
        {5.9, 2.15, true, 0.04f, true, 0.5f}, {6.0, 2.4, false, 0.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempt_age);
        WorldOverlay& o = fresh();
        o.start_attempt(7, true, "Neon City");
        // Set after start_attempt(), which restarts the clocks and would overwrite ages set before
        // it.
        o.attempt_age = c.attempt_age;
        o.title_age = c.title_age;
        o.view_left = 1000;
        o.advance(0.0);
        EXPECT_EQ(o.counter()->visible, c.counter_shown);
        EXPECT_EQ(o.title()->visible, c.title_shown);
        if (c.counter_shown) {
            EXPECT_EQ(o.counter()->text(), "ATTEMPT 7");
            EXPECT_EQ(o.counter()->position, (Vec2{300, -300}));
            EXPECT_NEAR(o.counter()->self_modulate.a, c.counter_alpha, 1e-5);
        }
        if (c.title_shown) {
            EXPECT_EQ(o.title()->text(), "NEON CITY");
            // The title is placed from the view's left edge: 1000 + 80 = 1080.
            EXPECT_EQ(o.title()->position, (Vec2{1080, -470}));
            EXPECT_NEAR(o.title()->self_modulate.a, c.title_alpha, 1e-5);
        }
    }
}

TEST_F(WorldOverlayTest, WithShowAttemptsOffNoNumberShowsButTheFlashAndTitleDo) {
    services().settings.set_value("show_attempts", false, false);
    WorldOverlay& o = fresh();
    // Each pass must restart the spawn flash. Without that its age would be 0.9 s on the third
    // pass, past the 0.8 s at which the oval ends.
    for (int n : {1, 2, 5}) {
        o.start_attempt(n, n == 1, "lab");
        o.advance(0.3);
        EXPECT_EQ(o.attempt, 0);
        EXPECT_FALSE(o.counter()->visible);
        EXPECT_EQ(count_kind(seen(o), Shape::OVAL), 1);
    }
    o.start_attempt(9, true, "lab");
    o.advance(0.5);
    EXPECT_TRUE(o.title()->visible);
    EXPECT_EQ(o.title()->text(), "LAB");
}

TEST_F(WorldOverlayTest, MarksGrowThePoolWhichStaysWithoutAllocatingAgain) {
    WorldOverlay& o = fresh();
    for (int i = 0; i < 30; ++i) o.checkpoints.push_back({float(100 * i), -56});
    for (int i = 0; i < 20; ++i) o.death_marks.push_back({float(100 * i + 50), -10});
    o.advance(1.0 / 60);
    const std::vector<Seen> q = seen(o);
    ASSERT_EQ(q.size(), 50u);
    EXPECT_GE(o.pool().size(), 50u);
    EXPECT_EQ(count_kind(q, Shape::CROSS), 20);
    EXPECT_EQ(count_kind(q, Shape::DIAMOND), 30);
    // The death marks are laid out before the checkpoints although they were added later, so the
    // 20 crosses fill indices 0 to 19 and the first diamond is at 20.
    const Seen& cross = q[0];
    EXPECT_EQ(cross.size, (Vec2{24, 24}));
    EXPECT_FLOAT_EQ(cross.alpha, 0.55f);
    EXPECT_FLOAT_EQ(cross.margin, 18);
    const Seen& diamond = q[20];
    EXPECT_EQ(diamond.size, (Vec2{24, 32}));
    EXPECT_FLOAT_EQ(diamond.fill, 0.3f);
    EXPECT_EQ(diamond.center, (Vec2{0, -56}));

    const size_t grown = o.pool().size();
    // The baseline is read after the frame that grew the pool. No seen() call may stand between
    // the two readings, as the vector it builds would be counted too.
    const long before = allocations_so_far();
    for (int i = 0; i < 120; ++i) o.advance(1.0 / 60);
    EXPECT_EQ(allocations_so_far(), before);
    o.checkpoints.clear();
    o.death_marks.clear();
    o.advance(1.0 / 60);
    EXPECT_EQ(o.shown_count(), 0);
    // Clearing the marks hides the sprites but does not shrink the pool, so a later busy frame can
    // reuse them.
    EXPECT_EQ(o.pool().size(), grown);
    (void)seen(o);  // and every sprite hidden
}

TEST_F(WorldOverlayTest, AHintDrawsItsGhostEverySecondArcPointItsFingerRingAndABarForHolds) {
    struct Case {
        const char* kind;
        double alpha;
        int quads, dots, bars;
    };
    // Sixteen arc points give 8 dots, and the cube and the finger ring make 10 quads; "hold" and
    // "wave" add a bar for 11. An empty kind is laid out like a tap, and at alpha 0.01 the whole
    // hint is left out.
    const Case cases[] = {
        {"tap", 1.0, 10, 8, 0}, {"hold", 0.5, 11, 8, 1}, {"wave", 1.0, 11, 8, 1},
        {"", 1.0, 10, 8, 0},    {"tap", 0.01, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        WorldOverlay& o = fresh();
        OverlayHint h{{400, -100}, c.kind, c.alpha, {}};
        for (int k = 0; k < 16; ++k) h.arc.push_back({float(400 + 10 * k), float(-100 - k)});
        o.hints.push_back(h);
        o.advance(0.0);
        const std::vector<Seen> q = seen(o);
        ASSERT_EQ(int(q.size()), c.quads);
        EXPECT_EQ(count_kind(q, Shape::DOT), c.dots);
        EXPECT_EQ(count_kind(q, Shape::BAR), c.bars);
        if (q.empty()) continue;
        // The layout order is the cube at 0, dots at 1 to 8, the ring at 9 and the bar at 10. The
        // second dot is therefore arc point 2, not 1.
        EXPECT_EQ(q[0].kind, int(Shape::CUBE));
        EXPECT_EQ(q[0].center, (Vec2{400, -132}));
        EXPECT_NEAR(q[0].alpha, 0.35 * c.alpha, 1e-6);
        EXPECT_EQ(q[1].center, h.arc[0]);
        EXPECT_EQ(q[2].center, h.arc[2]);
        EXPECT_FLOAT_EQ(q[1].margin, 8);
        EXPECT_EQ(q[9].kind, int(Shape::RING));
        EXPECT_EQ(q[9].center, (Vec2{400, -70}));
        if (c.bars) {
            EXPECT_EQ(q[10].center, (Vec2{464, -70}));
            EXPECT_EQ(q[10].size, (Vec2{92, 6}));
        }
    }
}

}  // namespace
}  // namespace quenlark::render
