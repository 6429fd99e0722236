#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quenlark::audio_kit {

struct OggVorbisSettings {
    int rate = 48000;
    int channels = 2;  ///< 1 or 2
    float quality = 0.3f;  ///< libvorbis VBR quality, -0.1 .. 1.0 (0.3 is about 110 kbit/s for stereo music)
    std::string_view encoder;  ///< the ENCODER comment: the generator's name
};

/// Encodes `frames` frames of interleaved float samples (nominally -1..1) as one Ogg Vorbis stream
/// through libvorbisenc in VBR mode. The stream serial is fixed and the only comment is ENCODER, so
/// the same samples and settings give the same bytes with one libvorbis version. Empty when libvorbis
/// refuses the settings.
std::string encode_ogg_vorbis(const float* interleaved, int64_t frames, const OggVorbisSettings& settings);

}  // namespace quenlark::audio_kit
