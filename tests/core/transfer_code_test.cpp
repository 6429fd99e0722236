/*
 * These tests cover the code that carries a player's progress between devices as typed text:
 * making it from a save, reading it back, and merging it into another save. Small helpers build
 * codes bit by bit without the tested encoder, so a mistake shared by encoder and decoder still
 * shows. The fixture starts a save service on an empty user folder, and tests that use several
 * saves take the code and digest they need from one before starting the next. Later tests cover
 * the gift for web codes, refused input that must leave the save alone, and the same digest read
 * from JSON.
 */
#include "core/transfer_code.h"

#include "base/rng.h"
#include "core/garage.h"
#include "engine/crypto/sha256.h"
#include "progress_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace quenlark::core {
namespace {
namespace fs = std::filesystem;
using test::canon;
using Ids = std::vector<std::string>;
using TC = TransferCode;

// The fixture save's code, which pins the check text, the layout and the alphabet: a code in use on
// a player's device must read the same in every later build.
constexpr const char* GOLDEN = "5TJE-C000-2338-20D0-G0EF-0";

// Writes the lowest `width` bits with the highest first, so bits(5, 3) is "101" and bits(2, 3) is
// "010". Higher bits are dropped without notice: bits(128, 7) is seven zeros.
std::string bits(uint32_t value, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i) out += ((value >> i) & 1u) ? '1' : '0';
    return out;
}

/// A code of the body bits (padding included) with its check, written independently of the code
/// under test: SHA-256 over the check text and the bit text, the low 15 bits of its first 16.
std::string code_of(const std::string& body) {
    // Four hex digits are the first 16 bits of the hash, and the mask clears the top one: a hash
    // starting f1a2 gives 0x71A2, written as 15 bits.
    const std::string hex = engine::sha256_hex(std::string(TC::SALT) + body);
    const std::string all = body + bits(static_cast<uint32_t>(std::stoul(hex.substr(0, 4), nullptr, 16)) & 0x7FFF, 15);
    // The loop below takes whole groups of five bits and would silently drop a rest, so the caller
    // must pad the body first.
    EXPECT_EQ(all.size() % 5, 0u);
    std::string out;
    // Each five bits, read as a binary number, pick one character: "00101" picks the one at index
    // 5.
    for (size_t i = 0; i + 5 <= all.size(); i += 5) out += TC::ALPHABET[std::stoul(all.substr(i, 5), nullptr, 2)];
    return out;
}

/// Version and web, then per level "" (not played) or the level's fields, then achievements, items
/// and padding as given.
std::string body_of(uint32_t version, const std::array<std::string, 15>& levels, const std::string& tail) {
    // The web bit is fixed at 0, so codes built here read as coming from an app. With no level
    // played the body is 3 + 1 + 15 bits before the tail.
    std::string out = bits(version, 3) + "0";
    for (const std::string& l : levels) out += l.empty() ? "0" : "1" + l;
    return out + tail;
}

/// Zero bits up to the next whole character, the check included.
std::string padded(std::string body) {
    while ((body.size() + 15) % 5 != 0) body += '0';
    // The check's 15 bits are three whole characters, so the body alone ends on a multiple of
    // five. At most four zeros are added: 49 bits become 50, and 50 stay as they are.
    return body;
}

// A done level takes 4 bits, because its percent is known to be 100 and is left out; an open one
// takes 11. level_bits(false, 5, 42) is "0", "101" and "0101010".
std::string level_bits(bool done, uint32_t mask, uint32_t pct) {
    return bits(done ? 1 : 0, 1) + bits(mask, 3) + (done ? "" : bits(pct, 7));
}

// One flag for each achievement and item in the layout, all unset.
const std::string NO_FLAGS(30, '0');

// Adds to the shared environment an empty save, random progress for it, and a check on decoded
// values. Progress is written straight into the records, past the normal play path, so that odd
// states such as 100 % without a clear can be set up.
class TransferCodeTest : public test::ProgressEnv {
protected:
    /// A fresh save in the user folder of a new service.
    Progress& fresh(std::vector<std::string> args = {}) {
        // The folder goes before the service starts, otherwise the new service would find the
        // files of the save before it.
        fs::remove_all(user(""));
        return start(std::move(args));
    }

