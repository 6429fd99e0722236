#pragma once
// Sounds made in code for the audio tests, and small measurements of mixed output.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound.h"

namespace quenlark::engine::test {

/// A constant value on both sides: a mix of such sounds shows gains and voice counts as plain sums.
inline std::shared_ptr<const Sound> dc_sound(int rate, int64_t frames, float value) {
    std::vector<float> s(static_cast<size_t>(frames), value);
    return Sound::from_samples(rate, 1, s);
}

/// Left side counts frames (frame i holds i / frames), right side is its negative: any output frame
/// names the source frame it came from.
inline std::shared_ptr<const Sound> ramp_sound(int rate, int64_t frames) {
    std::vector<float> s(static_cast<size_t>(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        s[2 * i] = static_cast<float>(i) / static_cast<float>(frames);
        s[2 * i + 1] = -s[2 * i];
    }
    return Sound::from_samples(rate, 2, s);
}

/// Mean of one side over frames [first, last).
inline double mean(const std::vector<float>& stereo, int64_t first, int64_t last, int side = 0) {
    double sum = 0.0;
    for (int64_t i = first; i < last; ++i) sum += stereo[static_cast<size_t>(2 * i + side)];
    return sum / static_cast<double>(last - first);
}

inline double rms(const std::vector<float>& stereo, int64_t first, int64_t last, int side = 0) {
    double sum = 0.0;
    for (int64_t i = first; i < last; ++i) {
        const double v = stereo[static_cast<size_t>(2 * i + side)];
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(last - first));
}

/// Sign changes of one side over frames [first, last): twice the frequency for a sine, per second.
inline int zero_crossings(const std::vector<float>& stereo, int64_t first, int64_t last, int side = 0) {
    int n = 0;
    for (int64_t i = first + 1; i < last; ++i) {
        const float a = stereo[static_cast<size_t>(2 * (i - 1) + side)];
        const float b = stereo[static_cast<size_t>(2 * i + side)];
        if ((a < 0.0f) != (b < 0.0f)) ++n;
    }
    return n;
}

/// Frames with any sound on either side.
inline int64_t audible_frames(const std::vector<float>& stereo) {
    int64_t n = 0;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        if (stereo[i] != 0.0f || stereo[i + 1] != 0.0f) ++n;
    }
    return n;
}

/// A RIFF WAVE file in memory; `body` holds the sample bytes as stored.
struct WavSpec {
    uint16_t tag = 1;  // 1 integer PCM, 3 float, 0xFFFE extensible
    uint16_t sub_tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 48000;
    uint16_t bits = 16;
    int block_align = -1;  // -1: channels * bits / 8
};

inline void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
inline void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xFFFF));
    put16(s, static_cast<uint16_t>(v >> 16));
}

inline std::string wav_fmt_chunk(const WavSpec& w) {
    std::string c = "fmt ";
    const bool ext = w.tag == 0xFFFE;
    put32(c, ext ? 40 : 16);
    put16(c, w.tag);
    put16(c, w.channels);
    put32(c, w.rate);
    const int align = w.block_align >= 0 ? w.block_align : w.channels * w.bits / 8;
    put32(c, w.rate * static_cast<uint32_t>(align));
    put16(c, static_cast<uint16_t>(align));
    put16(c, w.bits);
    if (ext) {
        put16(c, 22);
        put16(c, w.bits);
        put32(c, 3);
        put16(c, w.sub_tag);
        c += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    return c;
}

/// RIFF header + the chunks as given.
inline std::string riff(const std::string& chunks) {
    std::string s = "RIFF";
    put32(s, static_cast<uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

inline std::string data_chunk(const std::string& body, uint32_t declared = UINT32_MAX) {
    std::string c = "data";
    put32(c, declared == UINT32_MAX ? static_cast<uint32_t>(body.size()) : declared);
    return c + body;
}

inline std::string wav_file(const WavSpec& w, const std::string& body) {
    return riff(wav_fmt_chunk(w) + data_chunk(body));
}

/// 16-bit PCM samples as stored.
inline std::string pcm16(const std::vector<int16_t>& samples) {
    std::string s;
    for (int16_t v : samples) put16(s, static_cast<uint16_t>(v));
    return s;
}

}  // namespace quenlark::engine::test

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/null_audio_device.h"

namespace quenlark::engine::test {

/// A mixer on a null device that the test keeps a handle on.
struct NullRig {
    explicit NullRig(int rate = 48000, double latency = 0.0)
        : NullRig(std::make_unique<NullAudioDevice>(rate, latency)) {}
    NullAudioDevice* out;
    AudioMixer mixer;

private:
    explicit NullRig(std::unique_ptr<NullAudioDevice> d) : out(d.get()), mixer(std::move(d)) {}
};

/// A device whose clock the test sets and whose mixes the test asks for.
class ManualDevice final : public AudioDevice {
public:
    const char* name() const override { return "manual"; }
    int sample_rate() const override { return 48000; }
    double output_latency() const override { return 0.0125; }
    int64_t now_us() const override { return now; }
    bool is_realtime() const override { return false; }
    void start(AudioRenderer& r) override { renderer_ = &r; }
    void stop() override { renderer_ = nullptr; }
    void advance(double) override {}
    void mix(int frames) {
        std::vector<float> buf(static_cast<size_t>(frames) * 2);
        renderer_->render(buf.data(), frames, now);
    }
    int64_t now = 1000000;

private:
    AudioRenderer* renderer_ = nullptr;
};

/// A real-time device: its own thread mixes 256-frame blocks about five times faster than real time,
/// so streams decode on the decode thread as they would behind SDL.
class ThreadDevice final : public AudioDevice {
public:
    ~ThreadDevice() override { stop(); }
    const char* name() const override { return "thread"; }
    int sample_rate() const override { return 48000; }
    double output_latency() const override { return 0.0; }
    int64_t now_us() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    bool is_realtime() const override { return true; }
    void start(AudioRenderer& r) override {
        running_ = true;
        thread_ = std::thread([this, &r] {
            std::vector<float> buf(512);
            while (running_.load()) {
                r.render(buf.data(), 256, now_us());
                float peak = 0.0f;
                for (float v : buf) peak = std::max(peak, std::abs(v));
                if (peak > peak_.load()) peak_.store(peak);
                mixes_.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void stop() override {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    void advance(double) override {}
    float peak() const { return peak_.load(); }
    int64_t mixes() const { return mixes_.load(); }

private:
    std::atomic<bool> running_{false};
    std::atomic<float> peak_{0.0f};
    std::atomic<int64_t> mixes_{0};
    std::thread thread_;
};

/// Polls until the condition holds or ten seconds pass (a guard against hanging, not a timing test).
template <class F>
bool eventually(F condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace quenlark::engine::test
