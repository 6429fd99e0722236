/*
 * Turns WAV or Ogg Vorbis bytes, or raw samples, into an immutable stereo sound. Loading reads the
 * file and passes it to decode, which picks the format from the first four bytes rather than a
 * file name. Failures come back as error strings, and a finished sound owns its samples, so the
 * input bytes may go once decode returns.
 */
#include "engine/audio/sound.h"

#include <algorithm>
#include <cstring>

#include "base/assert.h"
#include "base/paths.h"
#include "engine/audio/ogg_reader.h"
#include "engine/platform/wav_codec.h"

namespace quenlark::engine {

using SoundResult = Result<std::shared_ptr<const Sound>>;

std::shared_ptr<const Sound> Sound::from_samples(int sample_rate, int channels, std::span<const float> samples) {
    QL_ASSERT(channels == 1 || channels == 2);
    std::vector<float> stereo;
    if (channels == 1) {
        stereo.resize(samples.size() * 2);
        for (size_t i = 0; i < samples.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = samples[i];
    } else {
        // Clearing the lowest bit drops a half frame at the end: 7 samples become 6, which is 3
        // frames.
        stereo.assign(samples.begin(), samples.begin() + static_cast<ptrdiff_t>(samples.size() & ~size_t{1}));
    }
    // The clamp also keeps the rate above zero, which length() divides by.
    return std::shared_ptr<const Sound>(new Sound(std::clamp(sample_rate, 1000, 384000), std::move(stereo)));
}

SoundResult Sound::decode(std::string_view bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        Result<WavData> wav = read_wav(bytes);
        if (!wav.ok) return SoundResult::failure(wav.error);
        if (static_cast<int64_t>(wav.value.samples.size() / static_cast<size_t>(wav.value.channels)) > MAX_FRAMES) {
            return SoundResult::failure("too_long");
        }
        return SoundResult::success(from_samples(wav.value.sample_rate, wav.value.channels, wav.value.samples));
    }
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        Result<std::unique_ptr<OggReader>> ogg = OggReader::open(bytes);
        if (!ogg.ok) return SoundResult::failure(ogg.error);
        OggReader& reader = *ogg.value;
        // Checked before the buffer is sized, since the length comes from the file.
        if (reader.frames() > MAX_FRAMES) return SoundResult::failure("too_long");
        std::vector<float> stereo(static_cast<size_t>(reader.frames()) * 2);
        int64_t got = 0;
        while (got < reader.frames()) {
            // Each request stays within the frames left, so the buffer sized from the stated
            // length cannot be overrun; 10000 frames are asked for as 4096, 4096 and 1808 when
            // reads come back full.
            const int want = static_cast<int>(std::min<int64_t>(reader.frames() - got, 4096));
            const int n = reader.read(stereo.data() + got * 2, want);
            if (n < 0) return SoundResult::failure("decode_failed");
            if (n == 0) break;
            got += n;
        }
        // A stream that ends early is cut to the frames decoded, so no silent tail counts towards
        // its length.
        stereo.resize(static_cast<size_t>(got) * 2);
        return SoundResult::success(std::shared_ptr<const Sound>(new Sound(reader.sample_rate(), std::move(stereo))));
    }
    return SoundResult::failure("unknown_format");
}

SoundResult Sound::load(const std::filesystem::path& path) {
    std::optional<std::string> bytes = read_text_file(path);
    if (!bytes) return SoundResult::failure("cannot_read");
    return decode(*bytes);
}

}  // namespace quenlark::engine
