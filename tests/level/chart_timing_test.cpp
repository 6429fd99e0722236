/*
 * Checks the parts of ChartBuilder that turn song time into ticks, positions and records.
 * use_track sets the tempo from a beat document, tau and tick_of turn bars and beats into time,
 * and x_at_tau walks the speed changes placed so far to get a position. Later tests cover jump
 * profiles, presses and their labels, hints, tier checks and sections, which build on that timing.
 * Tests on UseTrack need the resource root at the test charts; the others set the tempo by hand or
 * keep the default 120 bpm.
 */
#include "level/chart_builder.h"

#include "chart_support.h"
#include "sim/level_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quenlark::level {
namespace {

using sim::Speed;
using sim::Tune;

using UseTrack = ChartResources;

TEST_F(UseTrack, ReadsTheBeatFileIntoTimingAndMeta) {
    ChartBuilder c;
    c.use_track("fixture", "w3");
    EXPECT_TRUE(c.errors.empty());
    EXPECT_EQ(c.id, "fixture");
    EXPECT_EQ(c.bpm, 128.0);
    // 60 / 128 is exact in binary, so plain equality is enough here.
    EXPECT_EQ(c.beat_sec, 0.46875);
    EXPECT_EQ(c.music_start, 0.25);
    EXPECT_EQ(c.song_len, 95.5);
    // The whole meta is compared, so a key that use_track adds or drops shows up here.
    const Json want = {
        {"theme", "w3"},
        {"music",
         {{"stream", "res://audio/music/fixture.ogg"},
          {"start", 0.25},
          {"length", 95.5},
          {"env", "res://audio/music/fixture.env.json"}}},
        {"beat", {{"bpm", 128.0}, {"offset", 0.125}, {"bar_beats", 4}}},
    };
    EXPECT_EQ(c.meta, want);
}

TEST_F(UseTrack, AGivenBeatDocumentTakesThePlaceOfTheFile) {
    const Json doc = {{"bpm", 150}, {"first_downbeat_sec", 1.0}, {"duration_sec", 60.0}, {"offset_sec", 0.2}};
    // The second song has no file, which shows that a given document makes the file unnecessary.
    // The first has one, with a different tempo that must not win.
    for (const char* song : {"fixture", "no_file_at_all"}) {
        SCOPED_TRACE(song);
        ChartBuilder c;
        c.beat_documents[song] = doc;
        c.beat_documents["other"] = Json::object();  // another song's entry is not read
        c.use_track(song, "w1");
        EXPECT_TRUE(c.errors.empty());
        EXPECT_EQ(c.song_id, song);
        EXPECT_EQ(c.bpm, 150.0);
        // 60 / 150 gives 0.4 s a beat; the whole number 150 in the document is accepted as a
        // tempo.
        EXPECT_EQ(c.beat_sec, 0.4);
        EXPECT_EQ(c.music_start, 1.0);
        EXPECT_EQ(c.song_len, 60.0);
        EXPECT_EQ(c.meta["beat"]["offset"], 0.2);
    }
    // A given document is held to the file's rules.
    ChartBuilder c;
    c.beat_documents["fixture"] = Json{{"bpm", 0}, {"first_downbeat_sec", 1.0}, {"duration_sec", 60.0}, {"offset_sec", 0.2}};
    c.use_track("fixture", "w1");
    EXPECT_EQ(c.errors, std::vector<std::string>{"bad beats.json for fixture"});
    // A rejected document leaves the default tempo in place.
    EXPECT_EQ(c.bpm, 120.0);
}

TEST_F(UseTrack, AMissingOrMalformedFileIsAnErrorAndChangesNothingButTheId) {
    struct Case {
        const char* id;
        const char* error;
    };
    // The message tells two failures apart: "no" when no usable JSON object could be read, "bad"
    // when an object was read but a value is missing, of the wrong type or out of range.
    const Case cases[] = {
        {"nope", "no beats.json for nope"},
        {"not_object", "no beats.json for not_object"},
        {"truncated", "no beats.json for truncated"},
        {"bpm_zero", "bad beats.json for bpm_zero"},
        {"bpm_negative", "bad beats.json for bpm_negative"},
        {"bpm_text", "bad beats.json for bpm_text"},
        {"bpm_tiny", "bad beats.json for bpm_tiny"},  // 60 / bpm overflows to infinity
        // Finite tempi outside the musical range, which would size a probe or a level by the tempo.
        {"bpm_slow", "bad beats.json for bpm_slow"},  // 1e-300
        {"bpm_fast", "bad beats.json for bpm_fast"},  // 1e9
        {"bpm_below", "bad beats.json for bpm_below"},
        {"bpm_above", "bad beats.json for bpm_above"},
        {"nested", "no beats.json for nested"},  // 10,000 arrays deep: refused by the reader, not a crash
        {"no_bpm", "bad beats.json for no_bpm"},
        {"no_downbeat", "bad beats.json for no_downbeat"},
        {"no_duration", "bad beats.json for no_duration"},
        {"no_offset", "bad beats.json for no_offset"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        ChartBuilder c;
        // Set beforehand, so the check below can tell that a failed load neither clears nor
        // extends the chart's own meta.
        c.meta = {{"world", "w1"}};
        c.use_track(k.id, "w1");
        EXPECT_EQ(c.errors, std::vector<std::string>{k.error});
        EXPECT_EQ(c.id, k.id);
        EXPECT_EQ(c.bpm, 120.0);
        EXPECT_EQ(c.beat_sec, 0.5);
        EXPECT_EQ(c.music_start, 0.0);
        EXPECT_EQ(c.song_len, 0.0);
        EXPECT_EQ(c.meta, (Json{{"world", "w1"}}));
        // The chart goes on at 120 bpm.
        EXPECT_EQ(c.tau(2, 1), 2.0);
    }
}

TEST_F(UseTrack, TheTempoRangeIncludesItsEnds) {
    // Each fixture file must hold exactly the value of its constant, so changing a limit means
    // changing its file too.
    for (const auto& [id, bpm] : {std::pair{"bpm_min", ChartBuilder::MIN_BPM}, std::pair{"bpm_max", ChartBuilder::MAX_BPM}}) {
        ChartBuilder c;
        c.use_track(id, "w1");
        EXPECT_TRUE(c.errors.empty()) << id;
        EXPECT_EQ(c.bpm, bpm);
    }
}

TEST_F(UseTrack, ALevelIdThatLeavesTheResourceTreeReadsNoFile) {
    ChartBuilder c;
    c.use_track("../charts/audio/music/fixture", "w1");
    // The id gets the same message as a missing file, and the chart keeps its default tempo.
    EXPECT_EQ(c.errors, std::vector<std::string>{"no beats.json for ../charts/audio/music/fixture"});
    EXPECT_EQ(c.bpm, 120.0);
}

TEST(ChartTiming, BarsAndBeatsAt128Bpm) {
    ChartBuilder c = chart_at_128();
    EXPECT_EQ(c.beat_sec, 0.46875);
    struct Case {
        double bar, beat;
        double tau;
        int64_t tick;
    };
    // Bars and beats count from 1. Bar 17 beat 3.5 is 16 * 4 + 2.5 = 66.5 beats, or 31.171875 s;
    // times 240 that is 7481.25, rounded to tick 7481. Bar 9 beat 2.25 gives 3740.625 and rounds
    // up to 3741.
    const Case cases[] = {
        {1, 1, 0.0, 0},
        {2, 1, 1.875, 450},
        {1, 3, 0.9375, 225},
        {17, 3.5, 31.171875, 7481},
        {9, 2.25, 15.5859375, 3741},
        {1, 0, -0.46875, -113},  // 112.5 ticks: halves round away from zero
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.bar << ":" << k.beat);
        EXPECT_DOUBLE_EQ(c.tau(k.bar, k.beat), k.tau);
        EXPECT_EQ(c.tick_of(k.bar, k.beat), k.tick);
    }
    // Takes a length in beats and not a place in the song, so nothing is subtracted: four beats
    // are one bar.
    EXPECT_EQ(c.beats_s(4), 1.875);
}

TEST(ChartTiming, LabelsAreDecimalRealsWithADigitAfterThePoint) {
    const ChartBuilder c;
    struct Case {
        double bar, beat;
        const char* text;
    };
    // Whole numbers still get ".0". Large values show the shortest digits that identify the
    // double, filled up with zeros, which is why ...678 ends in ...680.
    const Case cases[] = {
        {3, 1, "3.0:1.0"},
        {17, 1.5, "17.0:1.5"},
        {9, 2.25, "9.0:2.25"},
        {0, -1, "0.0:-1.0"},
        {1.0 / 3.0, 2, "0.3333333333333333:2.0"},  // shortest text that reads back
        {1e-5, 1.5e-7, "0.00001:0.00000015"},      // never an exponent
        {1e20, 123456789012345678.0, "100000000000000000000.0:123456789012345680.0"},
        {5181.8904166666935, -35.711083333332454, "5181.890416666693:-35.71108333333245"},  // 16 digits do
    };
    for (const Case& k : cases) EXPECT_EQ(c.label(k.bar, k.beat), k.text);
}

TEST(ChartPositions, FollowTheSpeedChangesPlacedSoFar) {
    ChartBuilder c;
    EXPECT_DOUBLE_EQ(c.x_at_tau(1.0), 664.7);
    c.speed_at(2000.0, Speed::X2);
    // The time at which the start speed reaches x = 2000, about 3.01 s. The times below are set
    // around it, so they test both sides of the change.
    const double t_change = 2000.0 / 664.7;
    EXPECT_DOUBLE_EQ(c.x_at_tau(t_change - 0.5), 664.7 * (t_change - 0.5));
    // From the change on, the new speed counts only for the time since: 2000 + 826.5 * 1.5 =
    // 3239.75.
    EXPECT_DOUBLE_EQ(c.x_at_tau(t_change + 1.5), 2000.0 + 826.5 * 1.5);
    EXPECT_EQ(c.speed_at_tau(t_change - 0.01), Speed::X1);
    EXPECT_EQ(c.speed_at_tau(t_change + 0.01), Speed::X2);
    EXPECT_EQ(c.speed_at_tau(-1.0), Speed::X1);
    // x_at is x_at_tau of the beat's time.
    EXPECT_EQ(c.x_at(5, 2), c.x_at_tau(c.tau(5, 2)));
    // Before time 0 the first speed runs backwards; the level model instead stays at the start.
    EXPECT_DOUBLE_EQ(c.x_at_tau(-0.5), -664.7 * 0.5);
    EXPECT_EQ(c.x_at_tau(0.0), 0.0);
}

TEST(ChartPositions, AgreeWithTheLevelModelAcrossUnorderedChanges) {
    ChartBuilder c;
    c.start_speed = Speed::HALF;
    // Placed out of x order; both walks sort them, and a change at x 0 replaces the start speed.
    c.speed_at(5000.0, Speed::X4);
    c.speed_at(0.0, Speed::X1);
    c.speed_at(1500.0, Speed::X3);
    c.speed_at(1500.0, Speed::X2);  // same x: the one placed later applies
    // Built after the last change, so the level holds the same set as the chart.
    const sim::LevelData level = c.build();
    // x = 1500 is reached at about 2.257 s and x = 5000 at about 6.49 s, so the samples cover the
    // X1, X2 and X4 stretches.
    for (double t : {0.001, 1.0, 2.2572, 2.2573, 3.0, 5.0, 12.0}) {
        SCOPED_TRACE(t);
        // Equality is exact, so the chart and the level must add up their stretches in the same
        // way.
        EXPECT_EQ(c.x_at_tau(t), level.x_at_time(t));
    }
    EXPECT_EQ(c.speed_at_tau(0.0), Speed::X1) << "at a change's exact x, the new speed";
    EXPECT_EQ(c.speed_at_tau(3.0), Speed::X2);
    EXPECT_EQ(c.speed_at_tau(12.0), Speed::X4);
}

TEST(ChartJumpProfiles, TopsAndLandingsOfACubeJump) {
    ChartBuilder c;
    struct Case {
        Speed speed;
        bool small;
        double apex_x;
        int apex_tick;  // the tick after take-off at which the top is first reached
        double apex_y_lo, apex_y_hi;
    };
    // The run to the top is ticks times speed over 240: 51 * 664.7 / 240 = 141.25 at X1, and 53 *
    // 826.5 / 240 = 182.52 at X2.
    const Case cases[] = {
        {Speed::X1, false, 141.25, 51, 136.455, 136.465},
        {Speed::X2, false, 182.52, 53, 142.9, 143.0},
        {Speed::HALF, false, 535.8 * 50 / 240, 50, 125.0, 126.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.speed));
        const JumpProfile& p = c._jump_profile(k.speed, k.small);
        EXPECT_NEAR(p.apex_x, k.apex_x, 0.005);
        // The first point lies one tick after take-off, not at it, so tick n is at index n - 1.
        EXPECT_EQ(p.pts[static_cast<size_t>(k.apex_tick - 1)].dx, p.apex_x);
        EXPECT_GT(p.apex_y, k.apex_y_lo);
        EXPECT_LT(p.apex_y, k.apex_y_hi);
        // Ends with the first point at or below the take-off height.
        EXPECT_LE(p.pts.back().dy, 0.0);
        EXPECT_GT(p.pts[p.pts.size() - 2].dy, 0.0);
        EXPECT_EQ(p.len, p.pts.back().dx);
    }
    // A small cube jumps lower; the profile is cached per speed and size.
    const JumpProfile& small = c._jump_profile(Speed::X1, true);
    EXPECT_LT(small.apex_y, 87.0);
    EXPECT_GT(small.apex_y, 86.0);
    // Comparing addresses shows that the second call returns the stored profile and not an equal
    // new one.
    EXPECT_EQ(&c._jump_profile(Speed::X1, true), &small);
    EXPECT_NE(&c._jump_profile(Speed::X1, false), &small);
}

