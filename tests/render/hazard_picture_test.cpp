// The hazard, ground and chunk-view drawing with OpenGL (Xvfb in CI) against golden pictures: spikes
// in four directions, small and decoy spikes, saws of each size both ways, a floor with a gap and its
// posts, and a corridor; with the hazard atlas and, without it, in the chunk views' plain drawing.

#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/gfx/render_backend.h"
#include "engine/window.h"
#include "level/level_builder.h"
#include "render/chunk_view.h"
#include "render/ground_layer.h"
#include "render/hazard_layer.h"
#include "sim/level_data.h"
#include "support/golden_image.h"
#include "support/gl_services_env.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenlark::render {
namespace {

using level::LevelBuilder;
using VT = LevelBuilder::VT;

class HazardPictureTest : public test::GlServicesTest {
protected:
    static sim::LevelData fixture() {
        LevelBuilder b;
        b._add_vis(VT::SPIKE, 40, 0, 64, 64, 0);
        b._add_vis(VT::SPIKE, 120, 200, 64, 64, 180);
        b._add_vis(VT::SPIKE, 200, 100, 64, 64, 90);
        b._add_vis(VT::SPIKE, 280, 100, 64, 64, 270);
        b._add_vis(VT::SPIKE_SMALL, 360, 0, 64, 64, 0);
        b.set_groups({5});
        b._add_vis(VT::SPIKE, 440, 0, 64, 64, 0);  // a decoy
        b.set_groups({});
        const double r[3] = {60, 45, 30};
        for (int size = 0; size < 3; ++size) {
            for (int ccw = 0; ccw < 2; ++ccw) {
                const double rv = r[size] * 1.18, cx = 560 + size * 150, cy = 170 + ccw * 200;
                b._add_vis(VT::SAW, cx - rv, cy - rv, 2 * rv, 2 * rv, ccw, size);
            }
        }
        b.gap(1000, 1100);
        sim::LevelData lv = b.build();
        return lv;
    }

    /// Draws the fixture at song time t: the hazard layer (or, with `plain`, the chunk views), the
    /// ground with a corridor when asked, over a dark sky.
    engine::Image draw(const sim::LevelData& level, double t, bool plain, bool corridor) {
        engine::CanvasLayer root(0);
        auto* sky = root.add_child(std::make_unique<engine::MaterialRect>());
        sky->set_size({1280, 720});
        sky->set_color(Color(0.05f, 0.04f, 0.11f, 1));
        auto* world = root.add_child(std::make_unique<engine::CanvasItem>("world"));
        world->position = {40, 600};
        auto* view = world->add_child(std::make_unique<ChunkView>());
        view->draw_solids = true;
        view->draw_hazards = plain;
        auto* hazards = world->add_child(std::make_unique<HazardLayer>());
        auto* ground = world->add_child(std::make_unique<GroundLayer>());
        view->assign(level, 0, 0, int32_t(level.vis_x.size()));
        if (!plain) hazards->build(level);
        hazards->update_view(0, 1280, t);
        ground->setup(level);
        const double inf = std::numeric_limits<double>::infinity();
        ground->update(-40, 1240, corridor ? 60 : 0, corridor ? 520 : inf, corridor, Color(0.3f, 0.9f, 1.0f, 1),
                       Color(0.12f, 0.13f, 0.2f, 1), 0.3, ground->reflect ? 1.0 : 0.0,
                       engine::Transform2D({1, 0}, {0, 1}, world->position), {1280, 720});
        engine::Viewport viewport;
        engine::CanvasRenderer renderer;
        engine::CanvasLayer* layers[] = {&root};
        renderer.render(viewport, layers, *backend_, 1.0f);
        return backend_->capture();
    }
};

TEST_F(HazardPictureTest, TheFixtureLooksAsBefore) {
    const sim::LevelData level = fixture();
    struct Case {
        const char* golden;
        int quality;
        double t;
        bool plain, corridor;
    };
    const Case cases[] = {
        {"hazards_q3_t0.png", 3, 0.0, false, false},
        {"hazards_q3_t32.png", 3, 1.0 / 32, false, false},  // saws half a large tooth on
        {"hazards_q1_corridor.png", 1, 0.0, false, true},
        {"hazards_plain_q3.png", 3, 0.0, true, false},
        {"hazards_plain_q1_corridor.png", 1, 0.0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        services().settings.set_value("quality", c.quality, false);
        test::expect_like_golden(draw(level, c.t, c.plain, c.corridor), c.golden);
    }
}

}  // namespace
}  // namespace quenlark::render
