/*
 * Checks the song timelines by recomputing them from the plans and comparing. The first test walks
 * the level songs at several tempos and ties together timing, section list and beat document for
 * the same plan and bpm, so a change to one of them that the others don't follow fails here. The
 * second holds the loops to exact sample lengths, and the third pins worked values for two songs.
 */
#include "song_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace quenlark::songs {
namespace {

TEST(SongPlan, EveryTimelineHoldsItsSectionsLastPositionAndTail) {
    std::set<std::string_view> ids;
    for (const SongPlan& plan : song_plans()) {
        SCOPED_TRACE(plan.id);
        EXPECT_TRUE(ids.insert(plan.id).second);
        EXPECT_FALSE(plan.loop);
        // Besides the song's own tempo come both ends of the sweep and 97, at which a beat is not
        // a whole number of samples (48000 * 60 / 97 is about 29690.7), so rounding is exercised
        // too.
        for (const int bpm : {plan.bpm, MIN_BPM, 97, MAX_BPM}) {
            SCOPED_TRACE(bpm);
            const SongTiming t = song_timing(plan, bpm);
            EXPECT_EQ(t.beat_sec, 60.0 / bpm);
            // The silence keeps its length in seconds while the count-in stretches with the tempo:
            // 0.7 s and 4 beats give 2.7 s at 120 bpm, but 4.7 s at 60.
            EXPECT_EQ(t.first_downbeat_sec, plan.lead_silence_sec + plan.pickup_beats * t.beat_sec);
            EXPECT_EQ(t.offset_sec, std::fmod(t.first_downbeat_sec, t.beat_sec));
            EXPECT_EQ(t.duration_sec, static_cast<double>(t.frames) / SONG_RATE);
            // The song runs at least 8 s past the last position any chart on it uses.
            EXPECT_GE(t.duration_sec, t.time_of(plan.last_bar, plan.last_beat) + 8.0);

            const std::vector<PlanSection> sections = song_sections(plan, bpm);
            // An ASSERT, since front() and back() below need at least one section.
            ASSERT_FALSE(sections.empty());
            EXPECT_EQ(sections.front().bar_a, 1);
            for (size_t i = 0; i < sections.size(); ++i) {
                EXPECT_LT(sections[i].bar_a, sections[i].bar_b);
                if (i > 0) {
                    // Each section starts on the bar the one before it stops at, so there is
                    // neither a gap nor an overlap from bar 1 to end_bar.
                    EXPECT_EQ(sections[i].bar_a, sections[i - 1].bar_b);
                }
            }
            EXPECT_EQ(sections.back().bar_b, t.end_bar);
            EXPECT_GE(t.end_bar, plan.last_bar);

            const Json doc = beats_document(plan, bpm);
            EXPECT_EQ(doc, (Json{{"bpm", bpm},
                                 {"first_downbeat_sec", t.first_downbeat_sec},
                                 {"duration_sec", t.duration_sec},
                                 {"offset_sec", t.offset_sec}}));
        }
    }
    EXPECT_EQ(ids.size(), 19u);
}

TEST(SongPlan, LoopsAreWholeBarsWithoutLeadInOrTail) {
    for (const SongPlan& plan : loop_plans()) {
        SCOPED_TRACE(plan.id);
        EXPECT_TRUE(plan.loop);
        const SongTiming t = song_timing(plan, plan.bpm);
        // Sections start at bar 1 and bar_b is exclusive, so a last bar_b of 9 means 8 bars.
        const int bars = plan.sections.back().bar_b - 1;
        EXPECT_EQ(t.first_downbeat_sec, 0.0);
        // Multiplied out by the tempo to stay in integers: a loop has to be an exact number of
        // samples, with no rounding. 8 bars at 120 bpm are 768000 frames, and 768000 * 120 equals
        // 8 * 4 * 60 * 48000.
        EXPECT_EQ(t.frames * plan.bpm, static_cast<int64_t>(bars) * BAR_BEATS * 60 * SONG_RATE);
        EXPECT_EQ(song_sections(plan, plan.bpm).size(), plan.sections.size());
        EXPECT_EQ(find_plan(plan.id), &plan);
    }
    EXPECT_EQ(find_plan("lab_mechanics"), nullptr);
}

TEST(SongPlan, TheOutroRunsFromTheLastSectionToTheEnd) {
    const SongPlan& l02 = *find_plan("l02_cyber_pulse");
    // 48:4 at 132 bpm is 86.8 s of level time; 6 s more reach into bar 52.
    const SongTiming t = song_timing(l02, 132);
    // A bar lasts 1.818 s here, so 92.8 s is 51.05 bars after bar 1, inside bar 52; the music
    // stops at the next bar line, the start of 53.
    EXPECT_EQ(t.end_bar, 53);
    const std::vector<PlanSection> s = song_sections(l02, 132);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s.back().name, "outro");
    EXPECT_EQ(s.back().kind, SectionKind::OUTRO);
    EXPECT_EQ(s.back().bar_a, 49);
    // l01 carries the service chart to 92:1 in verse sections.
    const std::vector<PlanSection> l01 = song_sections(*find_plan("l01_neon_city"), 132);
    EXPECT_EQ(l01[4].kind, SectionKind::VERSE);
    EXPECT_EQ(l01[4].bar_a, 45);
}

}  // namespace
}  // namespace quenlark::songs
