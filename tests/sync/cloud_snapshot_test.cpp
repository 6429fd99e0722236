/*
 * Checks the rules for merging progress snapshots and for reading typed sync codes. The table
 * tests turn JSON text into snapshots with parse() and compare the outcome with an expected
 * snapshot or flag. The property test has no expected values: it runs join(), within(),
 * canonical() and digest_text() against each other on generated snapshots, so a change to one of
 * them can fail a check that names another.
 */
#include "sync/cloud_snapshot.h"
#include "sync/sync_code.h"

#include "base/rng.h"

#include <gtest/gtest.h>

namespace quenlark::sync {
namespace {

// Text that does not parse is recorded as a failure and becomes an empty snapshot, so the calling
// test goes on to its other rows instead of reading an empty optional.
CloudSnapshot parse(const char* text) {
    const std::optional<Json> doc = json_parse(text);
    EXPECT_TRUE(doc) << text;
    return doc ? from_cloud(*doc) : CloudSnapshot{};
}

// The inputs reach join() as parsed, with unsorted lists and an empty level among them, so join()
// has to bring its result to canonical form itself. In the first row 60 percent meets a finished
// level, and the result is finished with pct 100.
TEST(CloudSnapshotJoin, TakesEverythingEitherSideHolds) {
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        const char* want;
    };
    const Case cases[] = {
        {"done wins over a percent", R"({"levels": {"l04_abyss": {"pct": 60}}})",
         R"({"levels": {"l04_abyss": {"done": true}}})",
         R"({"levels": {"l04_abyss": {"done": true, "pct": 100, "coins": [false, false, false]}}})"},
        {"the higher percent", R"({"levels": {"l04_abyss": {"pct": 60}}})", R"({"levels": {"l04_abyss": {"pct": 20}}})",
         R"({"levels": {"l04_abyss": {"pct": 60, "coins": [false, false, false]}}})"},
        {"coins of both", R"({"levels": {"l04_abyss": {"coins": [true, false, false]}}})",
         R"({"levels": {"l04_abyss": {"coins": [false, false, true]}}})",
         R"({"levels": {"l04_abyss": {"pct": 0, "coins": [true, false, true]}}})"},
        {"levels of either", R"({"levels": {"l04_abyss": {"pct": 5}}})", R"({"levels": {"b2_pulsar": {"pct": 7}}})",
         R"({"levels": {"l04_abyss": {"pct": 5, "coins": [false, false, false]},
                        "b2_pulsar": {"pct": 7, "coins": [false, false, false]}}})"},
        {"an empty level is dropped", R"({"levels": {"l04_abyss": {}}})", R"({})", R"({})"},
        {"lists united, sorted, once", R"({"achievements": ["tireless", "coach"], "items": ["trail_05"]})",
         R"({"achievements": ["coach", "beyond"], "items": ["cube_core", "trail_05"]})",
         R"({"achievements": ["beyond", "coach", "tireless"], "items": ["cube_core", "trail_05"]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CloudSnapshot want = canonical(parse(c.want));
        EXPECT_EQ(join(parse(c.a), parse(c.b)), want);
        // The swapped call catches a join that favours its first argument, such as one that
        // returns 20 when the 60 comes second.
        EXPECT_EQ(join(parse(c.b), parse(c.a)), want);
    }
}

TEST(CloudSnapshotWithin, HoldsOnlyWhenTheOtherSideHasEverything) {
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        bool within;
    };
    // Percent and coins are judged separately: two finished levels still fail the coin row,
    // because slot 1 is set in a while b has slots 0 and 2.
    const Case cases[] = {
        {"nothing is within anything", R"({})", R"({"levels": {"l04_abyss": {"pct": 5}}})", true},
        {"a level the other lacks", R"({"levels": {"l04_abyss": {"pct": 5}}})", R"({})", false},
        {"an empty level counts as none", R"({"levels": {"l04_abyss": {}}})", R"({})", true},
        {"a higher percent", R"({"levels": {"l04_abyss": {"pct": 6}}})", R"({"levels": {"l04_abyss": {"pct": 5}}})", false},
        {"done covers any percent", R"({"levels": {"l04_abyss": {"pct": 99}}})",
         R"({"levels": {"l04_abyss": {"done": true}}})", true},
        {"done is not covered by 99", R"({"levels": {"l04_abyss": {"done": true}}})",
         R"({"levels": {"l04_abyss": {"pct": 99}}})", false},
        {"a coin the other lacks", R"({"levels": {"l04_abyss": {"done": true, "coins": [false, true]}}})",
         R"({"levels": {"l04_abyss": {"done": true, "coins": [true, false, true]}}})", false},
        {"an achievement the other lacks", R"({"achievements": ["coach"]})", R"({"achievements": ["beyond"]})", false},
        {"an item in the other's list", R"({"items": ["ship_04"]})", R"({"items": ["ball_04", "ship_04"]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(within(parse(c.a), parse(c.b)), c.within);
    }
}

