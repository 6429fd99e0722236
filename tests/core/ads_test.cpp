/*
 * Tests the advertisement logic on a virtual clock, first with advertisements off, then over a
 * fake plug-in whose consent, load and show events the test fires by hand. Ads is built on running
 * services, asks for consent after the start-up frame, starts the SDK and loads one advertisement
 * of each full-screen kind. Showing one mutes the sound, and its end runs the completion, restores
 * the sound and loads the next. The tests follow that chain by counting the plug-in's calls and
 * reading the log.
 */
#include "core/ads.h"

#include "base/log.h"
#include "core/fake_ads_plugin.h"
#include "engine/audio/audio_mixer.h"
#include "engine/clock.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenlark::core {
namespace {

/// Asks for an interstitial from inside a frame's processing.
class Asker final : public engine::Node {
public:
    explicit Asker(Ads& ads) : Node("Asker"), ads_(ads) { set_process(true); }
    int done = 0;
    int done_inside_call = -1;

protected:
    void process(double) override {
        // Switched off before asking, so that later frames do not ask again and done can only
        // reach 1.
        set_process(false);
        EXPECT_FALSE(ads_.show_interstitial("death", this, [this] { ++done; }));
        // Taken right after the call returns: a 0 here proves that the completion did not run
        // inside it, where the caller might not be ready for it.
        done_inside_call = done;
    }

private:
    Ads& ads_;
};

using AdsTest = quenlark::test::ServicesTest;

TEST_F(AdsTest, NothingShowsAndTheCompletionRunsOnceAfterTheCallInThatFrame) {
    Services& s = start({});
    EXPECT_FALSE(s.ads.enabled());
    auto* asker = tree().root()->add_child(std::make_unique<Asker>(s.ads));
    frames(1);
    EXPECT_EQ(asker->done_inside_call, 0);
    EXPECT_EQ(asker->done, 1);  // after the frame's work, in the same frame
    frames(3);
    EXPECT_EQ(asker->done, 1);

    int between = 0;
    EXPECT_FALSE(s.ads.show_interstitial("exit", nullptr, [&] { ++between; }));
    // Asked for outside a frame, so the completion has to wait for the next one.
    EXPECT_EQ(between, 0);
    frames(1);
    EXPECT_EQ(between, 1);
    EXPECT_FALSE(s.ads.show_interstitial("next", nullptr));  // no completion is fine too
}


// ---- over a plug-in ------------------------------------------------------------------------------------

using Kind = AdsPlugin::Kind;
using test::FakeAdsPlugin;

// In the order rewarded, interstitial, banner. The names differ so that a mix-up between kinds is
// visible.
const Ads::Units UNITS_SET{"unit-r", "unit-i", "unit-b"};

/// An Android run with the fake plug-in, frames stepped at 60 a second on the virtual clock.
class AdsOn : public quenlark::test::ServicesTest {
protected:
    void TearDown() override {
        // Ads refers to the game and mixer of the services, so it has to go before the base class
        // takes those down. Tests that start services in a loop do the same before stop().
        ads.reset();
        quenlark::test::ServicesTest::TearDown();
    }

    /// Over services already started.
    Ads& make(bool android = true, bool present = true, Ads::Units units = UNITS_SET) {
        Services& s = services();
        // The platform facts are set before Ads is built, because its constructor already decides,
        // and logs, whether it is on.
        PlatformFacts f = PlatformFacts::get();
        f.android = android;
        PlatformFacts::set(f);
        auto p = std::make_unique<FakeAdsPlugin>();
        p->present = present;
        // Ads owns the plug-in; this pointer is good only until ads is reset or replaced.
        plugin = p.get();
        ads = std::make_unique<Ads>(s.game, &s.music.mixer(), std::move(p), units, units);
        return *ads;
    }
    /// Consent without a form, the SDK ready, and both advertisements loaded.
    Ads& ready() {
        // The order is the one Ads goes through: the frame lets it ask for consent, the consent
        // answer starts the SDK, and only a ready SDK requests the two loads answered here.
        Ads& a = make();
        frames(1);
        plugin->consent_updated();
        plugin->sdk_complete();
        EXPECT_TRUE(plugin->answer(Kind::INTERSTITIAL, true));
        EXPECT_TRUE(plugin->answer(Kind::REWARDED, true));
        return a;
    }
    // The added half rounds to the nearest frame, so a product just below a whole number does not
    // lose one: 90 s are 5400 frames.
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }
    double now() const { return double(engine::now_ms()) / 1000.0; }
    bool master_muted() {
        engine::AudioMixer& m = services().music.mixer();
        return m.is_bus_mute(m.bus_index("Master"));
    }

