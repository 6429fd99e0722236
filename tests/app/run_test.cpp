/*
 * Calls the program's run() inside the test process and checks its exit code and what it prints.
 * The user data folder and the resource root are global to the process, so the fixture points the
 * first at a temporary folder and puts both back after each test. One test plays a level to its
 * end without a window, the other starts without a display.
 */
#include "app/quenlark_app.h"

#include "base/log.h"
#include "base/paths.h"
#include "engine/files/user_dir.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quenlark::app {
namespace {
namespace fs = std::filesystem;

/// The program run in this process, with the user data folder (and maybe the resource tree) in a
/// temporary folder.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::UserDir::set_root(tmp_.path() / "user");
        // Remembered even by tests that leave the root alone, so that TearDown() can restore it
        // without asking.
        res_before_ = res_root();
    }
    void TearDown() override {
        engine::UserDir::set_root(std::nullopt);
        set_res_root(res_before_);
    }
    // Builds the argument list as main() would get it, with the program's name first. The pointers
    // lead into the strings of args, so they are collected after the insert, which may move the
    // strings.
    int run_with(std::vector<std::string> args) {
        args.insert(args.begin(), "quenlark");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        return run(static_cast<int>(argv.size()), argv.data());
    }

    test::TempDir tmp_;
    fs::path res_before_;
};

TEST_F(RunTest, AHeadlessAutoplayOfAFixtureLevelFinishesAndQuits) {
    const fs::path res = tmp_.path() / "res";
    fs::create_directories(res / "levels/build");
    fs::copy_file(fs::path(QL_TEST_DATA_DIR) / "sim/cube_run.json", res / "levels/build/cube_run.json");
    set_res_root(res);
    LogCapture log;
    EXPECT_EQ(run_with({"--headless", "--level=cube_run", "--autoplay", "--quit_on_finish"}), 0);
    const std::string text = log.text();
    const size_t first = text.find("PLAY_START cube_run\n");
    ASSERT_NE(first, std::string::npos) << text;
    // A second PLAY_START would mean that the level was started again, so one single line shows
    // that the autoplay got through on its first try.
    EXPECT_EQ(text.find("PLAY_START", first + 1), std::string::npos) << "the route dies somewhere:\n" << text;
}

TEST_F(RunTest, WithoutADisplayItSaysHowToRunAndFails) {
    // Both variables must be unset, since either X11 or Wayland would be enough to open a window.
    // ScopedEnv keeps the change within this test.
    test::ScopedEnv display("DISPLAY", std::nullopt);
    test::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_with({"--level=lab"}), 1);
    // Display libraries that SDL tries on the way may complain first; the game's line ends it.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.ends_with("quenlark: no display (DISPLAY is not set); run under xvfb-run or pass --headless\n"))
        << err;
}

}  // namespace
}  // namespace quenlark::app
