#pragma once

#include <cstdint>

namespace quenlark::engine {

/// What an output device calls to get sound: the mixer's callback side.
class AudioRenderer {
public:
    virtual ~AudioRenderer() = default;
    /// Fills `frames` interleaved stereo float frames. Runs on the device's thread (the callback
    /// thread of a real device); stamp_us is the device clock's time of this mix.
    virtual void render(float* out, int frames, int64_t stamp_us) = 0;
};

/// An output: a real device or the null device. Owned by the mixer, which starts it once.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual const char* name() const = 0;
    virtual int sample_rate() const = 0;
    /// Seconds from a mix to its last frame reaching the output.
    virtual double output_latency() const = 0;
    /// The clock that stamps each mix, in microseconds; only differences of it mean anything.
    virtual int64_t now_us() const = 0;
    /// True when the device calls render from a thread of its own at its own pace. A device that is
    /// not real-time mixes inside calls made by the game's thread, so streams decode in step.
    virtual bool is_realtime() const = 0;

    /// Starts calling renderer.render. Called once; the renderer outlives the device's running.
    virtual void start(AudioRenderer& renderer) = 0;
    /// Stops the calls; when it returns no render call runs or will run.
    virtual void stop() = 0;
    /// Once a frame from the game's thread: a virtual device mixes `seconds` of sound; others do nothing.
    virtual void advance(double seconds) = 0;
};

}  // namespace quenlark::engine