    std::unique_ptr<Ads> ads;
    FakeAdsPlugin* plugin = nullptr;
};

TEST(AdsPolicy, InterstitialDue) {
    struct Case {
        const char* reason;
        double now, start, last;
        int deaths;
        bool due;
    };
    // Three rules meet here: 60 s since the start, 90 s since the last one ended, and six deaths
    // for the reason "death". With the last end at 70, 159.9 is 89.9 s later and too early, while
    // 160 is exactly 90 s and due. Both limits are inclusive.
    const Case cases[] = {
        {"exit", 59.9, 0, -1000, 0, false},   // the first minute
        {"exit", 60.0, 0, -1000, 0, true},    // the -1000 start passes the gap at once
        {"next", 100.0, 0, -1000, 0, true},   // no deaths needed
        {"death", 100.0, 0, -1000, 5, false},
        {"death", 100.0, 0, -1000, 6, true},
        {"death", 100.0, 0, 70.0, 6, false},  // a rewarded one ended 30 s ago: 60 s more
        {"exit", 100.0, 0, 70.0, 0, false},
        {"next", 159.9, 0, 70.0, 0, false},
        {"next", 160.0, 0, 70.0, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ads::interstitial_due(c.reason, c.now, c.start, c.last, c.deaths), c.due)
            << c.reason << " at " << c.now << " last " << c.last << " deaths " << c.deaths;
    }
}

TEST(AdsPolicy, FailureMessagesFitALogLine) {
    EXPECT_EQ(Ads::clean_message(""), "?");
    // The carriage return, line feed and escape each become one question mark, so a message can
    // neither break the log line nor steer a terminal; the printable rest of the sequence stays.
    EXPECT_EQ(Ads::clean_message("no fill\r\n\x1b[2J"), "no fill???[2J");
    EXPECT_EQ(Ads::clean_message(std::string(500, 'x')), std::string(200, 'x'));
    // Characters, not bytes: 250 two-byte letters keep 200 whole ones.
    std::string wide;
    for (int i = 0; i < 250; ++i) wide += "\xc3\xa9";
    // 200 letters of two bytes are 400 bytes; a cut counted in bytes would keep only 100 of them.
    EXPECT_EQ(Ads::clean_message(wide), wide.substr(0, 400));
}

TEST_F(AdsOn, EnabledOnlyOnAndroidWithThePluginOutsideSelfCheckNoadsAndToolRuns) {
    struct Case {
        std::vector<std::string> args;
        bool android, present;
        bool enabled;
    };
    // One row has everything in place; each other row changes a single condition, so a failure
    // names the condition that was ignored.
    const Case cases[] = {
        {{}, true, true, true},      {{}, false, true, false},          {{}, true, false, false},
        {{"--selfcheck"}, true, true, false}, {{"--noads"}, true, true, false}, {{"--autoplay"}, true, true, false},
    };
    for (const Case& c : cases) {
        start(c.args);
        // The capture opens before make(), since the line is written during construction.
        LogCapture log;
        Ads& a = make(c.android, c.present);
        EXPECT_EQ(a.enabled(), c.enabled) << (c.args.empty() ? "" : c.args[0]) << c.android << c.present;
        EXPECT_EQ(a.reward_offered(), c.enabled);
        EXPECT_EQ(log.contains("ADS on (live units)"), c.enabled);
        frames(1);
        EXPECT_EQ(plugin->count("update_consent_info"), c.enabled ? 1 : 0);
        ads.reset();
        stop();
    }
}