    /// Random progress with coins only in the slots each level has.
    /// all_open: every level played and not done, which gives the longest code.
    void randomize(Progress& p, Rng& rng, bool all_open = false) {
        for (std::string_view id : TC::LEVELS) {
            // Of five equal outcomes, 0 leaves the level unplayed, 4 completes it and the other
            // three leave it open. With all_open no number is drawn here, so the same seed gives a
            // different sequence in the two modes.
            const uint32_t kind = all_open ? 1 : rng.below(5);
            if (kind == 0) continue;
            LevelRecord& rec = p.level(id);
            const double pcts[] = {0.0, 0.4, 37.0, 61.25, 99.7, 100.0};
            rec.best_pct = pcts[rng.below(6)];
            // Exactly 0 % without a coin would count as not played and shorten the code. 0.4 may
            // stay, since a code carries it as played at 0 %.
            if (all_open && rec.best_pct == 0.0) rec.best_pct = 5.0;
            rec.completed = kind == 4;
            if (rec.completed) rec.best_pct = 100.0;
            // Coins stay inside the slots the level has, because a merge drops the others and the
            // digests on both sides would then differ.
            for (int s = 0; s < p.coin_slots(id); ++s) rec.coins[static_cast<size_t>(s)] = rng.below(2) == 1;
        }
        for (std::string_view a : TC::ACHIEVEMENTS) {
            if (rng.below(3) == 0) p._record_achievement(a);
        }
        for (std::string_view item : TC::ITEMS) {
            if (rng.below(3) == 0) p._add_item(Garage::kind_of(item), item, false);
        }
        p._recount();
    }

    /// The id lists of a decoded code hold only listed ids, and a percent is 0..99 or 100 with done.
    static void expect_clean(const DecodedCode& d) {
        for (const auto& [id, l] : d.levels) {
            EXPECT_NE(std::find(TC::LEVELS.begin(), TC::LEVELS.end(), id), TC::LEVELS.end()) << id;
            // 100 is allowed only with done. An open level stops at 99 even though its seven bits
            // could hold up to 127.
            EXPECT_TRUE(l.pct >= 0 && (l.pct <= 99 || (l.pct == 100 && l.done))) << id << " " << l.pct;
        }
        for (const std::string& a : d.achievements) {
            EXPECT_NE(std::find(TC::ACHIEVEMENTS.begin(), TC::ACHIEVEMENTS.end(), a), TC::ACHIEVEMENTS.end()) << a;
        }
        for (const std::string& i : d.items) {
            EXPECT_NE(std::find(TC::ITEMS.begin(), TC::ITEMS.end(), i), TC::ITEMS.end()) << i;
        }
    }
};

TEST_F(TransferCodeTest, GoldenCodeOfTheFixtureSave) {
    put_save("transfer_save.json");
    Progress& p = start();
    // The web flag changes the first character and the check. Version 001, web 0 and the played
    // bit of l01 make 00101, which is 5; with web 1 it is 00111, which is 7. The check covers that
    // bit too, so the last three characters turn from EF0 into APF.
    EXPECT_EQ(TC::make(p, false), GOLDEN);
    EXPECT_EQ(TC::make(p, true), "7TJE-C000-2338-20D0-G0AP-F");

    const DecodedCode d = TC::read(GOLDEN);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_FALSE(d.web);
    // 0.4 % is played at 0 %, 99.99 % is 99; the level outside the list is not carried.
    const std::map<std::string, SnapshotLevel, std::less<>> levels{
        {"l01_neon_city", {true, {true, false, true}, 100}},
        {"l03_crystal_mines", {false, {false, true, false}, 57}},
        {"l04_abyss", {false, {}, 0}},
        {"b2_pulsar", {false, {}, 99}},
    };
    EXPECT_EQ(d.levels, levels);
    EXPECT_EQ(d.achievements, (Ids{"first_signal", "coach", "collector"}));
    EXPECT_EQ(d.items, (Ids{"cube_aurora", "cube_core", "ball_04"}));
}

