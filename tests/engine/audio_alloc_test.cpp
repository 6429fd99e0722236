// The mix runs on the device's real-time thread, so once music and sounds play it must allocate nothing.
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/sample_player.h"
#include "engine/audio/sound.h"
#include "engine/audio/stream_player.h"
#include "support/allocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace quenlark::engine {
namespace {

constexpr int RATE = 48000;

std::shared_ptr<const Sound> tone(double hz, double seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * RATE));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(0.1 * std::sin(6.283185307179586 * hz * i / RATE));
    return Sound::from_samples(RATE, 1, s);
}

// Plays the stream looped with eight pitched voices beside it and mixes 500 blocks once the
// commands have reached the mix.
void mix_without_allocating(const std::shared_ptr<const AudioStream>& stream) {
    auto device = std::make_unique<NullAudioDevice>(RATE);
    NullAudioDevice* out = device.get();
    AudioMixer mixer(std::move(device));
    const int music = mixer.add_bus("Music");
    const int sfx = mixer.add_bus("SFX");
    mixer.set_bus_volume_db(sfx, -6.0);

    StreamPlayer song(mixer, music);
    song.set_stream(stream);
    song.set_loop(true);  // both streams are shorter than the measured stretch, which wraps them
    ASSERT_TRUE(song.play());
    auto blip = tone(880.0, 10.0);
    std::vector<std::unique_ptr<SamplePlayer>> voices;
    for (int i = 0; i < 8; ++i) {
        voices.push_back(std::make_unique<SamplePlayer>(mixer, blip, sfx, 1));
        voices.back()->play(0.9 + 0.05 * i);
    }
    const double block = static_cast<double>(NullAudioDevice::BLOCK_FRAMES) / RATE;
    for (int i = 0; i < 4; ++i) out->advance(block);

    const long before = allocations_so_far();
    for (int i = 0; i < 500; ++i) out->advance(block);
    EXPECT_EQ(allocations_so_far() - before, 0);
    mixer.update(0.0);
    EXPECT_GT(song.playback_position(), 0.0);
}

// Both kinds of stream: decoded in memory, and Ogg read by the decode thread into the stream's ring.
TEST(AudioSteadyState, MixingALoopingStreamAndPitchedVoicesAllocatesNothing) {
    Result<std::shared_ptr<const AudioStream>> ogg = AudioStream::load(QL_TEST_DATA_DIR "/audio/tone_44k.ogg");
    ASSERT_TRUE(ogg.ok) << ogg.error;
    const std::shared_ptr<const AudioStream> pcm = AudioStream::from_sound(tone(220.0, 0.5));
    for (const std::shared_ptr<const AudioStream>& stream : {pcm, ogg.value}) {
        SCOPED_TRACE(stream == pcm ? "pcm" : "ogg");
        mix_without_allocating(stream);
    }
}

}  // namespace
}  // namespace quenlark::engine
