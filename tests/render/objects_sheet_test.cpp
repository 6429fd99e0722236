// The objects layer and the player figure drawn with OpenGL (Xvfb in CI): a sheet of every object
// kind and state and one of the figures, trails and death styles, each against its golden image, and
// the objects and figures under the class mask in class colours alone.

#include "core/garage.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/gfx/render_backend.h"
#include "engine/window.h"
#include "level/level_builder.h"
#include "render/death_fx.h"
#include "render/interactive_layer.h"
#include "render/mask_pass.h"
#include "render/player_view.h"
#include "sim/level_data.h"
#include "support/golden_image.h"
#include "support/gl_services_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace quenlark::render {
namespace {

using level::LevelBuilder;
using VT = LevelBuilder::VT;
using sim::Mode;

/// A figure whose frame the sheet steps once, so that its flash is over and its shader fed.
struct Figure : PlayerView {
    void settle() { process(0.2); }
};

class ObjectsSheetTest : public test::GlServicesTest {
protected:
    void SetUp() override {
        GlServicesTest::SetUp();
        if (IsSkipped()) return;
        services().settings.set_value("quality", 3, false);
        services().settings.set_value("lighting", true, false);
        sky_ = root_.add_child(std::make_unique<engine::MaterialRect>());
        sky_->set_size({1280, 720});
        sky_->set_color(Color(0.03f, 0.04f, 0.08f, 1));
        world_ = root_.add_child(std::make_unique<engine::CanvasItem>("world"));
        world_->position = {0, 720};  // level y 0 at the bottom edge
    }
    void TearDown() override {
        InteractiveLayer::set_class_mask(false);
        root_.remove_child(world_);
        GlServicesTest::TearDown();
    }

    engine::Image draw() {
        engine::Viewport viewport;
        viewport.clear_color = MaskPass::BG;
        engine::CanvasRenderer renderer;
        engine::CanvasLayer* layers[] = {&root_};
        renderer.render(viewport, layers, *backend_, 1.0f);
        return backend_->capture();
    }

    /// Under the mask: the sky and whatever the scene's mask group hides left out, then every pixel
    /// must be black or a class colour.
    void expect_class_colours_only(const std::vector<engine::CanvasItem*>& hidden) {
        InteractiveLayer::set_class_mask(true);
        sky_->visible = false;
        for (engine::CanvasItem* n : hidden) n->visible = false;
        if (layer_) layer_->sync();
        const engine::Image shot = draw();
        const std::set<uint32_t> allowed = {0x000000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        std::set<uint32_t> seen;
        size_t stray = 0;
        const auto& px = shot.pixels();
        for (size_t i = 0; i < px.size(); i += 4) {
            const uint32_t rgb = uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2];
            seen.insert(rgb);
            stray += !allowed.contains(rgb);
        }
        EXPECT_EQ(stray, 0u) << seen.size() << " colours seen";
        InteractiveLayer::set_class_mask(false);
    }

