// The audio mix: one music stream and sixteen sound voices, mixed in device-sized blocks. The
// figure that matters is core_pct, the share of one core the mix takes per second of sound (goal:
// under 2 %). The Ogg case includes decoding the stream, which a real device does on the decode thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/sample_player.h"
#include "engine/audio/sound.h"
#include "engine/audio/stream_player.h"

namespace {

using namespace quenlark;
using namespace quenlark::engine;

constexpr int RATE = 48000;
constexpr int VOICES = 16;

std::shared_ptr<const Sound> long_tone(double hz, double seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * RATE));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(0.05 * std::sin(2.0 * 3.14159265358979 * hz * i / RATE));
    return Sound::from_samples(RATE, 1, s);
}

std::shared_ptr<const AudioStream> music(bool compressed) {
    if (compressed) {
        const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/data/audio/tone_44k.ogg";
        Result<std::shared_ptr<const AudioStream>> ogg = AudioStream::load(path);
        return ogg.ok ? ogg.value : nullptr;
    }
    return AudioStream::from_sound(long_tone(220.0, 10.0));
}

void BM_MixStreamAndSixteenVoices(benchmark::State& state) {
    const bool compressed = state.range(0) != 0;
    auto device = std::make_unique<NullAudioDevice>(RATE);
    NullAudioDevice* out = device.get();
    AudioMixer mixer(std::move(device));
    const int music_bus = mixer.add_bus("Music");
    const int sfx_bus = mixer.add_bus("SFX");
    mixer.set_bus_volume_db(music_bus, -3.0);
    mixer.set_bus_volume_db(sfx_bus, -6.0);

    StreamPlayer player(mixer, music_bus);
    std::shared_ptr<const AudioStream> stream = music(compressed);
    if (!stream) {
        state.SkipWithError("tests/data/audio/tone_44k.ogg not found");
        return;
    }
    player.set_stream(stream);
    player.set_loop(true);
    (void)player.play();

    // Sixteen voices that sound all the time, at pitches off 1.0 so that every one interpolates.
    auto tone = long_tone(440.0, 30.0);
    std::vector<std::unique_ptr<SamplePlayer>> players;
    for (int i = 0; i < VOICES; ++i) players.push_back(std::make_unique<SamplePlayer>(mixer, tone, sfx_bus, 1));
    auto trigger = [&] {
        for (int i = 0; i < VOICES; ++i) players[static_cast<size_t>(i)]->play(0.8 + 0.03 * i);
    };
    trigger();

    int64_t blocks = 0;
    for (auto _ : state) {
        out->advance(static_cast<double>(NullAudioDevice::BLOCK_FRAMES) / RATE);
        if (++blocks % 2000 == 0) trigger();  // before the 30 s voices run out
    }
    mixer.update(0.0);
    const double audio_seconds = static_cast<double>(blocks) * NullAudioDevice::BLOCK_FRAMES / RATE;
    // A rate counter of (audio seconds / 100), inverted: CPU seconds per audio second, in percent.
    state.counters["core_pct"] =
        benchmark::Counter(audio_seconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(compressed ? "ogg stream, decode included" : "pcm stream");
}
BENCHMARK(BM_MixStreamAndSixteenVoices)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
