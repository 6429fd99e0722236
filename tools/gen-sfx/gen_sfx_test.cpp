// The committed sounds, as the game loads them: format, length, level, clean ends, and a click track
// whose beat file lists exactly its clicks.
#include "core/sound_names.h"
#include "sounds.h"

#include "base/json.h"
#include "base/paths.h"
#include "engine/audio/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace quenlark::gen_sfx {
namespace {

// Points into the source tree, so the tests read the committed files and not freshly rendered
// ones.
const std::filesystem::path RES = std::filesystem::path(QL_SOURCE_DIR) / "res" / "audio";

std::vector<std::string_view> all_names() {
    std::vector<std::string_view> v(core::sounds::NAMES.begin(), core::sounds::NAMES.end());
    v.insert(v.end(), core::sounds::OPTIONAL.begin(), core::sounds::OPTIONAL.end());
    return v;
}

// Reads a little-endian number from its highest byte down: 80 BB 00 00 gives 48000. The cast to
// unsigned char keeps bytes from 0x80 up from being sign-extended.
uint32_t le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}

/// The samples of a 44-byte-header 16-bit mono 48 kHz WAV; empty (with a failure) for anything else.
std::vector<int16_t> pcm_of(const std::string& wav) {
    // The size check comes first because every later read uses a fixed offset inside the 44 bytes.
    if (wav.size() < 44 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 8, "WAVEfmt ") != 0) {
        ADD_FAILURE() << "not a RIFF WAVE file";
        return {};
    }
    // These are EXPECTs, so one bad file reports all its wrong fields in a single run.
    EXPECT_EQ(le(wav, 20, 2), 1u) << "integer PCM";
    EXPECT_EQ(le(wav, 22, 2), 1u) << "mono";
    EXPECT_EQ(le(wav, 24, 4), 48000u);
    EXPECT_EQ(le(wav, 34, 2), 16u);
    EXPECT_EQ(wav.compare(36, 4, "data"), 0);
    // The data chunk must fill the rest of the file exactly; an extra chunk after the samples
    // would fail here.
    EXPECT_EQ(le(wav, 40, 4), wav.size() - 44);
    std::vector<int16_t> pcm((wav.size() - 44) / 2);
    std::memcpy(pcm.data(), wav.data() + 44, pcm.size() * 2);
    return pcm;
}

int peak_of(const std::vector<int16_t>& pcm) {
    int p = 0;
    // Widened to int because the magnitude of -32768 does not fit in 16 bits.
    for (int16_t v : pcm) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

TEST(GenSfx, EverySoundIsAShortCleanWavTheGameLoads) {
    // Comes to 29204. The lower limit below is a hundredth of it, 292, which is another 40 dB
    // down.
    const int ceiling = static_cast<int>(32768.0 * std::pow(10.0, -1.0 / 20.0));  // -1 dBFS
    for (std::string_view name : all_names()) {
        SCOPED_TRACE(std::string(name));
        const std::filesystem::path file = RES / "sfx" / (std::string(name) + ".wav");
        const std::optional<std::string> bytes = read_text_file(file);
        ASSERT_TRUE(bytes);
        const std::vector<int16_t> pcm = pcm_of(*bytes);
        ASSERT_FALSE(pcm.empty());
        // A sound that starts or stops away from zero makes an audible click, so both end samples
        // must be exactly zero.
        EXPECT_EQ(pcm.front(), 0);
        EXPECT_EQ(pcm.back(), 0);
        EXPECT_LE(peak_of(pcm), ceiling);
        EXPECT_GT(peak_of(pcm), ceiling / 100);  // audible: above -41 dBFS
        EXPECT_LE(static_cast<double>(pcm.size()) / 48000.0, length_limit(name));

        Result<std::shared_ptr<const engine::Sound>> sound = engine::Sound::load(file);
        ASSERT_TRUE(sound.ok) << sound.error;
        EXPECT_EQ(sound.value->sample_rate(), 48000);
        EXPECT_EQ(sound.value->frames(), static_cast<int64_t>(pcm.size()));
    }
}

TEST(GenSfx, HoverIsTheQuietestSound) {
    const auto level = [](std::string_view name) {
        return peak_of(pcm_of(*read_text_file(RES / "sfx" / (std::string(name) + ".wav"))));
    };
    // The comparison is strict, so a sound that merely ties with the hover sound fails too.
    const int hover = level("ui_hover");
    for (std::string_view name : all_names()) {
        if (name != "ui_hover") {
            EXPECT_LT(hover, level(name)) << name;
        }
    }
}

TEST(GenSfx, TheClickTrackSoundsExactlyTheListedClicks) {
    const std::optional<Json> beats = json_parse(read_text_file(RES / "music" / "calib_120.beats.json").value_or(""));
    ASSERT_TRUE(beats && beats->is_object() && (*beats)["click_times"].is_array());
    std::vector<double> listed;
    for (const Json& t : (*beats)["click_times"]) listed.push_back(t.get<double>());
    ASSERT_EQ(listed.size(), 32u);
    // Exact equality works because multiples of 0.5 have no rounding error in a double; the list
    // runs from 1.0 to 16.5.
    for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], 1.0 + 0.5 * static_cast<double>(i));

    Result<std::shared_ptr<const engine::Sound>> track = engine::Sound::load(RES / "music" / "calib_120.ogg");
    ASSERT_TRUE(track.ok) << track.error;
    const engine::Sound& s = *track.value;
    EXPECT_NEAR(s.length(), listed.back() + 1.5, 0.001);

    // An onset: the first frame above a quarter of the loudest after a quarter second below it.
    double loudest = 0.0;
    // Steps two values per frame and looks at the first channel only.
    for (int64_t i = 0; i < s.frames(); ++i)
        loudest = std::max(loudest, static_cast<double>(std::abs(s.data()[2 * i])));
    const double threshold = 0.25 * loudest;
    struct Onset {
        double at;
        double peak;
    };
    std::vector<Onset> onsets;
    // Starting with a full second of quiet makes the first loud frame count as an onset wherever
    // it falls, so onsets is never empty when back() is called.
    int64_t quiet = s.sample_rate();
    for (int64_t i = 0; i < s.frames(); ++i) {
        const double v = std::abs(s.data()[2 * i]);
        if (v > threshold) {
            // A click's wave swings below the threshold many times while it sounds. Only a quarter
            // second of quiet, 12000 frames at 48 kHz, ends it, which still fits between clicks
            // half a second apart.
            if (quiet >= s.sample_rate() / 4) onsets.push_back({static_cast<double>(i) / s.sample_rate(), 0.0});
            onsets.back().peak = std::max(onsets.back().peak, v);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    // Has to stop the test on a mismatch, since the loop below indexes both lists together.
    ASSERT_EQ(onsets.size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(onsets[i].at, listed[i], 0.001);
        // The accent, on each bar's first beat, stands out of the other three.
        if (i % 4 == 0) {
            // Reading i + 1 stays in range: with 32 clicks the last accent is at index 28.
            EXPECT_GT(onsets[i].peak, onsets[i + 1].peak * 1.15);
        }
    }
}

}  // namespace
}  // namespace quenlark::gen_sfx