TEST_F(AdsOn, WithoutUnitsItStaysOffAndSaysSo) {
    start({});
    LogCapture log;
    // Platform and plug-in are both in place, so only the missing units can keep it off.
    Ads& a = make(true, true, Ads::Units{});
    EXPECT_FALSE(a.enabled());
    EXPECT_TRUE(log.contains("ADS off: no ad units"));
    EXPECT_FALSE(log.contains("ADS on"));
}

TEST_F(AdsOn, AdtestUsesTheTestUnits) {
    Services& s = start({"--adtest"});
    PlatformFacts f = PlatformFacts::get();
    f.android = true;
    PlatformFacts::set(f);
    auto p = std::make_unique<FakeAdsPlugin>();
    plugin = p.get();
    LogCapture log;
    // Built by hand because make() passes one set for both live and test units, and here the two
    // must differ to show which was taken.
    ads = std::make_unique<Ads>(s.game, &s.music.mixer(), std::move(p), UNITS_SET, Ads::Units{"t-r", "t-i", "t-b"});
    EXPECT_TRUE(ads->test());
    EXPECT_EQ(ads->unit("interstitial"), "t-i");
    EXPECT_TRUE(log.contains("ADS on (test units)"));
}

// Whatever becomes of the consent question, a failed update or form included, the SDK must start,
// and just once. Only a required form that is on screen holds it back until it is closed.
TEST_F(AdsOn, EveryConsentOutcomeStartsTheSdkOnce) {
    enum class Path { UPDATE_FAILS, NO_FORM, FORM_FAILS, FORM_SHOWN, NOT_REQUIRED };
    for (Path path : {Path::UPDATE_FAILS, Path::NO_FORM, Path::FORM_FAILS, Path::FORM_SHOWN, Path::NOT_REQUIRED}) {
        SCOPED_TRACE(int(path));
        start({});
        Ads& a = make();
        plugin->form_available = path != Path::NO_FORM;
        plugin->status = path == Path::FORM_SHOWN ? AdsPlugin::ConsentStatus::REQUIRED
                                                   : AdsPlugin::ConsentStatus::NOT_REQUIRED;
        // Wished before the SDK is ready: the wish has to be remembered and carried out later.
        a.set_banner(true);
        EXPECT_EQ(plugin->count("update_consent_info"), 0);  // after the start-up frame
        frames(1);
        if (path == Path::UPDATE_FAILS) {
            plugin->consent_failed("offline");
        } else {
            plugin->consent_updated();
        }
        if (path == Path::FORM_FAILS) plugin->form_failed("");
        if (path == Path::FORM_SHOWN || path == Path::NOT_REQUIRED) plugin->form_loaded();
        if (path == Path::FORM_SHOWN) {
            EXPECT_EQ(plugin->count("initialize"), 0);  // the form is up
            plugin->form_closed();
        }
        EXPECT_EQ(plugin->count("initialize"), 1);
        LogCapture log;
        plugin->sdk_complete();
        // The plug-in may report completion twice; the second report must not log, load or create
        // anything again.
        plugin->sdk_complete();
        EXPECT_TRUE(a.started());
        const std::string text = log.text();
        // First and last position being equal rules out a second line. The check below is needed
        // as well, since both would be npos if there were no line at all.
        EXPECT_EQ(text.find("ADS sdk ready"), text.rfind("ADS sdk ready"));
        EXPECT_NE(text.find("ADS sdk ready"), std::string::npos);
        EXPECT_EQ(plugin->count("load interstitial"), 1);
        EXPECT_EQ(plugin->count("load rewarded"), 1);
        EXPECT_EQ(plugin->count("create_banner"), 1);  // the wish, applied at ready
        EXPECT_EQ(plugin->count("show_banner"), 1);
        EXPECT_EQ(plugin->banner_unit, "unit-b");
        ads.reset();
        stop();
    }
}

