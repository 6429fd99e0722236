/*
 * Runs AutoDecor::apply on small charts against fixture atlases and checks the decoration rows it
 * adds. The scatter is pseudo-random but fixed by the level's id, so tests compare whole row lists
 * exactly or hold each row to ranges of position and spacing. Two kinds of atlas are covered: one
 * that assigns sprites to roles, and one whose sprites are known by name. The Decor fixture points
 * the global resource root at the test data for each test, and rows_of turns the builder's indices
 * into names before anything is compared. The last test switches to the game's own resources.
 */
#include "level/auto_decor.h"

#include "base/hash.h"
#include "base/log.h"
#include "base/paths.h"
#include "level/chart_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quenlark::level {
namespace {

using sim::LevelData;

/// A decoration row with its names spelled out.
struct Row {
    std::string layer, sprite;
    double x = 0, y = 0, sx = 0, sy = 0;
    std::string ch;
    int blend = 0;
    double alpha = 0;
    // Doubles are compared exactly, which suits these tests: the same draws must give the same
    // bits.
    bool operator==(const Row&) const = default;
};

// Keeps placement order, which the spacing checks depend on. Sprite numbers index the builder's
// own _deco_names, so rows of two builders are comparable only by name. A negative channel means
// none and becomes an empty string.
std::vector<Row> rows_of(const LevelBuilder& b) {
    std::vector<Row> out;
    for (const LevelBuilder::DecoRow& d : b._deco_rows) {
        out.push_back(Row{std::string(LevelData::LAYERS[static_cast<size_t>(d.layer)]),
                          b._deco_names[static_cast<size_t>(d.sprite)], d.x, d.y, d.sx, d.sy,
                          d.ch < 0 ? "" : std::string(LevelData::CHANNELS[static_cast<size_t>(d.ch)]), d.blend,
                          d.alpha});
    }
    return out;
}

// An empty layer matches rows on every layer.
std::vector<Row> only(const std::vector<Row>& rows, const std::string& sprite, const std::string& layer = "") {
    std::vector<Row> out;
    for (const Row& r : rows) {
        if (r.sprite == sprite && (layer.empty() || r.layer == layer)) out.push_back(r);
    }
    return out;
}

// The resource root is global to the process, so TearDown puts the old one back; otherwise later
// tests would look for their files in the fixture tree.
class Decor : public testing::Test {
protected:
    void SetUp() override {
        saved_ = res_root();
        set_res_root(std::filesystem::path(QL_TEST_DATA_DIR) / "decor");
    }
    void TearDown() override { set_res_root(saved_); }

