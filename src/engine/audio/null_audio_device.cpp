#include "engine/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quenlark::engine {

NullAudioDevice::NullAudioDevice(int sample_rate, double output_latency)
    : rate_(std::clamp(sample_rate, 8000, 192000)), latency_(std::max(0.0, output_latency)) {
    scratch_.resize(static_cast<size_t>(BLOCK_FRAMES) * 2);
}

int64_t NullAudioDevice::now_us() const { return frames_mixed_ * 1000000 / rate_; }

void NullAudioDevice::render_into(float* out, int64_t frames) {
    while (frames > 0) {
        const int n = static_cast<int>(std::min<int64_t>(frames, BLOCK_FRAMES));
        // The stamp is the virtual time once these frames are out: a virtual output plays a block the
        // moment it is mixed, so the playback position at the stamp is the position heard.
        const int64_t stamp_us = (frames_mixed_ + n) * 1000000 / rate_;
        if (renderer_) {
            renderer_->render(out, n, stamp_us);
        } else {
            std::fill(out, out + static_cast<std::ptrdiff_t>(n) * 2, 0.0f);
        }
        frames_mixed_ += n;
        out += static_cast<std::ptrdiff_t>(n) * 2;
        frames -= n;
    }
}

std::vector<float> NullAudioDevice::mix(int64_t frames) {
    std::vector<float> out(static_cast<size_t>(std::max<int64_t>(frames, 0)) * 2);
    render_into(out.data(), std::max<int64_t>(frames, 0));
    return out;
}

void NullAudioDevice::advance(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    // A long stall is not replayed as a burst of mixing: at most a second per call.
    carry_frames_ += std::min(seconds, 1.0) * rate_;
    auto frames = static_cast<int64_t>(std::floor(carry_frames_));
    carry_frames_ -= static_cast<double>(frames);
    while (frames > 0) {
        const int64_t n = std::min<int64_t>(frames, BLOCK_FRAMES);
        render_into(scratch_.data(), n);
        frames -= n;
    }
}

}  // namespace quenlark::engine