TEST_F(TransferCodeTest, CodeLengthsRunFromThirteenToFortySixCharacters) {
    Progress& p = fresh();
    const std::string shortest = TC::make(p, false);
    // An empty save needs 3 + 1 + 15 + 30 = 49 bits, padded to 50, and 15 for the check: 65 bits
    // or 13 characters. Grouped by four they gain three dashes, at positions 4, 9 and 14.
    EXPECT_EQ(shortest.size(), 16u);
    EXPECT_EQ(shortest.substr(4, 1) + shortest.substr(9, 1) + shortest.substr(14, 1), "---") << shortest;
    EXPECT_EQ(TC::normalize(shortest).size(), 13u);

    // Open levels are the costly ones, at 12 bits each with the played bit. 4 + 15 * 12 + 30 = 214
    // bits, padded to 215, and 15 more make 230 bits or 46 characters.
    for (std::string_view id : TC::LEVELS) p.level(id).best_pct = 12.0;
    const std::string longest = TC::make(p, false);
    EXPECT_EQ(TC::normalize(longest).size(), TC::MAX_CHARS);
    // Eleven full groups and a last one of two characters leave no dash at the end.
    EXPECT_EQ(std::count(longest.begin(), longest.end(), '-'), 11);
    EXPECT_TRUE(TC::read(longest).ok);
}

TEST_F(TransferCodeTest, RandomSavesRoundTrip) {
    Rng rng(2024);
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        Progress& from = fresh();
        randomize(from, rng);
        const bool web = rng.below(2) == 1;
        const std::string code = TC::make(from, web);
        // The digest is compared, not the records, because a code keeps whole percents only: 61.25
        // arrives as 61. It has to be taken before fresh() clears the folder for the second save.
        const CloudSnapshot want = TC::snapshot(from);

        Progress& to = fresh();
        // The last argument says that this is not an installed build, so a web code brings no gift
        // that would disturb the comparison.
        const CodeResult r = TC::redeem(to, code, false);
        ASSERT_TRUE(r.ok) << code << " " << r.error;
        EXPECT_EQ(r.from_app, !web);
        const CloudSnapshot got = TC::snapshot(to);
        EXPECT_EQ(got.levels, want.levels) << code;
        EXPECT_EQ(got.achievements, want.achievements) << code;
        // Only inclusion is asked for, since the merged progress can open further items by its own
        // rules and the second save may end up with more than the first.
        for (const std::string& item : want.items) {
            EXPECT_NE(std::find(got.items.begin(), got.items.end(), item), got.items.end()) << item;
        }
    }
}

TEST(TransferCodeText, NormalizeCleansWhatPeopleTypeAndPaste) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"abcd-efgh", "ABCDEFGH"},
        {"  12 34 \t", "1234"},
        {"a.b_c-d", "ABCD"},
        {"AB\r\nCD\r\n", "ABCD"},
        {"AB\nCD", "ABCD"},
        {"oOiIlL", "001111"},
        {" - - ", ""},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9T\xc3\xa9"},  // only ASCII changes case
    };
    for (const Case& c : cases) EXPECT_EQ(TC::normalize(c.in), c.out) << c.in;

    // A code read back however it was typed.
    std::string typed = "  5tje c0oo\r\n2338.2Od0 - g0ef o ";
    // Each way of typing is undone: lower case, spaces, a line break, a dot and a dash vanish or
    // change, and the letter O becomes 0 wherever it stands.
    EXPECT_EQ(TC::normalize(typed), "5TJEC000233820D0G0EF0");
    EXPECT_TRUE(TC::read(typed).ok);

    // Text made only of separators normalizes to nothing, so it gets the same error as no text and
    // not a complaint about the format.
    EXPECT_EQ(TC::read(" - - ").error, "empty");
    EXPECT_EQ(TC::read("").error, "empty");
    // U is neither a character of codes nor one that is mapped to another, so it is refused as a
    // format error before any check is compared.
    EXPECT_EQ(TC::read("5TJU-C000-2338-20D0-G0EF-0").error, "format");
}

