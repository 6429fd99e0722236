// The committed songs as the game reads them: decoded lengths that match their beat files, loud drops
// at one loudness, kicks on the beat, envelopes, and plans that agree with the level files.
#include "instruments.h"
#include "score.h"
#include "song_plan.h"

#include "base/json.h"
#include "base/paths.h"
#include "engine/audio/ogg_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quenlark::gen_songs {
namespace {

namespace fs = std::filesystem;
using songs::SectionKind;

const fs::path RES = fs::path(QL_SOURCE_DIR) / "res";
const fs::path MUSIC = RES / "audio" / "music";

// A song that can't be read or opened keeps these defaults, so its rate of 0 and its empty
// channels show the failure to the tests.
struct Decoded {
    int rate = 0, channels = 0;
    int64_t frames_header = 0;
    std::vector<float> mono;  // (l + r) / 2
    std::vector<float> l, r;
};

// Each song is decoded once for all the tests.
const Decoded& decoded(std::string_view id) {
    // std::less<> lets find take a string_view without building a string. A map's entries stay
    // where they are when others are added, so the returned references hold for the whole run.
    static std::map<std::string, Decoded, std::less<>> cache;
    if (auto it = cache.find(id); it != cache.end()) return it->second;
    Decoded d;
    // Declared outside the if below, so the bytes outlive the reader opened on them.
    const std::optional<std::string> bytes = read_text_file(MUSIC / (std::string(id) + ".ogg"));
    if (bytes) {
        Result<std::unique_ptr<engine::OggReader>> reader = engine::OggReader::open(*bytes);
        if (reader.ok) {
            d.rate = reader.value->sample_rate();
            d.channels = reader.value->channels();
            d.frames_header = reader.value->frames();
            std::vector<float> buf(2 * 4096);
            // The reader counts in frames, so a buffer for 4096 of them needs twice as many
            // floats. The loop ends on 0 and on a negative result alike.
            for (int n; (n = reader.value->read(buf.data(), 4096)) > 0;) {
                for (int i = 0; i < n; ++i) {
                    d.l.push_back(buf[2 * static_cast<size_t>(i)]);
                    d.r.push_back(buf[2 * static_cast<size_t>(i) + 1]);
                    d.mono.push_back(0.5f * (d.l.back() + d.r.back()));
                }
            }
        }
    }
    return cache.emplace(std::string(id), std::move(d)).first->second;
}

Json read_json(const fs::path& p) {
    const std::optional<std::string> text = read_text_file(p);
    const std::optional<Json> doc = text ? json_parse(*text) : std::nullopt;
    // A missing file, bad JSON and a document that isn't an object all become an empty object, so
    // callers go on with defaults and fail on values.
    return doc && doc->is_object() ? *doc : Json::object();
}

double rms_db(const Decoded& d, int64_t from, int64_t to) {
    from = std::clamp<int64_t>(from, 0, static_cast<int64_t>(d.l.size()));
    to = std::clamp<int64_t>(to, from, static_cast<int64_t>(d.l.size()));
    double sum = 0.0;
    for (int64_t i = from; i < to; ++i) {
        const double l = d.l[static_cast<size_t>(i)], r = d.r[static_cast<size_t>(i)];
        // Power is averaged over the two channels rather than taken from the mono mix, where
        // opposite phases would cancel.
        sum += 0.5 * (l * l + r * r);
    }
    // The tiny addend keeps the logarithm finite: pure silence comes out at -300 dB, the same as
    // an empty range.
    return to > from ? 10.0 * std::log10(sum / static_cast<double>(to - from) + 1e-30) : -300.0;
}

bool is_drop(SectionKind k) { return k == SectionKind::DROP || k == SectionKind::FINAL; }

TEST(CommittedSongs, EachDecodesToItsBeatFilesLengthWithItsEnvelopeAndNoPeakAboveMinusOneDb) {
    // About 0.891 in linear terms.
    const double ceiling = std::pow(10.0, -1.0 / 20.0);
    for (const songs::SongPlan& plan : songs::song_plans()) {
        SCOPED_TRACE(std::string(plan.id));
        const Json beats = read_json(MUSIC / (std::string(plan.id) + ".beats.json"));
        EXPECT_EQ(beats, songs::beats_document(plan, plan.bpm)) << "the beat file is the plan's";
        const double duration = json_double(beats, "duration_sec", 0.0);
        const Decoded& d = decoded(plan.id);
        // The rate and channel checks are ASSERTs, so a song that failed to decode stops here and
        // the comparisons below don't run on empty data.
        ASSERT_EQ(d.rate, 48000);
        ASSERT_EQ(d.channels, 2);
        EXPECT_EQ(static_cast<int64_t>(d.l.size()), std::llround(duration * 48000));
        EXPECT_EQ(d.frames_header, static_cast<int64_t>(d.l.size()));
        float peak = 0.0f;
        for (size_t i = 0; i < d.l.size(); ++i) peak = std::max({peak, std::abs(d.l[i]), std::abs(d.r[i])});
        EXPECT_LE(peak, ceiling);
        // The lower bound catches a song that is silent or far too quiet, which would pass the
        // ceiling.
        EXPECT_GT(peak, 0.5f);

        const Json env = read_json(MUSIC / (std::string(plan.id) + ".env.json"));
        EXPECT_EQ(json_double(env, "hz", 0.0), 60.0);
        ASSERT_TRUE(env.contains("values") && env["values"].is_array());
        const Json& values = env["values"];
        // One value for each sixtieth of a second, with a last partial window counted whole: 10.01
        // s is 600.6 windows and so 601 values.
        EXPECT_EQ(static_cast<int64_t>(values.size()), static_cast<int64_t>(std::ceil(duration * 60.0)));
        double top = 0.0;
        for (const Json& v : values) {
            ASSERT_TRUE(v.is_number());
            EXPECT_GE(v.get<double>(), 0.0);
            EXPECT_LE(v.get<double>(), 1.0);
            top = std::max(top, v.get<double>());
        }
        // An exact comparison: the largest value has to read back from the file as 1 itself, not
        // as something close to it.
        EXPECT_EQ(top, 1.0) << "the loudest window maps to 1";
    }
    for (const songs::SongPlan& plan : songs::loop_plans()) {
        SCOPED_TRACE(std::string(plan.id));
        const Decoded& d = decoded(plan.id);
        const songs::SongTiming t = songs::song_timing(plan, plan.bpm);
        const int bars = plan.sections.back().bar_b - plan.sections.front().bar_a;
        // Sixteen bars at 120 bpm are 64 beats of half a second, so 32 s or 1536000 frames.
        EXPECT_EQ(static_cast<int64_t>(d.l.size()), std::llround(bars * 4 * 60.0 / plan.bpm * 48000)) << "whole bars";
        EXPECT_EQ(static_cast<int64_t>(d.l.size()), t.frames);
        ASSERT_FALSE(d.l.empty());
        // Seamless: the step from the last sample to the first is no bigger than the song's own steps.
        double largest = 0.0;
        for (size_t i = 1; i < d.l.size(); ++i) largest = std::max(largest, static_cast<double>(std::abs(d.l[i] - d.l[i - 1])));
        EXPECT_LE(std::abs(d.l.front() - d.l.back()), largest);
    }
}

TEST(CommittedSongs, DropsAreLouderThanBreaksAndIntrosAndAtOneLoudnessAcrossSongs) {
    // Each starts at the far end of the scale, so that the first drop measured replaces both.
    double lowest = 0.0, highest = -300.0;
    for (const songs::SongPlan& plan : songs::song_plans()) {
        SCOPED_TRACE(std::string(plan.id));
        const Decoded& d = decoded(plan.id);
        const songs::SongTiming t = songs::song_timing(plan, plan.bpm);
        // Keeps the loudest of the quiet sections and the softest of the drops, so the one
        // comparison after the loop covers each pairing within the song.
        double quiet = -300.0, softest_drop = 0.0;
        for (const songs::PlanSection& s : plan.sections) {
            const double db = rms_db(d, t.frame_of(s.bar_a), t.frame_of(s.bar_b));
            if (is_drop(s.kind)) {
                softest_drop = std::min(softest_drop, db);
                lowest = std::min(lowest, db);
                highest = std::max(highest, db);
            } else if (s.kind == SectionKind::BREAK || s.kind == SectionKind::INTRO) {
                quiet = std::max(quiet, db);
            }
        }
        EXPECT_GE(softest_drop - quiet, 3.0);
    }
    // The spread is taken over single drop sections of all the songs, so one soft drop in one song
    // is enough to fail.
    EXPECT_LE(highest - lowest, 3.0) << "drops from " << lowest << " to " << highest << " dB";
}

// Where each drop beat's kick starts: the lag near the beat at which the song best matches the
// first 25 ms of the song's own kick, in milliseconds from the beat.
std::vector<double> kick_errors_ms(const songs::SongPlan& plan) {
    const Decoded& d = decoded(plan.id);
    const songs::SongTiming t = songs::song_timing(plan, plan.bpm);
    // The reference kick is rendered afresh from the plan, so a change to the kick's sound needs
    // the songs rendered again before this match means anything.
    Instruments ins(plan, t.beat_sec);
    const Mono& kick = ins.kick();
    const size_t len = std::min<size_t>(kick.size(), 1200);
    // A plain sum of products, highest where the song lines up with the kick. Frames outside the
    // song add nothing, so a lag may reach past either end.
    const auto score = [&](int64_t at) {
        double sum = 0.0;
        for (size_t i = 0; i < len; ++i) {
            const int64_t j = at + static_cast<int64_t>(i);
            if (j >= 0 && j < static_cast<int64_t>(d.mono.size())) sum += kick[i] * d.mono[static_cast<size_t>(j)];
        }
        return sum;
    };
    std::vector<double> errors;
    for (const songs::PlanSection& s : plan.sections) {
        if (!is_drop(s.kind)) continue;
        for (int bar = s.bar_a; bar < s.bar_b; ++bar) {
            for (int beat = 1; beat <= 4; ++beat) {
                const int64_t at = t.frame_of(bar, beat);
                constexpr int64_t REACH = 960;  // 20 ms either side
                int64_t best = at - REACH;
                // A coarse pass in steps of 8 frames, then single frames around its winner: 241
                // and 17 lags instead of 1921. On a tie the earlier candidate stays, as only a
                // higher score replaces it.
                for (int64_t lag = at - REACH; lag <= at + REACH; lag += 8) {
                    if (score(lag) > score(best)) best = lag;
                }
                // Fixed before the fine pass, which changes best while its own bounds must stay
                // put.
                const int64_t coarse = best;
                for (int64_t lag = coarse - 8; lag <= coarse + 8; ++lag) {
                    if (score(lag) > score(best)) best = lag;
                }
                // There are 48 frames in a millisecond; a positive error is a late kick.
                errors.push_back(static_cast<double>(best - at) / 48.0);
            }
        }
    }
    return errors;
}

TEST(CommittedSongs, EveryDropBarsKicksFallOnTheBeat) {
    // The first song, the first with a two-beat count-in, and the fastest.
    std::vector<const songs::SongPlan*> picked = {songs::find_plan("l01_neon_city")};
    const songs::SongPlan* fastest = nullptr;
    const songs::SongPlan* two_beat = nullptr;
    for (const songs::SongPlan& p : songs::song_plans()) {
        // The strict comparison keeps the first of several equally fast songs. The same plan may
        // be picked twice, which only repeats the check.
        if (fastest == nullptr || p.bpm > fastest->bpm) fastest = &p;
        if (two_beat == nullptr && p.pickup_beats == 2) two_beat = &p;
    }
    picked.push_back(two_beat);
    picked.push_back(fastest);
    for (const songs::SongPlan* plan : picked) {
        // Catches a renamed first song, or a set of plans in which none has a two-beat count-in.
        ASSERT_NE(plan, nullptr);
        SCOPED_TRACE(std::string(plan->id));
        const std::vector<double> errors = kick_errors_ms(*plan);
        ASSERT_FALSE(errors.empty());
        double worst = 0.0;
        for (double e : errors) worst = std::max(worst, std::abs(e));
        // Two milliseconds are 96 frames, well inside the 20 ms searched, so a kick that is
        // clearly off still shows its real distance.
        EXPECT_LE(worst, 2.0) << errors.size() << " kicks";
    }
}

TEST(SongPlans, BeginWithTheirLevelFilesSectionsAndEveryLevelFilesMusicExists) {
    // Has to come before the res_path calls below, which resolve the level files' addresses.
    set_res_root(RES);
    std::error_code ec;
    // With an error code passed in, a directory that can't be opened gives an empty range instead
    // of an exception.
    for (const fs::directory_entry& e : fs::directory_iterator(RES / "levels" / "build", ec)) {
        if (e.path().extension() != ".json") continue;
        SCOPED_TRACE(e.path().filename().string());
        const Json level = read_json(e.path());
        const Json meta = level.value("meta", Json::object());
        const Json music = meta.value("music", Json::object());
        for (const char* key : {"stream", "env"}) {
            const std::string uri = json_string(music, key, "");
            // Both keys are optional in a level file; only an address that is given must lead to a
            // file.
            if (uri.empty()) continue;
            const std::optional<fs::path> path = res_path(uri);
            EXPECT_TRUE(path && fs::exists(*path)) << uri;
        }
        const songs::SongPlan* plan = songs::find_plan(e.path().stem().string());
        // The music check above has already run, so levels without a plan or without sections
        // still get that much.
        if (plan == nullptr || !meta.contains("sections")) continue;
        const Json& sections = meta["sections"];
        // The plan may go on after the level's last section, but not the reverse. As an ASSERT it
        // also guards the indexing of the plan in the loop.
        ASSERT_LE(sections.size(), plan->sections.size());
        for (size_t i = 0; i < sections.size(); ++i) {
            const songs::PlanSection& p = plan->sections[i];
            EXPECT_EQ(json_string(sections[i], "name", ""), std::string(p.name)) << i;
            EXPECT_EQ(json_string(sections[i], "kind", ""), std::string(songs::kind_name(p.kind))) << i;
            EXPECT_EQ(sections[i].value("bars", Json::array()), Json::array({p.bar_a, p.bar_b})) << i;
        }
    }
}

TEST(SongScores, NoEightBarsOfADropRepeatInTheLead) {
    for (const songs::SongPlan& plan : songs::song_plans()) {
        SCOPED_TRACE(std::string(plan.id));
        const Score score = arrange(plan, plan.bpm);
        for (const songs::PlanSection& s : plan.sections) {
            // A drop of eight bars or fewer holds at most one window, so there is nothing to
            // compare.
            if (!is_drop(s.kind) || s.bar_b - s.bar_a <= 8) continue;
            // Compares each pair of eight-bar windows, overlapping ones too: a 16-bar drop has 9
            // starts and so 36 pairs.
            for (int a = s.bar_a; a + 8 <= s.bar_b; ++a) {
                for (int b = a + 1; b + 8 <= s.bar_b; ++b) {
                    EXPECT_NE(lead_notes(score, a, a + 8), lead_notes(score, b, b + 8))
                        << s.name << ": bars " << a << " and " << b;
                }
            }
        }
    }
}

}  // namespace
}  // namespace quenlark::gen_songs
