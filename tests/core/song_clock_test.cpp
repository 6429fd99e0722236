#include "core/song_clock.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/stream_player.h"
#include "engine/audio_support.h"
#include "engine/clock.h"
#include "support/allocations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::core {
namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr int64_t FRAME_US = 16667;

/// Time and audio facts the test sets by hand.
struct FakeSource final : SongClock::Source {
    int64_t t = 5000000;
    SongClock::AudioFacts facts;
    int64_t now_us() const override { return t; }
    SongClock::AudioFacts audio() const override { return facts; }
};

class SongClockTest : public ::testing::Test {
protected:
    void SetUp() override { clock.set_source(&src); }
    void start(double at) {
        start_us = src.t;
        start_at = at;
        clock.start(at);
    }
    /// The time since start on the wall clock alone.
    double wall() const { return start_at + static_cast<double>(src.t - start_us) * 1e-6; }
    /// One frame of dt later, with the audio at `position` seconds (-1 for none).
    double frame_at(double position, double dt = FRAME) {
        src.t += static_cast<int64_t>(std::llround(dt * 1e6));
        src.facts.position = position;
        return clock.update(dt);
    }
    /// One frame later, with the audio `ahead` seconds ahead of the wall clock.
    double frame_ahead(double ahead, double dt = FRAME) {
        src.t += static_cast<int64_t>(std::llround(dt * 1e6));
        src.facts.position = wall() + ahead;
        return clock.update(dt);
    }

    FakeSource src;
    SongClock clock;
    int64_t start_us = 0;
    double start_at = 0.0;
};

