#pragma once

#include <cstdint>

namespace quenlark::engine {

/// Sequential stereo frames from a decoded or decoding sound; used by one thread at a time.
class StreamSource {
public:
    virtual ~StreamSource() = default;
    /// Moves to a frame of the source (exactly); false when it cannot.
    [[nodiscard]] virtual bool seek(int64_t frame) = 0;
    /// Up to max_frames interleaved stereo frames; 0 at the end, -1 on a decode error.
    virtual int read(float* stereo, int max_frames) = 0;
};

}  // namespace quenlark::engine
