/*
 * Tests how a web build picks its quality and paces its frames, first as plain rules and then in a
 * running game on a fake page. WebRuntime takes the refresh rate from the page's device data,
 * works out a divider for the wanted frame rate and hands it to the page, where the tests find it
 * among the recorded calls. The settings, automatic quality through QualitySeam and idling through
 * PhonePower can each change that divider. WebRuntime::target_fps is static and outlives a game,
 * so the fixture puts it back to 60 after each test.
 */
#include "core/web_runtime.h"

#include "base/log.h"
#include "core/core_env.h"
#include "core/phone_power.h"
#include "core/progress.h"
#include "core/quality_seam.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quenlark::core {
namespace {

// One weak sign is enough to lower the quality: few cores, little memory or a slow GPU. A weak
// phone gets 0 and other phones 1; a weak desktop gets 1 and other desktops 2. A software renderer
// gets 0 on both, and is the one case that also lowers the render scale.
TEST(WebRuntimeRules, PickProfile) {
    struct Case {
        const char* device;
        bool phone;
        int quality;
        double scale;
    };
    const Case cases[] = {
        {R"({"cores":4,"memory_gb":8,"gpu":"Adreno (TM) 740"})", true, 0, 1.0},  // four cores make a phone weak
        {R"({"cores":8,"memory_gb":8,"gpu":"Adreno (TM) 740"})", true, 1, 1.0},
        {R"({"cores":8,"memory_gb":3,"gpu":"Adreno (TM) 740"})", true, 0, 1.0},
        {R"({"cores":8,"memory_gb":8,"gpu":"Mali-G52 MC2"})", true, 0, 1.0},
        {R"({"cores":8,"memory_gb":8,"gpu":"PowerVR Rogue"})", true, 0, 1.0},
        {R"({"gpu":"Google SwiftShader"})", true, 0, 0.7},  // any case
        {R"({"gpu":"Google SwiftShader"})", false, 0, 0.7},
        {"{\"gpu\":\"llvmpipe (LLVM 15.0.7, 256 bits)\"}", false, 0, 0.7},
        {R"({"cores":16,"memory_gb":16,"gpu":"Intel(R) UHD Graphics 620"})", false, 1, 1.0},
        {R"({"cores":4,"memory_gb":16,"gpu":"NVIDIA GeForce RTX 3060"})", false, 1, 1.0},
        {R"({"cores":16,"memory_gb":4,"gpu":"NVIDIA GeForce RTX 3060"})", false, 1, 1.0},
        {R"({"cores":16,"memory_gb":16,"gpu":"NVIDIA GeForce RTX 3060"})", false, 2, 1.0},
        {R"({})", false, 2, 1.0},  // absent values never make a device weak
        {R"({})", true, 1, 1.0},
        // Values of the wrong type or out of range count as absent.
        {R"({"gpu":42,"cores":-4,"memory_gb":"2"})", true, 1, 1.0},
        {R"({"cores":1e300,"memory_gb":-1})", true, 1, 1.0},
        {R"([1,2])", true, 1, 1.0},
    };
    for (const Case& c : cases) {
        const WebRuntime::Profile p = WebRuntime::pick_profile(Json::parse(c.device), c.phone);
        EXPECT_EQ(p.quality, c.quality) << c.device << " phone " << c.phone;
        EXPECT_DOUBLE_EQ(p.render_scale, c.scale) << c.device << " phone " << c.phone;
    }
}

// The divider is the refresh rate over the wanted rate, rounded down and at least 1. For 30 FPS at
// 144 Hz, 4.8 becomes 4, which gives 36 FPS; rounding up would give 28.8, below the wish. A ratio
// just under a whole number still counts as that number: 59.9 / 30 is 1.997 and gives 2.
TEST(WebRuntimeRules, DividerFor) {
    struct Case {
        int choice;
        double hz;
        bool phone;
        int quality;
        bool capped;
        int divider;
    };
    // Choice 0 is automatic: it aims at 60 on a phone, at quality 1 and once capped, so 144 Hz
    // gives 2.4 and then 2. An uncapped desktop at quality 3 keeps its full rate. Choice -1 never
    // divides, and neither does an unknown rate of 0.
    const Case cases[] = {
        {0, 144, false, 3, false, 1},   {0, 144, false, 3, true, 2},  // 72 FPS once capped
        {0, 144, false, 1, false, 2},   {0, 60, false, 1, false, 1},  {0, 60, true, 0, true, 1},
        {0, 120, true, 3, false, 2},    {0, 165, false, 3, true, 2},  // 82.5 FPS
        {0, 90, true, 3, false, 1},     {30, 144, false, 3, false, 4}, {30, 60, false, 3, false, 2},
        {30, 59.9, false, 3, false, 2}, {60, 120, false, 3, false, 2}, {120, 60, false, 3, false, 1},
        {-1, 144, true, 0, true, 1},    {0, 0, true, 0, true, 1},      {60, 1, true, 0, false, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebRuntime::divider_for(c.choice, c.hz, c.phone, c.quality, c.capped), c.divider)
            << c.choice << " at " << c.hz << " Hz, phone " << c.phone << " q" << c.quality << " capped " << c.capped;
    }
}

// The text is read as a number, cut to a whole one and held within 1 to 60, so "2.9" gives 2, "-7"
// gives 1 and "1e9" gives 60. Text that is no finite number gives no divider and logs a warning.
TEST(WebRuntimeRules, FpsDividerOption) {
    struct Case {
        const char* text;
        std::optional<int> divider;
    };
    const Case cases[] = {{"3", 3}, {"2.9", 2}, {" +4", 4}, {"0", 1}, {"-7", 1}, {"99", 60}, {"1e9", 60},
                          {"abc", std::nullopt}, {"", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}};
    for (const Case& c : cases) {
        const std::string text = c.text;
        // A capture per case keeps one case's warning from answering for another.
        LogCapture log;
        EXPECT_EQ(WebRuntime::divider_option(&text), c.divider) << c.text;
        EXPECT_EQ(log.contains("WebRuntime: ignoring fps_divider=" + text), !c.divider) << c.text;
    }
    EXPECT_EQ(WebRuntime::divider_option(nullptr), std::nullopt);
}

/// A web build on a fake page, frames stepped at 60 a second.
class WebRun : public quenlark::test::ServicesTest {
protected:
    void TearDown() override {
        quenlark::test::ServicesTest::TearDown();
        WebRuntime::target_fps = 60.0;
    }
    // The bridge must be in place before start_as(), because the game reads the device data while
    // it starts. The pointer kept in page is borrowed, and belongs to the newest start only.
    Services& start_web(const std::string& device, std::vector<std::string> extra = {}, std::vector<std::string> args = {}) {
        auto p = std::make_unique<test::FakePage>();
        p->device = device;
        page = p.get();
        WebHost::set_bridge(std::move(p));
        PlatformFacts f;
        f.features = {"web"};
        for (std::string& t : extra) f.features.push_back(std::move(t));
        f.user_args = std::move(args);
        return start_as(f);
    }
    /// The dividers handed to the page so far.
    std::vector<int> dividers() const {
        std::vector<int> out;
        for (const auto& [member, args] : page->calls) {
            if (member == "setFrameDivider") out.push_back(args.at(0).get<int>());
        }
        return out;
    }
    // 0 means that nothing was sent yet. It cannot be mistaken for a real divider, since those are
    // at least 1.
    int last_divider() const {
        const std::vector<int> d = dividers();
        return d.empty() ? 0 : d.back();
    }
    // inject() only queues the event; the frame that follows delivers it.
    void touch() {
        engine::InputEvent e;
        e.type = engine::InputType::TOUCH;
        e.pressed = true;
        app().inject(e);
        frames(1);
    }