    /// The decor of a fixture world for a level of the given id and finish.
    static std::vector<Row> decor(const std::string& world, const std::string& level_id = "l01", double finish = 9000.0,
                                  ChartBuilder* out = nullptr) {
        ChartBuilder c;
        c.id = level_id;
        c.set_finish(finish);
        const int n = AutoDecor::apply(c, world);
        // The chart starts without decoration, so the returned count must equal all its rows.
        EXPECT_EQ(n, static_cast<int>(c._deco_rows.size()));
        EXPECT_TRUE(c.warnings.empty()) << c.warnings.front();
        if (out != nullptr) *out = c;
        return rows_of(c);
    }

private:
    std::filesystem::path saved_;
};

TEST_F(Decor, SameIdGivesTheSameRowsAndAnotherIdAnotherScatter) {
    for (const char* world : {"roles", "named"}) {
        SCOPED_TRACE(world);
        const std::vector<Row> a = decor(world, "l05_solar_wind");
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(decor(world, "l05_solar_wind"), a);
        EXPECT_NE(decor(world, "l06_clockwork"), a);
    }
}

TEST_F(Decor, ScatterIsTheSameOnEveryPlatform) {
    // Pins the generator, the seed and the order of draws: a change here moves every level's decor.
    struct Case {
        const char* world;
        size_t rows;
        uint64_t digest;
    };
    // The digest covers sprite, position, scale and alpha, in row order. Layer, channel and blend
    // are not part of it; the rule tables in the next test hold those. An intended change to the
    // scatter needs new numbers here.
    const Case cases[] = {{"roles", 102, 15114946140620114486ULL}, {"named", 113, 14409806306432515782ULL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        const std::vector<Row> rows = decor(c.world, "l01_neon_city", 20000.0);
        ByteHasher h;
        for (const Row& r : rows) {
            h.bytes(r.sprite.data(), r.sprite.size());
            for (double v : {r.x, r.y, r.sx, r.sy, r.alpha}) h.f64(v);
        }
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_EQ(h.digest(), c.digest);
    }
}

TEST_F(Decor, EveryRowFollowsTheRuleOfItsPiece) {
    // The limits in the tables derive from these two lengths. With end = 14400, props on B3 stand
    // left of 0.4 × 14400 + 2200 = 7960 and props on B2 left of 0.6 × 14400 + 2200 = 10840.
    const double finish = 12000.0, end = finish + 2400.0;
    struct Rule {
        std::string sprite, layer;
        double sx, sy;
        std::string ch;
        int blend;
        double alpha;
        double y_lo, y_hi;        // the row's height range (px)
        double step_lo, step_hi;  // spacing of successive rows of this sprite on this layer
        double first_lo, first_hi;
        double last_below;  // every row stands left of this
    };
    // Role atlas: natural scale 0.5; "sign_missing" is named by the roles but absent from the sprites.
    const double k = 0.5;
    // Sign limits allow a shift of up to 90 px either way from a prop's place: the first may stand
    // at 80 - 90 = -10, two signs 700 apart may close to 700 - 180 = 520, and the right limit
    // grows by 90. Signs appear by chance, so 1e9 leaves their largest gap open. Their alpha is
    // that of the props on the same layer times 0.95.
    const std::vector<Rule> role_rules = {
        {"prop1|prop2", "B3", k * 0.72, k * 0.72, "C5", 0, 0.55, 0, 0, 390, 728, 80, 300, end * 0.4 + 2200},
        {"prop1|prop2", "B2", k * 0.86, k * 0.86, "C5", 0, 0.75, 0, 0, 300, 560, 80, 300, end * 0.6 + 2200},
        {"sign1|sign2", "B3", k * 0.72, k * 0.72, "C6", 1, 0.55 * 0.95, 224, 448, 700 - 180, 1e9, -10, 1e9,
         end * 0.4 + 2200 + 90},
        {"sign1|sign2", "B2", k * 0.86, k * 0.86, "C6", 1, 0.75 * 0.95, 224, 448, 700 - 180, 1e9, -10, 1e9,
         end * 0.6 + 2200 + 90},
        {"beam", "B3", k, k * 1.15, "C7", 1, 0.32, 0, 0, 1200, 2200, 600, 600, end * 0.4 + 2000},
        {"arch", "B1", k * 1.2, k * 1.2, "C6", 1, 0.3, 0, 0, 13 * 64, 19 * 64, 1800, 1800, finish - 600},
        {"fg", "T1", k * 1.3, k, "C6", 1, 0.2, 576, 576, 30 * 64, 45 * 64, 2400, 2400, finish},
    };
    const double n = 0.6667;
    // The same scheme with a sign shift of 80 px, so the first sign is at 200 - 80 = 120 or later.
    // Props on B3 are spaced 1.3 times as widely as on B2, from 338 to 676 px.
    const std::vector<Rule> named_rules = {
        {"antenna|water_tank|billboard|pipes", "B3", n, n, "C3", 0, 0.55, 0, 0, 260 * 1.3, 520 * 1.3, 200, 200,
         end * 0.4 + 2200},
        {"antenna|water_tank|billboard|pipes", "B2", n, n, "C3", 0, 0.75, 0, 0, 260, 520, 200, 200, end * 0.6 + 2200},
        {"sign_rect|sign_tall|sign_round", "B3", n, n, "C1", 1, 0.55 * 0.9, 224, 416, 700 - 160, 1e9, 120, 1e9,
         end * 0.4 + 2200 + 80},
        {"sign_rect|sign_tall|sign_round", "B2", n, n, "C1", 1, 0.75 * 0.9, 224, 416, 700 - 160, 1e9, 120, 1e9,
         end * 0.6 + 2200 + 80},
        {"spot_beam", "B3", n * 1.2, n * 1.4, "C4", 1, 0.35, 0, 0, 1200, 2200, 600, 600, end * 0.4 + 2000},
        {"neon_arch", "B1", n * 1.4, n * 1.4, "C1", 1, 0.35, 0, 0, 12 * 64, 18 * 64, 1800, 1800, finish - 600},
        {"neon_wires", "T1", n * 1.6, n, "C1", 1, 0.22, 576, 576, 30 * 64, 45 * 64, 2400, 2400, finish},
    };
    for (const auto& [world, rules] : {std::pair{"roles", role_rules}, std::pair{"named", named_rules}}) {
        SCOPED_TRACE(world);
        const std::vector<Row> rows = decor(world, "l03", finish);
        size_t matched = 0;
        for (const Rule& rule : rules) {
            SCOPED_TRACE(rule.sprite + " on " + rule.layer);
            std::vector<Row> mine;
            for (const Row& r : rows) {
                // The added bars make this a match on whole names: a sprite called "sign" would
                // otherwise be found inside "sign1|sign2".
                if (r.layer == rule.layer && ("|" + rule.sprite + "|").find("|" + r.sprite + "|") != std::string::npos)
                    mine.push_back(r);
            }
            // Two rows are the least that give a spacing to check, and front() below needs at
            // least one.
            ASSERT_GE(mine.size(), 2u);
            matched += mine.size();
            EXPECT_GE(mine.front().x, rule.first_lo);
            EXPECT_LE(mine.front().x, rule.first_hi);
            for (size_t i = 0; i < mine.size(); ++i) {
                const Row& r = mine[i];
                EXPECT_DOUBLE_EQ(r.sx, rule.sx);
                EXPECT_DOUBLE_EQ(r.sy, rule.sy);
                EXPECT_EQ(r.ch, rule.ch);
                EXPECT_EQ(r.blend, rule.blend);
                EXPECT_DOUBLE_EQ(r.alpha, rule.alpha);
                EXPECT_GE(r.y, rule.y_lo);
                EXPECT_LE(r.y, rule.y_hi);
                EXPECT_LT(r.x, rule.last_below);
                // Assumes that rows of one rule were placed from left to right; a row out of order
                // gives a negative step and fails.
                if (i > 0) {
                    EXPECT_GE(r.x - mine[i - 1].x, rule.step_lo) << "row " << i;
                    EXPECT_LE(r.x - mine[i - 1].x, rule.step_hi) << "row " << i;
                }
            }
        }
        // No two rules of a world share both a sprite and a layer, so no row is counted twice and
        // equal totals mean that every row was covered.
        EXPECT_EQ(matched, rows.size()) << "rows that follow no rule";
        EXPECT_TRUE(only(rows, "sign_missing").empty());
        EXPECT_TRUE(only(rows, "pillar").empty()) << "no block hovers";
    }
}

TEST_F(Decor, ArchesAndWiresNeedALevelLongerThan2400px) {
    struct Case {
        double finish;
        size_t arches, wires;
    };
    // The first arch is due at 1800 and must stand left of finish - 600, the first wires at 2400
    // and left of finish. At 2400 both comparisons are equal and place nothing; at 2401 each lets
    // one through. The next arch would be at least 12 × 64 = 768 px further on, beyond the limit.
    const Case cases[] = {{1000.0, 0, 0}, {2400.0, 0, 0}, {2401.0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finish);
        const std::vector<Row> roles = decor("roles", "l01", c.finish);
        EXPECT_EQ(only(roles, "arch").size(), c.arches);
        EXPECT_EQ(only(roles, "fg").size(), c.wires);
        EXPECT_FALSE(only(roles, "beam").empty()) << "beams run past the finish";
        const std::vector<Row> named = decor("named", "l01", c.finish);
        EXPECT_EQ(only(named, "neon_arch").size(), c.arches);
        EXPECT_EQ(only(named, "neon_wires").size(), c.wires);
    }
}

TEST_F(Decor, PillarsStandUnderBlocksHoveringAboutOneRowUp) {
    ChartBuilder c;
    c.id = "l01";
    c.block(1000, 1, 7);              // y 64, seven columns: pillars under 0, 3 and 6
    c.block(2000, 0, 4);              // on the floor
    c.block(2600, 2, 2);              // two rows up
    c.slab(3000, 1, 2);               // a slab, not a block
    c.solid(3400, 32, 3464, 96);      // lowest hovering height
    c.solid(3800, 64.64, 3864, 128);  // highest
    c.solid(4200, 64.7, 4264, 128);   // just above the band
    // The pillar goes to the middle of a full 64 px column, 4600 + 32 = 4632, even though this
    // solid ends at 4626.
    c.solid(4600, 40, 4626, 100);     // narrower than a block: still one pillar
    c.set_finish(6000);
    ASSERT_GT(AutoDecor::apply(c, "named"), 0);
    const std::vector<Row> pillars = only(rows_of(c), "pillar");
    std::vector<double> xs;
    for (const Row& p : pillars) {
        xs.push_back(p.x);
        EXPECT_EQ(p.layer, "B1");
        EXPECT_EQ(p.ch, "C3");
        EXPECT_DOUBLE_EQ(p.alpha, 0.9);
        EXPECT_EQ(p.y, 0.0);
    }
    // Columns 0, 3 and 6 of the first block have their middles at 1000 + 32, 1000 + 3 × 64 + 32
    // and 1000 + 6 × 64 + 32. The floor block, the higher block, the slab and the solid at 64.7
    // add none.
    EXPECT_EQ(xs, (std::vector<double>{1032, 1224, 1416, 3432, 3832, 4632}));
    // Each reaches from the floor to its block's underside: drawn height = atlas height 192 × sy.
    const std::vector<double> undersides = {64, 64, 64, 32, 64.64, 40};
    // Bounded by both sizes, so a wrong number of pillars is reported above without reading past
    // the end here.
    for (size_t i = 0; i < pillars.size() && i < undersides.size(); ++i) {
        EXPECT_NEAR(pillars[i].sy * 192.0, undersides[i], 1e-9);
        EXPECT_DOUBLE_EQ(pillars[i].sx, 0.6667);
    }

    // An atlas with roles has no pillar rule, even when it has a "pillar" sprite.
    ChartBuilder r = c;
    // The copy brings along the rows of the first apply, pillars included, which would fail the
    // last check.
    r._deco_rows.clear();
    ASSERT_GT(AutoDecor::apply(r, "roles"), 0);
    EXPECT_TRUE(only(rows_of(r), "pillar").empty());
}

TEST_F(Decor, SpritesMissingFromTheAtlasLeaveTheOthersWhereTheyWere) {
    // The named scatter draws its picks and sign chances whatever the atlas holds.
    const std::vector<Row> full = decor("named", "l07");
    const std::vector<Row> few = decor("named_few_props", "l07");
    EXPECT_LT(few.size(), full.size());
    EXPECT_FALSE(only(few, "antenna").empty());
    for (const Row& r : few) {
        // Equality covers position and scale too. If a missing sprite skipped its draw, the random
        // sequence would shift and later rows would no longer be found in the full list.
        EXPECT_NE(std::find(full.begin(), full.end(), r), full.end()) << r.sprite << " at " << r.x;
    }
    // Roles naming only missing props draw nothing for them: the same rows as no props at all.
    const std::vector<Row> ghost = decor("roles_ghost_props", "l07");
    // With roles the missing names drop out before any draw is made for them, unlike the named
    // scatter above. The signs still appear, as the last line shows.
    EXPECT_EQ(ghost, decor("roles_no_props", "l07"));
    EXPECT_TRUE(only(ghost, "ghost1").empty());
    EXPECT_FALSE(only(ghost, "sign1").empty());
}

TEST_F(Decor, UnusableAtlasAddsNothingAndLeavesAWarningForTheBuild) {
    struct Case {
        const char* folder;
        const char* warning;
    };
    // The folder is quoted as given, apart from a trailing slash. The third case leads back to a
    // fixture that does hold an atlas, so it shows that a path with ".." is turned down and not
    // merely that nothing was found.
    const Case cases[] = {
        {"empty_world", "AutoDecor: no deco_atlas.json in empty_world; no decor"},
        {"res://nowhere/", "AutoDecor: no deco_atlas.json in res://nowhere; no decor"},
        {"../decor/named", "AutoDecor: no deco_atlas.json in ../decor/named; no decor"},
        {"not_object", "AutoDecor: not_object/deco_atlas.json is not a JSON object with \"sprites\"; no decor"},
        {"no_sprites", "AutoDecor: no_sprites/deco_atlas.json is not a JSON object with \"sprites\"; no decor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ChartBuilder chart;
        chart.set_finish(9000);
        EXPECT_EQ(AutoDecor::apply(chart, c.folder), 0);
        EXPECT_TRUE(chart._deco_rows.empty());
        EXPECT_EQ(chart.warnings, std::vector<std::string>{c.warning});
        EXPECT_TRUE(chart.errors.empty()) << "not an authoring fault";
    }
    // A plain level builder has no list: the line goes to the log.
    LogCapture log;
    LevelBuilder plain;
    EXPECT_EQ(AutoDecor::apply(plain, "empty_world"), 0);
    EXPECT_TRUE(log.contains("AutoDecor: no deco_atlas.json in empty_world; no decor"));
}

TEST_F(Decor, BadScaleOrPillarHeightFallsBackWithoutDividingByIt) {
    // Without "natural_scale" the default applies.
    ChartBuilder base;
    // This block hovers one row up, so a usable atlas gives pillars and their absence further down
    // is meaningful. All charts are copies of base, made before any decor, and share its id and
    // therefore its scatter.
    base.block(1000, 1, 4);
    base.set_finish(9000);
    ChartBuilder with_scale = base;
    ASSERT_GT(AutoDecor::apply(with_scale, "named"), 0);
    ChartBuilder no_scale = base;
    ASSERT_GT(AutoDecor::apply(no_scale, "named_no_scale"), 0);
    EXPECT_EQ(rows_of(no_scale), rows_of(with_scale));
    // A missing scale is an accepted default and stays silent, whereas a scale that is present but
    // unusable is reported below.
    EXPECT_TRUE(no_scale.warnings.empty());

    std::vector<Row> expected;
    for (const Row& r : rows_of(with_scale)) {
        if (r.sprite != "pillar") expected.push_back(r);
    }
    for (const char* world : {"scale_zero", "scale_text"}) {
        SCOPED_TRACE(world);
        ChartBuilder c = base;
        AutoDecor::apply(c, world);
        const std::vector<Row> rows = rows_of(c);
        for (const Row& r : rows) {
            // Dividing by a zero height would give an infinite scale, which a check for positive
            // values alone would let pass.
            EXPECT_TRUE(std::isfinite(r.sx) && std::isfinite(r.sy) && r.sx > 0 && r.sy > 0) << r.sprite;
        }
        // Leaving out the pillars does not disturb the scatter, so the other rows still equal
        // those of the good atlas exactly.
        EXPECT_EQ(rows, expected) << "the default scale, and no pillars";
        ASSERT_EQ(c.warnings.size(), 2u);
        EXPECT_EQ(c.warnings[0], std::string("AutoDecor: ") + world +
                                     "/deco_atlas.json: natural_scale is not a positive number; 0.6667 used");
        EXPECT_EQ(c.warnings[1], "AutoDecor: sprite \"pillar\" has no positive height; no pillars placed");
    }
}

TEST_F(Decor, EveryWorldOfTheGameHasAUsableAtlas) {
    // Replaces the fixture root set in SetUp; TearDown still restores the root from before the
    // test.
    set_res_root(std::filesystem::path(QL_SOURCE_DIR) / "res");
    std::error_code ec;
    int worlds = 0;
    // With the error code a missing folder yields an empty range and no exception, and the count
    // after the loop then fails.
    for (const auto& entry : std::filesystem::directory_iterator(res_root() / "art/game/worlds", ec)) {
        const std::string world = entry.path().filename().string();
        SCOPED_TRACE(world);
        ChartBuilder c;
        c.id = world;
        c.block(1000, 1, 4);
        c.set_finish(20000);
        EXPECT_GT(AutoDecor::apply(c, "art/game/worlds/" + world), 50);
        EXPECT_TRUE(c.warnings.empty());
        ++worlds;
    }
    // Each entry of the folder counts as a world, so adding or removing one means changing this
    // number.
    EXPECT_EQ(worlds, 15);
}

}  // namespace
}  // namespace quenlark::level
