#pragma once

#include <cstdint>

namespace quenlark::engine {
class AudioMixer;
class StreamPlayer;
}  // namespace quenlark::engine

namespace quenlark::core {

/// One smooth song time from the wall clock and the music's playback position: it follows the wall
/// clock between audio mixes, is pulled toward the audio (a jump when far off, smoothing when near) and
/// never runs backwards while it runs. Advanced once a frame by the one scene that uses it.
class SongClock {
public:
    enum class Mode {
        REAL,     ///< follows the audio output
        VIRTUAL,  ///< adds the frame times: recordings and headless runs, whatever the audio does
    };

    /// Beyond this error (seconds) the clock jumps to the audio instead of smoothing toward it.
    static constexpr double SNAP = 0.05;
    /// Time constant of the smoothing, seconds: shorter tracks the audio's jitter, longer lags.
    static constexpr double TAU = 0.33;
    /// Audio this far ahead (seconds) within STALE_US of start is a previous playback's position.
    static constexpr double STALE_S = 1.0;
    static constexpr int64_t STALE_US = 1000000;
    /// A position unchanged this long (seconds) is a stalled output: no corrections from it.
    static constexpr double STALL_S = 0.5;
    /// Longest time since the last mix that is believed, seconds.
    static constexpr double MAX_SINCE_MIX = 0.1;

    /// What the clock reads each update. The default reads the engine's microsecond clock and the
    /// bound player; tests fill their own.
    struct AudioFacts {
        double position = -1.0;       ///< seconds, never wrapped; -1 when nothing plays (or paused)
        double since_last_mix = 0.0;  ///< seconds
        double output_latency = 0.0;  ///< seconds
    };
    class Source {
    public:
        virtual ~Source() = default;
        virtual int64_t now_us() const = 0;
        virtual AudioFacts audio() const = 0;
    };

    SongClock() = default;

    /// The player whose playback the clock follows, on that mixer; null for none. Neither is owned.
    void bind_player(const engine::StreamPlayer* player, const engine::AudioMixer* mixer);
    /// Replaces the engine's clock and the bound player (not owned); null goes back to them.
    void set_source(const Source* source) { source_ = source; }

    void set_mode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }

    /// Runs from `position` seconds (may be negative), stamped now.
    void start(double position);
    /// Stops advancing; now() keeps its value.
    void stop() { running_ = false; }
    bool is_running() const { return running_; }
    double now() const { return out_; }

    /// Once a frame with the frame's time in seconds; returns the new song time. Allocates nothing.
    double update(double dt);
    /// The song time of an input stamp, relative to the last update.
    double time_at_usec(int64_t stamp_us) const;

    /// The last measured audio time minus the clock, in milliseconds (0 until measured).
    double drift_ms() const { return drift_ms_; }

private:
    int64_t read_now_us() const;
    AudioFacts read_audio() const;

    const Source* source_ = nullptr;
    const engine::StreamPlayer* player_ = nullptr;
    const engine::AudioMixer* mixer_ = nullptr;
    Mode mode_ = Mode::REAL;
    bool running_ = false;
    int64_t start_us_ = 0;
    int64_t last_us_ = 0;
    double base_ = 0.0;
    double out_ = 0.0;
    double last_position_ = -1.0;
    double stall_ = 0.0;
    double drift_ms_ = 0.0;
};

}  // namespace quenlark::core
