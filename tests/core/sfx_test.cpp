/*
 * Runs sound effects against an in-memory audio device and checks what comes out. The fixture
 * fills a temporary resource tree with constant-valued WAVs, one level per sound, so the mean of
 * the mixed output tells which sound played. Files must be written before start(), which builds
 * the device, Music and Sfx in that order. Pulling frames from the device moves playback on, so
 * each one-second read also lets 0.25 s sounds run out before the next check. The vibration test
 * drives the clock by hand instead and collects the pulses in a list.
 */
#include "core/sfx.h"

#include "base/log.h"
#include "base/paths.h"
#include "core/launch_options.h"
#include "core/music.h"
#include "core/settings.h"
#include "core_env.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio_support.h"
#include "engine/clock.h"
#include "engine/haptics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::core {
namespace {

constexpr int RATE = 48000;
constexpr int64_t LENGTH = RATE / 4;  // every fixture sound lasts 0.25 s
constexpr int64_t SETTLED = 1024;     // the mixer's gain ramp is over by then

/// The fixture's level of a sound: a constant that names it.
double level_of(size_t index) { return static_cast<double>(index + 1) / 128.0; }

// The position in this list fixes a sound's level, so the writer and the reader of the levels must
// both use it. Required names come first, which lets write_sounds stop at the first optional
// index.
std::vector<std::string_view> all_names() {
    std::vector<std::string_view> v(Sfx::NAMES.begin(), Sfx::NAMES.end());
    v.insert(v.end(), Sfx::OPTIONAL.begin(), Sfx::OPTIONAL.end());
    return v;
}

/// A resource tree with a constant-valued WAV for each sound, with or without the optional ones, and
/// Sfx on Music on a null device whose output the test reads.
class SfxTest : public test::CoreEnv {
protected:
    void SetUp() override {
        CoreEnv::SetUp();
        saved_root_ = res_root();
        // Set before start(), because sounds are loaded from the resource tree while Sfx is
        // constructed.
        set_res_root(tmp_.path() / "res");
        // Full volume on these settings keeps the output mean equal to the level written in the
        // file.
        for (const char* key : {"master", "sfx", "ui"}) settings.set_value(key, 1.0, false);
    }
    void TearDown() override {
        // Sfx was built on Music, so it goes first.
        sfx.reset();
        music.reset();
        set_res_root(saved_root_);
        CoreEnv::TearDown();
    }
    void write_sounds(bool optional) {
        const std::vector<std::string_view> names = all_names();
        for (size_t i = 0; i < names.size(); ++i) {
            if (!optional && i >= Sfx::NAMES.size()) break;
            // Level 1/128 becomes sample 256 and each next sound adds 256, so levels are exact in
            // 16 bits. Index 126 is the last that fits.
            const auto v = static_cast<int16_t>(std::lround(level_of(i) * 32768.0));
            put(sound_path(names[i]), engine::test::wav_file({}, engine::test::pcm16(std::vector<int16_t>(LENGTH, v))));
        }
    }
    std::filesystem::path sound_path(std::string_view name) const {
        return tmp_.path() / "res" / "audio" / "sfx" / (std::string(name) + ".wav");
    }
    void start() {
        auto device = std::make_unique<engine::NullAudioDevice>(RATE);
        // Taken before the move: Music then owns the device, and this pointer is valid only as
        // long as that device lives.
        out = device.get();
        music = std::make_unique<Music>(settings, options, std::move(device));
        sfx = std::make_unique<Sfx>(*music, settings);
    }
    /// Which sound the next second of output holds once settled ("" for none), and for how many
    /// frames it sounds.
    std::pair<std::string, int64_t> heard() {
        const std::vector<float> mix = out->mix(RATE);
        const int64_t frames = engine::test::audible_frames(mix);
        // Frames 1024 to 3071 lie past the gain ramp and well inside a 12000-frame sound, even one
        // played at double pitch (6000 frames).
        const double level = engine::test::mean(mix, SETTLED, SETTLED + 2048);
        if (level < level_of(0) / 2) return {"", frames};  // at most a stop's short fade
        const std::vector<std::string_view> names = all_names();
        size_t best = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            if (std::abs(level_of(i) - level) < std::abs(level_of(best) - level)) best = i;
        }
        // Some level is nearest to any mix, so this rejects one lying between two names, such as a
        // sound at reduced gain. Neighbours are about 0.0078 apart.
        EXPECT_NEAR(level, level_of(best), 1e-3);
        return {std::string(names[best]), frames};
    }