TEST(TransferCodeText, BrokenLayoutsAndForeignVersions) {
    std::array<std::string, 15> none{};
    std::array<std::string, 15> full{};
    // Every level open with mask 101 and 42 %, the widest form, which reaches the 46-character
    // limit.
    full.fill(level_bits(false, 5, 42));
    std::array<std::string, 15> pct99 = none, pct100 = none;
    pct99[0] = level_bits(false, 0, 99);
    pct100[0] = level_bits(false, 0, 100);
    const auto coded = [](uint32_t version, const std::array<std::string, 15>& levels) {
        return code_of(padded(body_of(version, levels, NO_FLAGS)));
    };
    // Character 5 holds achievement bits, so a change there keeps the layout.
    const auto typo = [](std::string code) {
        // The replacement always differs from what was there, so the typo can never leave the code
        // unchanged.
        code[5] = code[5] == '1' ? '2' : '1';
        return code;
    };
    const std::string good = coded(1, none);
    const std::string longest = coded(1, full);
    ASSERT_EQ(good.size(), 13u);
    ASSERT_EQ(longest.size(), TC::MAX_CHARS);

    struct Case {
        const char* name;
        std::string code;
        const char* error;
    };
    // The expected errors fix the order of the tests in read(): layout, then check, then version.
    // A cut code reports "format" although its check no longer fits either, and version 2 with a
    // typo reports "check". Six padding bits give 49 + 6 = 55, whole characters again, yet are
    // refused because one bit was enough. Twelve characters hold 60 bits, fewer than the 49 + 15
    // of the smallest code.
    const Case cases[] = {
        {"the shortest code", good, ""},
        {"the longest code", longest, ""},
        {"percent 99", coded(1, pct99), ""},
        {"percent 100", coded(1, pct100), "format"},
        {"padding not zero", code_of(body_of(1, none, NO_FLAGS + "1")), "format"},
        {"six bits of padding", code_of(body_of(1, none, NO_FLAGS + "000000")), "format"},
        {"47 characters", longest + "0", "format"},
        {"the last character cut", longest.substr(0, 45), "format"},
        {"cut below 64 bits", good.substr(0, 12), "format"},
        {"a character changed", typo(good), "check"},
        {"version 2", coded(2, none), "version"},
        {"version 0", coded(0, none), "version"},
        {"version 2 with a typo", typo(coded(2, none)), "check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedCode d = TC::read(c.code);
        EXPECT_EQ(d.ok, std::string(c.error).empty());
        EXPECT_EQ(d.error, c.error);
    }
}

TEST_F(TransferCodeTest, EveryOneCharacterChangeIsCaught) {
    Rng rng(77);
    int tried = 0, passed = 0;
    for (int n = 0; n < 5; ++n) {
        Progress& p = fresh();
        // All levels open fixes the length at 46 characters, which the count of tries below relies
        // on.
        randomize(p, rng, true);
        const std::string code = TC::normalize(TC::make(p, n % 2 == 0));
        ASSERT_EQ(code.size(), TC::MAX_CHARS);
        for (size_t i = 0; i < code.size(); ++i) {
            for (char c : TC::ALPHABET) {
                if (c == code[i]) continue;
                std::string changed = code;
                changed[i] = c;
                const DecodedCode d = TC::read(changed);
                ++tried;
                if (d.ok) {
                    ++passed;
                } else {
                    // Changing a played or done bit shifts the layout and usually gives "format".
                    // A changed version must still report "check", because the check is compared
                    // first.
                    EXPECT_TRUE(d.error == "check" || d.error == "format") << changed << " " << d.error;
                }
            }
        }
    }
    EXPECT_EQ(tried, 5 * 46 * 31);
    // A random change passes a 15-bit check once in 32,768; more means part of the code goes unchecked.
    EXPECT_LE(passed, 2);
}

TEST_F(TransferCodeTest, RedeemingTwiceAddsNothingTheSecondTime) {
    Progress& p = fresh();
    const CodeResult first = TC::redeem(p, GOLDEN, true);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.levels, 3);  // l04_abyss at 0 % gains nothing
    EXPECT_EQ(first.achievements, 3);
    EXPECT_TRUE(first.from_app);
    EXPECT_EQ(first.gift, "");  // an app's code brings no gift
    EXPECT_FALSE(first.gift_had);
    // The code's items and what its progress opens: the skin of first_signal, the trails of the l01
    // clear and of three coins.
    const std::set<std::string> items(first.items.begin(), first.items.end());
    EXPECT_EQ(items, (std::set<std::string>{"cube_aurora", "cube_core", "ball_04", "cube_pulse", "trail_02", "trail_03"}));
    // Nothing is flushed here by the test, so redeem itself must have written the file before it
    // returned.
    EXPECT_EQ(canon(read_user("save.json")), canon(p.data().to_json()));

    const LevelRecord& l01 = *p.find_level("l01_neon_city");
    EXPECT_TRUE(l01.completed);
    // A cleared level gets one completion even though the code carries no such count, so that the
    // record does not show a clear that never happened.
    EXPECT_EQ(l01.completions, 1);
    EXPECT_EQ(l01.best_pct, 100.0);
    EXPECT_EQ(l01.stars, 3);  // from the catalogue
    EXPECT_EQ(l01.attempts, 0);  // counters never come from a code
    EXPECT_EQ(p.find_level("b2_pulsar")->best_pct, 99.0);
    EXPECT_TRUE(p.has_achievement("coach"));
    EXPECT_EQ(p.selected_item("cube"), "cube_signal");  // no selection comes from a code

    // A used code is not refused. It succeeds again and reports no gains, because merging the same
    // values changes nothing.
    const CodeResult second = TC::redeem(p, GOLDEN, true);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.levels, 0);
    EXPECT_EQ(second.achievements, 0);
    EXPECT_TRUE(second.items.empty());
}

