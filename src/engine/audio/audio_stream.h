#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "base/result.h"

namespace quenlark::engine {

class Sound;
class StreamSource;

/// Music for a stream player: Ogg Vorbis kept compressed and decoded while it plays, or a decoded
/// sound. Shared and immutable; every playback opens its own decoder on it.
class AudioStream {
public:
    /// Ogg Vorbis bytes stay compressed; WAV bytes are decoded now. Errors are those of Sound::decode.
    static Result<std::shared_ptr<const AudioStream>> from_bytes(std::string bytes);
    static Result<std::shared_ptr<const AudioStream>> load(const std::filesystem::path& path);
    static std::shared_ptr<const AudioStream> from_sound(std::shared_ptr<const Sound> sound);

    bool is_compressed() const { return !ogg_.empty(); }
    int sample_rate() const { return rate_; }
    int64_t frames() const { return frames_; }
    double length() const { return static_cast<double>(frames_) / rate_; }

    /// A new decoder at frame 0; empty when the data cannot be opened (it could at load).
    std::unique_ptr<StreamSource> open_source() const;

private:
    AudioStream() = default;
    std::string ogg_;
    std::shared_ptr<const Sound> pcm_;
    int rate_ = 48000;
    int64_t frames_ = 0;
};

}  // namespace quenlark::engine
