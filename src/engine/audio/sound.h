#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quenlark::engine {

/// A short sound decoded once, at load: interleaved stereo floats at the file's own rate. Shared,
/// immutable; sample players hold it and the mixer reads it while it plays.
class Sound {
public:
    /// Longest sound accepted (ten minutes at 48 kHz): a damaged length cannot demand gigabytes.
    static constexpr int64_t MAX_FRAMES = 48000LL * 600;

    /// Decodes a whole WAV or Ogg Vorbis file held in memory. Errors are those of read_wav and
    /// OggReader::open, plus "unknown_format", "decode_failed" and "too_long".
    static Result<std::shared_ptr<const Sound>> decode(std::string_view bytes);
    /// Reads and decodes a file; "cannot_read" when it cannot be read.
    static Result<std::shared_ptr<const Sound>> load(const std::filesystem::path& path);
    /// From interleaved samples with 1 or 2 channels (mono goes to both sides); for sounds made in code.
    static std::shared_ptr<const Sound> from_samples(int sample_rate, int channels, std::span<const float> samples);

    int sample_rate() const { return rate_; }
    int64_t frames() const { return static_cast<int64_t>(samples_.size() / 2); }
    double length() const { return static_cast<double>(frames()) / rate_; }
    /// frames() stereo frames.
    const float* data() const { return samples_.data(); }

private:
    Sound(int rate, std::vector<float> stereo) : rate_(rate), samples_(std::move(stereo)) {}
    int rate_;
    std::vector<float> samples_;
};

}  // namespace quenlark::engine
