/*
 * Checks how the music node keeps three things in step: the audio player, the song clock and the
 * mixer's bus volumes. The fixture owns the settings, options and scene tree, and the tests talk
 * to the node through a raw pointer while the tree owns it. Time moves only in run(), which steps
 * the faked engine clock, then the tree, then the song clock, so fades and positions can be
 * predicted by counting frames. Calls between two runs happen at a single instant, which is why
 * several tests compare times exactly.
 */
#include "core/music.h"

#include "core/launch_options.h"
#include "core/settings.h"
#include "core_env.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/stream_player.h"
#include "engine/audio_support.h"
#include "engine/clock.h"
#include "engine/scene_tree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::core {
namespace {

using engine::AudioStream;

constexpr double FRAME = 1.0 / 60.0;

/// Music on the null device in a scene tree, with the engine's clock stepped frame by frame.
class MusicTest : public test::CoreEnv {
protected:
    void SetUp() override {
        CoreEnv::SetUp();
        start({});
    }
    void start(std::vector<std::string> args) {
        // Drops the node of an earlier start() before the options are replaced; the returned owner
        // is discarded, so the old node is destroyed here. On the first call the pointer is still
        // null and nothing is removed.
        if (music) tree.root()->remove_child(music);
        options = LaunchOptions::parse(args);
        music = tree.root()->add_child(std::make_unique<Music>(settings, options, nullptr));
    }
    /// Frames of 1/60 s for about `seconds`, each advancing the song clock as a scene would.
    void run(double seconds) {
        // Rounding rather than truncating keeps the last frame when the division lands just under
        // a whole number: 0.0833 s gives 4.998, so 5 frames.
        for (int i = 0; i < std::lround(seconds / FRAME); ++i) {
            // Microseconds, rounded up from 16666.67, so 60 frames add 1.00002 s.
            now += 16667;
            tree.advance(FRAME);
            music->clock().update(FRAME);
        }
    }
    const engine::StreamPlayer& player() const { return music->player(); }
    int bus(const char* name) { return music->mixer().bus_index(name); }