TEST_F(TransferCodeTest, MergeNeverLowersAndTakesOnlyRealCoinSlots) {
    // l04_abyss gets a single coin slot here, so two of the three coins offered to it below have
    // nowhere to go.
    catalog_ = LevelCatalog::from_text(
        R"({"levels": [{"id": "l01_neon_city", "stars": 3}, {"id": "l04_abyss", "coins": 1, "stars": 2},
                       {"id": "l06_clockwork", "coming": true, "stars": 2}]})");
    Progress& p = fresh();
    LevelRecord& kept = p.level("l03_crystal_mines");
    kept.best_pct = 80.5;
    kept.coins = {true, false, false};

    // Built by hand to hold what a decoded code cannot: unlisted ids. It also offers a lower
    // percent than the save has.
    CloudSnapshot s;
    s.levels["l04_abyss"] = {false, {true, true, true}, 30};
    s.levels["l03_crystal_mines"] = {false, {false, false, true}, 12};
    s.levels["l06_clockwork"] = {true, {}, 100};  // coming here, maybe released on the other device
    s.achievements = {"persistence", "not_an_achievement"};
    s.items = {"cube_veteran", "ship_77"};
    const MergeSummary m = TC::merge(p, s);

    EXPECT_EQ(p.find_level("l04_abyss")->coins, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(p.find_level("l03_crystal_mines")->best_pct, 80.5);
    // Coins are joined slot by slot: the first was held, the third arrives. The percent keeps the
    // higher 80.5 against 12.
    EXPECT_EQ(p.find_level("l03_crystal_mines")->coins, (std::array<bool, 3>{true, false, true}));
    EXPECT_TRUE(p.find_level("l06_clockwork")->completed);
    EXPECT_EQ(p.find_level("l06_clockwork")->stars, 2);
    // One coin from l04_abyss and two from l03_crystal_mines, which is also what opens trail_03
    // below.
    EXPECT_EQ(p.data().global.coins, 3);
    // Each level gained something: l04_abyss its progress, l03_crystal_mines one coin although its
    // percent stayed, l06_clockwork its clear.
    EXPECT_EQ(m.levels, 3);
    EXPECT_EQ(m.achievements, 1);
    EXPECT_FALSE(p.has_achievement("not_an_achievement"));
    // What the merge opens is listed after the digest's own items: the clear's robot, the three
    // coins' trail and the merged achievement's death effect.
    EXPECT_EQ(m.items, (Ids{"cube_veteran", "robot_02", "trail_03", "death_fx_02"}));
    // The merge announces nothing by signal; what it brought is told only by the returned summary.
    EXPECT_TRUE(take_signals().empty());
    EXPECT_FALSE(fs::exists(user("save.json")));  // a merge alone writes nothing
}

TEST_F(TransferCodeTest, AnInstalledBuildGivesTheGiftOnceForAWebCode) {
    Progress& web = fresh();
    web.level("l01_neon_city").best_pct = 20.0;
    const std::string code = TC::make(web, true);

    Progress& p = fresh();
    Rng rng(5);
    const CodeResult r = TC::redeem(p, code, true, &rng);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.from_app);
    EXPECT_EQ(r.gift, "cube_aurora");
    // The first choice was still free, so the generator passed in had no say in the gift.
    EXPECT_FALSE(r.gift_random);
    EXPECT_FALSE(r.gift_had);
    // The gift is put on at once, unlike the items a code carries, which leave the selection
    // alone.
    EXPECT_EQ(p.selected_item("cube"), "cube_aurora");
    EXPECT_TRUE(p.has_badge(TC::BONUS_BADGE));
    EXPECT_EQ(read_user("save.json")["garage"]["items"]["cube"]["selected"], "cube_aurora");

    // The badge set by the first redeem is what marks the gift as had. The code itself is accepted
    // again.
    const CodeResult again = TC::redeem(p, code, true, &rng);
    EXPECT_TRUE(again.gift_had);
    EXPECT_EQ(again.gift, "");

    // A web build gives no gift.
    Progress& browser = fresh();
    const CodeResult in_web = TC::redeem(browser, code, false, &rng);
    EXPECT_TRUE(in_web.ok);
    EXPECT_EQ(in_web.gift, "");
    EXPECT_FALSE(in_web.gift_had);
    // Without the badge the offer is not used up by a redeem in the browser.
    EXPECT_FALSE(browser.has_badge(TC::BONUS_BADGE));
    EXPECT_FALSE(browser.has_item("cube", "cube_aurora"));
}

