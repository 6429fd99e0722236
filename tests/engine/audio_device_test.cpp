#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/log.h"
#include "base/paths.h"
#include "base/rng.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sample_player.h"
#include "engine/audio/stream_player.h"
#include "engine/audio_support.h"
#include "engine/platform/sdl_audio_device.h"

namespace quenlark::engine {
namespace {

using namespace test;

// Sets an environment variable for one scope; SDL reads its driver choice from there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SdlAudioDevice, FallsBackToTheNullDeviceWithAWarningWhenThereIsNoOutput) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    LogCapture log;
    std::unique_ptr<AudioDevice> device = open_audio_device();
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->name(), "null");
    EXPECT_TRUE(
        log.contains("SdlAudioDevice: no audio output (SDL's dummy driver has no output); using the null device"));
    AudioMixer mixer(std::move(device));  // and it mixes
    SamplePlayer tap(mixer, dc_sound(48000, 480, 0.5f));
    tap.play();
    mixer.update(0.02);
}

// SDL's disk driver is a real callback-driven output that writes what it plays to a file: the whole
// path from the SDL callback to the mix runs as it would on a sound card.
TEST(SdlAudioDevice, FeedsTheMixToSdlsCallback) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quenlark_sdl_disk_audio_" + std::to_string(getpid()) + ".raw");
    std::filesystem::remove(file);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv target("SDL_DISKAUDIOFILE", file.string());
    ScopedEnv pace("SDL_DISKAUDIODELAY", "1");
    std::unique_ptr<AudioDevice> device = open_audio_device();
    if (std::string(device->name()) == "null") GTEST_SKIP() << "this SDL has no disk driver";
    EXPECT_STREQ(device->name(), "sdl:disk");
    EXPECT_GT(device->output_latency(), 0.0);
    {
        AudioMixer mixer(std::move(device));
        const int sfx = mixer.add_bus("SFX");
        mixer.set_bus_volume_db(sfx, -6.02);
        SamplePlayer hum(mixer, dc_sound(mixer.sample_rate(), mixer.sample_rate() * 60, 0.5f), sfx);
        hum.play();
        StreamPlayer song(mixer);
        song.set_stream(AudioStream::load(QL_TEST_DATA_DIR "/audio/tone_44k.ogg").value);
        song.set_loop(true);
        ASSERT_TRUE(song.play());
        ASSERT_TRUE(eventually([&] { return song.playback_position() > 0.2; }));
        EXPECT_LT(mixer.time_since_last_mix(), 1.0);
    }
    const std::string raw = read_text_file(file).value_or("");
    std::filesystem::remove(file);
    const size_t frames = raw.size() / 8;
    ASSERT_GT(frames, 4096u);
    std::vector<float> out(frames * 2);
    std::memcpy(out.data(), raw.data(), frames * 8);
    // The right side: the hum at 0.25 under the song's 882 Hz at 0.25, so it never drops below zero.
    // The file starts with silence until the first commands reach the mix, and ends with the fade and
    // the silent blocks the device played while the mixer closed (longer on a loaded machine): the
    // last 2048 frames before that tail are measured.
    auto end = static_cast<int64_t>(frames);
    while (end >= 2048 + 128 && mean(out, end - 128, end, 1) < 0.2) end -= 128;
    ASSERT_GE(end, 2048);
    EXPECT_NEAR(mean(out, end - 2048, end, 1), 0.25, 0.02);
}

// The game's thread works the mixer hard while a real-time device mixes and streams decode on their
// thread: this is where a use after free shows in the sanitizer build, and a race in a build with
// -fsanitize=thread.
TEST(AudioMixer, TakesCommandsFromTheGameWhileTheDeviceMixes) {
    auto device = std::make_unique<ThreadDevice>();
    ThreadDevice* out = device.get();
    AudioMixer mixer(std::move(device));
    const int music = mixer.add_bus("Music");
    const int sfx = mixer.add_bus("SFX");
    auto song = AudioStream::load(QL_TEST_DATA_DIR "/audio/tone_44k.ogg").value;
    auto pcm = AudioStream::from_sound(ramp_sound(48000, 48000));
    Rng rng(7);
    std::vector<std::unique_ptr<StreamPlayer>> streams;
    std::vector<std::unique_ptr<SamplePlayer>> samples;
    for (int i = 0; i < 400; ++i) {
        switch (rng.below(6)) {
            case 0:
                if (streams.size() < 6) {
                    streams.push_back(std::make_unique<StreamPlayer>(mixer, music));
                    streams.back()->set_stream(rng.below(2) == 0 ? song : pcm);
                    streams.back()->set_loop(rng.below(2) == 0);
                    EXPECT_TRUE(streams.back()->play(rng.range(0.0, 2.0)));
                }
                break;
            case 1:
                if (!streams.empty()) streams.erase(streams.begin() + rng.below(static_cast<uint32_t>(streams.size())));
                break;
            case 2:
                for (auto& s : streams) {
                    s->set_paused(rng.below(2) == 0);
                    s->set_volume_db(rng.range(-20.0, 0.0));
                    (void)s->timing();
                }
                break;
            case 3:
                samples.push_back(std::make_unique<SamplePlayer>(mixer, dc_sound(48000, 2400, 0.1f), sfx, 2));
                samples.back()->play(rng.range(0.5, 2.0));
                break;
            case 4:
                if (!samples.empty()) samples.erase(samples.begin());
                break;
            default:
                mixer.set_bus_volume_db(music, rng.range(-12.0, 0.0));
                mixer.set_bus_mute(sfx, rng.below(4) == 0);
                break;
        }
        mixer.update(0.0);
        if (i % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const int64_t before = out->mixes();
    ASSERT_TRUE(eventually([&] { return out->mixes() > before + 10; }));
    streams.clear();
    samples.clear();
    mixer.update(0.0);
}

}  // namespace
}  // namespace quenlark::engine
