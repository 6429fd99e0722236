/*
 * Checks the screenshot tool: the frame it fires on, the files it writes, its log lines and the
 * exit code. Most tests go through run_game(), which steps the app from the boot scene until it
 * quits and measures how many frames after the tool's start the SHOT line came. The last one calls
 * run() for a real window and inspects the mask pixel by pixel.
 */
#include "app/shot_driver.h"

#include "app/quenlark_app.h"
#include "base/json.h"
#include "base/log.h"
#include "engine/platform/image_codec.h"
#include "render/mask_pass.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace quenlark::app {
namespace {
namespace fs = std::filesystem;

TEST(ShotFrame, CountsFramesFromTheFourth) {
    struct Case {
        double at;
        int64_t frame;
    };
    // Seconds times 60, but no less than 4: 1.1 s gives frame 66, while 0.05 s would give 3 and is
    // raised to 4. Negative times and NaN end up at 4 as well.
    const Case cases[] = {{1.0, 60}, {0.0, 4}, {2.0, 120}, {1.1, 66}, {0.05, 4}, {0.1, 6}, {-3.0, 4}, {NAN, 4}};
    for (const Case& c : cases) EXPECT_EQ(ShotDriver::shot_frame(c.at), c.frame) << c.at;
}

class ShotTest : public test::ServicesTest {
protected:
    /// Runs the game from the boot scene until it quits; returns the exit code and, in shot_step, the
    /// frames between the tool's start and its SHOT line (-1 without one).
    int run_game(std::vector<std::string> args, LogCapture& log) {
        start(std::move(args));
        wire(services(), &renderer());
        game().open_first_scene(core::Game::BOOT_SCENE);
        int64_t started = -1;
        // Gives up after 1200 frames, 20 s of game time, so a run that does not quit cannot hang
        // the suite.
        for (int i = 0; i < 1200 && !app().is_quitting(); ++i) {
            app().step();
            // The tool's node turns up only after the boot, so its first frame is caught here and
            // the count starts from there.
            if (started < 0 && tree().root()->find_child("ShotDriver")) started = tree().frame();
            // Only the first SHOT line sets the value. A test that runs several games has to put
            // shot_step back to -1 before each.
            if (shot_step < 0 && log.contains("SHOT ")) shot_step = tree().frame() - started;
        }
        // A run that did not quit gives -1, which cannot be taken for the 0 or 1 the tests expect.
        return app().is_quitting() ? app().exit_code() : -1;
    }
    int64_t shot_step = -1;
};

TEST_F(ShotTest, TheShotComesOnItsFrame) {
    struct Case {
        const char* at;
        int64_t frame;
    };
    // Without a time the shot comes at 60 frames, the same as for one second.
    for (const Case& c : {Case{nullptr, 60}, Case{"0", 4}, Case{"2.0", 120}}) {
        SCOPED_TRACE(c.at ? c.at : "no at");
        shot_step = -1;
        std::vector<std::string> args = {"--level=lab", "--shot=" + (tmp_.path() / "a.png").string()};
        if (c.at) args.push_back(std::string("--at=") + c.at);
        LogCapture log;
        EXPECT_EQ(run_game(args, log), 0);
        EXPECT_EQ(shot_step, c.frame);
        EXPECT_TRUE(log.contains("SHOT " + (tmp_.path() / "a.png").string() + " 1280x720"));
        stop();
    }
}

TEST_F(ShotTest, AFileThatCannotBeWrittenFailsTheRun) {
    // A plain file stands where the shot's parent folder would have to be, so the folder cannot be
    // made and the write fails.
    put(tmp_.path() / "blocker", "a file where a folder should be");
    const std::string out = (tmp_.path() / "blocker/a.png").string();
    LogCapture log;
    EXPECT_EQ(run_game({"--level=lab", "--shot=" + out, "--at=0"}, log), 1);
    EXPECT_FALSE(log.contains("SHOT "));
    EXPECT_TRUE(log.contains("ShotDriver: cannot write " + out));
}

// With no .png to take off, the suffixes go on the end of the full path: d/a gives d/a.mask.png,
// d/a.fg.png and d/a.route.json. The shot itself keeps the bare name d/a.
TEST_F(ShotTest, AMaskSetWithoutThePngEndingIsNamedAfterTheWholePath) {
    const fs::path base = tmp_.path() / "d/a";
    LogCapture log;
    EXPECT_EQ(run_game({"--level=lab", "--shot=" + base.string(), "--mask", "--at=0"}, log), 0);
    for (const char* suffix : {"", ".mask.png", ".fg.png", ".route.json"}) {
        EXPECT_TRUE(fs::exists(base.string() + suffix)) << suffix;
    }
    EXPECT_EQ(slurp(base.string() + ".route.json"), R"({"points":[]})");
    EXPECT_TRUE(log.contains("MASK " + base.string() + ".mask.png route 0 points"));
    // The mask pass is a global switch, so it has to be off again once the tool is done.
    EXPECT_FALSE(render::MaskPass::on());
    const Result<engine::Image> fg = engine::decode_image(slurp(base.string() + ".fg.png"));
    ASSERT_TRUE(fg.ok);
    EXPECT_EQ(fg.value.width(), 1280);
    // The pixel in the middle of the 1280 x 720 picture is fully transparent.
    EXPECT_EQ(fg.value.get_pixel(640, 360), Color(0, 0, 0, 0));
}

/// The real program in a window: the screenshot and its mask, every mask pixel black or a class
/// colour. Needs a display (the suite runs under Xvfb).
TEST(ShotWindow, TheLabShotAndItsMaskInAWindow) {
    test::TempDir tmp;
    engine::UserDir::set_root(tmp.path() / "user");
    const fs::path out = tmp.path() / "shots/lab.png";
    const std::string shot = "--shot=" + out.string();
    // argv borrows the text of shot, which therefore has to live until run() returns.
    const char* argv[] = {"quenlark", "--level=lab", shot.c_str(), "--mask"};
    LogCapture log;
    const int code = run(4, const_cast<char**>(argv));
    // Reset before the first check, because a skip or a failed assertion leaves the test early and
    // would keep the root in the temporary folder.
    engine::UserDir::set_root(std::nullopt);
    // Exit code 1 with no picture is taken as a missing display. Code 1 with a picture written is
    // still a failure.
    if (code == 1 && !fs::exists(out)) GTEST_SKIP() << "no display";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(log.contains("SHOT " + out.string() + " 1280x720"));
    // Here the shot ends in .png, so the ending is dropped first: lab.png gives lab.mask.png.
    EXPECT_TRUE(log.contains("MASK " + (tmp.path() / "shots/lab").string() + ".mask.png route 0 points"));
    const Result<engine::Image> shot_png = engine::decode_image(test::ServicesTest::slurp(out));
    ASSERT_TRUE(shot_png.ok);
    const Result<engine::Image> mask = engine::decode_image(test::ServicesTest::slurp(tmp.path() / "shots/lab.mask.png"));
    ASSERT_TRUE(mask.ok);
    const std::set<std::string> classes = {"#000000", "#0000ff", "#00ff00", "#ff0000", "#ffff00",
                                           "#ff00ff", "#ffffff", "#00ffff"};
    // Gathers the different colours first, so a wrong one is reported once and not for each of its
    // pixels.
    std::set<std::string> seen;
    for (int y = 0; y < mask.value.height(); ++y) {
        for (int x = 0; x < mask.value.width(); ++x) seen.insert(mask.value.get_pixel(x, y).to_hex());
    }
    for (const std::string& c : seen) EXPECT_TRUE(classes.count(c)) << "mask colour " << c;
    // The lab's floor is always in view; what else shows depends on how far a loaded machine's
    // slower frames carried the run.
    EXPECT_TRUE(seen.count("#00ff00"));
}

}  // namespace
}  // namespace quenlark::app
