/*
 * Pins down the rules of owning garage items: the item table, unlock conditions, syncing,
 * selection, the former skins and a full reset. Most tests write level results straight into
 * Progress, recount, and then ask Garage or Skins what follows. Results are checked along up to
 * three paths: the return value, the signals drained by take_signals(), and the save file on disk.
 * Since draining empties the list, each signal check covers just what happened after the previous
 * one.
 */
#include "core/garage.h"

#include "core/progress.h"
#include "progress_env.h"

#include <gtest/gtest.h>

namespace quenlark::core {
namespace {
namespace fs = std::filesystem;
using Ids = std::vector<std::string>;
using test::canon;

class GarageTest : public test::ProgressEnv {};

TEST(GarageTable, EachKindOpensWithItsFreeDefaultAndItemsCarryTheirKind) {
    // Runs on across all kinds, so the ids listed per kind must line up with ITEMS from first row
    // to last.
    size_t row = 0;
    for (std::string_view kind : Progress::GARAGE_KINDS) {
        SCOPED_TRACE(std::string(kind));
        const Ids ids = Garage::ids(kind);
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.front(), Progress::default_item(kind));
        EXPECT_EQ(Garage::unlock_of(ids.front()), "");
        for (const std::string& id : ids) {
            EXPECT_EQ(Garage::ITEMS[row++].id, id);  // the table runs kind by kind in tab order
            EXPECT_EQ(Garage::kind_of(id), kind);
            EXPECT_TRUE(Progress::is_item_of(kind, id));
        }
    }
    // Catches rows the loops did not reach, such as an item whose kind is not in GARAGE_KINDS.
    EXPECT_EQ(row, Garage::ITEMS.size());
    EXPECT_EQ(Garage::ids("ship"), (Ids{"ship_01", "ship_02", "ship_03", "ship_04"}));
    EXPECT_TRUE(Garage::ids("hat").empty());
    EXPECT_EQ(Garage::kind_of("ship_77"), "");
    EXPECT_EQ(Garage::unlock_of("ship_03"), "coins:9");
    // An empty rule alone does not prove that an item is free: an unknown id gives the same
    // answer. kind_of() tells them apart.
    EXPECT_EQ(Garage::unlock_of("ship_77"), "");
    EXPECT_EQ(Skins::ids(), (Ids{"signal", "pulse", "prism", "core"}));
    EXPECT_EQ(Skins::unlock_of("prism"), "trilogy");
    EXPECT_EQ(Skins::unlock_of("other"), "");
}

TEST_F(GarageTest, RulesAreMetOnlyByWhatTheyName) {
    Progress& p = start();
    // 9 coins, 3 of them on the bonus level; l03 cleared in practice only.
    p.level("l01_neon_city").coins = {true, true, true};
    p.level("l01_neon_city").completed = true;
    p.level("l01_neon_city").stars = 3;
    p.level("l02_cyber_pulse").coins = {true, true, false};
    p.level("b1_hyper_wave").coins = {true, true, true};
    p.level("l03_crystal_mines").practice_completed = true;
    p.level("l03_crystal_mines").coins = {true, false, false};
    // The records were edited directly, so the totals must be brought up to date before the coin
    // and star rules are asked.
    p._recount();
    p.grant("first_signal");
    struct Case {
        const char* rule;
        bool met;
    };
    // An empty rule is met. A rule that cannot be read is not: a count that is no number, a
    // missing colon or an unknown word before it keeps the item locked.
    const Case cases[] = {
        {"", true},
        {"coins:9", true},
        {"coins:10", false},
        {"coins:x", false},
        {"stars:3", true},
        {"stars:4", false},
        {"ach:first_signal", true},
        {"ach:trilogy", false},
        {"clear:l01_neon_city", true},
        {"clear:l03_crystal_mines", false},
        {"clear:never_played", false},
        {"gift:app", false},
        {"badge:veteran_1x", false},
        {"coins9", false},
        {"ach", false},
        {"level:l01_neon_city", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(Garage::condition_met(p, c.rule), c.met);
    }
    // Asking about a level that was never played must not create a record for it.
    EXPECT_FALSE(p.find_level("never_played"));
    EXPECT_TRUE(p.grant_badge("veteran_1x"));
    // True is returned only when the badge is new, so a repeat or an empty name gives false.
    EXPECT_FALSE(p.grant_badge("veteran_1x"));
    EXPECT_FALSE(p.grant_badge(""));
    EXPECT_TRUE(Garage::condition_met(p, "badge:veteran_1x"));
}

TEST_F(GarageTest, SyncOwnsWhatIsNewlyMetAndAnnouncesOnlyWhenAsked) {
    Progress& p = start();
    p.level("l01_neon_city").completed = true;
    p._recount();
    // With false the item is owned all the same, just without a signal, and the returned list
    // still names it.
    EXPECT_EQ(Garage::sync(p, false), (Ids{"trail_02"}));
    EXPECT_TRUE(take_signals().empty());
    // Items already owned are not reported again, so syncing twice is harmless.
    EXPECT_TRUE(Garage::sync(p).empty());
    p.level("l02_cyber_pulse").completed = true;
    p.level("l02_cyber_pulse").coins = {true, true, false};
    p.level("l01_neon_city").coins = {true, false, false};
    p._recount();
    EXPECT_EQ(Garage::sync(p), (Ids{"ship_02", "trail_03"}));
    EXPECT_EQ(take_signals(), (Ids{"item ship ship_02", "item trail trail_03"}));
    // No "saved" signal came above: sync() only marks the progress as changed and leaves the
    // writing to a later save.
    EXPECT_TRUE(p._dirty);
}

TEST_F(GarageTest, OwnershipChecksKindsSlotsAndIndices) {
    Progress& p = start();
    EXPECT_FALSE(p.select_item("ship", "ship_02"));  // not owned
    // Only the first call adds anything. A repeat, an item of another kind, a bare prefix without
    // a number and an unknown kind are refused, which is why a single signal follows.
    EXPECT_TRUE(p.unlock_item("ship", "ship_02"));
    EXPECT_FALSE(p.unlock_item("ship", "ship_02"));
    EXPECT_FALSE(p.unlock_item("ship", "cube_core"));
    EXPECT_FALSE(p.unlock_item("ship", "ship_"));
    EXPECT_FALSE(p.unlock_item("hat", "hat_01"));
    EXPECT_EQ(take_signals(), (Ids{"item ship ship_02"}));
    EXPECT_TRUE(p.select_item("ship", "ship_02"));
    EXPECT_EQ(take_signals(), (Ids{"saved"}));
    EXPECT_EQ(read_user("save.json")["garage"]["items"]["ship"]["selected"], "ship_02");
    EXPECT_EQ(p.selected_item("hat"), "");

    struct Case {
        const char* slot;
        int64_t index;
        bool stored;
    };
    // The slot must exist and the index lie within 0 to 39. Unlike Garage::color(), which clamps,
    // set_color() refuses 40 and -1.
    const Case cases[] = {
        {"glow", 39, true}, {"glow", 40, false}, {"secondary", -1, false}, {"hair", 3, false}, {"primary", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " " + std::to_string(c.index));
        EXPECT_EQ(p.set_color(c.slot, c.index), c.stored);
        EXPECT_EQ(take_signals().size(), c.stored ? 1u : 0u);
    }
    EXPECT_EQ(p.color_index("glow"), 39);
    // The refused -1 left the starting value of 1 in place; an unknown slot reads as 0.
    EXPECT_EQ(p.color_index("secondary"), 1);
    EXPECT_EQ(p.color_index("hair"), 0);
    EXPECT_EQ(read_user("save.json")["garage"]["colors"]["glow"], 39);
}

TEST_F(GarageTest, FormerSkinsOpenByAchievementOrOwnership) {
    Progress& p = start();
    EXPECT_EQ(p.skin(), "signal");
    EXPECT_TRUE(Skins::is_unlocked(p, "signal"));
    // "other" has no rule and therefore counts as unlocked, yet set_skin() below still refuses it
    // because it is not one of the four skins.
    EXPECT_TRUE(Skins::is_unlocked(p, "other"));
    EXPECT_FALSE(Skins::is_unlocked(p, "prism"));
    EXPECT_FALSE(p.set_skin("prism"));
    EXPECT_FALSE(p.set_skin("other"));

    p.grant("trilogy");  // owns and announces its cube at once
    EXPECT_EQ(take_signals(), (Ids{"ach trilogy", "item cube cube_prism"}));
    EXPECT_TRUE(p.set_skin("prism"));
    EXPECT_EQ(p.skin(), "prism");
    EXPECT_EQ(read_user("save.json")["garage"]["items"]["cube"]["selected"], "cube_prism");

    EXPECT_TRUE(p.unlock_item("cube", "cube_core"));  // owning the cube is enough
    EXPECT_TRUE(Skins::is_unlocked(p, "core"));
    EXPECT_FALSE(p.select_item("cube", "cube_veteran"));
    EXPECT_TRUE(p.unlock_item("cube", "cube_aurora"));
    EXPECT_TRUE(p.select_item("cube", "cube_aurora"));
    // The skin is derived from the selected cube. cube_aurora matches none of the four, so the
    // answer falls back to signal.
    EXPECT_EQ(p.skin(), "signal");  // not a former skin

    settings_->set_value("dev_unlock_all", true, false);
    EXPECT_TRUE(Skins::is_unlocked(p, "pulse"));
    EXPECT_TRUE(p.set_skin("pulse"));
    // Under the developer switch, choosing the skin also makes its cube owned.
    EXPECT_TRUE(p.has_item("cube", "cube_pulse"));
}

TEST_F(GarageTest, ResetKeepsOnlyTheFormerEditionsDues) {
    // Must be in place before start(), so that progress begins from this save.
    put_save("save_v1_veteran.json");
    Progress& p = start();
    p.on_attempt_end("l01_neon_city", 100.0, 1200, 30.0, false, true, 0, Json{0, 1, 2});
    ASSERT_TRUE(p.has_item("cube", "cube_core"));
    ASSERT_TRUE(p.has_item("cube", "cube_pulse"));
    // Copied before the reset, so the comparison below does not test the data against itself.
    const Json legacy = p.data().legacy;
    take_signals();

    p.reset_all();
    EXPECT_EQ(take_signals(), (Ids{"saved"}));
    EXPECT_EQ(canon(p.data().legacy), canon(legacy));
    EXPECT_TRUE(p.has_badge("veteran_1x"));
    // Index 0 is the cube kind. The default and the veteran cube stay, while the earned cube_pulse
    // and cube_core are gone.
    EXPECT_EQ(p.data().garage.items[0].unlocked, (Ids{"cube_signal", "cube_veteran"}));
    EXPECT_EQ(p.selected_item("cube"), "cube_signal");
    EXPECT_TRUE(p.data().global.achievements.empty());
    EXPECT_EQ(p.data().global.unlocked, (Ids{"l01_neon_city"}));
    EXPECT_TRUE(p.data().levels.empty());
    EXPECT_FALSE(p.last_clear().has_value());
    // The reset reaches the disk too: the file holds the same state as memory.
    EXPECT_EQ(canon(read_user("save.json")), canon(p.data().to_json()));

    // A newer version's save is never written, not even by a reset.
    fs::remove_all(user(""));
    put_save("save_newer.json");
    Progress& newer = start();
    newer.reset_all();
    // Compared byte for byte rather than through canon(), so even a rewrite with equal content
    // would fail.
    EXPECT_EQ(slurp(user("save.json")), slurp(fixture("save_newer.json")));
    EXPECT_TRUE(newer.read_only());
}

}  // namespace
}  // namespace quenlark::core
