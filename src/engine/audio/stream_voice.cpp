/*
 * Resamples a stream into a ring on the decoding side and copies frames out of it on the mixing
 * side. decode_ahead() draws source frames through next_source_frame() into the pair a_ and b_,
 * interpolates between them and writes the ring, which pull() empties. written_ and read_ count
 * frames and do not wrap at the ring's size, so their difference is the fill level. end_here()
 * fixes the final count that is_drained() compares with.
 */
#include "engine/audio/stream_voice.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_stream.h"

namespace quenlark::engine {
namespace {

// Frames decoded between two publications of the write position: small enough that a freshly
// primed voice becomes playable soon, large enough to keep atomics off the per-frame path.
constexpr int64_t PUBLISH_FRAMES = 1024;

}  // namespace

// The parameter is moved from at once, so the later initializers read the member stream; this
// relies on stream, src_rate and src_length being declared in that order.
StreamVoice::StreamVoice(std::shared_ptr<const AudioStream> stream_in, int out_rate_in, int64_t start, bool loop_in)
    : stream(std::move(stream_in)),
      out_rate(out_rate_in),
      src_rate(stream->sample_rate()),
      src_length(stream->frames()),
      start_frame(std::clamp<int64_t>(start, 0, src_length)),
      loop(loop_in),
      ring_(std::make_unique<float[]>(static_cast<size_t>(RING_FRAMES) * 2)) {}

StreamVoice::~StreamVoice() = default;

// False means that a seek or read failed. The end of a stream that does not loop gives silence and
// true, so decode_ahead() ends it by total_out_ instead.
bool StreamVoice::next_source_frame(float* frame) {
    if (buf_pos_ == buf_len_) {
        if (src_cursor_ >= src_length) {
            if (!loop) {
                // Past the end: the resampler's look-ahead frame is silence.
                frame[0] = frame[1] = 0.0f;
                return true;
            }
            if (!source_->seek(0)) return false;
            src_cursor_ = 0;
        }
        // Asks for at most 1024 frames, the capacity of buf_, and nothing beyond the stated
        // length. A looping stream of 0 frames asks for 0 and so counts as failed.
        const int want = static_cast<int>(std::min<int64_t>(src_length - src_cursor_, sizeof buf_ / sizeof(float) / 2));
        const int n = source_->read(buf_, want);
        if (n <= 0) return false;  // a decode error, or data that ends before its stated length
        buf_len_ = n;
        buf_pos_ = 0;
    }
    frame[0] = buf_[2 * buf_pos_];
    frame[1] = buf_[2 * buf_pos_ + 1];
    ++buf_pos_;
    ++src_cursor_;
    return true;
}

// Needs the last value of written_ stored beforehand. Setting ready_ lets a stream shorter than
// PRIME_FRAMES play at all.
void StreamVoice::end_here() {
    end_frames_.store(written_.load(std::memory_order_relaxed), std::memory_order_release);
    ready_.store(true, std::memory_order_release);
}

void StreamVoice::decode_ahead() {
    if (cancelled.load(std::memory_order_relaxed) || end_frames_.load(std::memory_order_relaxed) >= 0) return;
    if (!opened_) {
        opened_ = true;
        source_ = stream->open_source();
        if (!source_ || !source_->seek(start_frame)) {
            failed.store(true, std::memory_order_relaxed);
            end_here();
            return;
        }
        src_cursor_ = start_frame;
        // Rounds up, so the tail of the source is covered: 100 frames from 44100 to 48000 Hz are
        // 108.8 output frames, hence 109.
        if (!loop) total_out_ = ((src_length - start_frame) * out_rate + src_rate - 1) / src_rate;
        if (!next_source_frame(a_) || !next_source_frame(b_)) {
            failed.store(true, std::memory_order_relaxed);
            end_here();
            return;
        }
    }

    int64_t w = written_.load(std::memory_order_relaxed);  // this side alone writes it
    // The acquire pairs with the release in pull(): a slot counts as free only after its frame has
    // been copied out.
    int64_t room = RING_FRAMES - (w - read_.load(std::memory_order_acquire));
    const float inv_out = 1.0f / static_cast<float>(out_rate);
    int64_t unpublished = 0;
    bool ended = false;
    while (room > 0) {
        if (total_out_ >= 0 && w >= total_out_) {
            ended = true;
            break;
        }
        // Linear interpolation between the two source frames around this output frame; with equal
        // rates the phase stays 0 and frames are copied exactly.
        const float t = static_cast<float>(phase_) * inv_out;
        // The mask stands for a modulo and needs RING_FRAMES to be a power of two; frame 32770
        // lands in slot 2.
        float* dst = ring_.get() + (w & (RING_FRAMES - 1)) * 2;
        dst[0] = a_[0] + (b_[0] - a_[0]) * t;
        dst[1] = a_[1] + (b_[1] - a_[1]) * t;
        ++w;
        --room;
        phase_ += src_rate;
        bool ok = true;
        // From 96000 to 48000 Hz this runs twice per output frame; from 44100 to 48000 Hz it is
        // sometimes skipped, and both outputs lie between the same pair.
        while (phase_ >= out_rate && ok) {
            phase_ -= out_rate;
            a_[0] = b_[0];
            a_[1] = b_[1];
            ok = next_source_frame(b_);
        }
        if (!ok) {
            failed.store(true, std::memory_order_relaxed);
            ended = true;
            break;
        }
        if (++unpublished == PUBLISH_FRAMES) {
            written_.store(w, std::memory_order_release);
            unpublished = 0;
            if (w >= PRIME_FRAMES) ready_.store(true, std::memory_order_release);
        }
    }
    // Publishes the remainder below PUBLISH_FRAMES, and must precede end_here(), which takes its
    // total from written_.
    written_.store(w, std::memory_order_release);
    if (ended) {
        end_here();
    } else if (w >= PRIME_FRAMES || room == 0) {
        ready_.store(true, std::memory_order_release);
    }
}

int StreamVoice::pull(float* out, int frames) {
    if (!ready_.load(std::memory_order_acquire)) return 0;
    const int64_t r = read_.load(std::memory_order_relaxed);
    const int64_t avail = written_.load(std::memory_order_acquire) - r;
    const int n = static_cast<int>(std::min<int64_t>(frames, avail));
    const int64_t at = r & (RING_FRAMES - 1);
    // The copy splits where the ring wraps: 20 frames from slot 32760 are 8 up to the end and 12
    // from slot 0.
    const int64_t first = std::min<int64_t>(n, RING_FRAMES - at);
    std::memcpy(out, ring_.get() + at * 2, static_cast<size_t>(first) * 2 * sizeof(float));
    std::memcpy(out + first * 2, ring_.get(), static_cast<size_t>(n - first) * 2 * sizeof(float));
    read_.store(r + n, std::memory_order_release);
    return n;
}

bool StreamVoice::is_drained() const {
    const int64_t end = end_frames_.load(std::memory_order_acquire);
    return end >= 0 && read_.load(std::memory_order_relaxed) >= end;
}

// With 44100 Hz in and 48000 Hz out, 48000 output frames from the start give 1.0 s; a looping
// stream of 33075 frames (0.75 s) gives 0.25 s.
double StreamVoice::position_after(int64_t frames_out) const {
    // In units of 1/out_rate source frames, so that equal rates give (start + frames) / rate exactly.
    int64_t scaled = start_frame * out_rate + frames_out * src_rate;
    const int64_t length_scaled = src_length * out_rate;
    if (loop && length_scaled > 0) {
        scaled %= length_scaled;
    } else {
        scaled = std::min(scaled, length_scaled);
    }
    return static_cast<double>(scaled) / (static_cast<double>(out_rate) * src_rate);
}

double StreamVoice::unwrapped_after(int64_t frames_out) const {
    if (!loop) return position_after(frames_out);
    const int64_t scaled = start_frame * out_rate + frames_out * src_rate;
    return static_cast<double>(scaled) / (static_cast<double>(out_rate) * src_rate);
}

}  // namespace quenlark::engine
