#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_device.h"

namespace quenlark::engine {

/// An output with no hardware: it mixes into memory when told to, on a virtual clock that advances by
/// exactly the frames it mixed. Serves tests, headless runs and machines without a sound device.
class NullAudioDevice final : public AudioDevice {
public:
    /// Frames per render call, as a real device's period would be (10.7 ms at 48 kHz).
    static constexpr int BLOCK_FRAMES = 512;

    explicit NullAudioDevice(int sample_rate = 48000, double output_latency = 0.0);

    const char* name() const override { return "null"; }
    int sample_rate() const override { return rate_; }
    double output_latency() const override { return latency_; }
    /// The virtual clock: the frames mixed so far, in microseconds.
    int64_t now_us() const override;
    bool is_realtime() const override { return false; }
    void start(AudioRenderer& renderer) override { renderer_ = &renderer; }
    void stop() override { renderer_ = nullptr; }
    /// Mixes and drops `seconds` of sound, carrying the fraction of a frame to the next call.
    void advance(double seconds) override;

    /// Mixes `frames` frames and returns them (interleaved stereo). Silence before start and after stop.
    std::vector<float> mix(int64_t frames);
    int64_t frames_mixed() const { return frames_mixed_; }

private:
    void render_into(float* out, int64_t frames);

    int rate_;
    double latency_;
    AudioRenderer* renderer_ = nullptr;
    int64_t frames_mixed_ = 0;
    double carry_frames_ = 0.0;
    std::vector<float> scratch_;
};

}  // namespace quenlark::engine
