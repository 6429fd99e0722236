/*
 * Checks PhonePower twice over: its static rules through small tables, and its behaviour inside an
 * application started as a native Android phone. The fixture puts a fake Android runtime and a
 * fixed device record in place before the services start, because the first panel-rate request and
 * the first-start profile happen during that start. The tests then run frames, send touches,
 * change settings, and read the frame cap, the recorded requests and the log.
 */
#include "core/phone_power.h"

#include "base/log.h"
#include "core/play_scene_api.h"
#include "engine/platform/android_runtime.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace quenlark::core {
namespace {

// The limit of 2.5 s belongs to the idle side. A running level stays awake even after 300 s, while
// a paused one follows the same limit as the menu.
TEST(PhonePowerRules, ShouldIdle) {
    struct Case {
        bool in_level, paused;
        double since;
        bool idle;
    };
    const Case cases[] = {{false, false, 2.49, false}, {false, false, 2.5, true}, {true, false, 300.0, false},
                          {true, true, 2.49, false},   {true, true, 2.5, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(PhonePower::should_idle(c.in_level, c.paused, c.since), c.idle)
            << c.in_level << c.paused << " " << c.since;
    }
}

TEST(PhonePowerRules, IdleDivider) {
    struct Case {
        int n;
        double hz;
        int divider;
    };
    // The divider aims at about 30 frames a second without going below n: 90 / 3 = 30, while 5 at
    // 60 Hz stays 5. A panel reporting 59.9 Hz must still give 2, and rates of 0 or 1 Hz fall back
    // to n.
    const Case cases[] = {{1, 60, 2}, {1, 90, 3}, {2, 120, 4}, {1, 59.9, 2}, {5, 60, 5}, {3, 0, 3}, {2, 1, 2}};
    for (const Case& c : cases) EXPECT_EQ(PhonePower::idle_divider(c.n, c.hz), c.divider) << c.n << " at " << c.hz;
}

TEST(PhonePowerRules, TheDeviceRecordKeepsItsKeyOrder) {
    EXPECT_EQ(PhonePower::device_json({"Mali-G52 \"MC2\"", 8, 3'500'000'000}),
              R"({"gpu":"Mali-G52 \"MC2\"","cores":8,"memory_gb":3.5})");
}

/// Runs the panel-rate work on a thread of its own, as the phone's interface thread would.
class FakeAndroid final : public engine::AndroidRuntime {
public:
    bool activity = true;
    std::vector<int> rates;
    std::vector<std::thread::id> threads;
    bool available() const override { return true; }
    bool has_activity() const override { return activity; }
    // Joining before the return keeps the call synchronous, so a test can read the recorded rates
    // at once without a lock, although they were made on another thread.
    void run_on_ui_thread(std::function<void()> fn) override { std::thread(std::move(fn)).join(); }
    void set_preferred_refresh_rate(int hz) override {
        rates.push_back(hz);
        threads.push_back(std::this_thread::get_id());
    }
};

/// A play scene that only answers whether it is paused.
class FakePlay final : public engine::Node, public PlaySceneApi {
public:
    bool paused = false;
    bool is_running() const override { return !paused; }
    bool is_paused() const override { return paused; }
    const sim::Sim& sim() const override { std::abort(); }
    std::vector<std::array<double, 2>> route_screen_points(int) const override { return {}; }
};

class NativePhone : public quenlark::test::ServicesTest {
protected:
    void SetUp() override {
        quenlark::test::ServicesTest::SetUp();
        auto rt = std::make_unique<FakeAndroid>();
        // Ownership moves away on the next line, so this pointer is only borrowed and must not be
        // used after TearDown.
        android = rt.get();
        engine::AndroidRuntime::install(std::move(rt));
        PhonePower::set_device_query([] { return PhonePower::Device{"Mali-G52", 8, 6'000'000'000}; });
    }
    // The services stop first, while the runtime and the query they may use are still installed.
    void TearDown() override {
        quenlark::test::ServicesTest::TearDown();
        engine::AndroidRuntime::install(nullptr);
        PhonePower::set_device_query({});
    }
    Services& start_phone(std::vector<std::string> args = {}) {
        PlatformFacts f;
        f.features = {"android", "mobile"};
        f.native_phone = true;
        f.android = true;
        f.user_args = std::move(args);
        return start_as(f);
    }
    void touch() {
        engine::InputEvent e;
        e.type = engine::InputType::TOUCH;
        e.pressed = true;
        app().inject(e);
        frames(1);
    }
    FakeAndroid* android = nullptr;
};

TEST_F(NativePhone, TheMenuIdlesAfterAWhileAndTheNextTouchRestoresTheCap) {
    Services& s = start_phone();
    PhonePower* power = PhonePower::instance();
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(app().max_fps(), 60);
    // At 60 frames a second, 148 frames make 2.47 s, just short of the limit; the 4 that follow
    // bring it to 2.53 s.
    frames(int(2.5 * 60) - 2);
    EXPECT_EQ(app().max_fps(), 60);
    frames(4);
    EXPECT_TRUE(power->idle());
    EXPECT_EQ(app().max_fps(), 30);
    touch();
    EXPECT_EQ(app().max_fps(), 60);  // in the touch's frame

    // The player's cap while idle: applied by the settings, then 30 again until the next touch.
    frames(160);
    s.settings.set_value("fps_cap", 120);
    EXPECT_EQ(app().max_fps(), 30);
    touch();
    EXPECT_EQ(app().max_fps(), 120);
}

TEST_F(NativePhone, ARunningLevelNeverIdlesAPausedOneDoes) {
    start_phone();
    auto scene = std::make_unique<FakePlay>();
    FakePlay* play = scene.get();
    tree().change_scene(std::move(scene));
    frames(5 * 60 * 60);
    EXPECT_FALSE(PhonePower::instance()->idle());
    EXPECT_EQ(app().max_fps(), 60);
    play->paused = true;
    frames(1);
    EXPECT_TRUE(PhonePower::instance()->idle());  // long since the last input
    // Resuming ends the idle state within one frame, without any input.
    play->paused = false;
    frames(1);
    EXPECT_FALSE(PhonePower::instance()->idle());
}

TEST_F(NativePhone, ThePanelRateFollowsTheCapOnTheInterfaceThread) {
    LogCapture log;
    Services& s = start_phone();
    EXPECT_EQ(android->rates, std::vector<int>{60});
    s.settings.set_value("fps_cap", 120);
    // A cap of 120 asks the panel for 0, not for 120.
    EXPECT_EQ(android->rates, (std::vector<int>{60, 0}));
    for (const std::thread::id id : android->threads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(log.contains("PHONE panel rate asked: 60 Hz\n"));
    EXPECT_TRUE(log.contains("PHONE panel rate asked: 0 Hz\n"));
    // Without an activity the cap still changes, but no third request is made.
    android->activity = false;
    s.settings.set_value("fps_cap", 60);
    EXPECT_EQ(android->rates.size(), 2u);
}

TEST_F(NativePhone, TheFirstStartProfileRunsOncePerInstall) {
    {
        LogCapture log;
        Services& s = start_phone();
        EXPECT_TRUE(log.contains("PHONE device {\"gpu\":\"Mali-G52\",\"cores\":8,\"memory_gb\":6.0} -> quality 0\n"))
            << log.text();
        EXPECT_EQ(s.settings.get_int("quality"), 0);
        EXPECT_TRUE(s.settings.get_bool("quality_hinted"));
        frames(1);
        EXPECT_TRUE(log.contains("PHONE quality 0, window "));
        stop();
    }
    struct Case {
        std::vector<std::string> args;
        bool fresh_install;
        bool quality_auto;
    };
    // In turn: a second start on the same install, a fresh install with automatic quality switched
    // off, and a fresh install run by a tool.
    const Case cases[] = {{{}, false, true}, {{}, true, false}, {{"--autoplay"}, true, true}};
    for (const Case& c : cases) {
        if (c.fresh_install) std::filesystem::remove_all(tmp_.path() / "user");
        if (!c.quality_auto) {
            // This start runs the profile itself and marks it as done. Clearing the mark leaves
            // quality_auto as the one setting that can hold the profile back in the start under
            // test.
            Services& s = start_phone();
            s.settings.set_value("quality_auto", false);
            s.settings.set_value("quality_hinted", false);
            stop();
        }
        // Captured only from here, so the device line of the preparing start is not counted.
        LogCapture log;
        start_phone(c.args);
        EXPECT_FALSE(log.contains("PHONE device")) << log.text();
        stop();
    }
}

}  // namespace
}  // namespace quenlark::core