    Settings settings;
    LaunchOptions options;
    engine::NullAudioDevice* out = nullptr;
    std::unique_ptr<Music> music;
    std::unique_ptr<Sfx> sfx;

private:
    std::filesystem::path saved_root_;
};

TEST_F(SfxTest, InterfaceEventsPlayTheirOwnSoundOrTheFallback) {
    struct Case {
        const char* event;
        const char* without;  // the sound without the optional files
        double without_pitch;
        const char* with;  // and with them
    };
    const Case cases[] = {
        {"error", "ui_back", Sfx::ERROR_PITCH, "ui_error"},
        {"press", "ui_tap", 1.0, "ui_tap"},
        {"hover", "", 1.0, "ui_hover"},
        {"tab", "ui_toggle", 1.0, "ui_tab"},
        {"open", "ui_pause", 1.0, "ui_open"},
        {"unlock", "sfx_unlock", 1.0, "ui_unlock"},
        {"achievement", "sfx_achievement", 1.0, "sfx_achievement"},
        {"back", "ui_back", 1.0, "ui_back"},
        {"no_such_event", "ui_tap", 1.0, "ui_tap"},
    };
    // The run without optional files has to come first: files written in one pass stay in the tree
    // for the next.
    for (bool optional : {false, true}) {
        write_sounds(optional);
        start();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.event) + (optional ? " with the optional sounds" : ""));
            sfx->ui(c.event);
            const auto [name, frames] = heard();
            EXPECT_EQ(name, optional ? c.with : c.without);
            // Only a fallback is pitched; an event with its own file plays at normal speed. Pitch
            // p shortens the sound to 12000 / p frames.
            const double pitch = optional ? 1.0 : c.without_pitch;
            if (!name.empty()) {
                EXPECT_NEAR(static_cast<double>(frames), LENGTH / pitch, 2.0);
            }
        }
    }
}

TEST_F(SfxTest, AMissingSoundIsSkippedSilentlyAndABrokenOneWithAWarning) {
    write_sounds(false);
    std::filesystem::remove(sound_path("sfx_orb"));
    put(sound_path("sfx_pad"), "RIFF\x10\0\0\0WAVEjunk");
    // Capturing starts before start(), since the load warning is logged there.
    LogCapture log;
    start();
    EXPECT_TRUE(log.contains("Sfx: cannot load res://audio/sfx/sfx_pad.wav ("));
    EXPECT_FALSE(log.contains("sfx_orb"));
    EXPECT_FALSE(sfx->has("sfx_orb"));
    EXPECT_FALSE(sfx->has("sfx_pad"));
    sfx->play("sfx_orb");
    sfx->play("sfx_pad");
    sfx->play("not_a_sound");
    EXPECT_EQ(heard().first, "");
    sfx->play("sfx_death", 2.0);
    const auto [name, frames] = heard();
    EXPECT_EQ(name, "sfx_death");
    EXPECT_NEAR(static_cast<double>(frames), LENGTH / 2.0, 2.0);
}

// Starts are 256 frames apart, so without a limit all of them would still sound while measured:
// five sfx_orb plays would read as 5 times its level instead of 4.
TEST_F(SfxTest, QuickRepeatsKeepFourVoicesOfAPlaySoundAndTwoOfAnInterfaceSound) {
    write_sounds(false);
    start();
    struct Case {
        const char* name;
        int plays;
        int voices;
    };
    for (const Case& c : {Case{"sfx_orb", 5, 4}, Case{"ui_tap", 3, 2}}) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.plays; ++i) {
            sfx->play(c.name);
            out->mix(256);
        }
        const std::vector<float> mix = out->mix(SETTLED + 1024);
        // Required names have the same index here as in all_names(), so it gives the written
        // level.
        const size_t index = std::find(Sfx::NAMES.begin(), Sfx::NAMES.end(), c.name) - Sfx::NAMES.begin();
        EXPECT_NEAR(engine::test::mean(mix, SETTLED, SETTLED + 1024) / level_of(index), c.voices, 0.01);
        // Drains the remaining voices so they don't add to the next case.
        out->mix(RATE);
    }
    sfx->play("sfx_orb");
    sfx->release();
    // Release may leave a short fade, but it is over before the measured window.
    EXPECT_EQ(heard().first, "");
}

