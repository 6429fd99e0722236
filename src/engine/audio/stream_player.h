#pragma once

#include <memory>

namespace quenlark::engine {

class AudioMixer;
class AudioStream;
class StreamVoice;

/// Plays one stream at a time on a bus: music. Several may exist; each plays its stream from a
/// position, pauses, loops and reports where its playback is. For the game's thread alone.
class StreamPlayer {
public:
    /// The mixer must outlive the player or the player falls silent when it goes.
    explicit StreamPlayer(AudioMixer& mixer, int bus = 0);
    ~StreamPlayer();
    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

    /// Stops what plays and holds the new stream (may be empty). Setting the held stream again does nothing.
    void set_stream(std::shared_ptr<const AudioStream> stream);
    const std::shared_ptr<const AudioStream>& stream() const { return stream_; }

    /// Plays the held stream from a position in seconds (below 0 is 0; past the end ends at once, or
    /// wraps into the stream when looping), unpaused. False without a stream, or with MAX_STREAMS
    /// playing already.
    bool play(double from_seconds = 0.0);
    void stop();
    /// A paused stream holds its position and keeps playing() true.
    void set_paused(bool paused);
    bool is_paused() const { return paused_; }
    /// From play() until stop() or the end of a stream that does not loop; paused or not.
    bool is_playing() const;

    /// Repeat the whole stream; takes effect at the next play().
    void set_loop(bool loop) { loop_ = loop; }
    bool is_looping() const { return loop_; }
    void set_volume_db(double db);
    double volume_db() const { return volume_db_; }
    void set_bus(int bus);
    int bus() const { return bus_; }

    /// The position in seconds of the next frame to be mixed, as of the last mix: the start plus
    /// exactly the frames mixed since, wrapped when looping. 0.0 when stopped.
    double playback_position() const;

    struct Timing {
        double position = 0.0;        ///< playback_position()
        double since_last_mix = 0.0;  ///< seconds from the mix that gave that position until now
        /// The start position plus the time of the frames played since play(): like position, but
        /// never wrapped at a loop's end.
        double unwrapped = 0.0;
    };
    /// The position with the time since the mix that produced it, from one consistent reading.
    Timing timing() const;

private:
    friend class AudioMixer;
    void stop_voice();
    void detach();

    AudioMixer* mixer_;
    std::shared_ptr<const AudioStream> stream_;
    std::shared_ptr<StreamVoice> voice_;
    int bus_ = 0;
    double volume_db_ = 0.0;
    bool loop_ = false;
    bool paused_ = false;
    bool failure_reported_ = false;
};

}  // namespace quenlark::engine