TEST_F(SongClockTest, CorrectsTowardTheAudioByJumpingWhenFarAndSmoothingWhenNear) {
    struct Case {
        const char* name;
        double ahead;    // playback position minus wall-clock time, seconds
        double since;    // time since the last mix
        double latency;  // output latency
        double moved;    // what the correction does to the wall-clock time
        bool holds;      // the corrected time lies behind the last one given out
    };
    const double smooth = 1.0 - std::exp(-FRAME / SongClock::TAU);
    EXPECT_NEAR(0.03 * smooth, 0.00148, 0.00001);
    const Case cases[] = {
        {"0.3 s ahead jumps to the audio", 0.3, 0, 0, 0.3, false},
        {"0.03 s ahead moves by the smoothing step", 0.03, 0, 0, 0.03 * smooth, false},
        {"0.03 s behind moves back by the smoothing step", -0.03, 0, 0, -0.03 * smooth, false},
        {"0.3 s behind jumps back, so the time holds", -0.3, 0, 0, -0.3, true},
        {"the time since the mix adds, the latency takes off", 0.3, 0.02, 0.05, 0.27, false},
        {"the time since the mix counts up to 0.1 s", 0.3, 0.5, 0, 0.4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        src.facts.since_last_mix = c.since;
        src.facts.output_latency = c.latency;
        start(10.0);
        const double before = frame_at(-1.0);  // no audio yet: the wall clock alone
        EXPECT_NEAR(before, wall(), 1e-12);
        const double t = frame_ahead(c.ahead);
        EXPECT_NEAR(t, c.holds ? before : wall() + c.moved, 1e-9);
        const double err = c.ahead + std::min(c.since, 0.1) - c.latency;
        EXPECT_NEAR(clock.drift_ms(), err * 1000.0, 1e-6);
    }
}

TEST_F(SongClockTest, AudioBehindHoldsTheTimeUntilTheCorrectedTimePassesIt) {
    start(10.0);
    const double held = frame_at(-1.0);
    double last = held;
    int held_frames = 0;
    for (int i = 0; i < 30; ++i) {  // the audio runs 0.2 s behind, steadily
        const double t = frame_ahead(-0.2);
        EXPECT_GE(t, last);
        if (t == held) ++held_frames;
        last = t;
    }
    EXPECT_EQ(held_frames, 11);  // the first correction's frame and 0.2 s less one frame
    EXPECT_NEAR(last, wall() - 0.2, 1e-9);
}

TEST_F(SongClockTest, AStalledPositionStopsTheCorrections) {
    start(10.0);
    for (int i = 0; i < 32; ++i) frame_at(10.5);  // the output repeats one position for half a second
    const double drift = clock.drift_ms();
    double last = clock.now();
    for (int i = 0; i < 120; ++i) {
        const double t = frame_at(10.5);
        EXPECT_EQ(clock.drift_ms(), drift);  // nothing is measured any more
        EXPECT_GE(t, last);
        last = t;
    }
    const double before = clock.now();
    EXPECT_NEAR(frame_at(10.5) - before, FRAME_US * 1e-6, 1e-9);  // the wall clock alone
}

TEST_F(SongClockTest, FarAheadAudioIsStaleWithinTheFirstSecondAndSnapsAfter) {
    start(0.0);
    frame_at(-1.0, 0.5);
    const double stale = frame_ahead(5.0);
    EXPECT_NEAR(stale, wall(), 1e-9);  // a previous playback's position
    src.t = start_us + 1200000;
    const double snapped = frame_ahead(5.0, 0.0);
    EXPECT_NEAR(snapped, wall() + 5.0, 1e-9);
}

TEST_F(SongClockTest, ANegativeStartIsPulledToTheAudioOnceItPlays) {
    start(-0.5);  // the audio itself starts at 0
    const double first = frame_at(0.0);
    EXPECT_NEAR(first, wall(), 1e-9);  // position 0 corrects nothing
    EXPECT_NEAR(frame_at(2 * FRAME_US * 1e-6), 2 * FRAME_US * 1e-6, 1e-9);
}

TEST_F(SongClockTest, VirtualModeAddsExactlyTheFrameTimes) {
    clock.set_mode(SongClock::Mode::VIRTUAL);
    start(1.0);
    double expected = 1.0;
    for (double dt : {FRAME, 0.05, 0.001, 0.3}) {
        expected += dt;
        EXPECT_EQ(frame_at(99.0, dt), expected);
    }
    clock.stop();
    EXPECT_EQ(frame_at(99.0), expected);
}

TEST_F(SongClockTest, StampsMapToTheTimeOfTheLastUpdatePlusTheirDistance) {
    start(3.0);
    const double now = frame_at(-1.0);
    EXPECT_DOUBLE_EQ(clock.time_at_usec(src.t + 2000), now + 0.002);
    EXPECT_DOUBLE_EQ(clock.time_at_usec(src.t - 5000), now - 0.005);
}

// A looping stream on the null device, followed through several wraps with the wall clock in step.
TEST(SongClockLoop, ALoopingStreamKeepsTheTimeRisingAcrossItsWraps) {
    int64_t now = 0;
    engine::ClockOverride fake_clock([&now] { return now; });
    engine::AudioMixer mixer(std::make_unique<engine::NullAudioDevice>());
    engine::StreamPlayer player(mixer);
    player.set_stream(engine::AudioStream::from_sound(engine::test::dc_sound(48000, 24000, 0.1f)));
    player.set_loop(true);
    ASSERT_TRUE(player.play());
    SongClock clock;
    clock.bind_player(&player, &mixer);
    clock.start(0.0);

    double last = 0.0;
    double worst_drift = 0.0;
    for (int i = 0; i < 240; ++i) {  // 4 s: eight passes of the half-second loop
        now += FRAME_US;
        mixer.update(FRAME_US * 1e-6);
        const double t = clock.update(FRAME);
        ASSERT_GT(t, last) << i;
        last = t;
        worst_drift = std::max(worst_drift, std::abs(clock.drift_ms()));
    }
    EXPECT_NEAR(last, 4.0, 0.02);
    EXPECT_LT(worst_drift, 1.0);  // a wrap read as a jump back would give -500 ms
}

TEST(SongClockLoop, UpdatingAllocatesNothing) {
    engine::AudioMixer mixer(std::make_unique<engine::NullAudioDevice>());
    engine::StreamPlayer player(mixer);
    player.set_stream(engine::AudioStream::from_sound(engine::test::dc_sound(48000, 48000, 0.1f)));
    ASSERT_TRUE(player.play());
    SongClock clock;
    clock.bind_player(&player, &mixer);
    clock.start(0.0);
    mixer.update(0.1);

    const long before = allocations_so_far();
    for (int i = 0; i < 100; ++i) clock.update(FRAME);
    EXPECT_EQ(allocations_so_far() - before, 0);
}

}  // namespace
}  // namespace quenlark::core
