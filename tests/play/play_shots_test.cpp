// Frames of the play scene drawn with OpenGL under a display (the suite runs under Xvfb) and kept as
// PNG pictures in shots/ of the test folder, to look at: the practice hit boxes, the camera turned and
// zoomed out, a death a third of a second in, the world overlay's marks and a death's shockwave with
// its chromatic split. Without a display the tests skip.
#include "play/play_env.h"

#include "engine/app.h"
#include "engine/platform/image_codec.h"
#include "engine/canvas/text_run.h"
#include "render/world_overlay.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quenlark::play {
namespace {

using S = PlayScene::S;
using test::PlayTest;

constexpr double FRAME = 1.0 / 60.0;

class PlayShots : public PlayTest {
protected:
    /// Boots on a hidden OpenGL window; false (and the test skips) without one.
    bool boot_gl(std::vector<std::string> args = {}) {
        engine::AppConfig probe;
        probe.window.hidden = true;
        if (!engine::App::create(probe).ok) return false;  // no display
        boot(std::move(args), Json(), false);
        return renderer().has_gpu();
    }
    /// Draws the current frame and writes it; the picture's size, or 0 when nothing was written.
    int shot(const std::string& name) {
        engine::FrameInfo info;
        info.frame = tree().frame();
        info.dt = tree().frame_dt();
        info.drawable_size = app().window().drawable_size();
        info.window_size = app().window().size();
        info.has_gpu = true;
        renderer().render(tree(), info);
        const engine::Image image = renderer().capture();
        const Result<std::string> png = engine::encode_png(image);
        if (!png.ok) return 0;
        std::filesystem::create_directories("shots");
        std::ofstream(std::filesystem::path("shots") / (name + ".png"), std::ios::binary) << png.value;
        return image.width();
    }
};

/// A cube run under platforms, with an orb, a coin and a spike at the floor.
level::LevelBuilder shot_level() {
    level::LevelBuilder b;
    b.id = std::string("shot_run");
    for (double x = 700; x < 6000; x += 640) b.block(x + 256, 2, 3, 1);
    b.orb(600, 150);
    b.coin(900, 32, 0);
    b.spike(2400);
    b.set_finish(6000);
    b.meta["route"] = Json::array({Json::array({150, 1}), Json::array({200, 1})});
    return b;
}

TEST_F(PlayShots, PracticeHitBoxes) {
    if (!boot_gl({"--autoplay"})) GTEST_SKIP() << "no OpenGL window";
    level::LevelBuilder b = shot_level();
    put_level("shot_run", b);
    enter("shot_run", true);
    while (scene().sim().tick < 196) frame(1.0 / 240.0);  // the figure at the orb, in the air
    EXPECT_EQ(shot("practice_hitboxes"), 1280);
}

TEST_F(PlayShots, CameraTurnedFifteenDegreesAtZoom06) {
    if (!boot_gl()) GTEST_SKIP() << "no OpenGL window";
    level::LevelBuilder b = shot_level();
    b.trigger(0.0, {{"type", "camera"}, {"zoom", 0.6}, {"rot", 15}});
    put_level("shot_run", b);
    enter("shot_run");
    for (int i = 0; i < 90; ++i) frame(FRAME);
    EXPECT_EQ(shot("camera_15deg_zoom06"), 1280);
}

TEST_F(PlayShots, DeathAtThirtyFiveHundredths) {
    if (!boot_gl()) GTEST_SKIP() << "no OpenGL window";
    level::LevelBuilder b = shot_level();
    put_level("shot_run", b);
    enter("shot_run");
    ASSERT_TRUE(run_until(S::DYING));  // at the spike
    frame(0.35);
    ASSERT_EQ(scene().state(), S::DYING);
    EXPECT_EQ(shot("death_035"), 1280);
}

TEST_F(PlayShots, SpawnFlashDiamondsCrossesAndAHint) {
    if (!boot_gl()) GTEST_SKIP() << "no OpenGL window";
    // The counter and the title are text: this frame needs the game's fonts.
    std::filesystem::copy(std::filesystem::path(QL_SOURCE_DIR) / "res/fonts", res_ / "fonts",
                          std::filesystem::copy_options::recursive);
    level::LevelBuilder b = shot_level();
    b.meta["hints"] = Json::array({Json{{"tick", 120}, {"kind", "hold"}, {"x", 420}, {"y", 0}}});
    put_level("shot_run", b);
    enter("shot_run");
    for (int i = 0; i < 10; ++i) frame(FRAME);  // the flash near its widest
    render::WorldOverlay& overlay = *scene().overlay();
    overlay.death_marks = {{560, -24}, {760, -150}, {1010, -60}};
    overlay.checkpoints = {{300, -80}, {880, -136}};
    frame(FRAME);
    ASSERT_FALSE(overlay.hints.empty());
    EXPECT_EQ(shot("overlay_marks"), 1280);
}

TEST_F(PlayShots, DeathShockwaveAndChroma) {
    if (!boot_gl()) GTEST_SKIP() << "no OpenGL window";
    level::LevelBuilder b = shot_level();
    put_level("shot_run", b);
    enter("shot_run");
    ASSERT_TRUE(run_until(S::DYING));
    frame(0.1);
    EXPECT_EQ(shot("death_shockwave"), 1280);
}

}  // namespace
}  // namespace quenlark::play
