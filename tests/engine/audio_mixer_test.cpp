/*
 * Checks mixing by rendering sound inside the test's own calls to mix() or update() and measuring
 * the samples that come out. Constant-value sounds turn the output into a plain sum of value times
 * gain, so bus routing, mutes and voice counts can be read from a mean; ramp sounds serve the
 * tests of position and time. Settings and play() calls come before the mix whose output shows
 * their effect. Measuring windows start late enough for gain ramps and the fades of cut voices to
 * be over.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/log.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sample_player.h"
#include "engine/audio/stream_player.h"
#include "engine/audio_support.h"

namespace quenlark::engine {
namespace {

using namespace test;

// Gain changes ramp over the first mixing pass; every measurement starts after it.
constexpr int64_t SETTLED = 1024;

// Sub feeds Music and Music feeds the master, so the three gains multiply: -6.02 dB is a factor of
// about 0.5, and three of them give 0.125.
TEST(AudioMixer, BusVolumesScaleWhatIsRoutedThroughThem) {
    struct Case {
        const char* name;
        double master_db, music_db, sub_db;
        double gain;
    };
    const Case cases[] = {
        {"-6.02 dB halves the amplitude", 0.0, -6.02, 0.0, 0.5},
        {"0 dB passes it", 0.0, 0.0, 0.0, 1.0},
        {"-20 dB is a tenth", 0.0, -20.0, 0.0, 0.1},
        {"gains multiply down the sends", -6.02, -6.02, -6.02, 0.125},
        {"master scales everything", -6.02, 0.0, 0.0, 0.5},
        {"-inf is silence", 0.0, -INFINITY, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NullRig rig;
        const int music = rig.mixer.add_bus("Music");
        const int sub = rig.mixer.add_bus("Sub", "Music");
        rig.mixer.set_bus_volume_db(0, c.master_db);
        rig.mixer.set_bus_volume_db(music, c.music_db);
        rig.mixer.set_bus_volume_db(sub, c.sub_db);
        // The sound lasts 48000 frames and 4800 are mixed, so it cannot end inside the measured
        // window.
        SamplePlayer player(rig.mixer, dc_sound(48000, 48000, 0.5f), sub);
        player.play();
        const std::vector<float> out = rig.out->mix(4800);
        // Dividing by the sound's own 0.5 leaves the bus gain. Both sides are checked because the
        // mono source has to reach each at the same level.
        EXPECT_NEAR(mean(out, SETTLED, 4800, 0) / 0.5, c.gain, 1e-3);
        EXPECT_NEAR(mean(out, SETTLED, 4800, 1) / 0.5, c.gain, 1e-3);
    }
}

TEST(AudioMixer, MuteSilencesABusAndKeepsItsVolume) {
    NullRig rig;
    const int sfx = rig.mixer.add_bus("SFX");
    rig.mixer.set_bus_volume_db(sfx, -6.02);
    // Two seconds outlast the three mixes of 0.1 s below, so silence can come from a mute and not
    // from the sound's end.
    SamplePlayer player(rig.mixer, dc_sound(48000, 48000 * 2, 0.5f), sfx);
    player.play();

    rig.mixer.set_bus_mute(sfx, true);
    EXPECT_TRUE(rig.mixer.is_bus_mute(sfx));
    std::vector<float> out = rig.out->mix(4800);
    // The offset is doubled because samples are interleaved: this drops 512 frames, the time the
    // mute has to ramp down. After that audible_frames() wants exact zeros, not just a low level.
    EXPECT_EQ(audible_frames(std::vector<float>(out.begin() + 2 * 512, out.end())), 0);

    rig.mixer.set_bus_mute(sfx, false);
    out = rig.out->mix(4800);
    EXPECT_NEAR(mean(out, SETTLED, 4800), 0.25, 1e-3);
    // Compared exactly: the volume must come back as the number that was set, not as one worked
    // out again from a gain.
    EXPECT_EQ(rig.mixer.bus_volume_db(sfx), -6.02);

    rig.mixer.set_bus_mute(0, true);  // the master silences every bus
    out = rig.out->mix(4800);
    EXPECT_EQ(audible_frames(std::vector<float>(out.begin() + 2 * 512, out.end())), 0);
}

TEST(AudioMixer, AddsNamedBusesAndRefusesBadOnes) {
    NullRig rig;
    AudioMixer& m = rig.mixer;
    EXPECT_EQ(m.bus_count(), 1);
    EXPECT_EQ(m.bus_name(0), "Master");
    EXPECT_EQ(m.add_bus("Music"), 1);
    EXPECT_EQ(m.add_bus("SFX"), 2);
    EXPECT_EQ(m.bus_index("SFX"), 2);
    EXPECT_EQ(m.bus_index("Voice"), -1);
    // An index without a bus gives an empty name, where a name without a bus gives -1.
    EXPECT_EQ(m.bus_name(7), "");
    {
        LogCapture log;
        EXPECT_EQ(m.add_bus("Music"), -1);
        EXPECT_EQ(m.add_bus(""), -1);
        EXPECT_EQ(m.add_bus("UI", "Nowhere"), -1);
        EXPECT_TRUE(log.contains("no bus Nowhere"));
    }
    while (m.bus_count() < AudioMixer::MAX_BUSES) ASSERT_GE(m.add_bus(std::to_string(m.bus_count())), 0);
    // The loop named each new bus after the current count, so no name was refused as a duplicate.
    // With the table now at MAX_BUSES, a fresh and valid name can fail for lack of room alone.
    LogCapture log;
    EXPECT_EQ(m.add_bus("One too many"), -1);
    // An unknown index must leave a message in the log, which is what the next line looks for.
    m.set_bus_volume_db(99, 0.0);
    EXPECT_TRUE(log.contains("no bus 99"));
}

// The hits fall at 0, 0.1 and 0.2 s with a cap of two. The third cuts the first, so the second
// sounds until 1.1 s and the third until 1.2 s.
TEST(SamplePlayer, AVoiceCapStopsTheOldestSoTheNewestIsHeard) {
    NullRig rig;
    // Each voice adds 0.1 for one second, so the output counts the voices that sound.
    SamplePlayer player(rig.mixer, dc_sound(48000, 48000, 0.1f), 0, 2);
    std::vector<float> out;
    for (int i = 0; i < 3; ++i) {
        player.play();
        const std::vector<float> part = rig.out->mix(4800);  // 0.1 s between the hits
        out.insert(out.end(), part.begin(), part.end());
    }
    // Brings the output to 62400 frames, or 1.3 s, past the end of the last voice and of the last
    // window measured below.
    const std::vector<float> rest = rig.out->mix(48000);
    out.insert(out.end(), rest.begin(), rest.end());
    // Averages 1000 frames from the given time. The window at 0.25 s opens 2400 frames after the
    // third hit, when the voice it cut has faded out.
    auto voices_at = [&](double seconds) {
        const auto f = static_cast<int64_t>(seconds * 48000);
        return mean(out, f, f + 1000) / 0.1;
    };
    EXPECT_NEAR(voices_at(0.05), 1.0, 1e-3);
    EXPECT_NEAR(voices_at(0.15), 2.0, 1e-3);
    EXPECT_NEAR(voices_at(0.25), 2.0, 1e-3);  // the third hit took the first one's place
    // Had the newest been dropped instead, the first two would sound to 1.0 s and 1.1 s.
    EXPECT_NEAR(voices_at(1.02), 2.0, 1e-3);
    EXPECT_NEAR(voices_at(1.12), 1.0, 1e-3);
    EXPECT_NEAR(voices_at(1.22), 0.0, 1e-3);
}

// Each player holds a single voice here, so the one that gives way belongs to a different player
// than the one that asks for room.
TEST(SamplePlayer, WhenEveryVoiceIsTakenTheOldestOfAllGivesWay) {
    NullRig rig;
    constexpr int PLAYERS = 65;  // one more than the mix has voices
    std::vector<std::unique_ptr<SamplePlayer>> players;
    for (int i = 0; i < PLAYERS; ++i) {
        // The first voice is loud, so the sum shows whether it still sounds.
        const float v = (i == 0 ? 0.25f : 0.005f);
        players.push_back(std::make_unique<SamplePlayer>(rig.mixer, dc_sound(48000, 48000, v)));
        players.back()->play();
        // Spaces the starts 512 frames apart, so the voices differ in age, and gives the cut voice
        // time to fade after the last play(). The 65 passes take 33280 frames, so the first sound,
        // 48000 long, has not ended by itself.
        rig.out->mix(512);
    }
    // The first (0.25) was cut for the 65th; the other 64 sound at 0.005 each.
    EXPECT_NEAR(mean(rig.out->mix(1024), 0, 1024), 64 * 0.005, 1e-5);
}

// The length heard is 4800 * 48000 / (sound_rate * pitch). At 24000 Hz the rate doubles it, and
// pitch 2.0 halves it again, back to 4800.
TEST(SamplePlayer, PitchScalesTheLength) {
    struct Case {
        double pitch;
        int sound_rate;
        int64_t frames_heard;  // of a 4800-frame sound on a 48 kHz mix
    };
    const Case cases[] = {
        {1.0, 48000, 4800}, {2.0, 48000, 2400}, {0.5, 48000, 9600}, {1.0, 24000, 9600}, {2.0, 24000, 4800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " at " << c.sound_rate << " Hz");
        NullRig rig;
        SamplePlayer player(rig.mixer, dc_sound(c.sound_rate, 4800, 0.5f));
        player.play(c.pitch);
        // 20000 frames leave room beyond the longest case of 9600, so a sound that runs on too
        // long is counted too.
        EXPECT_EQ(audible_frames(rig.out->mix(20000)), c.frames_heard);
    }
}

TEST(SamplePlayer, VolumeStopAndDestructionSilenceItsVoices) {
    NullRig rig;
    // Four seconds is far more than this test mixes, so silence after stop() or destruction is not
    // a natural end.
    auto tone = dc_sound(48000, 48000 * 4, 0.5f);
    SamplePlayer player(rig.mixer, tone, 0, 4);
    player.play(1.0, -6.02);
    EXPECT_NEAR(mean(rig.out->mix(4800), SETTLED, 4800), 0.25, 1e-3);
    player.stop();
    std::vector<float> out = rig.out->mix(4800);
    EXPECT_EQ(audible_frames(std::vector<float>(out.begin() + 2 * 256, out.end())), 0);

    {
        SamplePlayer brief(rig.mixer, dc_sound(48000, 48000 * 4, 0.5f));
        brief.play();
        rig.out->mix(1000);
    }  // its sound is released while the mix still had a voice of it
    // The player is gone but its voice was sounding in the last pass. The mix must still fade it
    // to exact zero within 256 frames.
    out = rig.out->mix(4800);
    EXPECT_EQ(audible_frames(std::vector<float>(out.begin() + 2 * 256, out.end())), 0);
    rig.mixer.update(0.0);
}

// The manual clock moves when the test adds microseconds to it, and mix() does not advance it, so
// the times can be compared exactly.
TEST(AudioMixer, GivesTheTimeSinceTheLastMixAndTheLatencyOnTheDeviceClock) {
    auto device = std::make_unique<ManualDevice>();
    ManualDevice* out = device.get();
    AudioMixer mixer(std::move(device));
    EXPECT_EQ(mixer.output_latency(), 0.0125);
    StreamPlayer player(mixer);
    player.set_stream(AudioStream::from_sound(ramp_sound(48000, 48000)));
    ASSERT_TRUE(player.play(0.25));
    out->now += 500;
    EXPECT_EQ(mixer.time_since_last_mix(), 0.0005);  // since the mixer started: no mix yet
    out->mix(480);
    out->now += 3000;
    EXPECT_EQ(mixer.time_since_last_mix(), 0.003);
    const StreamPlayer::Timing t = player.timing();
    // The position counts mixed frames: 0.25 s is frame 12000, plus 480. The 3000 us that passed
    // afterwards are not added but reported separately in since_last_mix.
    EXPECT_EQ(t.position, (12000 + 480) / 48000.0);
    EXPECT_EQ(t.since_last_mix, 0.003);
}

TEST(AudioMixer, CommandsBeyondTheQueueWaitAndKeepTheirOrder) {
    NullRig rig;
    const int music = rig.mixer.add_bus("Music");
    SamplePlayer player(rig.mixer, dc_sound(48000, 48000, 0.5f), music);
    player.play();
    // Three queues' worth of volume changes before the mix runs: the last one must win.
    for (int i = 0; i < 3000; ++i) rig.mixer.set_bus_volume_db(music, -40.0 + i % 7);
    rig.mixer.set_bus_volume_db(music, -6.02);
    // Alternates mixing with update() so that commands held back by a full queue get several
    // rounds to arrive.
    for (int i = 0; i < 4; ++i) {
        rig.out->mix(512);
        rig.mixer.update(0.0);
    }
    // The earlier volumes lie between -40 and -34 dB, gains of 0.01 to 0.02, so a lost or
    // reordered last command would miss 0.5 by far.
    EXPECT_NEAR(mean(rig.out->mix(2048), 512, 2048) / 0.5, 0.5, 1e-3);
}

TEST(NullAudioDevice, AdvancesItsVirtualClockByWholeFramesOfTheTimeGiven) {
    NullRig rig(44100);
    StreamPlayer player(rig.mixer);
    // The source is two seconds long, so a position of exactly 1.0 is a running count and not the
    // end of the stream.
    player.set_stream(AudioStream::from_sound(ramp_sound(44100, 44100 * 2)));
    ASSERT_TRUE(player.play());
    // Each step is 44100 / 60 = 735 frames. Since 1/60 has no exact binary form, the total below
    // also shows that rounding loses no frame over the 60 steps.
    for (int i = 0; i < 60; ++i) rig.mixer.update(1.0 / 60.0);
    EXPECT_EQ(rig.out->frames_mixed(), 44100);
    EXPECT_EQ(rig.out->now_us(), 1000000);
    EXPECT_EQ(player.playback_position(), 1.0);
}

}  // namespace
}  // namespace quenlark::engine
