// The class-colour mask of a running level drawn with OpenGL (Xvfb in CI), for a fixture and every
// built level: blocks in view, the tree paused and the mask switched on as the screenshot tool does,
// three frames drawn. The mask holds only the class colours, solid green at the centre of every block
// cell in view that nothing else covers, and green nowhere else but near the solids; switched off, the
// picture is the one before it.

#include "base/paths.h"
#include "core/music.h"
#include "core/platform_facts.h"
#include "core/services.h"
#include "core/song_clock.h"
#include "engine/app.h"
#include "engine/canvas/canvas_frame_renderer.h"
#include "engine/files/user_dir.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "level/level_builder.h"
#include "play/play_scene.h"
#include "render/chunk_view.h"
#include "render/mask_pass.h"
#include "sim/level_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quenlark::play {
namespace {

using level::LevelBuilder;
using VT = LevelBuilder::VT;
using sim::LevelData;

/// The ids of the built levels, from the build's configuration.
std::vector<std::string> built_levels() {
    std::vector<std::string> ids;
    std::stringstream list(QL_BUILT_LEVELS);
    for (std::string id; std::getline(list, id, ',');)
        if (!id.empty()) ids.push_back(id);
    return ids;
}

class Clock : public core::SongClock::Source {
public:
    int64_t us = 1'000'000;
    int64_t now_us() const override { return us; }
    core::SongClock::AudioFacts audio() const override { return {}; }
};

/// The game on a hidden OpenGL window, its frames stepped by the test's clock at 60 a second.
class MaskCheck : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { res_before_ = res_root(); }
    void TearDown() override {
        if (services_) {
            services_->app->set_renderer(nullptr);
            services_->app->tree().set_viewport(nullptr);
        }
        services_.reset();
        renderer_.reset();
        engine::UserDir::set_root(std::nullopt);
        core::PlatformFacts::set(core::PlatformFacts{});
        set_res_root(res_before_);
    }

    /// False (the test skipped) without an OpenGL window.
    bool start(const std::string& level_id) {
        engine::UserDir::set_root(tmp_.path() / "user");
        core::PlatformFacts f;
        f.features = {"linux", "pc"};
        f.user_args = {"--autoplay", "--virtual", "--notransition", "--level=" + level_id};
        core::PlatformFacts::set(f);
        engine::AppConfig config;
        config.window.hidden = true;
        config.window.vsync = false;
        Result<std::unique_ptr<engine::App>> app = engine::App::create(config);
        if (!app.ok) return false;
        services_ = std::make_unique<core::Services>(std::move(app.value), nullptr);
        renderer_ = std::make_unique<engine::CanvasFrameRenderer>(services_->app->window());
        if (!renderer_->has_gpu()) return false;
        services_->app->set_renderer(renderer_.get());
        tree().set_viewport(&renderer_->viewport());
        services_->music.clock().set_source(&clock_);
        tree().start_clock(clock_.us);
        services_->game.level_id = level_id;
        tree().change_scene(std::make_unique<PlayScene>());
        frame();
        return true;
    }

    engine::SceneTree& tree() { return services_->app->tree(); }
    PlayScene* scene() { return dynamic_cast<PlayScene*>(tree().current_scene()); }
    /// One frame; drawn only when asked, since a software renderer takes its time.
    void frame(bool draw = true) {
        clock_.us += 16'667;
        tree().begin_frame(clock_.us);
        tree().process_frame();
        if (!draw) {
            tree().finish_draw();
            return;
        }
        engine::FrameInfo info;
        info.frame = tree().frame();
        info.dt = tree().frame_dt();
        info.drawable_size = services_->app->window().drawable_size();
        info.window_size = services_->app->window().size();
        info.has_gpu = true;
        renderer_->render(tree(), info);
        tree().finish_draw();
    }

    /// A level rectangle (x, y from the floor up, w, h) on the target, in its pixels.
    engine::Rect2 on_target(double x, double y, double w, double h) {
        const engine::Transform2D xf = renderer_->viewport().canvas_transform() * scene()->world()->global_transform();
        const engine::Vec2 a = xf.xform({float(x), float(-(y + h))});
        const engine::Vec2 b = xf.xform({float(x + w), float(-y)});
        return {a, b - a};
    }

