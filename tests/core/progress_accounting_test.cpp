#include "core/progress.h"

#include "progress_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quenlark::core {
namespace {
namespace fs = std::filesystem;
using Signals = std::vector<std::string>;
using test::canon;

class ProgressAccountingTest : public test::ProgressEnv {};

/// One run of the fixture catalogue from a fresh save to the 100th attempt. Each step asserts the
/// signals it gave, in order, and the records it changed.
TEST_F(ProgressAccountingTest, AScriptedCareerThroughTheCatalogue) {
    ms_ = 10000;
    Progress& p = start();
    EXPECT_TRUE(take_signals().empty());  // opening the first level at load is silent
    EXPECT_EQ(p.data().global.unlocked, (std::vector<std::string>{"l01_neon_city"}));
    const auto clear = [&p](const char* id, Json coins = Json::array()) {
        p.on_attempt_end(id, 100.0, 2, 1.5, false, true, 0, coins);
    };
    const LevelRecord& l01 = p.level("l01_neon_city");

    p.on_attempt_end("l01_neon_city", 94.9, 2, 1.5, false, false);
    EXPECT_EQ(take_signals(), (Signals{"saved"}));  // the first death finds the last write long ago
    p.on_attempt_end("l01_neon_city", 95.0, 2, 1.5, false, false);
    EXPECT_EQ(take_signals(), (Signals{"ach so_close"}));
    p.on_attempt_end("l01_neon_city", 99.0, 2, 1.5, true, false);
    EXPECT_TRUE(take_signals().empty());
    EXPECT_EQ(l01.deaths_hist[94], 1);
    EXPECT_EQ(l01.deaths_hist[95], 1);
    EXPECT_EQ(l01.deaths_hist[99], 0);  // practice deaths stay out of the histogram
    EXPECT_EQ(l01.deaths, 3);
    EXPECT_EQ(l01.attempts, 2);
    EXPECT_EQ(l01.practice_attempts, 1);
    EXPECT_EQ(l01.best_pct, 95.0);
    EXPECT_EQ(l01.best_practice_pct, 99.0);

    clear("l01_neon_city", {0, 1});  // the first clear, on the third attempt
    EXPECT_EQ(take_signals(), (Signals{"level l02_cyber_pulse", "ach first_signal", "item cube cube_pulse",
                                       "item trail trail_02", "saved"}));
    EXPECT_EQ(l01.first_clear_attempts, 3);
    EXPECT_EQ(p.last_clear(), (ClearSummary{"l01_neon_city", true, 3, {0, 1}}));
    EXPECT_EQ(l01.deaths, 3);

    clear("l01_neon_city", {1});  // the second clear repeats a taken coin
    EXPECT_EQ(take_signals(), (Signals{"saved"}));
    EXPECT_EQ(l01.first_clear_attempts, 3);
    EXPECT_EQ(l01.completions, 2);
    EXPECT_EQ(p.last_clear(), (ClearSummary{"l01_neon_city", false, 0, {}}));
    EXPECT_EQ(p.stars_of("l01_neon_city"), 3);

    p.on_attempt_end("l02_cyber_pulse", 100.0, 2, 1.5, true, true, 0, Json{0, 1});  // a practice clear
    EXPECT_EQ(take_signals(), (Signals{"ach coach", "level l03_crystal_mines", "level b1_hyper_wave", "saved"}));
    EXPECT_FALSE(p.last_clear().has_value());
    EXPECT_TRUE(p.level("l02_cyber_pulse").practice_completed);
    EXPECT_FALSE(p.level("l02_cyber_pulse").completed);
    EXPECT_EQ(p.stars_of("l02_cyber_pulse"), 0);
    EXPECT_EQ(p.coin_count("l02_cyber_pulse"), 0);
    EXPECT_TRUE(p._cleared("l02_cyber_pulse"));

    clear("l02_cyber_pulse", {0, 2, 5, "x"});  // two coin slots: only slot 0 is taken
    EXPECT_EQ(take_signals(),
              (Signals{"ach first_try", "ach in_rhythm", "ach cool_head", "item ship ship_02", "item spider spider_04",
                       "item trail trail_03", "item trail trail_04", "saved"}));
    EXPECT_EQ(p.last_clear(), (ClearSummary{"l02_cyber_pulse", true, 4, {0}}));
    EXPECT_EQ(p.level("l02_cyber_pulse").coins, (std::array<bool, 3>{true, false, false}));

    clear("l03_crystal_mines", {0, 1, 2});
    EXPECT_EQ(take_signals(),
              (Signals{"level l07_frost_spire", "item ball ball_02", "item death_fx death_fx_03", "saved"}));

    clear("b1_hyper_wave", {0, 1, 2});  // bonus coins count for items, not for level unlocks
    EXPECT_EQ(take_signals(), (Signals{"ach beyond", "item ship ship_03", "item death_fx death_fx_04", "saved"}));
    EXPECT_EQ(p.total_coins(), 9);
    EXPECT_EQ(p.total_coins(true), 6);

    clear("l07_frost_spire", {0, 1, 2});  // 9 main coins of the 10 that l05 asks
    EXPECT_EQ(take_signals(), (Signals{"item ball ball_03", "item spider spider_02", "saved"}));
    EXPECT_FALSE(p.is_unlocked("l05_solar_wind"));

    clear("l01_neon_city", {2});
    EXPECT_EQ(take_signals(), (Signals{"level l05_solar_wind", "saved"}));
    EXPECT_TRUE(p.is_unlocked("l05_solar_wind"));

    clear("l05_solar_wind");  // every main level but the coming one: no trilogy
    EXPECT_EQ(take_signals(), (Signals{"item wave wave_02", "saved"}));
    EXPECT_FALSE(p.has_achievement("trilogy"));
    EXPECT_FALSE(p.has_achievement("collector"));
    // The coming level joins the list when its rule holds, but neither opens nor is announced.
    EXPECT_EQ(p.data().global.unlocked.back(), "l06_clockwork");
    EXPECT_FALSE(p.is_unlocked("l06_clockwork"));

    ASSERT_EQ(p.data().global.total_attempts, 10);
    for (int i = 0; i < 89; ++i) p.on_attempt_end("l03_crystal_mines", 50.0, 0, 1.5, false, false);
    p.on_attempt_end("l03_crystal_mines", 50.0, 0, 1.5, true, false);
    EXPECT_TRUE(take_signals().empty());  // 99 attempts; practice ones never count
    EXPECT_FALSE(p.last_clear().has_value());
    p.on_attempt_end("l03_crystal_mines", 100.0, 1000, 1.5, false, true, 50);
    EXPECT_EQ(take_signals(), (Signals{"ach persistence", "ach thousand_jumps", "item cube cube_core", "ach flipper",
                                       "item wave wave_04", "item death_fx death_fx_02", "saved"}));

    const PlayerStats s = p.stats();
    EXPECT_EQ(s.attempts, 100);
    EXPECT_EQ(s.jumps, 24 + 1000);
    EXPECT_EQ(s.flips, 50);
    EXPECT_EQ(s.play_time_s, 103 * 1.5);
    EXPECT_EQ(s.deaths, 3 + 89 + 1);
    EXPECT_EQ(s.levels_cleared, 6);
    EXPECT_EQ(s.coins, 13);
    EXPECT_EQ(s.stars, 3 + 4 + 5 + 2 + 6 + 7);
    EXPECT_EQ(p.level("l03_crystal_mines").deaths_hist[50], 89);
    EXPECT_EQ(canon(read_user("save.json")), canon(p.data().to_json()));
}

TEST_F(ProgressAccountingTest, BadNumbersNeverReachTheSave) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double INF = std::numeric_limits<double>::infinity();
    Progress& p = start();
    struct Case {
        double pct;
        int64_t jumps;
        double seconds;
        int64_t flips;
    };
    for (const Case& c : {Case{NaN, -4, INF, -1}, Case{250.0, 3, -INF, 0}, Case{-7.0, 0, NaN, 2},
                          Case{50.0, 0, 1e308, 0}, Case{50.0, 0, 1e308, 0}}) {
        p.on_attempt_end("l01_neon_city", c.pct, c.jumps, c.seconds, false, false, c.flips);
    }
    p.on_attempt_end("l01_neon_city", NaN, 0, NaN, true, false);
    const LevelRecord& r = p.level("l01_neon_city");
    EXPECT_EQ(r.best_pct, 100.0);
    EXPECT_EQ(r.deaths_hist[0], 2);   // NaN and -7 count as 0 %
    EXPECT_EQ(r.deaths_hist[99], 1);  // 250 % is a death at the end
    EXPECT_EQ(r.jumps, 3);
    EXPECT_EQ(r.flips, 2);
    EXPECT_EQ(r.time_played_s, 1e308);  // the second 1e308 would not be finite
    EXPECT_EQ(p.data().global.play_time_s, 1e308);
    p.flush_now();
    EXPECT_FALSE(p._dirty);
    Progress& again = start();
    EXPECT_EQ(canon(again.data().to_json()), canon(read_user("save.json")));
    EXPECT_EQ(again.level("l01_neon_city").time_played_s, 1e308);
}

