#pragma once

#include <memory>
#include <string_view>

#include "base/result.h"
#include "engine/audio/stream_source.h"

namespace quenlark::engine {

/// Decodes Ogg Vorbis held in memory through libvorbisfile. The bytes must outlive the reader.
class OggReader final : public StreamSource {
public:
    /// Errors: "bad_ogg" (not Ogg Vorbis or unreadable headers), "unsupported_channels" (more than
    /// two), "unsupported_ogg" (chained links that change rate or channels), "bad_rate".
    static Result<std::unique_ptr<OggReader>> open(std::string_view bytes);
    ~OggReader() override;
    OggReader(const OggReader&) = delete;
    OggReader& operator=(const OggReader&) = delete;

    int sample_rate() const { return rate_; }
    int channels() const { return channels_; }
    /// Length in frames, as the file's last granule position gives it.
    int64_t frames() const { return frames_; }

    bool seek(int64_t frame) override;
    /// Mono files come out on both sides.
    int read(float* stereo, int max_frames) override;

private:
    struct Impl;
    OggReader();
    std::unique_ptr<Impl> impl_;
    int rate_ = 0;
    int channels_ = 0;
    int64_t frames_ = 0;
};

}  // namespace quenlark::engine