CloudSnapshot random_snapshot(Rng& rng) {
    CloudSnapshot s;
    for (std::string_view id : LEVELS) {
        // Keeps about one level in three, so that two snapshots can overlap in part.
        if (rng.below(3) != 0) continue;
        SnapshotLevel l;
        l.done = rng.below(4) == 0;
        for (bool& c : l.coins) c = rng.below(3) == 0;
        // Keeps done and pct in step: a finished level has 100, an unfinished one 0 to 99. A level
        // can come out with no progress and no coins, the empty kind that a canonical snapshot
        // leaves out.
        l.pct = l.done ? 100 : static_cast<int32_t>(rng.below(100));
        s.levels.emplace(std::string(id), l);
    }
    for (std::string_view a : ACHIEVEMENTS) {
        if (rng.below(4) == 0) s.achievements.emplace_back(a);
    }
    for (std::string_view i : ITEMS) {
        if (rng.below(4) == 0) s.items.emplace_back(i);
    }
    return s;
}

TEST(CloudSnapshotJoin, IsALeastUpperBound) {
    // What the server and the walk of devices rely on: joining in any order, any number of times,
    // ends in the same digest, and that digest holds each side.
    Rng rng(4409);
    for (int n = 0; n < 500; ++n) {
        const CloudSnapshot a = random_snapshot(rng), b = random_snapshot(rng), c = random_snapshot(rng);
        const CloudSnapshot ab = join(a, b);
        EXPECT_EQ(ab, join(b, a));
        EXPECT_EQ(join(ab, c), join(a, join(b, c)));
        EXPECT_EQ(join(ab, b), ab);
        EXPECT_TRUE(within(a, ab));
        EXPECT_TRUE(within(b, ab));
        // Ties the two functions together: a is within b exactly when joining it adds nothing to
        // b. The comparison needs canonical(b), since b may hold an empty level that join() drops.
        EXPECT_EQ(within(a, b), join(a, b) == canonical(b));
        EXPECT_EQ(from_cloud(ab.to_json()), ab);
        // The digest must not depend on how a snapshot was put together, so digest_text() has to
        // give the same text for the raw and the canonical form.
        EXPECT_EQ(digest_text(a), digest_text(canonical(a)));
    }
}

TEST(CloudSnapshotText, IsCompactWithSortedKeys) {
    // The percent 5.9 is cut to 5, not rounded. The absent list and level fields are still written
    // out, with empty or false values.
    const CloudSnapshot s = parse(R"({"items": ["ship_04", "ball_04"], "levels": {"l04_abyss": {"pct": 5.9}}})");
    EXPECT_EQ(digest_text(s), R"({"achievements":[],"items":["ball_04","ship_04"],)"
                              R"("levels":{"l04_abyss":{"coins":[false,false,false],"done":false,"pct":5}}})");
}

TEST(SyncCode, NormalizesAndShowsAccountCodes) {
    struct Case {
        const char* typed;
        const char* normal;
        bool account;
        const char* shown;
    };
    // Letters are raised to capitals, separators and white space go, and look-alikes become
    // digits, so "oilO" turns into 0110. Normalizing rejects nothing: the U and the quote mark
    // stay, and is_account_code() refuses them. The shown form depends on length alone: eight
    // characters are split four and four, while seven or nine give an empty string.
    const Case cases[] = {
        {"abcd-efgh", "ABCDEFGH", true, "ABCD-EFGH"},
        {"  ab.cd_ef gh\r\n", "ABCDEFGH", true, "ABCD-EFGH"},
        {"oilO1234", "01101234", true, "0110-1234"},
        {"ABCDEFGU", "ABCDEFGU", false, "ABCD-EFGU"},
        {"ABCDEFG", "ABCDEFG", false, ""},
        {"ABCDEFGHJ", "ABCDEFGHJ", false, ""},
        {"ABCD\"EFG", "ABCD\"EFG", false, "ABCD-\"EFG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string n = normalize(c.typed);
        EXPECT_EQ(n, c.normal);
        EXPECT_EQ(is_account_code(n), c.account);
        EXPECT_EQ(shown_code(n), c.shown);
    }
}

}  // namespace
}  // namespace quenlark::sync