    /// The block cells of the level as the block layer cuts them.
    static std::vector<engine::Rect2> cells(const LevelData& lv) {
        std::vector<engine::Rect2> out;
        for (size_t i = 0; i < lv.vis_type.size(); ++i) {
            if (lv.vis_type[i] != int32_t(VT::BLOCK)) continue;
            const double cols = std::max(1.0, std::round(lv.vis_w[i] / 64)),
                         rows = std::max(1.0, std::round(lv.vis_h[i] / 64));
            for (double c = 0; c < cols && c < 4096; ++c)
                for (double r = 0; r < rows && r < 4096; ++r)
                    out.push_back({float(lv.vis_x[i] + 64 * c), float(lv.vis_y[i] + 64 * r), 64, 64});
        }
        return out;
    }

    /// Runs the level until at least four whole block cells are in view (after a second of play, so
    /// the view has settled), then checks the mask of that frame.
    void check_mask() {
        const LevelData& lv = scene()->level();
        const std::vector<engine::Rect2> all_cells = cells(lv);
        ASSERT_FALSE(all_cells.empty()) << "the level has no blocks";
        const engine::Vec2 size = renderer_->viewport().target_size();
        const engine::Rect2 screen{{0, 0}, size};
        std::vector<engine::Rect2> in_view;
        for (int i = 0; i < 60 * 120 && in_view.size() < 4; ++i) {
            frame(false);
            if (i < 60 || scene()->state() != PlayScene::S::RUNNING) continue;
            in_view.clear();
            for (const engine::Rect2& c : all_cells) {
                const engine::Rect2 r = on_target(c.position.x, c.position.y, c.size.x, c.size.y);
                if (screen.intersection(r) == r) in_view.push_back(c);
            }
        }
        ASSERT_GE(in_view.size(), 4u) << "no blocks came into view";
        frame();
        const engine::Image before = renderer_->capture();

        tree().set_paused(true);
        render::MaskPass::set_enabled(tree(), true);
        for (int i = 0; i < 3; ++i) frame();
        const engine::Image mask = renderer_->capture();
        render::MaskPass::set_enabled(tree(), false);
        frame();
        const engine::Image after = renderer_->capture();

        const int w = mask.width(), h = mask.height();
        // Where green may be: within 3 px of a block cell, slab, solid object, the floor or a ceiling.
        std::vector<uint8_t> allowed(size_t(w) * size_t(h), 0);
        const auto allow = [&](const engine::Rect2& r) {
            const int x0 = std::max(0, int(std::floor(r.position.x - 3))),
                      x1 = std::min(w, int(std::ceil(r.end().x + 3)));
            const int y0 = std::max(0, int(std::floor(r.position.y - 3))),
                      y1 = std::min(h, int(std::ceil(r.end().y + 3)));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) allowed[size_t(y) * size_t(w) + size_t(x)] = 1;
        };
        const double left = -1e6, span = 2e6;
        const sim::Sim& s = scene()->sim();
        allow(on_target(left, -4096, span, 4096 + std::max(0.0, s.floor_y)));
        if (std::isfinite(s.ceil_y)) allow(on_target(left, s.ceil_y, span, 4096));
        for (const engine::Rect2& c : all_cells) allow(on_target(c.position.x, c.position.y, 64, 64));
        for (size_t i = 0; i < lv.vis_type.size(); ++i) {
            if (lv.vis_type[i] == int32_t(VT::SLAB))
                allow(on_target(lv.vis_x[i], lv.vis_y[i], lv.vis_w[i], lv.vis_h[i]));
        }
        for (int32_t o = 0; o < lv.count(); ++o) {
            const size_t k = size_t(o);
            if (lv.kind[k] == LevelData::K::SOLID)
                allow(on_target(lv.x0[k], lv.y0[k], lv.x1[k] - lv.x0[k], lv.y1[k] - lv.y0[k]));
        }