TEST(ChartJumpProfiles, RiseDxIsTheFirstRunAtAHeight) {
    ChartBuilder c;
    const JumpProfile& p = c._jump_profile(Speed::X1);
    // Point 9 is the state ten ticks after take-off; asking for its exact height must give that
    // tick's run and not the next one's.
    EXPECT_EQ(c._rise_dx(Speed::X1, p.pts[9].dy), p.pts[9].dx);
    EXPECT_EQ(c._rise_dx(Speed::X1, p.apex_y), p.apex_x);
    EXPECT_GT(c._rise_dx(Speed::X1, 136.0), 0.0) << "two rows and 8 px fit under an X1 jump";
    // A height above the top gives -1. The X1 top is about 136.46, so 136 is reached and 137 is
    // not, and the HALF jump tops out below 126.
    EXPECT_EQ(c._rise_dx(Speed::X1, 137.0), -1.0);
    EXPECT_EQ(c._rise_dx(Speed::HALF, 136.0), -1.0);
    EXPECT_GT(c._rise_dx(Speed::X2, 136.0), 0.0);
}

TEST(ChartRoute, TapsAndHoldsWithTheirLabels) {
    ChartBuilder c = chart_at_128();
    c.tap(3, 1);
    c.tap(2, 1, 5);
    c.hold_from(4, 2.5, 5, 1);
    // Presses stay in the order placed, and a tap without a length holds for 17 ticks. The hold
    // starts at 13.5 beats, 1518.75 ticks, rounded to 1519. Its length is the difference of the
    // two rounded ticks, 1800 - 1519 = 281, so it ends exactly on its beat.
    EXPECT_EQ(c.route, (InputRoute{{900, 17}, {450, 5}, {1519, 1800 - 1519}}));
    EXPECT_EQ(c.labels, (std::vector<RouteLabel>{{900, "3.0:1.0"}, {450, "2.0:1.0"}, {1519, "4.0:2.5"}}));
}