    test::FakePage* page = nullptr;
};

TEST_F(WebRun, ADesktopBrowserCapsOnceForAutomaticQualityUntilThePlayerChoosesARate) {
    Services& s = start_web(R"({"hz":144,"cores":16,"memory_gb":16,"gpu":"NVIDIA"})");
    WebRuntime* web = WebRuntime::instance();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(PhonePower::instance(), nullptr);
    // Quality 3 on a desktop sets no rate to aim for, so 144 Hz stays undivided until the cap
    // below.
    s.settings.set_value("quality", 3);
    EXPECT_EQ(last_divider(), 1);
    EXPECT_DOUBLE_EQ(WebRuntime::target_fps, 144.0);
    // Automatic quality reaches the pacing through its seam.
    QualitySeam& seam = QualitySeam::get();
    EXPECT_TRUE(seam.is_web());
    EXPECT_DOUBLE_EQ(seam.target_fps(), 144.0);
    EXPECT_TRUE(seam.cap_auto_fps());
    EXPECT_TRUE(web->auto_capped);
    EXPECT_EQ(last_divider(), 2);
    EXPECT_DOUBLE_EQ(seam.target_fps(), 72.0);
    // A second cap has nothing left to lower, and returns false to tell automatic quality so.
    EXPECT_FALSE(web->cap_auto_fps());
    s.settings.set_value("web_fps", 60);
    EXPECT_FALSE(web->cap_auto_fps());  // the player chose a rate
    // Going back to automatic also drops the earlier cap, so quality 3 runs at the full 144 Hz
    // again.
    s.settings.set_value("web_fps", 0);
    EXPECT_FALSE(web->auto_capped);
    EXPECT_EQ(last_divider(), 1);
    s.settings.set_value("quality", 1);
    EXPECT_EQ(last_divider(), 2);  // quality 1 wants 60 by itself
}

TEST_F(WebRun, WithoutAMeasuredRateOneRetryIsPendingAtATime) {
    Services& s = start_web(R"({})");
    WebRuntime* web = WebRuntime::instance();
    EXPECT_TRUE(web->retry_pending());
    // Every change wants new pacing while the rate is still unknown, yet must not start a retry of
    // its own. The last round, i = 9, leaves 30 as the choice, which the retry then uses.
    for (int i = 0; i < 10; ++i) s.settings.set_value("web_fps", i % 2 ? 30 : 60);
    frames(20);
    EXPECT_TRUE(dividers().empty());
    page->device = R"({"hz":60})";
    frames(31);  // the one pending retry finds the rate
    EXPECT_EQ(dividers(), std::vector<int>{2});  // 30 FPS of 60 Hz
    // Two more seconds give any leftover retry time to fire and send a second divider.
    frames(120);
    EXPECT_EQ(dividers().size(), 1u);
    EXPECT_FALSE(web->retry_pending());
}

// Such a rate is handled like a missing one: no divider goes out and a retry waits for a usable
// value.
TEST_F(WebRun, ARateAbove1000HzIsNotMeasured) {
    start_web(R"({"hz":5000})");
    EXPECT_TRUE(WebRuntime::instance()->retry_pending());
    EXPECT_TRUE(dividers().empty());
}

// The option names the divider itself, so it is sent without a refresh rate and leaves nothing to
// retry. With no rate to divide, target_fps keeps its 60.
TEST_F(WebRun, TheFpsDividerOptionNeedsNoRate) {
    start_web(R"({})", {}, {"--fps_divider=3"});
    EXPECT_EQ(dividers(), std::vector<int>{3});
    EXPECT_DOUBLE_EQ(WebRuntime::target_fps, 60.0);
    EXPECT_FALSE(WebRuntime::instance()->retry_pending());
}

TEST_F(WebRun, APhoneBrowserAt120HzIdlesToAQuarter) {
    start_web(R"({"hz":120,"cores":8,"memory_gb":8,"gpu":"Adreno (TM) 740"})", {"web_android"});
    ASSERT_NE(WebRuntime::instance(), nullptr);
    ASSERT_NE(PhonePower::instance(), nullptr);  // both nodes
    EXPECT_EQ(last_divider(), 2);
    EXPECT_DOUBLE_EQ(WebRuntime::target_fps, 60.0);
    // 152 frames, just past 2.5 seconds without input.
    frames(int(2.5 * 60) + 2);
    EXPECT_TRUE(PhonePower::instance()->idle());
    // Idling doubles the divider from 2 to 4, so the page draws 120 / 4 = 30 FPS until the next
    // touch.
    EXPECT_EQ(last_divider(), 4);
    EXPECT_DOUBLE_EQ(WebRuntime::target_fps, 60.0);  // the rate without idling
    touch();
    EXPECT_FALSE(PhonePower::instance()->idle());
    EXPECT_EQ(last_divider(), 2);
}

TEST_F(WebRun, HidingThePagePausesAndWritesBothFiles) {
    Services& s = start_web(R"({"hz":60})");
    int paused = 0;
    engine::ScopedConnection c = s.game.app_paused.connect(nullptr, [&] { ++paused; });
    const auto settings_file = tmp_.path() / "user" / Settings::FILE_NAME;
    const auto save_file = tmp_.path() / "user" / Progress::PATH;
    // Both files are removed first, so that finding them later proves a write made on hiding and
    // not one from the start.
    std::filesystem::remove(settings_file);
    std::filesystem::remove(save_file);
    ASSERT_TRUE(s.progress._add_item("cube", "cube_aurora", false));  // something to write
    ASSERT_TRUE(page->visibility);
    // Being told that the page is visible while it was never hidden neither pauses nor saves.
    page->visibility(Json::array({false}));
    EXPECT_EQ(paused, 0);
    EXPECT_FALSE(std::filesystem::exists(save_file));
    page->visibility(Json::array({true}));
    EXPECT_EQ(paused, 1);
    EXPECT_TRUE(WebRuntime::instance()->hidden);
    EXPECT_TRUE(std::filesystem::exists(settings_file));
    EXPECT_TRUE(std::filesystem::exists(save_file));
    page->visibility(Json::array({false}));
    EXPECT_EQ(paused, 1);
    EXPECT_FALSE(WebRuntime::instance()->hidden);
}

// The pick is made when the user directory holds no earlier one. quality_hinted is kept with the
// settings, so a second start on the same directory picks nothing and logs no device line.
TEST_F(WebRun, TheFirstStartPicksFromThePageOncePerInstall) {
    struct Case {
        std::vector<std::string> features;
        const char* line;
        int quality;
        double scale;
    };
    const Case cases[] = {
        {{}, "WEB device {\"gpu\":\"Google SwiftShader\",\"hz\":60} -> quality 3, render_scale 0.70", 3, 0.7},
        {{"web_android"}, "WEB device {\"gpu\":\"Google SwiftShader\",\"hz\":60} -> quality 1, render_scale 0.70", 0, 0.7},
    };
    for (const Case& c : cases) {
        // An emptied user directory stands for a new install; otherwise the second case would find
        // the first one's hint and skip the pick.
        std::filesystem::remove_all(tmp_.path() / "user");
        {
            LogCapture log;
            Services& s = start_web(R"({"gpu":"Google SwiftShader","hz":60})", c.features);
            EXPECT_TRUE(log.contains(c.line)) << log.text();
            EXPECT_EQ(s.settings.get_int("quality"), c.quality);
            EXPECT_DOUBLE_EQ(s.settings.get_real("render_scale"), c.scale);
            EXPECT_TRUE(s.settings.get_bool("quality_hinted"));
            stop();
        }
        // A new capture is needed here, as the line logged by the first start would fail the check
        // on the second.
        LogCapture log;
        start_web(R"({"gpu":"Google SwiftShader","hz":60})", c.features);
        EXPECT_FALSE(log.contains("WEB device")) << log.text();
        stop();
    }
}

TEST_F(WebRun, TheGameAddsTheNodesItsPlatformNeeds) {
    struct Case {
        std::vector<std::string> features;
        bool native_phone;
        bool web, phone;
    };
    // A phone's browser needs both nodes, a native phone only PhonePower, and a desktop build
    // neither.
    const Case cases[] = {{{"linux", "pc"}, false, false, false},
                          {{"web"}, false, true, false},
                          {{"web", "web_android"}, false, true, true},
                          {{"android", "mobile"}, true, false, true}};
    for (const Case& c : cases) {
        // Every case gets a bridge, even the native ones, which shows that a bridge alone does not
        // bring in WebRuntime.
        WebHost::set_bridge(std::make_unique<test::FakePage>());
        PlatformFacts f;
        f.features = c.features;
        f.native_phone = c.native_phone;
        f.android = c.native_phone;
        LogCapture log;
        Services& s = start_as(f);
        frames(1);
        EXPECT_EQ(WebRuntime::instance() != nullptr, c.web) << c.features.back();
        EXPECT_EQ(PhonePower::instance() != nullptr, c.phone) << c.features.back();
        if (WebRuntime::instance()) {
            EXPECT_EQ(WebRuntime::instance()->parent(), s.game.node());
        }
        if (PhonePower::instance()) {
            EXPECT_EQ(PhonePower::instance()->parent(), s.game.node());
        }
        if (!c.web && !c.phone) {
            EXPECT_FALSE(log.contains("ADS") || log.contains("PHONE") || log.contains("WEB"));
        }
        EXPECT_EQ(QualitySeam::get().cap_auto_fps(), false);
        stop();
        // Stopping must clear both instance pointers, or the next case would find a node of the
        // game before it.
        EXPECT_EQ(WebRuntime::instance(), nullptr);
        EXPECT_DOUBLE_EQ(QualitySeam::get().target_fps(), 60.0);  // the built-in answers again
        EXPECT_EQ(PhonePower::instance(), nullptr);
    }
}

}  // namespace
}  // namespace quenlark::core