        int off_class = 0, stray_green = 0;
        const auto& px = mask.pixels();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
                bool pure = true;
                for (int c = 0; c < 3; ++c) pure &= px[i + c] == 0 || px[i + c] == 255;
                off_class += !pure;
                const bool green = px[i] == 0 && px[i + 1] == 255 && px[i + 2] == 0;
                stray_green += green && !allowed[size_t(y) * size_t(w) + size_t(x)];
            }
        }
        EXPECT_EQ(off_class, 0) << "pixels outside the eight class colours";
        EXPECT_EQ(stray_green, 0) << "green pixels away from the solids";

        // Every cell in view shows green at its centre, unless another visual or the player covers it.
        const auto covered = [&](double x, double y) {
            for (size_t i = 0; i < lv.vis_type.size(); ++i) {
                const auto t = VT(lv.vis_type[i]);
                if (t == VT::BLOCK || t == VT::SLAB) continue;
                if (x >= lv.vis_x[i] && x <= lv.vis_x[i] + lv.vis_w[i] && y >= lv.vis_y[i] &&
                    y <= lv.vis_y[i] + lv.vis_h[i])
                    return true;
            }
            return std::abs(x - s.x) < 64 && std::abs(y - s.y) < 64;
        };
        int checked = 0;
        for (const engine::Rect2& c : in_view) {
            const double cx = c.position.x + 32, cy = c.position.y + 32;
            if (covered(cx, cy)) continue;
            const engine::Vec2 p = on_target(cx, cy, 0, 0).position;
            const Color got = mask.get_pixel(int(p.x), int(p.y));
            EXPECT_EQ(got, Color(0, 1, 0, 1)) << "cell at " << c.position.x << "," << c.position.y;
            ++checked;
        }
        EXPECT_GT(checked, 0);

        // Red at every spike's centroid and saw's centre in view, decoys too, unless another visual
        // or the player covers it.
        const auto covered_but = [&](size_t self, double x, double y) {
            for (size_t i = 0; i < lv.vis_type.size(); ++i) {
                if (i == self) continue;
                if (x >= lv.vis_x[i] - 2 && x <= lv.vis_x[i] + lv.vis_w[i] + 2 && y >= lv.vis_y[i] - 2 &&
                    y <= lv.vis_y[i] + lv.vis_h[i] + 2)
                    return true;
            }
            return std::abs(x - s.x) < 64 && std::abs(y - s.y) < 64;
        };
        const engine::Rect2 inner = screen.grown(-8);
        for (size_t i = 0; i < lv.vis_type.size(); ++i) {
            const auto t = VT(lv.vis_type[i]);
            double x = 0, y = 0;
            if (t == VT::SAW) {
                x = lv.vis_x[i] + lv.vis_w[i] / 2;
                y = lv.vis_y[i] + lv.vis_h[i] / 2;
            } else if (t == VT::SPIKE || t == VT::SPIKE_SMALL) {
                const auto p = render::ChunkView::spike_points(lv.vis_x[i], lv.vis_y[i], lv.vis_w[i], lv.vis_h[i],
                                                               lv.vis_rot[i], t == VT::SPIKE_SMALL);
                x = (p[0].x + p[1].x + p[2].x) / 3.0;
                y = -(p[0].y + p[1].y + p[2].y) / 3.0;
            } else {
                continue;
            }
            const engine::Vec2 at = on_target(x, y, 0, 0).position;
            if (!inner.contains(at) || covered_but(i, x, y)) continue;
            EXPECT_EQ(mask.get_pixel(int(at.x), int(at.y)), Color(1, 0, 0, 1)) << "hazard " << i << " at " << x;
            ++hazards_checked_;
        }

        // Green below the floor line outside the gaps, none over a gap.
        const auto in_gap = [&](double x, double margin) {
            for (size_t g = 0; g + 1 < lv.gaps.size(); g += 2)
                if (x > lv.gaps[g] - margin && x < lv.gaps[g + 1] + margin) return true;
            return false;
        };
        const auto solid_at = [&](double x, double y) {
            for (int32_t o = 0; o < lv.count(); ++o) {
                const size_t k = size_t(o);
                if (lv.kind[k] == LevelData::K::SOLID && x >= lv.x0[k] && x <= lv.x1[k] && y >= lv.y0[k] &&
                    y <= lv.y1[k])
                    return true;
            }
            for (size_t i = 0; i < lv.vis_type.size(); ++i)
                if (x >= lv.vis_x[i] && x <= lv.vis_x[i] + lv.vis_w[i] && y >= lv.vis_y[i] &&
                    y <= lv.vis_y[i] + lv.vis_h[i])
                    return true;
            return false;
        };
        for (double x = std::floor(scene()->view_left() / 16) * 16; x < scene()->view_right(); x += 16) {
            const engine::Vec2 at = on_target(x, -40, 0, 0).position;
            if (!inner.contains(at) || solid_at(x, -40)) continue;
            const bool green = mask.get_pixel(int(at.x), int(at.y)) == Color(0, 1, 0, 1);
            if (!in_gap(x, 8)) {
                EXPECT_TRUE(green) << "no floor at " << x;
                ++floor_checked_;
            } else if (in_gap(x, -8)) {
                EXPECT_FALSE(green) << "floor over the gap at " << x;
                ++gap_checked_;
            }
        }
        EXPECT_TRUE(after.pixels() == before.pixels()) << "the picture changed across the mask";
    }

    int hazards_checked_ = 0, floor_checked_ = 0, gap_checked_ = 0;  ///< points the last check looked at
    test::TempDir tmp_;
    std::filesystem::path res_before_;
    Clock clock_;
    std::unique_ptr<core::Services> services_;
    std::unique_ptr<engine::CanvasFrameRenderer> renderer_;
};