    engine::CanvasLayer root_{0};
    engine::MaterialRect* sky_ = nullptr;
    engine::CanvasItem* world_ = nullptr;
    InteractiveLayer* layer_ = nullptr;
};

TEST_F(ObjectsSheetTest, EveryObjectKindAndState) {
    LevelBuilder b;
    // Row 1: the five pads and the nine orbs.
    for (int i = 0; i < 5; ++i) b._add_vis(VT::PAD, 30 + 78 * i, 620, 60, 10, 0, i);
    for (int i = 0; i < 9; ++i) b._add_vis(VT::ORB, 420 + 90 * i, 590, 60, 60, i >= 7 ? 30 : 0, i);
    // Row 2: every portal.
    const int gravity[] = {0, 1, 2};
    const int others[] = {10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25};
    double x = 20;
    for (int sub : gravity) b._add_vis(VT::PORTAL_GRAV, x += 64, 300, 40, 200, 0, sub);
    for (int sub : others) b._add_vis(VT::PORTAL_MODE, x += 64, 300, 40, 200, 0, sub);
    b._add_vis(VT::PORTAL_TELE_IN, x += 64, 300, 40, 200, 0, 26);
    b._add_vis(VT::PORTAL_TELE_OUT, x += 64, 300, 40, 200, 0, 26);
    // Row 3: the five gates, three coins, the states and the finish.
    for (int i = 0; i < 5; ++i) b._add_vis(VT::SPEED_GATE, 20 + 70 * i, 40, 40, 200, 0, i);
    for (int i = 0; i < 3; ++i) b._add_vis(VT::COIN, 400 + 70 * i, 180, 40, 40, 0, i);
    b._add_vis(VT::PAD, 640, 120, 60, 10, 0, 0);               // popping
    b._add_vis(VT::ORB, 720, 110, 60, 60, 0, 0);               // used, popping
    b._add_vis(VT::PORTAL_MODE, 820, 40, 40, 200, 0, 13);      // popping
    b._add_vis(VT::SPEED_GATE, 890, 40, 40, 200, 0, 2);        // popping
    b._add_vis(VT::PAD, 950, 240, 60, 10, 180, 3);             // on a ceiling
    b._add_vis(VT::FINISH, 1180, 0, 64, 720);
    b.set_groups({5});
    b._add_vis(VT::ORB, 1020, 110, 60, 60, 0, 3);              // decoys
    b._add_vis(VT::PORTAL_MODE, 1110, 40, 40, 200, 0, 11);
    const sim::LevelData level = b.build();

    layer_ = world_->add_child(std::make_unique<InteractiveLayer>());
    layer_->setup(&level);
    layer_->view_left = 0;
    layer_->view_right = 1280;
    layer_->pulse = 0.4;
    layer_->decoy_flash = Color(1.0f, 0.3f, 0.5f, 0.35f);
    layer_->t = 2.0;
    // The level sorts its visuals by x: find the states' rows by their left edges.
    const auto at_x = [&](double left) {
        for (size_t i = 0; i < level.vis_x.size(); ++i) {
            if (level.vis_x[i] == left) return int32_t(i);
        }
        return int32_t(-1);
    };
    for (double px : {640.0, 820.0, 890.0}) layer_->pops.set(at_x(px), 2.0);
    layer_->used_vis.set(at_x(720), 2.0);
    layer_->used_vis.set(at_x(540), 2.0);  // the third coin
    layer_->t = 2.12;
    layer_->sync();
    ASSERT_EQ(layer_->active(), int(level.vis_type.size()));

    const engine::Image shot = draw();
    test::write_png_file(tmp_.path() / "objects_sheet.png", shot);
    test::expect_like_golden(shot, "objects_sheet.png");
    expect_class_colours_only({});
}

TEST_F(ObjectsSheetTest, FiguresTrailsAndDeathStyles) {
    const Color second[] = {core::Garage::color(6), core::Garage::color(9)};
    std::vector<engine::CanvasItem*> masked_out;
    for (int m = 0; m < 8; ++m) {
        for (int row = 0; row < 2; ++row) {
            auto* f = world_->add_child(std::make_unique<Figure>());
            f->set_mode(Mode(m));
            if (row == 1) {
                f->set_primary(second[0]);
                f->set_secondary(second[1]);
                f->set_glow(Color(1, 1, 1, 1));
            }
            f->position = {float(60 + 100 * m), float(-660 + 100 * row)};
            f->rotation = m == int(Mode::WAVE) ? -0.5f : 0.0f;
            f->settle();
            masked_out.push_back(f->halo());
        }
    }
    // Flipped and mini: a ship and a spider upside down, a mini cube and a mini ship.
    const std::pair<Mode, bool> extra[] = {{Mode::SHIP, true}, {Mode::SPIDER, true}, {Mode::CUBE, false},
                                           {Mode::SHIP, false}};
    for (int i = 0; i < 4; ++i) {
        auto* f = world_->add_child(std::make_unique<Figure>());
        f->set_mode(extra[i].first);
        if (extra[i].second) {
            f->set_gs(-1);
        } else {
            f->set_small(true);
        }
        f->position = {float(880 + 95 * i), -610};
        f->settle();
        masked_out.push_back(f->halo());
    }
    // The five trails behind cubes on a wave.
    for (int i = 0; i < 5; ++i) {
        auto fig = std::make_unique<Figure>();
        fig->set_trail_style(core::Garage::trail_style("trail_0" + std::to_string(i + 1)));
        engine::Polyline* line = world_->add_child(fig->take_trail());
        masked_out.push_back(line);
        auto* f = world_->add_child(std::move(fig));
        for (int k = 0; k < f->trail_len; ++k) {
            const float px = float(40 + 250 * i + k * 10);
            f->push_trail({px, float(-420 + 22 * std::sin(k * 0.45))});
        }
        f->position = f->trail_points().back();
        f->settle();
        masked_out.push_back(f->halo());
    }
    // The four death styles half way through.
    for (int i = 0; i < 4; ++i) {
        auto* fx = world_->add_child(
            std::make_unique<DeathFx>(core::Garage::death_style("death_fx_0" + std::to_string(i + 1))));
        fx->ring_color = PlayerView::PRIMARY;
        fx->flash_tint = PlayerView::PRIMARY;
        fx->fire({float(160 + 320 * i), -170});
        fx->shards()->advance(0.225);
        fx->update(0.225);
        masked_out.push_back(fx);
    }

    const engine::Image shot = draw();
    test::write_png_file(tmp_.path() / "figures_sheet.png", shot);
    test::expect_like_golden(shot, "figures_sheet.png");
    expect_class_colours_only(masked_out);
}

}  // namespace
}  // namespace quenlark::render
