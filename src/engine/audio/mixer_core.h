#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/spsc_queue.h"

namespace quenlark::engine {

class Sound;
class StreamVoice;

/// One request from the game's thread to the mix; plain data, copied through the queue.
struct MixCommand {
    enum class Kind : uint8_t {
        ADD_BUS,       // bus, arg = send target, gain
        BUS_GAIN,      // bus, gain
        STREAM_START,  // voice, bus, gain
        STREAM_STOP,   // voice
        STREAM_PAUSE,  // voice, arg = 1 to pause, 0 to resume
        STREAM_GAIN,   // voice, gain
        STREAM_BUS,    // voice, bus
        SAMPLE_PLAY,   // sound, owner, bus, arg = voice cap, gain, step
        SAMPLE_STOP,   // owner
    };
    Kind kind = Kind::BUS_GAIN;
    int32_t bus = 0;
    int32_t arg = 0;
    uint32_t owner = 0;
    float gain = 1.0f;
    double step = 1.0;
    StreamVoice* voice = nullptr;
    const Sound* sound = nullptr;
};

/// The mix itself: everything the device's callback runs. It owns no resource; the game's side keeps
/// every sound and voice alive until processed_commands() shows the mix has let go of it.
/// Real-time rules: no allocation, no lock, no decoding; every array is sized at construction.
class MixerCore final : public AudioRenderer {
public:
    static constexpr int MAX_BUSES = 16;
    static constexpr int MAX_STREAMS = 16;
    /// Stream slots: a full set playing, and as many again fading out after a stop, so a restart
    /// never waits for a fade (the game's side keeps at most MAX_STREAMS of them playing).
    static constexpr int STREAM_SLOTS = 2 * MAX_STREAMS;
    /// Voices of all sample players together; past it the oldest voice gives way.
    static constexpr int MAX_SAMPLE_VOICES = 64;
    /// Frames mixed per pass (5.3 ms at 48 kHz); gain changes ramp over one pass, so volume steps,
    /// stops and pauses never click.
    static constexpr int CHUNK_FRAMES = 256;
    static constexpr size_t QUEUE_SIZE = 1024;

    explicit MixerCore(int sample_rate, int64_t start_stamp_us);

    /// Game side; false when the queue is full (the caller keeps the command and retries).
    bool push(const MixCommand& command) { return queue_.push(command); }
    /// Commands the mix has finished with, counted from the first: once it passes a command's
    /// number, nothing that command stopped is read again.
    uint64_t processed_commands() const { return processed_.load(std::memory_order_acquire); }
    int64_t last_mix_stamp_us() const { return stamp_us_.load(std::memory_order_acquire); }
    /// A voice's frames taken and the stamp of the same mix, read as one consistent pair.
    void read_stream_clock(const StreamVoice& voice, int64_t* frames, int64_t* stamp_us) const;
    /// Frames of silence given because a stream's decoder had fallen behind, since the start.
    int64_t underrun_frames() const { return underruns_.load(std::memory_order_relaxed); }

    void render(float* out, int frames, int64_t stamp_us) override;

private:
    struct Bus {
        int send = 0;
        float gain = 1.0f;
        float target = 1.0f;
    };
    struct StreamSlot {
        StreamVoice* voice = nullptr;
        int bus = 0;
        float gain = 1.0f;    // gain at the start of the next pass
        float volume = 1.0f;  // the player's gain, which the ramp goes to while playing
        bool paused = false;
        bool stopping = false;
    };
    struct SampleVoice {
        const Sound* sound = nullptr;
        uint32_t owner = 0;
        int bus = 0;
        double pos = 0.0;  // in the sound's frames
        double step = 1.0;
        float gain = 1.0f;
        uint64_t order = 0;  // start order: the lowest is the oldest
        bool stopping = false;
    };

    void apply(const MixCommand& c);
    void play_sample(const MixCommand& c);
    StreamSlot* find_stream(const StreamVoice* voice);
    bool free_stream_slot();
    void mix_pass(float* out, int frames);
    void mix_streams(int frames);
    void mix_samples(int frames);
    void remove_finished_voices();
    float* bus_buffer(int bus) { return bus_buf_.data() + static_cast<size_t>(bus) * CHUNK_FRAMES * 2; }

    const int rate_;
    SpscQueue<MixCommand, QUEUE_SIZE> queue_;
    std::atomic<uint64_t> processed_{0};
    uint64_t taken_ = 0;

    std::array<Bus, MAX_BUSES> buses_{};
    int bus_count_ = 1;
    std::vector<float> bus_buf_;
    std::vector<float> scratch_;
    std::array<StreamSlot, STREAM_SLOTS> streams_{};
    int stream_count_ = 0;
    std::array<SampleVoice, MAX_SAMPLE_VOICES> samples_{};
    int sample_count_ = 0;
    uint64_t next_order_ = 0;

    // What the game's side reads: a sequence lock around the stamp and the voices' frame counts, so a
    // position and its stamp always come from the same mix without the mix ever waiting.
    std::atomic<uint32_t> clock_seq_{0};
    std::atomic<int64_t> stamp_us_{0};
    std::atomic<int64_t> underruns_{0};
};

}  // namespace quenlark::engine
