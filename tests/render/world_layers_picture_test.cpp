// The backdrop, lens and decoration drawn with OpenGL (Xvfb in CI): the singularity's panoramas bent
// around both holes, and decoration on every layer with a turning group, in colour and under the
// class mask. Each frame is also written to the temporary folder (world_layers_*.png) to look at.

#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/render_backend.h"
#include "render/deco_layers.h"
#include "render/mask_pass.h"
#include "render/world_backdrop.h"
#include "sim/level_data.h"
#include "support/gl_services_env.h"
#include "support/golden_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quenlark::render {
namespace {

using engine::Vec2;

constexpr Vec2 VIEW{1280, 720};

struct Rgb {
    int r, g, b;
};

Rgb at(const engine::Image& img, int x, int y) {
    const uint8_t* p = &img.pixels()[(size_t(y) * img.width() + x) * 4];
    return {p[0], p[1], p[2]};
}

int brightness(const engine::Image& img, int x, int y) {
    const Rgb c = at(img, x, y);
    return std::max({c.r, c.g, c.b});
}

class WorldLayersPictureTest : public test::GlServicesTest {
protected:
    void SetUp() override {
        GlServicesTest::SetUp();
        if (IsSkipped()) return;
        services().settings.set_value("quality", 3, false);
    }
    engine::Image draw(std::vector<engine::CanvasLayer*> layers, const char* name) {
        renderer_.render(viewport_, layers, *backend_, 1.0f);
        engine::Image img = backend_->capture();
        test::write_png_file(std::filesystem::temp_directory_path() / name, img);
        return img;
    }
    engine::Viewport viewport_;
    engine::CanvasRenderer renderer_;
};

TEST_F(WorldLayersPictureTest, TheSingularitysPanoramasBendAroundBothHoles) {
    WorldBackdrop backdrop;
    backdrop.setup("art/game/worlds/w12", 3);
    ASSERT_NE(backdrop.panorama(0), nullptr);
    engine::CanvasLayer root(0);
    auto* world = root.add_child(std::make_unique<engine::CanvasItem>("world"));
    world->position = {-300, 600};
    auto* lens = world->add_child(std::make_unique<BlackHoleLens>());
    lens->setup("w12");
    // The far picture from 300 px in: hole 1 at 868.5 - 15 px, hole 2's copy at 1516.5 - 15 px.
    backdrop.update(300, 600, VIEW, Color(0.05f, 0.03f, 0.12f), Color(0.2f, 0.1f, 0.3f), 1, 0);
    lens->update(0, 1, &backdrop, VIEW);
    const engine::Image plain = draw({&backdrop, &root}, "world_layers_w12_plain.png");
    lens->update(1, 1, &backdrop, VIEW);
    ASSERT_TRUE(lens->visible);
    const engine::Image bent = draw({&backdrop, &root}, "world_layers_w12_lens.png");

    // Around the holes the picture moves; far from both it stays as it was.
    const Vec2 hole{868.5f - 15, 326.25f};
    int moved = 0;
    for (int dy = -200; dy <= 200; dy += 20) {
        for (int dx = -200; dx <= 200; dx += 20) {
            const int x = int(hole.x) + dx, y = int(hole.y) + dy;
            const Rgb a = at(plain, x, y), b = at(bent, x, y);
            moved += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
        }
    }
    EXPECT_GT(moved, 40);
    // The hole itself is dark, the photon ring around it bright.
    EXPECT_LT(brightness(bent, int(hole.x), int(hole.y)), 30);
    // The second hole's copy at the right edge (x 1501) reaches the view too: its left side bends.
    EXPECT_NE(lens->slots()[1][3], 0.0f);
}

TEST_F(WorldLayersPictureTest, DecorationOnEveryLayerWithATurningGroupAndItsMask) {
    // The first world's atlas; one row per layer, in a column each, the B1 column twice: once added
    // (blend 1) and once in a group that turns 45 degrees about its own bottom-left.
    Json rows = Json::array();
    for (int layer = 0; layer < 8; ++layer) {
        for (const double v : {double(layer), 0.0, 80.0 + 150 * layer, 200.0, 0.3, 0.3, 0.0, 5.0, 0.0, -1.0, 1.0})
            rows.push_back(v);
    }
    for (const double v : {5.0, 0.0, 1280.0 - 80, 200.0, 0.3, 0.3, 0.0, 6.0, 1.0, -1.0, 1.0}) rows.push_back(v);
    for (const double v : {5.0, 4.0, 640.0, 30.0, 0.5, 0.5, 0.0, 7.0, 0.0, 0.0, 1.0}) rows.push_back(v);
    const Json triggers = Json::array(
        {{{"type", "rotate"}, {"group", 1}, {"t", 0}, {"dur", 1}, {"deg", 45}, {"cx", 600}, {"cy", 30}, {"ease", 0}}});
    const Json doc = {{"deco_sprites", {"pillar", "pipes", "antenna", "billboard", "neon_arch"}},
                      {"deco", rows},
                      {"group_sets", Json::array({Json::array({1})})},
                      {"triggers", triggers},
                      {"channels", {{"C1", "#40E0FF"}, {"C2", "#FF40C0"}, {"C3", "#FFD040"}}},
                      {"meta", {{"id", "fixture"}}}};
    const sim::LevelData level = sim::LevelData::from_dict(doc);
    services().settings.set_value("calm_bg", false, false);  // every layer at full strength
    DecoLayers deco;
    ASSERT_TRUE(deco.build(level, "art/game/worlds/w1", 3));
    ASSERT_EQ(deco.count, 10);

    // In the tree, so that the mask finds its hidden group: the first world's backdrop (a sky, no far
    // picture) behind the decoration.
    auto* backdrop = tree().root()->add_child(std::make_unique<WorldBackdrop>());
    backdrop->setup("art/game/worlds/w1", 3);
    backdrop->update(0, 600, VIEW, Color(0.02f, 0.1f, 0.1f), Color(0.05f, 0.3f, 0.3f), 1, 0);
    ASSERT_TRUE(backdrop->sky()->visible);
    auto* root = tree().root()->add_child(std::make_unique<engine::CanvasLayer>(0));
    auto* world = root->add_child(std::make_unique<engine::CanvasItem>("world"));
    world->position = {0, 600};
    for (std::string_view name : DecoLayers::BACK)
        if (auto node = deco.take(name)) world->add_child(std::move(node));
    for (std::string_view name : DecoLayers::FRONT)
        if (auto node = deco.take(name)) world->add_child(std::move(node));
    const DecoLayers::Grouped& turning = deco.grouped().at(0);

    deco.update(0, 0, 0);
    const Vec2 still = turning.sprite->position;
    draw({backdrop, root}, "world_layers_deco_t0.png");
    deco.update(0, 0.5, 0.8);
    const engine::Image colour = draw({backdrop, root}, "world_layers_deco_t05.png");
    EXPECT_NE(turning.sprite->position, still);
    EXPECT_NEAR(turning.sprite->rotation, -std::numbers::pi / 8, 1e-5);

    // Every drawn column shows its picture over the backdrop (the pillar's middle 230 px above the
    // floor line); the far layer's column (x 80) is not drawn.
    const auto column = [&](int x) {
        int lit = 0;
        for (int dx = -12; dx <= 12; dx += 2) lit = std::max(lit, int(at(colour, x + dx, 600 - 230).b));
        return lit;
    };
    const int behind = column(80);
    for (int layer = 1; layer < 8; ++layer) {
        SCOPED_TRACE(layer);
        EXPECT_GT(column(80 + 150 * layer), behind + 30);
    }

    // Under the mask: blended decoration blue, added decoration absent, the sky black and the
    // panoramas and haze hidden.
    MaskPass::set_enabled(tree(), true);
    const engine::Image mask = draw({backdrop, root}, "world_layers_deco_mask.png");
    MaskPass::set_enabled(tree(), false);
    int blue = 0, other = 0;
    for (int y = 0; y < 720; y += 3) {
        for (int x = 0; x < 1280; x += 3) {
            const Rgb c = at(mask, x, y);
            if (c.r == 0 && c.g == 0 && c.b == 255)
                ++blue;
            else if (c.r || c.g || c.b)
                ++other;
        }
    }
    EXPECT_GT(blue, 200);
    EXPECT_EQ(other, 0);
    int added = 0;
    for (int dx = -12; dx <= 12; dx += 2) added += at(mask, 1280 - 80 + dx, 600 - 230).b;
    EXPECT_EQ(added, 0);
}

}  // namespace
}  // namespace quenlark::render
