/*
 * Builds WAV files in memory, byte by byte, and checks what the reader makes of them. The helpers
 * from the support header assemble the chunks and encode() packs chosen values into the format
 * under test, so a case can bend one header field and leave the rest valid. Accepted files must
 * give back exact sample values, and refused ones a particular error code. The last test goes one
 * level up, to Sound, which picks a decoder and delivers stereo.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/audio/sound.h"
#include "engine/audio_support.h"
#include "engine/platform/wav_codec.h"

namespace quenlark::engine {
namespace {

using namespace test;

// Samples of the given container; the test values are exact in every format.
std::string encode(const WavSpec& w, const std::vector<double>& values) {
    std::string s;
    // An extensible header carries the real format in sub_tag, so that is the one to ask; 3 stands
    // for float.
    const bool is_float = (w.tag == 0xFFFE ? w.sub_tag : w.tag) == 3;  // 32-bit: SDL reads no other
    for (double v : values) {
        if (is_float) {
            const float f = static_cast<float>(v);
            // Copies the float's bits unchanged so that put32() can write them low byte first.
            uint32_t raw;
            std::memcpy(&raw, &f, 4);
            put32(s, raw);
        } else if (w.bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: -1.0 becomes 0 and 0.5 becomes
            // 192. Values must stay below 1.0, which would give 256 and not fit the byte.
            s += static_cast<char>(static_cast<int>(v * 128) + 128);
        } else {
            // Scales to the full signed range: at 16 bits 0.5 becomes 16384 and -1.0 becomes
            // -32768. The 64-bit type leaves room for every width used here.
            const auto i = static_cast<int64_t>(std::ldexp(v, w.bits - 1));
            // Writes the low byte first, which also covers 24-bit samples of three bytes. At 16
            // bits -0.25 is -8192, stored as 00 E0.
            for (int b = 0; b < w.bits / 8; ++b) s += static_cast<char>((i >> (8 * b)) & 0xFF);
        }
    }
    return s;
}

TEST(WavReader, ReadsEveryPcmLayoutExactly) {
    // Fractions of powers of two fit even 8 bits without rounding, so the results can be compared
    // exactly. Six values form whole frames in both mono and stereo.
    const std::vector<double> values = {-1.0, -0.5, 0.0, 0.25, 0.5, -0.25};
    struct Case {
        const char* name;
        WavSpec spec;
    };
    // The numbers are tag, sub_tag, channels, rate and bits; block_align keeps its default and is
    // derived from channels and bits.
    const Case cases[] = {
        {"u8 mono", {1, 1, 1, 22050, 8}},
        {"s16 mono", {1, 1, 1, 44100, 16}},
        {"s16 stereo", {1, 1, 2, 48000, 16}},
        {"s24 stereo", {1, 1, 2, 48000, 24}},
        {"s32 mono", {1, 1, 1, 96000, 32}},
        {"f32 stereo", {3, 3, 2, 48000, 32}},
        {"extensible s16", {0xFFFE, 1, 2, 48000, 16}},
        {"extensible f32", {0xFFFE, 3, 1, 48000, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<WavData> wav = read_wav(wav_file(c.spec, encode(c.spec, values)));
        ASSERT_TRUE(wav.ok) << wav.error;
        EXPECT_EQ(wav.value.sample_rate, static_cast<int>(c.spec.rate));
        EXPECT_EQ(wav.value.channels, c.spec.channels);
        ASSERT_EQ(wav.value.samples.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(wav.value.samples[i], static_cast<float>(values[i]));
    }
}

TEST(WavReader, RefusesWhatItCannotPlay) {
    const std::string body = pcm16({1, 2, 3, 4});
    auto with = [&](WavSpec w) { return wav_file(w, body); };
    WavSpec base;
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // Each of these starts as a copy of the valid base and is then spoiled in one respect, so the
    // refusal can be traced to it.
    WavSpec adpcm = base, bits12 = base, half_float = base, no_channels = base, six = base, no_rate = base,
            misaligned = base, ext_other = base, double_float = base;
    adpcm.tag = 2;
    bits12.bits = 12;
    half_float.tag = 3;
    half_float.bits = 16;
    double_float.tag = 3;
    double_float.bits = 64;
    double_float.block_align = 8;
    no_channels.channels = 0;
    six.channels = 6;
    // Equals 6 * 16 / 8, so the alignment agrees with the format and the channel count is what
    // gets refused.
    six.block_align = 12;
    no_rate.rate = 0;
    // One 16-bit channel takes 2 bytes per frame, so 3 contradicts the other fields.
    misaligned.block_align = 3;
    ext_other.tag = 0xFFFE;
    ext_other.sub_tag = 2;
    // The chunk really holds the 14 bytes it declares, but a PCM format needs 16.
    std::string short_fmt = "fmt ";
    put32(short_fmt, 14);
    short_fmt += std::string(14, '\0');
    std::string oversized_fmt = "fmt ";
    put32(oversized_fmt, 4000);
    // Drops the chunk's own id and size, 4 bytes each, leaving 16 bytes behind a header that
    // claims 4000.
    oversized_fmt += wav_fmt_chunk(base).substr(8);

    // A file whose outer tag is wrong gives not_wav, and one with missing or unusable chunks gives
    // bad_wav. Six channels have an error of their own.
    const Case cases[] = {
        {"empty", "", "not_wav"},
        {"big-endian RIFX", "RIFX" + with(base).substr(4), "not_wav"},
        {"not WAVE", "RIFF\x04\0\0\0AVI ", "not_wav"},
        {"no fmt", riff(data_chunk(body)), "bad_wav"},
        {"no data", riff(wav_fmt_chunk(base)), "bad_wav"},
        {"fmt too short", riff(short_fmt + data_chunk(body)), "bad_wav"},
        {"fmt past the end", riff(oversized_fmt), "bad_wav"},
        {"ADPCM", with(adpcm), "bad_wav"},
        {"12-bit", with(bits12), "bad_wav"},
        {"16-bit float", with(half_float), "bad_wav"},
        {"64-bit float", with(double_float), "bad_wav"},
        {"extensible, not PCM", with(ext_other), "bad_wav"},
        {"no channels", with(no_channels), "bad_wav"},
        {"six channels", with(six), "unsupported_channels"},
        {"rate 0", with(no_rate), "bad_wav"},
        {"block align", with(misaligned), "bad_wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<WavData> wav = read_wav(c.bytes);
        EXPECT_FALSE(wav.ok);
        EXPECT_EQ(wav.error, c.error);
    }
}

TEST(WavReader, SkipsOtherChunksAndKeepsTheWholeFramesOfACutFile) {
    WavSpec stereo;
    stereo.channels = 2;
    // An odd-sized chunk before the data is padded to an even length; the data then claims 1000
    // bytes but the file ends after one frame and a half.
    std::string list = "LIST";
    put32(list, 3);
    list += "abc";
    // The pad byte is not counted in the declared size of 3. A reader that ignored it would look
    // for the next chunk one byte too early.
    list += '\0';
    // Three 16-bit samples are 6 bytes, while a stereo frame takes 4. The first pair survives as
    // -0.5 and 0.5, and the lone third sample is dropped.
    const std::string bytes = riff(wav_fmt_chunk(stereo) + list + data_chunk(pcm16({-16384, 16384, 1}), 1000));
    Result<WavData> wav = read_wav(bytes);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_EQ(wav.value.samples, (std::vector<float>{-0.5f, 0.5f}));
}

TEST(WavReader, NonFiniteFloatSamplesBecomeSilence) {
    WavSpec f32;
    f32.tag = 3;
    f32.bits = 32;
    const float inf = std::numeric_limits<float>::infinity();
    std::string body;
    for (float f : {0.5f, std::numeric_limits<float>::quiet_NaN(), inf, -inf, -0.5f}) {
        uint32_t raw;
        std::memcpy(&raw, &f, 4);
        put32(body, raw);
    }
    Result<WavData> wav = read_wav(wav_file(f32, body));
    ASSERT_TRUE(wav.ok) << wav.error;
    // The three bad samples are replaced, not removed, so the samples after them keep their place
    // in time.
    EXPECT_EQ(wav.value.samples, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f, -0.5f}));
}

TEST(Sound, DecodesWavToStereoAndNamesWhatItCannotRead) {
    WavSpec mono;
    mono.rate = 22050;
    Result<std::shared_ptr<const Sound>> sound = Sound::decode(wav_file(mono, pcm16({16384, -8192})));
    ASSERT_TRUE(sound.ok) << sound.error;
    EXPECT_EQ(sound.value->sample_rate(), 22050);
    ASSERT_EQ(sound.value->frames(), 2);
    const float* d = sound.value->data();
    // Each mono sample is doubled onto both sides, so two frames give four floats: 16384 / 32768
    // is 0.5 and -8192 / 32768 is -0.25. The rate stays the file's own.
    EXPECT_EQ((std::vector<float>(d, d + 4)), (std::vector<float>{0.5f, 0.5f, -0.25f, -0.25f}));

    EXPECT_EQ(Sound::decode("ID3 not a sound").error, "unknown_format");
    // The leading OggS is enough to choose the Ogg reader, so the error is that reader's and not
    // unknown_format.
    EXPECT_EQ(Sound::decode("OggS but no stream").error, "bad_ogg");
    EXPECT_EQ(Sound::load("/nonexistent/quenlark/tap.wav").error, "cannot_read");
}

}  // namespace
}  // namespace quenlark::engine