TEST_F(TransferCodeTest, OwningAuroraGivesATopItemThatIsNeitherOwnedNorOpen) {
    Progress& p = fresh();
    // Owning this cube is what moves the choice from the fixed gift to the pool.
    ASSERT_TRUE(p._add_item("cube", "cube_aurora", false));
    // Left: ship_04 (but pilot opens it by its rule) and swing_04.
    for (std::string_view item : TC::TOP_POOL) {
        if (item != "ship_04" && item != "swing_04") p._add_item(Garage::kind_of(item), item, false);
    }
    // The rule now opens ship_04 without the save owning it, so a test for ownership alone would
    // still offer it.
    p._record_achievement("pilot");
    // One candidate must win whatever the seed. If ship_04 were still a candidate, eight seeds
    // would very likely pick it at least once.
    for (uint64_t seed = 0; seed < 8; ++seed) {
        Rng rng(seed);
        EXPECT_EQ(TC::pick_gift(p, &rng), "swing_04");
    }
    const GiftResult g = TC::give_gift(p);
    EXPECT_EQ(g.gift, "swing_04");
    EXPECT_TRUE(g.gift_random);
    EXPECT_EQ(p.selected_item("swing"), "swing_04");

    // Nothing left: no gift, but the badge still closes the offer.
    Progress& q = fresh();
    for (std::string_view item : TC::ITEMS) q._add_item(Garage::kind_of(item), item, false);
    const GiftResult none = TC::give_gift(q);
    EXPECT_EQ(none.gift, "");
    EXPECT_FALSE(none.gift_random);
    // gift_had means that an earlier gift was taken, not that there was nothing to give, so it
    // stays false here.
    EXPECT_FALSE(none.gift_had);
    EXPECT_TRUE(q.has_badge(TC::BONUS_BADGE));

    // Among several, a seed decides.
    Progress& r = fresh();
    r._add_item("cube", "cube_aurora", false);
    // Two generators with the same seed are needed, because a pick may advance the one it uses.
    Rng a(11), b(11);
    const std::string pick = TC::pick_gift(r, &a);
    EXPECT_EQ(TC::pick_gift(r, &b), pick);
    EXPECT_NE(std::find(TC::TOP_POOL.begin(), TC::TOP_POOL.end(), pick), TC::TOP_POOL.end());
}

TEST_F(TransferCodeTest, FailuresLeaveTheSaveAndItsFileAsTheyWere) {
    put_save("save_newer.json");
    Progress& ro = start();
    ASSERT_TRUE(ro.read_only());
    // The code is a good one, so only the read-only save can be the reason for the refusal.
    const CodeResult r = TC::redeem(ro, GOLDEN, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "readonly");
    EXPECT_EQ(slurp(user("save.json")), slurp(fixture("save_newer.json")));

    put_save("transfer_save.json");
    Progress& p = start();
    // Brings the file up to date first, so that a later difference in its bytes can come only from
    // the failed codes.
    p.flush_now();
    const std::string file = slurp(user("save.json"));
    const Json before = canon(p.data().to_json());
    // In turn: no text, a wrong last check character, a missing one, and characters that no code
    // has.
    for (const char* bad : {"", "5TJE-C000-2338-20D0-G0EF-1", "5TJE-C000-2338-20D0-G0EF", "@@@@"}) {
        SCOPED_TRACE(bad);
        const CodeResult f = TC::redeem(p, bad, true);
        EXPECT_FALSE(f.ok);
        EXPECT_FALSE(f.error.empty());
        EXPECT_EQ(canon(p.data().to_json()), before);
    }
    EXPECT_EQ(slurp(user("save.json")), file);
}