TEST_P(MaskCheck, BlocksPaintSolidAndNothingElseDoes) {
    if (!start(GetParam())) GTEST_SKIP() << "no OpenGL window (no display?)";
    ASSERT_EQ(scene()->level_id(), GetParam());
    check_mask();
}

INSTANTIATE_TEST_SUITE_P(BuiltLevels, MaskCheck, testing::ValuesIn(built_levels()));

TEST_F(MaskCheck, AFixtureOfBlocksSlabsAndDecoysPaintsSolid) {
    // A scratch tree: the fixture level, the first world's art and the game's shaders.
    const std::filesystem::path res = tmp_.path() / "res", src = std::filesystem::path(QL_SOURCE_DIR) / "res";
    std::filesystem::create_directories(res / "levels/build");
    std::filesystem::copy(src / "shaders", res / "shaders", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(res / "art/game/worlds/w1");
    for (const char* f :
         {"blocks.atlas.json", "blocks.color.png", "blocks.normal.png", "blocks.glow.png", "blocks.spec.png"})
        std::filesystem::copy(src / "art/game/worlds/w1" / f, res / "art/game/worlds/w1" / f);
    std::filesystem::copy(src / "art/game/common", res / "art/game/common", std::filesystem::copy_options::recursive);
    LevelBuilder b;
    b.id = "mask_fixture";
    for (double x = 800; x < 6000; x += 640) {
        b.block(x, 0, 3, 3);
        b.block(x + 256, 3, 2, 2);
        b.slab(x + 448, 2, 3);
        b.set_groups({5});
        b._add_vis(VT::BLOCK, x + 192, 0, 64, 64);  // a decoy beside the 3 x 3
        b._add_vis(VT::SPIKE, x + 64, 520, 64, 64, 180);  // hazards out of the player's way: a decoy spike,
        b.set_groups({});
        b._add_vis(VT::SPIKE, x + 256, 520, 64, 64, 90);  // a real one
        b.saw(x + 500, 480, sim::Saw::SMALL);             // and a saw
    }
    b.gap(1100, 1180);
    b.set_finish(6400);
    std::ofstream(res / "levels/build/mask_fixture.json", std::ios::binary) << b.to_dict().dump();
    set_res_root(res);
    if (!start("mask_fixture")) GTEST_SKIP() << "no OpenGL window (no display?)";
    ASSERT_EQ(scene()->level_id(), "mask_fixture");
    check_mask();
    EXPECT_GT(hazards_checked_, 0);
    EXPECT_GT(floor_checked_, 0);
    EXPECT_GT(gap_checked_, 0);
}

}  // namespace
}  // namespace quenlark::play
