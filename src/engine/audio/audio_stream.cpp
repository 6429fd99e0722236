/*
 * Holds music in one of two forms and opens decoders on it. from_bytes looks at the leading bytes:
 * Ogg data is opened once for its rate and length and then kept compressed, while other data is
 * decoded whole into a Sound. open_source gives each playback a reader with a position of its own.
 */
#include "engine/audio/audio_stream.h"

#include <algorithm>
#include <cstring>

#include "base/paths.h"
#include "engine/audio/ogg_reader.h"
#include "engine/audio/sound.h"
#include "engine/audio/stream_source.h"

namespace quenlark::engine {
namespace {

using StreamResult = Result<std::shared_ptr<const AudioStream>>;

// Shares ownership of the sound, so it can outlive the stream that opened it.
class SoundSource final : public StreamSource {
public:
    explicit SoundSource(std::shared_ptr<const Sound> sound) : sound_(std::move(sound)) {}
    bool seek(int64_t frame) override {
        // A seek past the end lands on the end, where read returns 0 frames.
        at_ = std::clamp<int64_t>(frame, 0, sound_->frames());
        return true;
    }
    int read(float* stereo, int max_frames) override {
        const int n = static_cast<int>(std::min<int64_t>(max_frames, sound_->frames() - at_));
        // Two floats make a frame: frame 100 starts at float 200.
        std::memcpy(stereo, sound_->data() + at_ * 2, static_cast<size_t>(n) * 2 * sizeof(float));
        at_ += n;
        return n;
    }

private:
    std::shared_ptr<const Sound> sound_;
    int64_t at_ = 0;
};

}  // namespace

std::shared_ptr<const AudioStream> AudioStream::from_sound(std::shared_ptr<const Sound> sound) {
    // The constructor is private, which std::make_shared cannot reach.
    std::shared_ptr<AudioStream> s(new AudioStream());
    s->rate_ = sound->sample_rate();
    s->frames_ = sound->frames();
    s->pcm_ = std::move(sound);
    return s;
}

StreamResult AudioStream::from_bytes(std::string bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        Result<std::unique_ptr<OggReader>> reader = OggReader::open(bytes);
        if (!reader.ok) return StreamResult::failure(reader.error);
        std::shared_ptr<AudioStream> s(new AudioStream());
        s->rate_ = reader.value->sample_rate();
        s->frames_ = reader.value->frames();
        reader.value.reset();  // it points into `bytes`, which moves next
        s->ogg_ = std::move(bytes);
        return StreamResult::success(std::move(s));
    }
    Result<std::shared_ptr<const Sound>> sound = Sound::decode(bytes);
    if (!sound.ok) return StreamResult::failure(sound.error);
    return StreamResult::success(from_sound(std::move(sound.value)));
}

StreamResult AudioStream::load(const std::filesystem::path& path) {
    std::optional<std::string> bytes = read_text_file(path);
    if (!bytes) return StreamResult::failure("cannot_read");
    return from_bytes(std::move(*bytes));
}

std::unique_ptr<StreamSource> AudioStream::open_source() const {
    if (pcm_) return std::make_unique<SoundSource>(pcm_);
    // The reader points into ogg_, so the stream must outlive this source.
    Result<std::unique_ptr<OggReader>> reader = OggReader::open(ogg_);
    if (!reader.ok) return nullptr;
    return std::move(reader.value);
}

}  // namespace quenlark::engine
