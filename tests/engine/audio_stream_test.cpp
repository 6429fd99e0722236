#include "engine/audio/audio_stream.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/stream_player.h"
#include "engine/audio_support.h"

namespace quenlark::engine {
namespace {

using namespace test;

// Value of the ramp sound's left side at a source frame.
float ramp_at(int64_t frame, int64_t length) { return static_cast<float>(frame) / static_cast<float>(length); }

TEST(StreamPlayer, StartedAtTenSecondsReportsTenPlusExactlyTheFramesMixedSince) {
    // Source rates the mix converts from: the position stays exact in each.
    for (int rate : {48000, 44100, 22050}) {
        SCOPED_TRACE(rate);
        NullRig rig;
        StreamPlayer player(rig.mixer);
        player.set_stream(AudioStream::from_sound(ramp_sound(rate, int64_t{rate} * 12)));
        ASSERT_TRUE(player.play(10.0));
        EXPECT_EQ(player.playback_position(), 10.0);
        int64_t mixed = 0;
        for (int64_t n : {1, 511, 512, 12345, 48000}) {
            rig.out->mix(n);
            mixed += n;
            EXPECT_EQ(player.playback_position(), (480000 + mixed) / 48000.0) << mixed;
            EXPECT_DOUBLE_EQ(player.playback_position(), 10.0 + mixed / 48000.0);
        }
    }
}

TEST(StreamPlayer, PlaysTheFramesFromWhereItStarted) {
    NullRig rig;
    const int64_t length = 48000;
    StreamPlayer player(rig.mixer);
    player.set_stream(AudioStream::from_sound(ramp_sound(48000, length)));
    ASSERT_TRUE(player.play(0.25));
    const std::vector<float> out = rig.out->mix(1000);
    for (int64_t k = 0; k < 1000; ++k) {
        ASSERT_EQ(out[static_cast<size_t>(2 * k)], ramp_at(12000 + k, length)) << k;
        ASSERT_EQ(out[static_cast<size_t>(2 * k + 1)], -ramp_at(12000 + k, length)) << k;
    }
}

TEST(StreamPlayer, LoopingWrapsAtTheFilesLength) {
    NullRig rig;
    const int64_t length = 48000;
    StreamPlayer player(rig.mixer);
    player.set_stream(AudioStream::from_sound(ramp_sound(48000, length)));
    player.set_loop(true);
    ASSERT_TRUE(player.play(0.5));
    const std::vector<float> out = rig.out->mix(36000);  // 0.75 s: through the end and round again
    EXPECT_EQ(player.playback_position(), 0.25);
    EXPECT_EQ(player.timing().unwrapped, 1.25);  // the start and the time played, for a song clock
    EXPECT_TRUE(player.is_playing());
    for (int64_t k = 0; k < 36000; ++k) {
        ASSERT_EQ(out[static_cast<size_t>(2 * k)], ramp_at((24000 + k) % length, length)) << k;
    }
    rig.out->mix(48000 * 3);
    EXPECT_EQ(player.playback_position(), 0.25);
    EXPECT_EQ(player.timing().unwrapped, 4.25);

    ASSERT_TRUE(player.play(1.5));  // a start past the end wraps into the file
    EXPECT_EQ(player.playback_position(), 0.5);
}

TEST(StreamPlayer, AStreamThatDoesNotLoopEndsAtItsLength) {
    NullRig rig;
    StreamPlayer player(rig.mixer);
    player.set_stream(AudioStream::from_sound(dc_sound(48000, 4800, 0.5f)));
    ASSERT_TRUE(player.play());
    const std::vector<float> out = rig.out->mix(9600);
    EXPECT_EQ(audible_frames(out), 4800);
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(player.playback_position(), 0.1);

    ASSERT_TRUE(player.play(5.0));  // from past the end: over at once
    EXPECT_TRUE(player.is_playing());
    EXPECT_EQ(audible_frames(rig.out->mix(512)), 0);
    EXPECT_FALSE(player.is_playing());
}

TEST(StreamPlayer, PauseHoldsThePositionAndResumeGoesOnFromIt) {
    NullRig rig;
    const int64_t length = 48000 * 2;
    StreamPlayer player(rig.mixer);
    player.set_stream(AudioStream::from_sound(ramp_sound(48000, length)));
    ASSERT_TRUE(player.play());
    rig.out->mix(1000);
    player.set_paused(true);
    EXPECT_TRUE(player.is_paused());
    rig.out->mix(512);  // the pause fades out over the first pass, then takes no frames
    const double held = player.playback_position();
    const std::vector<float> silent = rig.out->mix(4800);
    EXPECT_EQ(audible_frames(silent), 0);
    EXPECT_EQ(player.playback_position(), held);
    EXPECT_TRUE(player.is_playing());

    player.set_paused(false);
    const std::vector<float> out = rig.out->mix(1024);
    EXPECT_EQ(player.playback_position(), held + 1024 / 48000.0);
    const auto from = static_cast<int64_t>(held * 48000);
    EXPECT_EQ(out[2 * 1000], ramp_at(from + 1000, length));  // past the fade-in, on from where it held
}

TEST(StreamPlayer, StopSilencesAndForgetsThePosition) {
    NullRig rig;
    StreamPlayer player(rig.mixer);
    auto stream = AudioStream::from_sound(dc_sound(48000, 48000, 0.5f));
    player.set_stream(stream);
    ASSERT_TRUE(player.play(0.5));
    rig.out->mix(1000);
    player.stop();
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(player.playback_position(), 0.0);
    const std::vector<float> out = rig.out->mix(2000);
    EXPECT_EQ(audible_frames(std::vector<float>(out.begin() + 2 * 256, out.end())), 0);
    EXPECT_EQ(player.stream(), stream);  // stopped, not emptied: it plays again
    ASSERT_TRUE(player.play());
    EXPECT_GT(audible_frames(rig.out->mix(512)), 0);

    StreamPlayer empty(rig.mixer);
    EXPECT_FALSE(empty.play());
    EXPECT_FALSE(empty.is_playing());
}

TEST(StreamPlayer, VolumeAndBusApplyWhilePlaying) {
    NullRig rig;
    const int music = rig.mixer.add_bus("Music");
    rig.mixer.set_bus_volume_db(music, -6.02);
    StreamPlayer player(rig.mixer);
    player.set_stream(AudioStream::from_sound(dc_sound(48000, 48000 * 2, 0.5f)));
    ASSERT_TRUE(player.play());
    EXPECT_NEAR(mean(rig.out->mix(2048), 1024, 2048), 0.5, 1e-4);
    player.set_bus(music);
    EXPECT_NEAR(mean(rig.out->mix(2048), 1024, 2048), 0.25, 1e-3);
    player.set_volume_db(-6.02);
    EXPECT_NEAR(mean(rig.out->mix(2048), 1024, 2048), 0.125, 1e-3);
    player.set_volume_db(-40.0);  // a fade's end point
    EXPECT_NEAR(mean(rig.out->mix(2048), 1024, 2048), 0.0025, 1e-4);
}

TEST(StreamPlayer, SeveralPlayAtOnceUpToTheLimit) {
    NullRig rig;
    auto stream = AudioStream::from_sound(dc_sound(48000, 48000, 0.01f));
    std::vector<std::unique_ptr<StreamPlayer>> players;
    for (int i = 0; i < AudioMixer::MAX_STREAMS; ++i) {
        players.push_back(std::make_unique<StreamPlayer>(rig.mixer));
        players.back()->set_stream(stream);
        ASSERT_TRUE(players.back()->play());
    }
    StreamPlayer extra(rig.mixer);
    extra.set_stream(stream);
    EXPECT_FALSE(extra.play());
    EXPECT_NEAR(mean(rig.out->mix(1024), 0, 1024), 0.01 * AudioMixer::MAX_STREAMS, 1e-5);
    players.front()->stop();  // a freed place can be taken
    EXPECT_TRUE(extra.play());
    // Restarts at the limit, before the mix has let go of the stopped streams: every newest stream plays.
    for (int i = 1; i < 4; ++i) ASSERT_TRUE(players[static_cast<size_t>(i)]->play(0.5));
    // More restarts in one frame than there is room for fading streams: the last still plays.
    for (int i = 0; i < 3 * AudioMixer::MAX_STREAMS; ++i) ASSERT_TRUE(players[4]->play(0.25));
    rig.out->mix(1024);  // the stopped streams fade out
    EXPECT_NEAR(mean(rig.out->mix(1024), 0, 1024), 0.01 * AudioMixer::MAX_STREAMS, 1e-5);
    EXPECT_DOUBLE_EQ(extra.playback_position(), 2048 / 48000.0);
    EXPECT_DOUBLE_EQ(players[1]->playback_position(), 0.5 + 2048 / 48000.0);
    EXPECT_DOUBLE_EQ(players[4]->playback_position(), 0.25 + 2048 / 48000.0);
}

}  // namespace
}  // namespace quenlark::engine