TEST_F(ProgressAccountingTest, CountersStopAtTheirLimit) {
    const int64_t MAX = std::numeric_limits<int64_t>::max();
    put(user("save.json"), R"({"schema": 2, "epoch": 1, "global": {"total_jumps": 9.2e18, "total_attempts": 1e300},
        "levels": {"l01_neon_city": {"jumps": 9.2e18, "deaths": 1e19}}})");
    Progress& p = start();
    p.on_attempt_end("l01_neon_city", 10.0, MAX, 1.0, false, false);
    EXPECT_EQ(p.data().global.total_jumps, MAX);
    EXPECT_EQ(p.data().global.total_attempts, MAX);
    EXPECT_EQ(p.level("l01_neon_city").jumps, MAX);
    EXPECT_EQ(p.level("l01_neon_city").deaths, MAX);
}

TEST_F(ProgressAccountingTest, CatalogueLookups) {
    Progress& p = start();
    struct Case {
        const char* id;
        int slots;
        bool unlocked;
    };
    const Case cases[] = {
        {"l01_neon_city", 3, true},
        {"l02_cyber_pulse", 2, false},
        {"l06_clockwork", 3, false},
        {"not_in_catalogue", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(p.coin_slots(c.id), c.slots);
        EXPECT_EQ(p.is_unlocked(c.id), c.unlocked);
    }
    // A level the catalogue lacks gets a record, no stars and three slots, and never opens.
    p.on_attempt_end("not_in_catalogue", 100.0, 1, 1.0, false, true, 0, Json{2});
    EXPECT_EQ(p.last_clear(), (ClearSummary{"not_in_catalogue", true, 0, {2}}));
    EXPECT_TRUE(p.has_coin("not_in_catalogue", 2));
    EXPECT_FALSE(p.has_coin("not_in_catalogue", 3));
    EXPECT_EQ(p.total_coins(true), 0);
    EXPECT_FALSE(p.is_unlocked("not_in_catalogue"));

    settings_->set_value("dev_unlock_all", true, false);
    EXPECT_TRUE(p.is_unlocked("l02_cyber_pulse"));
    EXPECT_FALSE(p.is_unlocked("l06_clockwork"));  // a coming level never opens
}

}  // namespace
}  // namespace quenlark::core
