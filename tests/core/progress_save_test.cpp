/*
 * Tests how Progress reads, repairs, migrates and writes its save. A test places documents in the
 * temporary user folder, starts the service, which loads them, and then compares the data in
 * memory, the files on disk and the signals received. Loading and writing are separate steps: a
 * migration is decided at the start, but its files appear only with a flush, so the order of
 * arranging, starting and flushing matters. Failing disks are imitated with a fault hook on the
 * file operations.
 */
#include "core/progress.h"

#include "base/log.h"
#include "engine/files/file_ops.h"
#include "progress_env.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <limits>

namespace quenlark::core {
namespace {
namespace fs = std::filesystem;
using engine::FileOp;
using engine::FileOps;
using test::canon;

/// A "deaths_hist" of n bins that begins with the given texts.
std::string hist(size_t n, std::vector<std::string> first) {
    Json out = Json::array();
    // Each text is parsed as JSON, so a bin can hold a string or a real number as well as a count;
    // the text must be valid, since the result is dereferenced unchecked. For example, n = 4 with
    // "3" and "-2" gives [3,-2,0,0].
    for (size_t i = 0; i < n; ++i) out.push_back(i < first.size() ? *AtomicFile::parse(first[i]) : Json(0));
    return out.dump();
}

class ProgressSaveTest : public test::ProgressEnv {
protected:
    void TearDown() override {
        // The hook is global and may refer to locals of the test that set it, so it must be gone
        // before the next test, even when this one ended early.
        FileOps::set_fault_hook({});
        ProgressEnv::TearDown();
    }
    // Slot 0 of the garage holds the cubes; slot 1 holds the ships.
    static std::vector<std::string> cube_items(const Progress& p) { return p.data().garage.items[0].unlocked; }
};

TEST_F(ProgressSaveTest, MergeTakesWhatTheTypesAllowAndDropsTheRest) {
    const int64_t MAX = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* name;
        // The body is pasted as text between the fixed head and the closing brace, so it must not
        // end in a comma.
        std::string body;  // the save's keys after "schema" and "epoch"
        std::function<void(Progress&)> check;
    };
    const Case cases[] = {
        {"record clamps",
         R"("levels": {"l01_neon_city": {"best_pct": 140, "stars": 300, "coins": [true, 1, true, true], "mystery": 5,
             "deaths_hist": )" +
             hist(99, {"1"}) + "}}",
         [](Progress& p) {
             const LevelRecord& r = p.level("l01_neon_city");
             EXPECT_EQ(r.best_pct, 100.0);
             EXPECT_EQ(r.stars, 99);
             // A coin counts only when it is a real boolean, so the number 1 is not taken, and a
             // fourth entry is cut off.
             EXPECT_EQ(r.coins, (std::array<bool, 3>{true, false, true}));
             // 99 bins are one too few, and a histogram of the wrong length is dropped whole
             // instead of being padded.
             EXPECT_TRUE(r.deaths_hist.empty());
             EXPECT_EQ(r.to_json().size(), 16u);
             EXPECT_FALSE(r.to_json().contains("mystery"));
         }},
        {"a histogram of exactly 100 bins",
         R"("levels": {"l01_neon_city": {"deaths_hist": )" + hist(100, {"3", "-2", "2.7", "\"x\"", "1e300"}) + "}}",
         [MAX](Progress& p) {
             const std::vector<int64_t>& h = p.level("l01_neon_city").deaths_hist;
             // This must stop the check on a wrong size, because the next line reads six bins by
             // iterator. Each bin is repaired on its own: -2 rises to 0, 2.7 loses its fraction,
             // text becomes 0 and 1e300 stops at the largest count.
             ASSERT_EQ(h.size(), 100u);
             EXPECT_EQ((std::vector<int64_t>(h.begin(), h.begin() + 6)), (std::vector<int64_t>{3, 0, 2, 0, MAX, 0}));
         }},
        {"whole and real fields",
         R"("global": {"total_attempts": 1e300, "total_jumps": -5, "total_flips": "12", "play_time_s": -3.5,
                       "total_deaths": 7.9, "levels_cleared": 50, "coins": 99, "stars": 999, "extra": 1},
            "levels": {"l01_neon_city": {"attempts": "many", "completed": 1, "practice_completed": "yes",
                                         "time_played_s": 12.25, "coins": [true, true, false], "stars": 3}})",
         [MAX](Progress& p) {
             const GlobalTotals& g = p.data().global;
             EXPECT_EQ(g.total_attempts, MAX);
             EXPECT_EQ(g.total_jumps, 0);
             // A number written as text is not converted: "12" counts as 0.
             EXPECT_EQ(g.total_flips, 0);
             EXPECT_EQ(g.play_time_s, 0.0);
             EXPECT_EQ(g.total_deaths, 7);
             // Recounted from the records, never taken from the file.
             EXPECT_EQ(g.levels_cleared, 1);
             // The record has two coins, which wins over the 99 in the file; the cleared level and
             // the 3 stars are likewise those of the single record.
             EXPECT_EQ(g.coins, 2);
             EXPECT_EQ(g.stars, 3);
             EXPECT_FALSE(g.to_json().contains("extra"));
             const LevelRecord& r = p.level("l01_neon_city");
             EXPECT_EQ(r.attempts, 0);
             // Unlike a coin, this flag accepts the number 1 as true; the text "yes" is still
             // refused.
             EXPECT_TRUE(r.completed);
             EXPECT_FALSE(r.practice_completed);
             EXPECT_EQ(r.time_played_s, 12.25);
         }},
        {"level ids and unlocked ids",
         R"("global": {"unlocked": ["l02_cyber_pulse", "", 3, "l02_cyber_pulse", "old_level"]},
            "levels": {"": {"attempts": 4}, "l03_crystal_mines": [1, 2], "l99": {"attempts": 2}})",
         [](Progress& p) {
             // The load's own refresh opens the first level after the kept ones.
             EXPECT_EQ(p.data().global.unlocked,
                       (std::vector<std::string>{"l02_cyber_pulse", "old_level", "l01_neon_city"}));
             // The empty id and the record that is an array are dropped. An id such as l99 is kept
             // although the level is not in the catalogue, just as old_level stays in the unlocked
             // list, so progress on a level that has gone is not lost.
             EXPECT_EQ(p.data().levels.size(), 1u);
             EXPECT_EQ(p.data().levels.count("l99"), 1u);
         }},
        {"garage",
         R"("levels": {}, "garage": {"items": {"ship": {"unlocked": ["ship_77", "cube_core", "", "ship_77", "ship_"], "selected": "ship_03"},
                                 "trail": {"unlocked": ["trail_02"], "selected": "trail_02"},
                                 "hat": {"unlocked": ["hat_01"]}},
                       "colors": {"primary": 40, "secondary": 39.5, "glow": "3"}})",
         [](Progress& p) {
             // The starting ship is put in front even when the file lacks it. The duplicate, the
             // empty id, the bare prefix and an id of another kind are dropped, while ship_77
             // passes on its prefix.
             EXPECT_EQ(p.data().garage.items[1].unlocked, (std::vector<std::string>{"ship_01", "ship_77"}));
             // ship_03 is not among the unlocked ships, so the selection falls back to the
             // starting one.
             EXPECT_EQ(p.selected_item("ship"), "ship_01");
             EXPECT_EQ(p.selected_item("trail"), "trail_02");
             EXPECT_FALSE(p.has_item("cube", "cube_core"));
             // An index past the end goes back to 0 and is not clamped to 39, whereas 39.5 is cut
             // to 39, which is still in range.
             EXPECT_EQ(p.color_index("primary"), 0);
             EXPECT_EQ(p.color_index("secondary"), 39);
             EXPECT_EQ(p.color_index("glow"), 0);
         }},
        {"legacy kept as it is, schema and epoch as this build writes them",
         R"("levels": {}, "legacy": {"skin": "core", "levels": {"l1_neon_city": {"attempts": 3}}}, "future": [1])",
         [](Progress& p) {
             EXPECT_EQ(canon(p.data().legacy),
                       canon(Json{{"skin", "core"}, {"levels", {{"l1_neon_city", {{"attempts", 3}}}}}}));
             // The keys are gathered in the order they are written, so this checks the layout as
             // well as the absence of "future".
             const Json written = p.data().to_json();
             std::vector<std::string> keys;
             for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
             EXPECT_EQ(keys, (std::vector<std::string>{"schema", "epoch", "global", "levels", "garage", "legacy"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With schema 2 and epoch 1 the document counts as current, so the cases exercise the
        // merge alone and no migration.
        put(user("save.json"), R"({"schema": 2, "epoch": 1, )" + c.body + "}");
        Progress& p = start();
        // Repairing bad values must not lock the save, or the player could make no further
        // progress on disk.
        EXPECT_FALSE(p.read_only());
        c.check(p);
    }
}

TEST_F(ProgressSaveTest, EachStartWritesTheRightFilesAtTheFirstFlush) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> args;
        std::function<void(Progress&)> check;
    };
    // The checks hold these two by reference, so they have to outlive the table and the loop.
    const Json v1 = read_fixture("save_v1.json");
    const Json prerelease = read_fixture("save_prerelease.json");
    const Case cases[] = {
        {"no file",
         [] {},
         {},
         [this](Progress& p) {
             EXPECT_EQ(canon(read_user("save.json")), canon(p.data().to_json()));
             EXPECT_EQ(p.data().global.unlocked, (std::vector<std::string>{"l01_neon_city"}));
             EXPECT_FALSE(fs::exists(user("save.json.v1")));
         }},
        {"version 1",
         [this] { put_save("save_v1.json"); },
         {},
         [&, this](Progress& p) {
             EXPECT_EQ(canon(read_user("save.json.v1")), canon(v1));
             const Json saved = read_user("save.json");
             EXPECT_EQ(saved["schema"], 2);
             EXPECT_EQ(saved["epoch"], 1);
             const GlobalTotals& g = p.data().global;
             EXPECT_EQ(g.total_attempts, 40);
             EXPECT_EQ(g.total_jumps, 300);
             EXPECT_EQ(g.play_time_s, 120.5);
             EXPECT_EQ(g.total_deaths, 14);  // 10 + (3 - 1) and 0 + 2
             EXPECT_TRUE(p.has_achievement("first_signal"));
             EXPECT_TRUE(p.data().levels.empty());  // the 1.x records live on in the legacy block only
             EXPECT_EQ(p.data().legacy["from_schema"], 1);
             EXPECT_EQ(p.data().legacy["migrated_at"], unix_);
             EXPECT_EQ(p.data().legacy["skin"], "prism");
             EXPECT_EQ(p.data().legacy["unlocked"], (Json{"l1_neon_city", "l2_cyber_pulse"}));
             EXPECT_EQ(canon(p.data().legacy["levels"]), canon(v1["levels"]));
             EXPECT_EQ(cube_items(p), (std::vector<std::string>{"cube_signal", "cube_pulse"}));
             EXPECT_EQ(p.skin(), "signal");  // prism was never unlocked
             EXPECT_FALSE(p.has_badge("veteran_1x"));
             // The badge and the rule behind it must agree: the legacy block of this save does not
             // satisfy the rule either.
             EXPECT_FALSE(Progress::is_veteran(p.data().legacy));
         }},
        {"version 1 of a veteran",
         [this] { put_save("save_v1_veteran.json"); },
         {},
         [this](Progress& p) {
             EXPECT_TRUE(p.has_badge("veteran_1x"));
             // The badge stores the time it was given, taken from the clock of the fixture.
             EXPECT_EQ(p.data().global.badges["veteran_1x"], unix_);
             EXPECT_EQ(cube_items(p), (std::vector<std::string>{"cube_signal", "cube_pulse", "cube_veteran"}));
             EXPECT_EQ(p.skin(), "pulse");
             EXPECT_EQ(p.data().global.total_deaths, 4);
             EXPECT_TRUE(fs::exists(user("save.json.v1")));
         }},
        {"version 1 beside an older copy",
         [this] {
             put_save("save_v1.json");
             put(user("save.json.v1"), R"({"first": "migration"})");
         },
         {},
         [this](Progress&) {
             // A copy that already exists is left alone, so the first migration's copy survives,
             // and the save itself still moves on to schema 2.
             EXPECT_EQ(read_user("save.json.v1"), (Json{{"first", "migration"}}));
             EXPECT_EQ(read_user("save.json")["schema"], 2);
         }},
        {"pre-release on the default path",
         [this] { put_save("save_prerelease.json"); },
         {},
         [&, this](Progress& p) {
             EXPECT_EQ(canon(read_user("save.json.prerelease")), canon(prerelease));
             // The same fixture holds 33 attempts, as the profile case below shows; on the default
             // path they are reset to 0 and live on only in the copy.
             EXPECT_EQ(p.data().global.total_attempts, 0);
             EXPECT_EQ(read_user("save.json")["epoch"], 1);
             EXPECT_EQ(read_user("save.json")["global"]["total_attempts"], 0);
         }},
        {"pre-release read from the temporary file",
         [this] {
             // The main file is cut off and does not parse, so the load turns to the temporary
             // file. The copy must then hold the document that was really read, not the broken
             // one.
             put(user("save.json"), "{\"schema\": 2, \"levels\": ");
             put_save("save_prerelease.json", "save.json.tmp");
         },
         {},
         [&, this](Progress&) { EXPECT_EQ(canon(read_user("save.json.prerelease")), canon(prerelease)); }},
        {"pre-release under a profile",
         [this] { put_save("save_prerelease.json", "save-alt.json"); },
         {"--profile=alt"},
         [this](Progress& p) {
             EXPECT_EQ(p.path(), "save-alt.json");
             // Under a profile there is no reset: the progress is kept and no copy is made.
             EXPECT_EQ(p.data().global.total_attempts, 33);
             EXPECT_EQ(p.selected_item("trail"), "trail_02");
             EXPECT_TRUE(p.set_color("glow", 2));  // the next write, whatever makes it
             EXPECT_EQ(read_user("save-alt.json")["epoch"], 1);
             EXPECT_FALSE(fs::exists(user("save-alt.json.prerelease")));
             EXPECT_FALSE(fs::exists(user("save.json")));
         }},
        {"a newer schema",
         [this] { put_save("save_newer.json"); },
         {},
         [this](Progress& p) {
             EXPECT_TRUE(p.read_only());
             EXPECT_EQ(p.level("l01_neon_city").best_pct, 61.5);
             // Compared as bytes, because the explicit flush before this check must not rewrite a
             // read-only save, not even with equal content.
             EXPECT_EQ(slurp(user("save.json")), slurp(fixture("save_newer.json")));
         }},
        {"self-check",
         [this] { put_save("save_v1.json"); },
         {"--selfcheck"},
         [this](Progress& p) {
             EXPECT_TRUE(p.read_only());
             // A self-check runs on default data and ignores the save in the folder, so nothing is
             // migrated either.
             EXPECT_EQ(canon(p.data().to_json()), canon(Progress::default_data().to_json()));
             EXPECT_EQ(slurp(user("save.json")), slurp(fixture("save_v1.json")));
             EXPECT_FALSE(fs::exists(user("save.json.v1")));
         }},
        {"a profile that is not a name",
         [this] {
             // The two files tell the paths apart: save.json has 5 attempts, and the one named
             // after the refused profile has 40.
             put_save("save_newer.json");
             put_save("save_v1.json", "save-9lives.json");
         },
         {"--profile=9lives"},
         [](Progress& p) {
             EXPECT_EQ(p.path(), "save.json");
             EXPECT_EQ(p.data().global.total_attempts, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies left by an earlier case would change what a migration does, so each case begins
        // with an empty folder.
        fs::remove_all(user(""));
        c.arrange();
        Progress& p = start(c.args);
        p.flush_now();
        c.check(p);
    }
}

TEST_F(ProgressSaveTest, APreReleaseResetNamesItsCopyWhenItIsWritten) {
    put_save("save_prerelease.json");
    LogCapture log;
    Progress& p = start();
    // The start has only decided on the reset. The line names a copy, so it may appear only once
    // that copy exists.
    EXPECT_FALSE(log.contains("SAVE pre-release"));
    p.flush_now();
    EXPECT_TRUE(
        log.contains("SAVE pre-release progress reset (copy kept as " + user("save.json").string() + ".prerelease)"));
}

TEST_F(ProgressSaveTest, ACopyThatCannotBeWrittenHoldsBackTheSave) {
    struct Case {
        const char* fixture;
        const char* copy;
        const char* warning;
    };
    const Case cases[] = {
        {"save_v1.json", "save.json.v1", "Progress: cannot keep the 1.x save as "},
        {"save_prerelease.json", "save.json.prerelease", "Progress: cannot keep the pre-release save as "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy);
        fs::remove_all(user(""));
        put_save(c.fixture);
        Progress& p = start();
        // The copy is first written under this temporary name, so refusing to open it makes the
        // copy fail and leaves the other files writable.
        const fs::path copy_tmp = user(std::string(c.copy) + ".tmp");
        FileOps::set_fault_hook(
            [&](FileOp op, const fs::path& f) { return op == FileOp::OPEN && f == copy_tmp ? EACCES : 0; });
        {
            LogCapture log;
            p.flush_now();
            EXPECT_TRUE(log.contains(c.warning + user(c.copy).string()));
        }
        // The old save must stay byte for byte: with no copy made, it is the only place that
        // progress exists.
        EXPECT_EQ(slurp(user("save.json")), slurp(fixture(c.fixture)));
        EXPECT_FALSE(fs::exists(user(c.copy)));
        EXPECT_TRUE(p._dirty);
        EXPECT_TRUE(take_signals().empty());

        // The hook refers to copy_tmp, which ends with this pass of the loop, so it is cleared
        // here and not left to TearDown.
        FileOps::set_fault_hook({});
        p.flush_now();
        EXPECT_EQ(canon(read_user(c.copy)), canon(read_fixture(c.fixture)));
        EXPECT_EQ(read_user("save.json")["epoch"], 1);
        EXPECT_FALSE(p._dirty);
        // The copy and the save together give a single signal.
        EXPECT_EQ(take_signals(), (std::vector<std::string>{"saved"}));
    }
}

TEST_F(ProgressSaveTest, DeathsSaveOnlyWhenTheLastWriteIsOldEnough) {
    struct Case {
        bool web;
        int64_t interval_ms;
    };
    for (const Case c : {Case{false, 3000}, Case{true, 30000}}) {
        SCOPED_TRACE(c.web ? "web" : "desktop");
        fs::remove_all(user(""));
        // Nothing in the loop undoes this, so the desktop case comes first.
        if (c.web) use_page();
        ms_ = 50000;
        Progress& p = start();
        p.on_attempt_end("l01_neon_city", 10.0, 1, 2.0, false, false);  // the first due check passes
        EXPECT_EQ(take_signals(), (std::vector<std::string>{"saved"}));
        // On the desktop the first write is at 50000, so 52999 is too early and 53000 is due; on
        // the web the same step is at 79999 and 80000.
        ms_ += c.interval_ms - 1;
        p.on_attempt_end("l01_neon_city", 10.0, 1, 2.0, false, false);
        EXPECT_TRUE(take_signals().empty());
        EXPECT_TRUE(p._dirty);
        ms_ += 1;
        // No new attempt is needed: the pending one is written as soon as the interval is full.
        p.flush_if_due();
        EXPECT_EQ(take_signals(), (std::vector<std::string>{"saved"}));
        EXPECT_EQ(read_user("save.json")["global"]["total_attempts"], 2);
        // A clear saves at once, however recent the last write.
        p.on_attempt_end("l01_neon_city", 100.0, 1, 2.0, false, true);
        // A first clear also unlocks things, so only the last signal is compared.
        EXPECT_EQ(take_signals().back(), "saved");
    }
}

TEST_F(ProgressSaveTest, ToolRunsLeaveTheDefaultSaveAlone) {
    struct Case {
        std::vector<std::string> args;
        const char* written;  // "" for nothing
    };
    const Case cases[] = {
        {{"--autoplay"}, ""},
        {{"--shot=menu.png"}, ""},
        {{"--profile=p1"}, "save-p1.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        fs::remove_all(user(""));
        Progress& p = start(c.args);
        // A clear normally saves at once, so a missing file afterwards shows that the write was
        // held back, not merely postponed.
        p.on_attempt_end("l01_neon_city", 100.0, 3, 9.0, false, true);
        EXPECT_FALSE(fs::exists(user("save.json")));
        if (*c.written) {
            EXPECT_EQ(read_user(c.written)["levels"]["l01_neon_city"]["completed"], true);
            EXPECT_FALSE(p._dirty);
        } else {
            EXPECT_TRUE(p._dirty);
        }
    }
}

TEST_F(ProgressSaveTest, AFailedWriteStaysDirtyAndIsTriedAgain) {
    Progress& p = start();
    p.flush_now();
    take_signals();
    // Only the final rename onto save.json fails, after the new content has gone to its temporary
    // file.
    FileOps::set_fault_hook(
        [this](FileOp op, const fs::path& f) { return op == FileOp::RENAME && f == user("save.json") ? EIO : 0; });
    p.on_attempt_end("l01_neon_city", 100.0, 3, 9.0, false, true);
    EXPECT_TRUE(p._dirty);
    std::vector<std::string> s = take_signals();
    // The clear's other signals may still arrive, so only "saved" is counted.
    EXPECT_EQ(std::count(s.begin(), s.end(), "saved"), 0);
    // The file from the first flush is still complete and has no records, so a failed write does
    // not damage it.
    EXPECT_TRUE(read_user("save.json")["levels"].empty());
    FileOps::set_fault_hook({});
    p.flush_now();
    EXPECT_FALSE(p._dirty);
    EXPECT_EQ(read_user("save.json")["levels"]["l01_neon_city"]["completed"], true);
}

TEST_F(ProgressSaveTest, ABlankRecordWaitsForTheNextSave) {
    Progress& p = start();
    p.flush_now();
    ASSERT_FALSE(p._dirty);
    // Asking for a record creates a blank one in memory, but that alone does not make the data
    // dirty.
    EXPECT_EQ(p.level("l07_frost_spire").attempts, 0);
    // These two lookups create no record, which the last line confirms in the file.
    EXPECT_EQ(p.stars_of("l03_crystal_mines"), 0);
    EXPECT_EQ(p.coin_count("l03_crystal_mines"), 0);
    EXPECT_FALSE(p._dirty);
    EXPECT_FALSE(read_user("save.json")["levels"].contains("l07_frost_spire"));
    // Any real change writes the whole document, and the blank record goes along with it.
    p.set_color("glow", 5);
    EXPECT_TRUE(read_user("save.json")["levels"].contains("l07_frost_spire"));
    EXPECT_FALSE(read_user("save.json")["levels"].contains("l03_crystal_mines"));
}

}  // namespace
}  // namespace quenlark::core