TEST_F(AdsOn, FailedLoadsWaitLongerEachTimeAndASuccessResets) {
    start({});
    make();
    frames(1);
    plugin->consent_updated();
    plugin->sdk_complete();
    // Fails the pending load and returns the whole seconds until Ads asks again, with the log line
    // of the failure. Time moves a second at a time and stops at 400 s, beyond the longest wait,
    // so a retry that never comes gives a wrong number instead of a hang.
    const auto fail_and_wait = [&](const std::string& message) {
        LogCapture log;
        EXPECT_TRUE(plugin->answer(Kind::INTERSTITIAL, false, message));
        const std::string line = log.text();
        const double failed_at = now();
        while (!plugin->pending(Kind::INTERSTITIAL) && now() - failed_at < 400.0) frames(60);
        return std::make_pair(int(now() - failed_at + 0.5), line);
    };
    // Each wait is three times the one before until 300 s, where it stays.
    const int waits[] = {20, 60, 180, 300, 300};
    for (int wait : waits) {
        const auto [waited, line] = fail_and_wait("no fill");
        EXPECT_EQ(waited, wait);
        EXPECT_EQ(line, "ADS interstitial failed to load (no fill), again in " + std::to_string(wait) + " s\n");
    }
    EXPECT_TRUE(plugin->answer(Kind::INTERSTITIAL, true));
    ASSERT_TRUE(ads->show_interstitial("exit", nullptr));  // 60 s have long passed
    // The dismissal requests the next load, which is then made to fail: the wait is back at 20 s
    // because a load succeeded in between.
    plugin->shows.back().callbacks.dismissed();
    const auto [waited, line] = fail_and_wait("");
    EXPECT_EQ(waited, 20);
    EXPECT_EQ(line, "ADS interstitial failed to load (?), again in 20 s\n");
    EXPECT_EQ(plugin->count("load rewarded"), 1);  // the other kind keeps its one load
}

TEST_F(AdsOn, EveryEndOfAFullScreenAdvertisement) {
    enum class End { DISMISSED, FAILED, CLOSED_EARLY, EARNED };
    struct Case {
        bool reward;
        End end;
        // In a run started with --mute the sound was off before the advertisement and must still
        // be off after it.
        bool muted_run;
        bool value;  ///< what a rewarded done receives
    };
    const Case cases[] = {
        {false, End::DISMISSED, false, true}, {false, End::FAILED, true, true},
        {true, End::CLOSED_EARLY, false, false}, {true, End::FAILED, false, false},
        {true, End::EARNED, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.end) + 10 * c.reward);
        start(c.muted_run ? std::vector<std::string>{"--mute"} : std::vector<std::string>{});
        Ads& a = ready();
        // Passes the first minute, in which no interstitial is due.
        seconds(60.0);
        int done = 0;
        // Starts as the opposite of what is expected, so a completion that hands over nothing
        // useful cannot pass by luck.
        bool value = !c.value;
        if (c.reward) {
            a.show_reward(nullptr, [&](bool earned) {
                ++done;
                value = earned;
            });
        } else {
            EXPECT_TRUE(a.show_interstitial("exit", nullptr, [&] { ++done; }));
        }
        ASSERT_EQ(plugin->shows.size(), 1u);
        EXPECT_TRUE(a.showing());
        EXPECT_TRUE(master_muted());
        EXPECT_FALSE(a.reward_ready());
        EXPECT_FALSE(a.show_interstitial("next", nullptr));  // one at a time
        frames(2);
        EXPECT_EQ(done, 0);
        const AdsPlugin::ShowCallbacks& cb = plugin->shows[0].callbacks;
        // The reward is reported while the advertisement is still up; the dismissal that follows
        // ends it. A dismissal without it means closed early, and done receives false.
        if (c.end == End::EARNED) cb.earned();
        if (c.end == End::FAILED) {
            cb.failed_to_show("internal");
        } else {
            cb.dismissed();
        }
        cb.dismissed();  // a late second report changes nothing
        EXPECT_EQ(done, 1);
        if (c.reward) {
            EXPECT_EQ(value, c.value);
        }
        EXPECT_FALSE(a.showing());
        EXPECT_EQ(master_muted(), c.muted_run);
        // No frame has run since the end was reported, so the virtual clock still shows the same
        // moment.
        EXPECT_DOUBLE_EQ(a.last_end_s(), now());  // the gap starts
        // A single entry: the late second report must not release the same advertisement again.
        EXPECT_EQ(plugin->released, std::vector<AdsPlugin::AdId>{plugin->shows[0].ad});
        // The first load came with the SDK, the second with the end of this show.
        EXPECT_EQ(plugin->count(c.reward ? "load rewarded" : "load interstitial"), 2);  // the next one
        EXPECT_FALSE(a.show_interstitial("exit", nullptr));  // within the gap
        ads.reset();
        stop();
    }
}