TEST_F(TransferCodeTest, SnapshotRoundsDownAndKeepsOnlyListedIds) {
    Progress& p = fresh();
    p.level("l05_solar_wind").best_pct = 99.7;
    p.level("l02_cyber_pulse").best_pct = 99.7;
    // A clear counts as 100 whatever the stored percent says, while the same 99.7 on the open
    // l05_solar_wind is cut to 99.
    p.level("l02_cyber_pulse").completed = true;
    p.level("l07_frost_spire").best_pct = 0.9;  // a whole 0 % with no coin is not carried
    p.level("l99_unknown").completed = true;
    p._record_achievement("trilogy");
    p._record_achievement("coach");
    p._add_item("trail", "trail_05", false);
    p._add_item("cube", "cube_core", false);
    p._add_item("ship", "ship_02", false);
    const CloudSnapshot s = TC::snapshot(p);
    EXPECT_EQ(s.levels, (std::map<std::string, SnapshotLevel, std::less<>>{
                            {"l02_cyber_pulse", {true, {}, 100}}, {"l05_solar_wind", {false, {}, 99}}}));
    // The ids come in the order of the fixed lists, not in the order they were recorded: trilogy
    // was added before coach. ship_02 is missing because it is not a listed item.
    EXPECT_EQ(s.achievements, (Ids{"coach", "trilogy"}));
    EXPECT_EQ(s.items, (Ids{"cube_core", "trail_05"}));

    // The JSON form reads back as the same digest.
    const Result<std::string> text = json_write(s.to_json());
    ASSERT_TRUE(text.ok);
    const std::optional<Json> doc = json_parse(text.value);
    ASSERT_TRUE(doc);
    EXPECT_EQ(TC::from_cloud(*doc), s);
}

