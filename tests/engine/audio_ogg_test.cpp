/*
 * Runs a real Ogg Vorbis tone through the reader, the stream and the player, and compares the
 * result with the sines it was made from. Loudness, zero crossings and sample error are judged
 * within tolerances because the coding is lossy, while lengths and positions on the null device
 * are compared exactly. The last test swaps in a device with its own thread, where timing varies,
 * so it waits for a number of mixes and checks ranges instead.
 */
#include <gtest/gtest.h>

#include "base/paths.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/ogg_reader.h"
#include "engine/audio/sound.h"
#include "engine/audio/stream_player.h"
#include "engine/audio_support.h"

namespace quenlark::engine {
namespace {

using namespace test;

// The fixture: 1.0 s at 44100 Hz, 441 Hz at 0.5 on the left, 882 Hz at 0.25 on the right.
const char* const TONE = QL_TEST_DATA_DIR "/audio/tone_44k.ogg";
constexpr double PI = 3.14159265358979323846;

// A failed read becomes an empty string, so callers have to check for that before they use the
// bytes.
std::string tone_bytes() { return read_text_file(TONE).value_or(""); }

TEST(OggReader, DecodesTheFixtureToItsExactLengthAndTones) {
    Result<std::shared_ptr<const Sound>> sound = Sound::load(TONE);
    ASSERT_TRUE(sound.ok) << sound.error;
    const Sound& s = *sound.value;
    EXPECT_EQ(s.sample_rate(), 44100);
    EXPECT_EQ(s.frames(), 44100);
    // Frames are left and right pairs, hence twice as many floats as frames.
    const std::vector<float> pcm(s.data(), s.data() + s.frames() * 2);
    // A sine of amplitude A has an RMS of A / sqrt(2): about 0.354 for the left side and 0.177 for
    // the right. Different levels also reveal swapped sides.
    EXPECT_NEAR(rms(pcm, 0, 44100, 0), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(rms(pcm, 0, 44100, 1), 0.25 / std::sqrt(2.0), 0.01);
    // A sine changes sign twice per cycle, so one second at 441 Hz gives 882 changes.
    EXPECT_NEAR(zero_crossings(pcm, 0, 44100, 0), 882, 4);
    EXPECT_NEAR(zero_crossings(pcm, 0, 44100, 1), 1764, 4);
}

TEST(OggReader, RefusesDataThatIsNotOggVorbis) {
    std::string bytes = tone_bytes();
    // Stops here if the fixture is missing, because replace() at position 30 of an empty string
    // would throw.
    ASSERT_FALSE(bytes.empty());
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The last two cases keep the fixture's first 30 bytes, so they start like a real file and
    // must be refused for what follows.
    const Case cases[] = {
        {"empty", ""},
        {"header only", bytes.substr(0, 60)},
        {"scrambled headers", std::string(bytes).replace(30, 200, std::string(200, 'x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OggReader::open(c.bytes).error, "bad_ogg");
    }
}

TEST(AudioStream, KeepsOggCompressedAndDecodesWav) {
    Result<std::shared_ptr<const AudioStream>> ogg = AudioStream::load(TONE);
    ASSERT_TRUE(ogg.ok) << ogg.error;
    EXPECT_TRUE(ogg.value->is_compressed());
    EXPECT_EQ(ogg.value->frames(), 44100);
    EXPECT_EQ(ogg.value->length(), 1.0);

    // The default WavSpec has one channel, so three samples make three frames.
    Result<std::shared_ptr<const AudioStream>> wav = AudioStream::from_bytes(wav_file(WavSpec{}, pcm16({1, 2, 3})));
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_FALSE(wav.value->is_compressed());
    EXPECT_EQ(wav.value->frames(), 3);
    // Bytes in no known format and a file that cannot be read give different errors.
    EXPECT_EQ(AudioStream::from_bytes("nothing").error, "unknown_format");
    EXPECT_EQ(AudioStream::load("/nonexistent/song.ogg").error, "cannot_read");
}

// The stream decoded, seeked and converted to the mix's 48 kHz matches the tone it was made from.
TEST(StreamPlayer, PlaysOggFromAPositionAtTheMixRate) {
    NullRig rig;
    StreamPlayer player(rig.mixer);
    player.set_stream(AudioStream::load(TONE).value);
    ASSERT_TRUE(player.play(0.5));
    const std::vector<float> out = rig.out->mix(19200);  // 0.4 s
    EXPECT_EQ(player.playback_position(), 0.9);
    // Collects the RMS error against the ideal sine. Being off by a single source frame shifts the
    // phase by 2 * PI / 100, which alone gives about 0.022 and exceeds the limit of 0.02.
    double err = 0.0;
    for (int64_t k = 0; k < 19200; ++k) {
        // k counts output frames, so it is divided by the mix's 48000 and not by the file's 44100.
        const double t = 0.5 + k / 48000.0;
        const double want = 0.5 * std::sin(2.0 * PI * 441.0 * t);
        err += (out[static_cast<size_t>(2 * k)] - want) * (out[static_cast<size_t>(2 * k)] - want);
    }
    EXPECT_LT(std::sqrt(err / 19200), 0.02);  // lossy coding and linear interpolation, not a phase error
    // Two changes per cycle at 882 Hz over 0.4 s make 705.6, the same as 882 * 0.8.
    EXPECT_NEAR(zero_crossings(out, 0, 19200, 1), 882 * 0.8, 4);
}

TEST(StreamPlayer, LoopsOggAtItsLengthAndEndsWithoutLoop) {
    NullRig rig;
    auto stream = AudioStream::load(TONE).value;
    StreamPlayer player(rig.mixer);
    player.set_stream(stream);
    player.set_loop(true);
    ASSERT_TRUE(player.play());
    std::vector<float> out = rig.out->mix(60000);  // 1.25 s
    EXPECT_EQ(player.playback_position(), 0.25);
    // The file's one second fills 48000 mix frames, so this window lies wholly after the wrap.
    EXPECT_NEAR(rms(out, 48000, 60000, 0), 0.5 / std::sqrt(2.0), 0.02);  // still the tone after the wrap

    player.set_loop(false);
    ASSERT_TRUE(player.play(0.75));
    out = rig.out->mix(24000);
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(player.playback_position(), 1.0);
    // From 0.75 s a quarter second is left, or 12000 mix frames. The check starts one frame later
    // and wants exact silence.
    EXPECT_EQ(audible_frames(std::vector<float>(out.begin() + 2 * 12001, out.end())), 0);
}

// Behind a real-time device the decode thread keeps the ring ahead of the mix.
TEST(StreamPlayer, DecodesOnItsOwnThreadBehindARealTimeDevice) {
    auto device = std::make_unique<ThreadDevice>();
    // The mixer takes ownership of the device; this pointer stays usable while the mixer lives.
    ThreadDevice* out = device.get();
    AudioMixer mixer(std::move(device));
    StreamPlayer player(mixer);
    player.set_stream(AudioStream::load(TONE).value);
    player.set_loop(true);
    ASSERT_TRUE(player.play(0.5));
    // Taken after play(), so passes mixed before the stream started do not count. The 200 passes
    // awaited carry playback from 0.5 s past the loop point.
    const int64_t mixes_before = out->mixes();
    ASSERT_TRUE(eventually([&] { return out->mixes() > mixes_before + 200; }));  // 1.07 s of sound
    // The left side peaks near 0.5 and the right near 0.25, so a value above 0.4 shows that
    // decoded sound reached the mix.
    EXPECT_GT(out->peak(), 0.4f);
    // The device thread goes on mixing, so the exact position is unknown; a looping one must stay
    // within [0, 1).
    const double p = player.playback_position();
    EXPECT_GE(p, 0.0);
    EXPECT_LT(p, 1.0);
    player.stop();
    mixer.update(0.0);
}

}  // namespace
}  // namespace quenlark::engine
