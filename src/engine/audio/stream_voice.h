#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio/stream_source.h"

namespace quenlark::engine {

class AudioStream;

/// One playback of a stream: a decoder that runs ahead of the mix into a ring of output-rate frames,
/// and the mix that takes frames from it. Three parties touch it, each its own part:
/// - the game's thread makes it (all `const` setup fields) and reads the published position;
/// - the decoder (the decode thread, or the game's thread for a virtual device) calls decode_ahead;
/// - the mix (the device's callback) calls pull and publishes what it took.
/// The ring is single-producer single-consumer and lock-free: the mix never waits for the decoder.
class StreamVoice {
public:
    /// Ring size in frames: 0.68 s at 48 kHz, far more than a decode pass (5 ms) needs, so a stalled
    /// decode thread has that long before the music drops out.
    static constexpr int64_t RING_FRAMES = 32768;
    /// Frames decoded before the mix starts taking any (85 ms at 48 kHz): a new playback starts whole
    /// instead of stuttering while the decoder catches up.
    static constexpr int64_t PRIME_FRAMES = 4096;

    /// start_frame is in the stream's own frames; loop repeats the whole stream.
    StreamVoice(std::shared_ptr<const AudioStream> stream, int out_rate, int64_t start_frame, bool loop);
    ~StreamVoice();
    StreamVoice(const StreamVoice&) = delete;
    StreamVoice& operator=(const StreamVoice&) = delete;

    // Set at construction.
    const std::shared_ptr<const AudioStream> stream;
    const int out_rate;
    const int src_rate;
    const int64_t src_length;   ///< frames of the stream
    const int64_t start_frame;  ///< in source frames, inside 0..src_length
    const bool loop;

    /// Decoder side: opens and seeks on first call, then fills the ring as far as it has room.
    void decode_ahead();
    /// Mix side: up to `frames` frames into `out`; returns how many (fewer when it ran dry or ended).
    int pull(float* out, int frames);
    /// Mix side: whether every frame the stream will ever give has been pulled.
    bool is_drained() const;
    /// Mix side: whether the decoder has primed the ring (or ended).
    bool is_ready() const { return ready_.load(std::memory_order_acquire); }
    /// Mix side: frames pulled so far.
    int64_t frames_pulled() const { return read_.load(std::memory_order_relaxed); }

    /// Playback position in seconds after `frames_out` output frames, wrapped into the stream when
    /// looping: exact, computed in integers from the frame counts.
    double position_after(int64_t frames_out) const;
    /// The same never wrapped: a looping stream's second pass reads on past its length, so a clock
    /// that follows it never sees the playback jump back.
    double unwrapped_after(int64_t frames_out) const;

    std::atomic<bool> cancelled{false};        ///< game: the decoder may skip this voice
    std::atomic<bool> failed{false};           ///< decoder: the stream could not be decoded
    std::atomic<bool> finished{false};         ///< mix: the stream played to its end
    std::atomic<int64_t> published_frames{0};  ///< mix: frames taken, as of the last published mix

private:
    bool next_source_frame(float* frame);
    void end_here();

    std::unique_ptr<float[]> ring_;
    std::atomic<int64_t> written_{0};
    std::atomic<int64_t> read_{0};
    std::atomic<int64_t> end_frames_{-1};  // total output frames once known, else -1
    std::atomic<bool> ready_{false};

    // Decoder only.
    std::unique_ptr<StreamSource> source_;
    bool opened_ = false;
    int64_t total_out_ = -1;  // output frames of a stream that does not loop
    int64_t src_cursor_ = 0;  // source frames delivered since the start of the stream
    float buf_[2048]{};
    int buf_len_ = 0;
    int buf_pos_ = 0;
    float a_[2]{}, b_[2]{};  // the source frames the resampler sits between
    int64_t phase_ = 0;      // in 1/out_rate source frames, 0..out_rate-1
};

}  // namespace quenlark::engine