    int64_t now = 1000000;
    engine::ClockOverride fake_clock{[this] { return now; }};
    // Declared ahead of the tree because members are destroyed in reverse order: the tree and its
    // music node go first, while the settings and options are still alive.
    Settings settings;
    LaunchOptions options;
    engine::SceneTree tree;
    Music* music = nullptr;
    std::shared_ptr<const AudioStream> song = AudioStream::from_sound(engine::test::dc_sound(48000, 480000, 0.25f));
};

TEST_F(MusicTest, AFadedStopStopsTheClockAtOnceAndAPlayDuringItRestoresFullVolume) {
    music->play_level(song);
    run(0.5);
    const double stopped_at = music->clock().now();
    music->stop(0.2);
    EXPECT_FALSE(music->clock().is_running());
    run(0.1);
    EXPECT_EQ(music->clock().now(), stopped_at);
    EXPECT_TRUE(player().is_playing());
    EXPECT_NEAR(player().volume_db(), -20.0, 1.0);  // halfway to -40 dB
    // 5 more frames make 11 of the fade's 12: 11/12 of -40 dB is -36.7 dB, still playing.
    run(0.0833);
    EXPECT_NEAR(player().volume_db(), -36.7, 1.0);
    EXPECT_TRUE(player().is_playing());
    // 15 frames in total, past the fade's end. The volume is back at 0 dB once the player has
    // stopped, so the next play does not start quiet.
    run(0.0667);
    EXPECT_FALSE(player().is_playing());
    EXPECT_EQ(player().volume_db(), 0.0);

    music->play_level(song);
    music->stop(0.2);
    run(0.1);
    music->play_level(song, 1.0);
    EXPECT_EQ(player().volume_db(), 0.0);
    run(0.3);  // past the end the cancelled fade would have had
    EXPECT_TRUE(player().is_playing());
    EXPECT_EQ(player().volume_db(), 0.0);
    EXPECT_TRUE(music->clock().is_running());
    EXPECT_NEAR(music->position(), 1.3, 0.02);
}

TEST_F(MusicTest, PlayingTheLoopThatPlaysRestartsNeitherTrackNorClock) {
    Result<std::shared_ptr<const AudioStream>> loop = AudioStream::load(QL_TEST_DATA_DIR "/audio/tone_44k.ogg");
    ASSERT_TRUE(loop.ok) << loop.error;  // 1.0 s
    music->play_loop(loop.value);
    EXPECT_TRUE(player().is_looping());
    run(0.5);
    const double clock_at = music->clock().now();
    music->play_loop(loop.value);
    EXPECT_EQ(music->clock().now(), clock_at);
    EXPECT_NEAR(music->position(), 0.5, 0.02);
    run(0.7);
    // 72 frames are 1.2 s of a 1.0 s loop, so the position wraps to 0.2 while the clock runs on to
    // 1.2.
    EXPECT_NEAR(music->position(), 0.2, 0.02);  // wrapped
    EXPECT_NEAR(music->clock().now(), 1.2, 0.02);

    music->pause();
    music->play_loop(loop.value);  // the same loop only clears the pause
    EXPECT_FALSE(player().is_paused());
    EXPECT_NEAR(music->position(), 0.2, 0.02);

    music->play_loop(song);  // another stream starts over; a decoded one does not loop
    EXPECT_FALSE(player().is_looping());
    EXPECT_EQ(music->position(), 0.0);
    EXPECT_EQ(music->clock().now(), 0.0);
    EXPECT_TRUE(music->clock().is_running());
}

TEST_F(MusicTest, PauseReturnsTheClocksTimeAndUnpauseLeavesTheClockStopped) {
    music->play_level(song, 2.0);
    run(0.5);
    const double t = music->pause();
    EXPECT_EQ(t, music->clock().now());
    EXPECT_NEAR(t, 2.5, 0.02);
    run(0.3);
    EXPECT_EQ(music->clock().now(), t);
    // While paused the position reads 0 although the player still counts as playing; the real
    // place is kept, as the 2.6 after unpause() shows.
    EXPECT_EQ(music->position(), 0.0);
    EXPECT_TRUE(player().is_playing());

    music->unpause();
    run(0.1);
    EXPECT_NEAR(music->position(), 2.6, 0.03);
    EXPECT_FALSE(music->clock().is_running());

    music->stop();
    music->unpause();  // a stream stopped meanwhile plays again from its start
    run(0.1);
    EXPECT_NEAR(music->position(), 0.1, 0.02);
    EXPECT_EQ(music->clock().now(), t);
}

TEST_F(MusicTest, PlayingNoSongStopsThePlayerAndStillStartsTheClock) {
    music->play_level(song);
    run(0.2);
    music->play_level(nullptr, 1.5);
    EXPECT_FALSE(player().is_playing());
    EXPECT_EQ(music->clock().now(), 1.5);
    run(0.5);
    // With no stream to follow, the clock still advances by the frames: 1.5 + 0.5 s.
    EXPECT_NEAR(music->clock().now(), 2.0, 0.02);

    music->play_level(song, -0.5);  // the clock starts below 0 while the audio starts at 0
    EXPECT_EQ(music->clock().now(), -0.5);
    EXPECT_EQ(player().playback_position(), 0.0);
}

TEST_F(MusicTest, BusVolumesFollowTheirSettings) {
    const int sfx = bus("SFX");
    ASSERT_GT(sfx, 0);
    for (const char* name : {"Master", "Music", "SFX", "UI", "Voice"}) EXPECT_GE(bus(name), 0) << name;
    // 20 * log10(0.8) = -1.938 dB.
    EXPECT_NEAR(music->mixer().bus_volume_db(bus("Music")), -1.938, 0.001);  // the default 0.8

    struct Case {
        double value;
        double db;
        bool muted;
    };
    // Decibels are 20 * log10(value), with -80 standing in for the minus infinity of 0. Muting
    // covers 0.001 but not 0.002, and that last case, coming after a muted one, also shows the
    // mute being lifted again.
    const Case cases[] = {
        {1.0, 0.0, false}, {0.5, -6.0206, false}, {0.001, -60.0, true}, {0.0, -80.0, true}, {0.002, -53.979, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        settings.set_value("sfx", c.value, false);
        EXPECT_NEAR(music->mixer().bus_volume_db(sfx), c.db, 0.001);
        EXPECT_EQ(music->mixer().is_bus_mute(sfx), c.muted);
    }
}

TEST_F(MusicTest, UnderMuteTheMasterStaysMutedWhateverItsVolume) {
    for (bool mute : {false, true}) {
        SCOPED_TRACE(mute);
        start(mute ? std::vector<std::string>{"--mute"} : std::vector<std::string>{});
        EXPECT_EQ(music->mixer().is_bus_mute(0), mute);
        // A volume of 0 mutes the bus by itself; going back to 1.0 lifts that mute but not the one
        // from the option. The second pass starts with the setting left at 1.0, so its first check
        // sees the option's mute alone.
        settings.set_value("master", 0.0, false);
        EXPECT_TRUE(music->mixer().is_bus_mute(0));
        settings.set_value("master", 1.0, false);
        EXPECT_EQ(music->mixer().is_bus_mute(0), mute);
        EXPECT_EQ(music->mixer().bus_volume_db(0), 0.0);
    }
}

TEST_F(MusicTest, RecordingsAndHeadlessRunsUseTheVirtualClock) {
    struct Case {
        std::vector<std::string> args;
        SongClock::Mode mode;
    };
    const Case cases[] = {{{}, SongClock::Mode::REAL},
                          {{"--level=lab"}, SongClock::Mode::REAL},
                          {{"--shot=out.png"}, SongClock::Mode::VIRTUAL},
                          {{"--virtual"}, SongClock::Mode::VIRTUAL},
                          {{"--headless"}, SongClock::Mode::VIRTUAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        // The mode is checked on a freshly built node for each case, since the options go in
        // through its constructor.
        start(c.args);
        EXPECT_EQ(music->clock().mode(), c.mode);
    }
}

TEST_F(MusicTest, LeavingTheTreeReleasesTheStream) {
    music->play_level(song);
    run(0.1);
    // Holding the returned owner keeps the node alive outside the tree, so its player and clock
    // can still be read below.
    std::unique_ptr<engine::Node> gone = tree.root()->remove_child(music);
    EXPECT_FALSE(music->player().is_playing());
    EXPECT_EQ(music->player().stream(), nullptr);
    EXPECT_FALSE(music->clock().is_running());
    // The node dies with the local owner at the end of the test, so the fixture must not keep
    // pointing at it.
    music = nullptr;
}

}  // namespace
}  // namespace quenlark::core
