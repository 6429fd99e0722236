// Plays an Ogg Vorbis file on the "Music" bus, looping, with a click on "SFX" every half second, and
// prints the playback position, the time since the last mix and the output latency four times a
// second. Where no sound device exists it says so and runs on the null device, on frame time.
// Usage: quenlark-audio-demo [file.ogg] [--seconds N]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/log.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sample_player.h"
#include "engine/audio/sound.h"
#include "engine/audio/stream_player.h"
#include "engine/platform/sdl_audio_device.h"

namespace {

using namespace quenlark;
using namespace quenlark::engine;

// A 30 ms decaying 1.2 kHz blip: easy to hear over any music.
std::shared_ptr<const Sound> click(int rate) {
    std::vector<float> s(static_cast<size_t>(rate * 0.03));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        s[i] = static_cast<float>(0.4 * std::exp(-t * 120.0) * std::sin(2.0 * 3.14159265358979 * 1200.0 * t));
    }
    return Sound::from_samples(rate, 1, s);
}

constexpr const char* USAGE = "usage: quenlark-audio-demo [file.ogg] [--seconds N]\n";

// Seconds to play: a plain number above 0 and up to an hour, or nothing.
std::optional<double> play_seconds(const char* text) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v > 0.0) || v > 3600.0) return std::nullopt;
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file = QL_DEMO_DEFAULT_OGG;
    double seconds = 3.0;
    bool file_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--seconds") {
            const std::optional<double> s = i + 1 < argc ? play_seconds(argv[i + 1]) : std::nullopt;
            if (!s) {
                std::fprintf(stderr, "quenlark-audio-demo: --seconds needs a number above 0 and up to 3600\n%s", USAGE);
                return 2;
            }
            seconds = *s;
            ++i;
        } else if (arg.starts_with("-") || arg.empty() || file_given) {
            std::fprintf(stderr, "quenlark-audio-demo: unknown argument \"%s\"\n%s", argv[i], USAGE);
            return 2;
        } else {
            file = argv[i];
            file_given = true;
        }
    }

    Result<std::shared_ptr<const AudioStream>> stream = AudioStream::load(file);
    if (!stream.ok) {
        log_error("audio-demo: cannot play %s (%s)", file.c_str(), stream.error.c_str());
        return 1;
    }
    AudioMixer mixer(open_audio_device());
    const int music = mixer.add_bus("Music");
    const int sfx = mixer.add_bus("SFX");
    mixer.set_bus_volume_db(music, -3.0);
    StreamPlayer player(mixer, music);
    player.set_stream(stream.value);
    player.set_loop(true);
    if (!player.play()) return 1;
    SamplePlayer tick(mixer, click(mixer.sample_rate()), sfx, 2);

    log_info("AUDIO_DEMO playing %s (%.2f s, %d Hz) on %s for %.1f s", file.c_str(), stream.value->length(),
             stream.value->sample_rate(), mixer.device().name(), seconds);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    double next_click = 0.0, next_print = 0.0;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const double t = std::chrono::duration<double>(now - start).count();
        if (t >= seconds) break;
        mixer.update(std::chrono::duration<double>(now - last).count());
        last = now;
        if (t >= next_click) {
            tick.play(next_click == 0.0 ? 1.5 : 1.0);
            next_click += 0.5;
        }
        if (t >= next_print) {
            const StreamPlayer::Timing timing = player.timing();
            log_info("AUDIO_DEMO t=%.3f position=%.4f since_mix=%.4f latency=%.4f", t, timing.position,
                     timing.since_last_mix, mixer.output_latency());
            next_print += 0.25;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    player.stop();
    log_info("AUDIO_DEMO done");
    return 0;
}
