/*
 * Checks how the ground is cut at gaps and shown as pooled rectangles, how a corridor adds a
 * ceiling and a raised floor, and what GroundView draws for the same pieces. The layer is given
 * its level by setup(), and update() then places the rectangles for the current view. Level
 * heights point up and screen y points down, so a height of 128 appears as y -128.
 */
#include "render/ground_layer.h"

#include "base/paths.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "render/mask_pass.h"
#include "sim/level_data.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace quenlark::render {
namespace {

using Pieces = std::vector<std::pair<double, double>>;
// Stands for no ceiling; the fixture's update() derives the corridor flag from it.
constexpr double INF = std::numeric_limits<double>::infinity();

TEST(GroundSegments, CutTheSpanAtEveryGap) {
    struct Case {
        const char* name;
        std::vector<double> gaps;
        double l, r;
        Pieces want;
    };
    // 836 to 1364 is a view of 900 to 1300 with 64 px on both sides. In the unordered case 900 to
    // 1000 and 950 to 1100 merge into one gap, leaving 836 to 900 before it. A last value without
    // a partner is ignored.
    const Case cases[] = {
        {"no gaps", {}, 836, 1364, {{836, 1364}}},
        {"one gap inside", {1000, 1200}, 836, 1364, {{836, 1000}, {1200, 1364}}},
        {"a gap wider than the span", {500, 2000}, 836, 1364, {}},
        {"touching the span's ends", {700, 836, 1364, 1500}, 836, 1364, {{836, 1364}}},
        {"unordered and overlapping", {1250, 1300, 900, 1000, 950, 1100}, 836, 1364,
         {{836, 900}, {1100, 1250}, {1300, 1364}}},
        {"an odd trailing value", {1000, 1200, 1250}, 836, 1364, {{836, 1000}, {1200, 1364}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroundLayer::segments(c.gaps, c.l, c.r), c.want);
    }
}

// Uses the real resource folder, which is set before start().
class GroundLayerTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        set_res_root(std::filesystem::path(QL_SOURCE_DIR) / "res");
        start({});
    }
    // A finite ceiling height means a corridor, so a test switches it on and off through ceil_y
    // alone.
    void update(double left, double right, double floor_y = 0, double ceil_y = INF,
                const engine::Transform2D& world = {}) {
        layer_.update(left, right, floor_y, ceil_y, std::isfinite(ceil_y), Color(0, 1, 1, 1), Color(0.1f, 0.1f, 0.2f, 1),
                      0.5, 1.0, world, {1280, 720});
    }
    /// The shown rectangles of a pool as (x, y, w, h).
    static std::vector<std::array<float, 4>> shown(const std::vector<engine::MaterialRect*>& pool) {
        std::vector<std::array<float, 4>> out;
        // Hidden rectangles stay in the pool, so the pool's size does not tell how many pieces are
        // on screen.
        for (const engine::MaterialRect* r : pool)
            if (r->visible) out.push_back({r->position.x, r->position.y, r->size().x, r->size().y});
        return out;
    }
    static float param(const engine::Material& m, const char* name) { return m.get(name)[0]; }

    // The tests change the gaps after setup() and the next update() follows them, so the layer
    // reads this very object. Declared before layer_, it is also destroyed after it.
    sim::LevelData level_;
    GroundLayer layer_;
};

TEST_F(GroundLayerTest, FloorPiecesHalosAndPostsAroundAGap) {
    level_.gaps = {1000, 1200};
    layer_.setup(level_);
    update(900, 1300);
    using R = std::array<float, 4>;
    // Both pieces are 164 px wide: 836 to 1000 and 1200 to 1364.
    EXPECT_EQ(shown(layer_.floors()), (std::vector<R>{{836, 0, 164, 640}, {1200, 0, 164, 640}}));
    EXPECT_EQ(shown(layer_.floor_halos()), (std::vector<R>{{836, -22, 164, 22}, {1200, -22, 164, 22}}));
    // The posts stand on solid ground at the gap's edges: the left one ends at x 1000, the right
    // one starts at 1200.
    EXPECT_EQ(shown(layer_.posts()), (std::vector<R>{{997, 0, 3, 220}, {1200, 0, 3, 220}}));
    for (const engine::MaterialRect* h : layer_.floor_halos()) {
        EXPECT_EQ(h->z_index, -1);
        EXPECT_TRUE(h->is_in_group(MaskPass::GROUP_HIDE));
    }
    // The pieces share one material, so a parameter set on it reaches both.
    for (const engine::MaterialRect* f : layer_.floors()) EXPECT_EQ(f->material, layer_.material(GroundLayer::FLOOR));
    EXPECT_EQ(layer_.posts()[0]->color(), Color(0, 1, 1, 1));
    const std::span<const float> post_class = layer_.posts()[0]->material->get("mask_color");
    ASSERT_EQ(post_class.size(), 4u);
    EXPECT_EQ(Color(post_class[0], post_class[1], post_class[2], post_class[3]), MaskPass::SOLID);
    EXPECT_EQ(param(*layer_.material(GroundLayer::FLOOR), "reflection"), 1.0f);
    EXPECT_EQ(param(*layer_.material(GroundLayer::CEILING), "reflection"), 0.0f);
    EXPECT_EQ(param(*layer_.material(GroundLayer::CEILING), "flip"), -1.0f);
    EXPECT_EQ(param(*layer_.material(GroundLayer::FLOOR_HALO), "halo_only"), 1.0f);

    // Inside the gap nothing shows; the pools keep their size.
    level_.gaps = {0, 5000};
    // The gap covers the view with its margins, 1936 to 3344. The two floors and posts made
    // earlier are hidden, not removed.
    update(2000, 3280);
    EXPECT_TRUE(shown(layer_.floors()).empty());
    EXPECT_TRUE(shown(layer_.posts()).empty());
    EXPECT_EQ(layer_.floors().size(), 2u);
    EXPECT_EQ(layer_.posts().size(), 2u);

    // Without gaps: one piece over the view and 64 px beyond, no post.
    level_.gaps = {};
    update(0, 1280);
    // 1280 px and twice 64 px give 1408.
    EXPECT_EQ(shown(layer_.floors()), (std::vector<R>{{-64, 0, 1408, 640}}));
    EXPECT_TRUE(shown(layer_.posts()).empty());
    EXPECT_EQ(layer_.floor_halos().size(), 2u);
}

