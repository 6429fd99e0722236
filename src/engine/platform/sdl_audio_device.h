#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace quenlark::engine {

struct AudioDeviceConfig {
    int sample_rate = 48000;
    /// Frames per device callback: 512 is 10.7 ms at 48 kHz, short enough for a rhythm game and
    /// long enough for desktop drivers not to underrun. The device may choose another size.
    int buffer_frames = 512;
};

/// The default SDL output, in stereo float; SDL converts to whatever the hardware takes.
class SdlAudioDevice final : public AudioDevice {
public:
    /// Empty, with the reason in `error`, when SDL has no usable output (its dummy driver included).
    static std::unique_ptr<SdlAudioDevice> open(const AudioDeviceConfig& config, std::string* error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const char* name() const override { return driver_.c_str(); }
    int sample_rate() const override { return rate_; }
    /// The length of the device buffer: SDL reports no delay of the hardware itself, which the
    /// player's calibration offset covers.
    double output_latency() const override { return latency_; }
    int64_t now_us() const override;
    bool is_realtime() const override { return true; }
    void start(AudioRenderer& renderer) override;
    void stop() override;
    void advance(double) override {}

private:
    SdlAudioDevice() = default;
    static void callback(void* self, unsigned char* stream, int bytes);

    uint32_t id_ = 0;
    std::string driver_;
    int rate_ = 48000;
    double latency_ = 0.0;
    std::atomic<AudioRenderer*> renderer_{nullptr};
};

/// The real output when there is one; otherwise the null device, with a warning that says why.
std::unique_ptr<AudioDevice> open_audio_device(const AudioDeviceConfig& config = {});

}  // namespace quenlark::engine