TEST(ChartHints, OnlyTheFirstLiveHintOfAKindCounts) {
    ChartBuilder c = chart_at_128();
    ProbeResult dead;
    dead.dead = true;
    c._hint("tap", 2, 1, dead);  // a dead probe records nothing and leaves the kind free
    ProbeResult p;
    p.x = 1246.3;
    p.y = 32.0;
    p.spd = Speed::X2;
    c._hint("tap", 3, 1, p);
    c._hint("tap", 1, 2, p);  // earlier in song time, later in the chart: nothing
    c._hint("ship", 4, 1, p);
    ASSERT_EQ(c.hints.size(), 2u);
    // The speed is stored as its number, 2 for X2, and the tick comes from the bar and beat given,
    // not from the probe.
    EXPECT_EQ(c.hints[0], (LevelHint{900, "tap", 1246.3, 32.0, 2}));
    EXPECT_EQ(c.hints[1].kind, "ship");
    EXPECT_EQ(c.hints[1].tick, 1350);
}

TEST(ChartTiers, SetTierAndTheGapCheck) {
    ChartBuilder c = chart_at_128();
    c._check_gap("ship", "ship_gap", 1.0, 9);
    EXPECT_TRUE(c.errors.empty()) << "no tier, no check";

    c.set_tier("Hard");
    // Tier names are case-sensitive. An unknown one leaves the tier empty, so the gap check that
    // follows stays off and adds no second error.
    EXPECT_EQ(c.tier, "");
    EXPECT_EQ(c.errors, std::vector<std::string>{"unknown tier Hard"});
    c._check_gap("ship", "ship_gap", 1.0, 9);
    EXPECT_EQ(c.errors.size(), 1u);

    c.errors.clear();
    c.set_tier("hard");
    EXPECT_EQ(c.tier, "hard");
    // Only a gap strictly below the minimum is reported. For "hard" the wave minimum is 3.0 and
    // the mini wave one 2.5, so 2.99 and 2.4 each give a line with the bar they were checked at.
    c._check_gap("ship", "ship_gap", 3.0, 9);    // at the minimum: fine
    c._check_gap("wave", "wave_gap", 2.99, 25);  // below 3.0
    c._check_gap("mini wave", "wave_mini_gap", 2.4, 33.5);
    EXPECT_EQ(c.errors, (std::vector<std::string>{"25.0:1.0: wave gap 2.99 blocks < 3.00 for tier hard",
                                                  "33.5:1.0: mini wave gap 2.40 blocks < 2.50 for tier hard"}));
}

TEST(ChartSections, RecordTheirBarsAndTimes) {
    ChartBuilder c = chart_at_128();
    c.section("drop1", "drop", 9, 25);
    ASSERT_EQ(c.sections.size(), 1u);
    // Times are those of the first beat of each bar. At 1.875 s a bar, bar 9 starts after 8 bars
    // at 15 s and bar 25 after 24 bars at 45 s.
    EXPECT_EQ(c.sections[0], (SongSection{"drop1", "drop", 15.0, 45.0, {9.0, 25.0}}));
}

}  // namespace
}  // namespace quenlark::level