TEST_F(GroundLayerTest, CorridorsShowTheirCeilingAndARaisedFloorAboveZero) {
    layer_.setup(level_);
    update(0, 1280, 128, 448);
    EXPECT_TRUE(layer_.raised()->visible && layer_.raised_halo()->visible);
    // The raised floor fills the space from its edge at -128 down to 0.
    EXPECT_EQ(layer_.raised()->position, (engine::Vec2{-64, -128}));
    EXPECT_EQ(layer_.raised()->size(), (engine::Vec2{1408, 128}));
    // The ceiling is 640 px high and its lower edge lies on -448, so it starts at -1088; its halo
    // hangs below that edge.
    EXPECT_EQ(layer_.ceiling()->position, (engine::Vec2{-64, -448 - 640}));
    EXPECT_EQ(layer_.ceiling_halo()->position, (engine::Vec2{-64, -448}));
    EXPECT_EQ(param(*layer_.material(GroundLayer::CEILING), "edge_screen_y"), -448.0f);

    // A corridor with its floor at 0 has no raised part, but still a ceiling.
    update(0, 1280, 0, 300);
    EXPECT_FALSE(layer_.raised()->visible);
    EXPECT_TRUE(layer_.ceiling()->visible);

    // Outside a corridor both hide and the ceiling keeps its last edge height.
    update(0, 1280);
    EXPECT_FALSE(layer_.raised()->visible || layer_.ceiling()->visible || layer_.ceiling_halo()->visible);
    EXPECT_EQ(param(*layer_.material(GroundLayer::CEILING_HALO), "edge_screen_y"), -300.0f);
}

TEST_F(GroundLayerTest, TheEdgeHeightIsTakenAtTheViewsCentreUnderRotation) {
    layer_.setup(level_);
    const double a = 15.0 * std::numbers::pi / 180.0;
    const engine::Transform2D world = engine::Transform2D::from_parts({-20000, 500}, float(a), {1, 1});
    update(20000, 21280, 0, INF, world);
    // The centre of 20000 to 21280 is x 20640. At 15 degrees that is about 5342 px away in height
    // from level x 0, so the reference point matters far along a level.
    const float want = world.xform({20640, 0}).y;
    EXPECT_NEAR(param(*layer_.material(GroundLayer::FLOOR), "edge_screen_y"), want, 0.01);
    EXPECT_GT(std::abs(world.xform({0, 0}).y - want), 1000.0f);  // where level x 0 would put it
}

TEST_F(GroundLayerTest, TheHiddenViewDrawsPiecesGapBandsAndTheCorridor) {
    GroundView view;
    // Without a level a redraw must record nothing.
    view.queue_redraw();
    EXPECT_TRUE(view.canvas().empty());
    level_.gaps = {1000, 1200};
    view.level = &level_;
    view.view_left = 900;
    view.view_right = 1300;
    view.queue_redraw();
    const size_t floor_only = view.canvas().vertices().size();
    EXPECT_NEAR(view.canvas().bounds().position.x, 836, 2);
    EXPECT_NEAR(view.canvas().bounds().end().y, 600, 2);
    view.corridor = true;
    view.ceil_y = 400;
    view.floor_y = 100;
    view.queue_redraw();
    EXPECT_GT(view.canvas().vertices().size(), floor_only);
    // The ceiling's edge is at -400 and the drawing reaches 600 px above it.
    EXPECT_NEAR(view.canvas().bounds().position.y, -1000, 2);
}

}  // namespace
}  // namespace quenlark::render