TEST_F(AdsOn, ACompletionWhoseOwnerIsGoneNeverRuns) {
    start({});
    Ads& a = ready();
    seconds(60.0);
    int done = 0;
    auto* owner = tree().root()->add_child(std::make_unique<engine::Node>("Owner"));
    // The owner ties the completion to a node's life: a callback into a scene that was left would
    // touch objects that are gone.
    ASSERT_TRUE(a.show_interstitial("exit", owner, [&] { ++done; }));
    (void)tree().root()->remove_child(owner);  // the scene was left while it showed
    plugin->shows.back().callbacks.dismissed();
    EXPECT_EQ(done, 0);
    // Only the completion is dropped; Ads still tidies up after the show and loads the next.
    EXPECT_EQ(plugin->count("load interstitial"), 2);

    // Not shown: dropped too when the owner goes before the frame's end.
    owner = tree().root()->add_child(std::make_unique<engine::Node>("Owner"));
    a.show_reward(owner, [&](bool) { ++done; });
    (void)tree().root()->remove_child(owner);
    frames(2);
    EXPECT_EQ(done, 0);
}

TEST_F(AdsOn, TheSixthDeathShowsOneAndRestartsTheCount) {
    start({});
    Ads& a = ready();
    seconds(60.0);
    // Refused calls count as deaths too: five are turned down and the sixth is shown, which sets
    // the count back to 0.
    for (int death = 1; death <= 5; ++death) EXPECT_FALSE(a.show_interstitial("death", nullptr)) << death;
    EXPECT_TRUE(a.show_interstitial("death", nullptr));
    EXPECT_EQ(a.deaths(), 0);
    plugin->shows.back().callbacks.dismissed();
    EXPECT_TRUE(plugin->answer(Kind::INTERSTITIAL, true));
    // With the gap over and a new advertisement loaded, the restarted death count is the only
    // reason left to refuse.
    seconds(90.0);
    EXPECT_FALSE(a.show_interstitial("death", nullptr));
    EXPECT_EQ(a.deaths(), 1);
}

TEST_F(AdsOn, BannerWishes) {
    // false before ready cancels the wish.
    start({});
    Ads& a = make();
    a.set_banner(true);
    a.set_banner(false);
    frames(1);
    plugin->consent_updated();
    plugin->sdk_complete();
    // With the wish withdrawn in time, not even a hidden view is created.
    EXPECT_EQ(plugin->count("create_banner"), 0);
    // One view, then only shown and hidden; a wish repeated every frame asks nothing more.
    for (int i = 0; i < 3; ++i) a.set_banner(true);
    a.set_banner(false);
    a.set_banner(false);
    a.set_banner(true);
    EXPECT_EQ(plugin->count("create_banner"), 1);
    EXPECT_EQ(plugin->count("load_banner"), 1);
    // Six calls after ready, but only three changes: shown, hidden, shown again. Repeats of the
    // present state do not reach the plug-in.
    EXPECT_EQ(plugin->count("show_banner"), 2);
    EXPECT_EQ(plugin->count("hide_banner"), 1);
}

TEST_F(AdsOn, PrivacyOptionsFollowTheConsentInformation) {
    start({});
    Ads& a = make();
    plugin->privacy_required = true;
    EXPECT_TRUE(a.privacy_options_required());
    // Neither consent nor the SDK has got anywhere yet, and the form must still open.
    a.show_privacy_options();
    EXPECT_EQ(plugin->count("show_privacy_options_form"), 1);
}

}  // namespace
}  // namespace quenlark::core