TEST_F(SfxTest, InterfaceSoundsPlayOnTheInterfaceBusAndTheRestOnTheEffectsBus) {
    write_sounds(false);
    start();
    settings.set_value("ui", 0.0, false);
    sfx->ui("press");
    EXPECT_EQ(heard().first, "");
    sfx->play("sfx_orb");
    EXPECT_EQ(heard().first, "sfx_orb");
    settings.set_value("ui", 1.0, false);
    settings.set_value("sfx", 0.0, false);
    sfx->play("sfx_orb");
    EXPECT_EQ(heard().first, "");
    // The effects bus is chosen here for a name without the sfx_ prefix too.
    sfx->play("calib_tick");
    EXPECT_EQ(heard().first, "");
    sfx->ui("toggle");
    EXPECT_EQ(heard().first, "ui_toggle");
}

TEST(SfxFinish, LevelIdsNameTheirFinishSound) {
    // Numbers 1 to 4 after the l pick their own sound, with a leading zero ignored, so l04 and l4
    // agree. Higher numbers, another first letter, no digits or an empty id fall back to the
    // first.
    const std::pair<const char*, const char*> cases[] = {
        {"l01_neon_city", "sfx_finish_l1"},
        {"l1_neon_city", "sfx_finish_l1"},
        {"l04_abyss", "sfx_finish_l4"},
        {"l4_hyper_wave", "sfx_finish_l4"},
        {"l03", "sfx_finish_l3"},
        {"l2", "sfx_finish_l2"},
        {"l05_solar_wind", "sfx_finish_l1"},
        {"l12_singularity", "sfx_finish_l1"},
        {"b1_hyper_wave", "sfx_finish_l1"},
        {"lab", "sfx_finish_l1"},
        {"l", "sfx_finish_l1"},
        {"", "sfx_finish_l1"},
    };
    for (const auto& [id, sound] : cases) EXPECT_EQ(Sfx::finish_name(id), sound) << id;
}

TEST_F(SfxTest, VibrationIsRateLimitedAndHalvedUnlessStrong) {
    int64_t now_us = 0;
    // Time stands still until the test assigns now_us, which makes the intervals exact.
    engine::ClockOverride clock([&now_us] { return now_us; });
    std::vector<std::pair<int, double>> felt;
    engine::VibrationMotor motor([&felt](int ms, double amplitude) { felt.emplace_back(ms, amplitude); });
    start();

    sfx->haptic(40, 0.8);  // at time 0: the first vibration is never dropped
    now_us = 100000;
    sfx->haptic(12, 0.4);  // 100 ms later: too soon
    now_us = 150000;
    // Passes at exactly 150 ms. The dropped call at 100 ms did not restart the interval, or only
    // 50 ms would have elapsed.
    sfx->haptic(15, 0.5);  // 150 ms after the first
    now_us = 300000;
    sfx->haptic(10, 0.08);  // half of 0.08 is below the floor
    settings.set_value("vibration_strong", true, false);
    now_us = 450000;
    // Strong mode skips the halving, but the amplitude is still capped at 1.0.
    sfx->haptic(30, 1.5);
    now_us = 600000;
    sfx->haptic(20, 0.08);
    settings.set_value("vibration", false, false);
    now_us = 900000;
    sfx->haptic(20, 0.5);
    // Halving gives 0.8 to 0.4 and 0.5 to 0.25, while 0.08 would give 0.04 and is raised to 0.05.
    // In strong mode 0.08 stays as it is. The 100 ms call and the one made with vibration off
    // leave no entry.
    const std::vector<std::pair<int, double>> want{{40, 0.4}, {15, 0.25}, {10, 0.05}, {30, 1.0}, {20, 0.08}};
    EXPECT_EQ(felt, want);
}

}  // namespace
}  // namespace quenlark::core