TEST(TransferCodeCloud, FromCloudDropsWrongTypesFieldByField) {
    struct Case {
        const char* name;
        const char* json;
        CloudSnapshot want;
    };
    const auto level = [](const char* id, SnapshotLevel l) {
        CloudSnapshot s;
        s.levels[id] = l;
        return s;
    };
    CloudSnapshot lists;
    lists.achievements = {"coach", "beyond"};
    lists.items = {"trail_05"};
    // A bad field falls back to its default and the rest of the level stays: done as text still
    // keeps pct 20. Percents are cut and held to 0..99, and 1e300 shows that the limit must come
    // before the conversion, as an int cannot hold it. A coin counts only when it is a real true
    // within the first three, so [true, 1, "true", true] gives one. Repeated and unlisted ids drop
    // out of the lists.
    const Case cases[] = {
        {"an array", R"([1, 2])", {}},
        {"a text", R"("levels")", {}},
        {"levels not an object", R"({"levels": [{"done": true}]})", {}},
        {"an unlisted level", R"({"levels": {"l99_unknown": {"done": true}}})", {}},
        {"a level that is not an object", R"({"levels": {"l04_abyss": true}})", {}},
        {"done as text", R"({"levels": {"l04_abyss": {"done": "true", "pct": 20}}})", level("l04_abyss", {false, {}, 20})},
        {"done as a number", R"({"levels": {"l04_abyss": {"done": 1}}})", level("l04_abyss", {false, {}, 0})},
        {"done overrides pct", R"({"levels": {"l04_abyss": {"done": true, "pct": 5}}})",
         level("l04_abyss", {true, {}, 100})},
        {"pct as text", R"({"levels": {"l04_abyss": {"pct": "50"}}})", level("l04_abyss", {false, {}, 0})},
        {"pct real", R"({"levels": {"l04_abyss": {"pct": 99.7}}})", level("l04_abyss", {false, {}, 99})},
        {"pct too big", R"({"levels": {"l04_abyss": {"pct": 1e300}}})", level("l04_abyss", {false, {}, 99})},
        {"pct negative", R"({"levels": {"l04_abyss": {"pct": -3}}})", level("l04_abyss", {false, {}, 0})},
        {"coins of mixed types", R"({"levels": {"l04_abyss": {"coins": [true, 1, "true", true]}}})",
         level("l04_abyss", {false, {true, false, false}, 0})},
        {"coins not an array", R"({"levels": {"l04_abyss": {"coins": true}}})", level("l04_abyss", {})},
        {"lists", R"({"achievements": ["coach", 5, "coach", "nope", "beyond"], "items": ["trail_05", "ship_77", null]})",
         lists},
        {"lists of the wrong type", R"({"achievements": "coach", "items": {"trail_05": true}})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Json> doc = json_parse(c.json);
        ASSERT_TRUE(doc);
        EXPECT_EQ(TC::from_cloud(*doc), c.want);
    }
}

TEST_F(TransferCodeTest, RandomTextsNeverFaultAndOkResultsHoldOnlyListedValues) {
    // A tool run never writes the player's save, so this scratch save takes every merge in memory.
    Progress& p = fresh({"--bench"});
    // Cleared so that the first failing text is judged by its own effect and not by what starting
    // the save left behind.
    p._dirty = false;
    Rng rng(99);
    // The additions are characters that normalize() removes or maps, so its cleaning is exercised
    // as well.
    const std::string symbols = std::string(TC::ALPHABET) + "-OIL ";
    int ok = 0;
    for (int n = 0; n < 100000; ++n) {
        std::string text;
        switch (n % 3) {
            case 0: {  // characters of codes
                // Lengths run from 0 to 80, past the 46 that a code can have.
                const uint32_t len = rng.below(81);
                for (uint32_t i = 0; i < len; ++i) text += symbols[rng.below(static_cast<uint32_t>(symbols.size()))];
                break;
            }
            case 1: {  // any bytes
                const uint32_t len = rng.below(81);
                for (uint32_t i = 0; i < len; ++i) text += static_cast<char>(rng.below(256));
                break;
            }
            default: {  // near-layouts with a good check, so that the ok paths are read too
                // Three times in four the version is 1, otherwise any of 0 to 7, so most of these
                // codes get past the version test.
                std::string body = bits(rng.below(4) == 0 ? rng.below(8) : 1, 3) + bits(rng.below(2), 1);
                for (size_t l = 0; l < TC::LEVELS.size(); ++l) {
                    if (rng.below(2) == 0) {
                        body += "0";
                        continue;
                    }
                    body += '1';
                    // An open level may draw 100 to 127 here, which has to be refused as a format
                    // error in spite of the good check.
                    body += level_bits(rng.below(2) == 1, rng.below(8), rng.below(128));
                }
                for (int i = 0; i < 30; ++i) body += bits(rng.below(2), 1);
                // The body is damaged before its check is worked out, so the check fits and only
                // the layout rules stand between the damage and an accepted code.
                if (rng.below(4) == 0) {  // a bit flipped, or a few bits more or fewer
                    const size_t at = rng.below(static_cast<uint32_t>(body.size()));
                    switch (rng.below(3)) {
                        case 0: body[at] = body[at] == '0' ? '1' : '0'; break;
                        case 1: body.insert(at, bits(rng.below(16), 1 + static_cast<int>(rng.below(4)))); break;
                        // The position lies inside the body and erase stops at its end, so asking
                        // for more bits than are left is harmless.
                        default: body.erase(at, 1 + rng.below(4)); break;
                    }
                }
                text = code_of(padded(body));
                break;
            }
        }
        const DecodedCode d = TC::read(text);
        if (d.ok) {
            ++ok;
            expect_clean(d);
        }
        const CodeResult r = TC::redeem(p, text, true);
        // Redeeming must agree with reading on every text, in the result and in the error.
        ASSERT_EQ(r.ok, d.ok);
        ASSERT_EQ(r.error, d.error);
        if (!r.ok) {
            ASSERT_FALSE(p._dirty) << "a failed code changed the save";
        }
        // An accepted code may have marked the save as changed. Without this reset the next
        // refused text would be blamed for it.
        p._dirty = false;
    }
    // About a quarter of the 33,333 near-layouts should be accepted, since 15 random levels avoid
    // a percent above 99 about 43 times in 100 and most versions are 1. Falling to 100 would mean
    // the builder no longer matches the layout.
    EXPECT_GT(ok, 100);  // the ok paths were reached, not only the errors
    // The one save has taken every accepted code, so a single value that got past the rules in any
    // round would still show here.
    for (const auto& [id, rec] : p.data().levels) {
        EXPECT_NE(std::find(TC::LEVELS.begin(), TC::LEVELS.end(), id), TC::LEVELS.end()) << id;
        EXPECT_LE(rec.best_pct, 100.0);
        EXPECT_LE(rec.coin_count(), p.coin_slots(id));
    }
}

}  // namespace
}  // namespace quenlark::core
