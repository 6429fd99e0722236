#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {

class AudioDevice;
class AudioRenderer;
class MixerCore;
class SamplePlayer;
class StreamDecoder;
class StreamPlayer;
struct MixCommand;

/// Linear gain of a volume in decibels (-6.02 dB is one half); -inf and NaN are silence, and the
/// gain is capped at +24 dB.
float db_to_gain(double db);

/// The game's audio: named buses routed into "Master", the stream and sample players that play on
/// them, and the clock facts a song clock needs. The game owns it; it owns the output device and
/// runs its mix on the device's thread.
///
/// Threads: every member here, and every player, is for the game's thread alone. The mix runs on the
/// device's callback thread and hears of changes through a lock-free command queue; it never
/// allocates, locks or decodes. Anything a command stopped (a sound, a stream's decoder) stays alive
/// on the game's side until the mix has seen that command, then is freed here.
class AudioMixer {
public:
    /// Buses, "Master" included.
    static constexpr int MAX_BUSES = 16;
    /// Streams playing at once over all stream players.
    static constexpr int MAX_STREAMS = 16;

    /// Starts the device at once (the null device if `device` is empty).
    explicit AudioMixer(std::unique_ptr<AudioDevice> device);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    AudioDevice& device() { return *device_; }
    int sample_rate() const;
    /// Seconds from a mix to its sound reaching the output, as the device reports it.
    double output_latency() const;
    /// Seconds since the last mix ran, on the device's clock.
    double time_since_last_mix() const;

    int bus_count() const { return static_cast<int>(buses_.size()); }
    /// -1 when no bus has that name.
    int bus_index(std::string_view name) const;
    /// Empty for an index out of range.
    std::string bus_name(int bus) const;
    /// Appends a bus that sends to an existing one; returns its index, or -1 (with a warning) when the
    /// name is empty or taken, the send target is unknown, or there are MAX_BUSES already.
    int add_bus(std::string_view name, std::string_view send_to = "Master");
    void set_bus_volume_db(int bus, double db);
    double bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool muted);
    bool is_bus_mute(int bus) const;

    /// Once a frame: passes waiting commands on, frees what the mix has let go of, reports stream
    /// underruns and decode failures, and lets a virtual device mix `frame_seconds` of sound.
    void update(double frame_seconds);

private:
    friend class StreamPlayer;
    friend class SamplePlayer;

    struct BusInfo {
        std::string name;
        int send = 0;
        double volume_db = 0.0;
        bool muted = false;
    };

    bool valid_bus(int bus) const { return bus >= 0 && bus < bus_count(); }
    void send_bus_gain(int bus);
    void push(const MixCommand& command);
    /// Keeps `resource` alive until the mix has taken every command pushed so far.
    void retire(std::shared_ptr<const void> resource);
    void collect();
    int fix_bus(int bus, const char* who) const;

    std::unique_ptr<AudioDevice> device_;
    std::unique_ptr<MixerCore> core_;
    std::unique_ptr<StreamDecoder> decoder_;
    std::unique_ptr<AudioRenderer> sync_renderer_;  // decodes then mixes, for a device that is not real-time
    std::vector<BusInfo> buses_;
    std::vector<MixCommand> waiting_;  // commands the full queue did not take yet, in order
    uint64_t pushed_ = 0;              // commands handed to the queue, counted from the first
    uint64_t issued_ = 0;              // commands made, waiting ones included
    struct Retired {
        uint64_t after;  // freed once the mix has processed this many commands
        std::shared_ptr<const void> resource;
    };
    std::vector<Retired> retired_;
    std::vector<StreamPlayer*> stream_players_;
    std::vector<SamplePlayer*> sample_players_;
    uint32_t next_owner_ = 1;
    int live_streams_ = 0;
    int64_t underruns_logged_ = 0;
};

}  // namespace quenlark::engine
