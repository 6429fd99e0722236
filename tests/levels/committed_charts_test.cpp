// The committed level charts: the table every main and bonus chart must pass, and what each chart's
// own description asks of it.

#include "committed_chart.h"

#include "base/json.h"
#include "base/paths.h"
#include "chart_registry.h"
#include "level/validator_text.h"
#include "tempo_sweep.h"
#include "sim/level_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

/// Every main and bonus chart committed so far; a chart's issue adds its id.
const std::vector<std::string> MAIN_AND_BONUS = {"l01_neon_city", "l02_cyber_pulse", "l03_crystal_mines", "l04_abyss",
                                                  "l05_solar_wind", "l06_clockwork", "l07_frost_spire",
                                                  "l08_reactor_core", "l09_mirage", "l10_storm_front",
                                                  "l11_eclipse", "l12_singularity", "b1_hyper_wave",
                                                  "b2_pulsar", "b3_overclock"};
/// Charts of levels outside the catalogue.
const std::vector<std::string> SERVICE = {"lab_mechanics"};
/// The former edition's charts (former_charts_test.cpp).
const std::vector<std::string> FORMER_EDITION = {"l1_neon_city", "l2_cyber_pulse", "l3_digital_void", "l4_hyper_wave"};

/// The sprite names of a world's decoration atlas.
std::set<std::string> atlas_sprites(const std::string& world) {
    std::set<std::string> out;
    // The resource root is read at call time, so the fixture's SetUp must have run. A missing
    // file, unparsable text or an absent "sprites" object all end in an empty set, which the
    // caller reports as a missing atlas.
    const std::optional<std::string> text =
        read_text_file(res_root() / "art/game/worlds" / world / "deco_atlas.json");
    const std::optional<Json> atlas = text ? json_parse(*text) : std::nullopt;
    const Json* sprites = atlas ? json_object(*atlas, "sprites") : nullptr;
    if (sprites != nullptr) {
        for (const auto& [name, rect] : sprites->items()) out.insert(name);
    }
    return out;
}

TEST_F(CommittedCharts, EveryRegisteredChartIsInTheTables) {
    std::vector<std::string> known = MAIN_AND_BONUS;
    known.insert(known.end(), FORMER_EDITION.begin(), FORMER_EDITION.end());
    known.insert(known.end(), SERVICE.begin(), SERVICE.end());
    std::sort(known.begin(), known.end());
    // The vectors are compared position by position, so this fails on a registered chart that no
    // table lists, on a listed one that is not registered, and on an id listed twice.
    EXPECT_EQ(ChartRegistry::get().ids(), known);
}

TEST_F(CommittedCharts, MainAndBonusChartsBuildCleanValidateAndHideThreeCoins) {
    for (const std::string& id : MAIN_AND_BONUS) {
        SCOPED_TRACE(id);
        const Built b = build(id);
        // An assertion leaves the whole test, so a chart that cannot be built also keeps the
        // charts after it from being checked. The expectations below let the loop go on.
        ASSERT_TRUE(b.chart);
        EXPECT_TRUE(b.chart->errors.empty()) << joined(b.chart->errors);
        const level::ValidationReport report = level::LevelValidator::validate(b.level, b.chart->difficulty, true, 4);
        EXPECT_TRUE(report.ok) << joined(report.errors);
        EXPECT_EQ(coin_slot_problem(b.doc), "");
        // No warning but those the chart expects, by the tempo sweep's rule.
        LevelOutcome outcome;
        // The outcome needs both the chart and the report before warning_counts can judge a
        // warning.
        outcome.note_chart(*b.chart);
        outcome.report = report;
        for (const std::string& w : report.warnings) EXPECT_FALSE(warning_counts(outcome, w)) << w;

        const std::string world = json_string(*json_object(b.doc, "meta"), "world", "");
        const std::set<std::string> sprites = atlas_sprites(world);
        EXPECT_FALSE(sprites.empty()) << "no atlas for world " << world;
        for (const level::LevelBuilder::DecoRow& row : b.chart->_deco_rows) {
            // The checked access turns a sprite index outside the name table into an exception; a
            // negative index becomes a huge one through the cast and is caught as well.
            const std::string& name = b.chart->_deco_names.at(static_cast<size_t>(row.sprite));
            EXPECT_TRUE(sprites.count(name)) << name << " is not in the atlas of " << world;
        }
    }
}

// ---- l01_neon_city ------------------------------------------------------------------------------

TEST_F(CommittedCharts, L01EachCoinIsOneMoreTapOverTheTopOfItsJump) {
    // For each coin, the expected route is the main route plus one tap. That route is then
    // replayed to find the highest point after the tap, and the coin must stand a set distance
    // above it.
    const Built b = build("l01_neon_city");
    ASSERT_TRUE(b.chart);
    InputRoute main = b.chart->route;
    sim::sort_route(main);
    struct Case {
        int k;
        double bar, beat, dy;
    };
    // Each row gives the coin's slot, the bar and beat of the added tap, and the coin's height in
    // pixels above the top of that jump.
    const Case cases[] = {{0, 5, 1, 24.0}, {1, 32, 3, 40.0}, {2, 43, 2, 8.0}};
    const Json& coins = *json_array(*json_object(b.doc, "meta"), "coins");
    ASSERT_EQ(coins.size(), 3u);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.k);
        const Json& coin = coins.at(static_cast<size_t>(k.k));
        // The rows index the coin array directly, so its order must match the slots.
        ASSERT_EQ(json_i64(coin, "k", -1), k.k);
        const int64_t t = b.chart->tick_of(k.bar, k.beat);
        InputRoute want = main;
        want.push_back({t, level::ChartBuilder::TAP_HOLD});
        sim::sort_route(want);
        const InputRoute route = sim::route_from_json(*json_get(coin, "route"));
        EXPECT_EQ(route, want);

        // The top of that jump, as the coin's route flies it.
        sim::Sim s(&b.level);
        sim::Robot robot(route);
        double top_x = 0.0, top_y = -1.0;
        bool left = false;
        // The replay starts at the level's beginning because the state at the tap depends on
        // everything before it. The limit of 240 ticks after the tap ends the search if the player
        // never lands.
        while (!s.dead && !s.finished && s.tick < t + 240) {
            robot.step(s);
            if (s.tick < t) continue;
            left |= !s.on_ground;
            // A landing counts only once the player has left the ground; otherwise the search
            // could stop on the tap's own tick, before the jump has begun.
            if (left && s.on_ground) break;
            // The strict comparison keeps the first of several equally high ticks.
            if (s.y > top_y) {
                top_y = s.y;
                top_x = s.x;
            }
        }
        EXPECT_NEAR(json_double(coin, "y", 0) - top_y, k.dy, 0.5);
        // The top is sampled once a tick, so x may be off by the distance travelled in one tick at
        // X1 speed.
        EXPECT_NEAR(json_double(coin, "x", 0), top_x, sim::Tune::vx(sim::Speed::X1) * sim::Tune::DT);
    }
}

TEST_F(CommittedCharts, L01WithoutAnySpikeStepOrHoldPressTheRunDiesWithinABeat) {
    const Built b = build("l01_neon_city");
    ASSERT_TRUE(b.chart);
    const InputRoute& route = b.chart->route;
    // Every spike, double spike, step and hold jump of the timeline.
    const std::vector<std::pair<double, double>> presses = {
        {3, 1},  {3, 3},  {4, 1},  {4, 3},  {5, 3},  {6, 1},  {6, 3},  {8, 1},  {8, 3},  {9, 1},  {9, 3},
        {10, 1}, {10, 3}, {11, 3}, {12, 1}, {12, 3}, {14, 1}, {14, 3}, {15, 1}, {15, 3}, {16, 1}, {16, 3},
        {19, 1}, {19, 3}, {20, 3}, {21, 1}, {23, 3}, {24, 1}, {24, 3}, {31, 3}, {32, 1}, {33, 3}, {34, 1},
        {35, 3}, {37, 3}, {39, 1}, {39, 3}, {40, 1}, {40, 3}, {41, 3}, {42, 1}, {43, 1}, {43, 3}};
    // The tick of 1:2 serves as the length of one beat, counting from 1:1 as tick 0.
    const int64_t beat_ticks = b.chart->tick_of(1, 2);
    for (const auto& [bar, beat] : presses) {
        SCOPED_TRACE(b.chart->label(bar, beat));
        const int64_t t = b.chart->tick_of(bar, beat);
        InputRoute cut;
        for (const RoutePress& p : route) {
            if (p.start != t) cut.push_back(p);
        }
        // Exactly one press must be gone. A listed beat without a press on its tick would leave
        // the route whole and fail here, before the run is judged.
        ASSERT_EQ(cut.size() + 1, route.size());
        const sim::RouteRunResult run = sim::Robot::run(b.level, cut);
        EXPECT_TRUE(run.dead);
        // The death must fall between the missing press and one beat after it, so it can be put
        // down to that press and not to an earlier or much later obstacle.
        EXPECT_GE(run.tick, t);
        EXPECT_LE(run.tick, t + beat_ticks);
    }
}

TEST_F(CommittedCharts, L01HintsTheFirstTapOrbHoldAndShip) {
    const Built b = build("l01_neon_city");
    ASSERT_TRUE(b.chart);
    std::vector<std::pair<std::string, int64_t>> got;
    // Hints are compared as an ordered list of kind and tick, so an extra hint or a changed order
    // fails too.
    for (const level::LevelHint& h : b.chart->hints) got.emplace_back(h.kind, h.tick);
    const level::ChartBuilder& c = *b.chart;
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int64_t>>{
                       {"tap", c.tick_of(3, 1)}, {"orb", c.tick_of(13, 1.5)}, {"hold", c.tick_of(21, 1)},
                       {"ship", c.tick_of(25, 1)}}));
}

TEST_F(CommittedCharts, L01ShipGapBelowTheTierWouldBeAnError) {
    // l01's break at its own tempo, with the gap it has and one just under the tier's 4.0 blocks.
    const Built b = build("l01_neon_city");
    ASSERT_TRUE(b.chart);
    const BarPath ship = {{25, 1, 200}, {26, 1, 280}, {27, 1, 240}, {28, 1, 320},
                          {29, 1, 260}, {30, 1, 300}, {30, 4, 160}};
    for (const double gap : {4.5, 3.9}) {
        // A bare chart takes over only l01's tempo, so the errors it collects come from this one
        // section. The tier is set first because the gap is judged against it.
        KitChart c;
        c.bpm = b.chart->bpm;
        c.beat_sec = b.chart->beat_sec;
        c.set_tier("easy");
        c.ship_section(25, 31, ship, 2.0, gap);
        // A gap of 4.5 blocks must leave no error at all, and 3.9 must give this message and no
        // other.
        EXPECT_EQ(c.errors, gap < 4.0 ? std::vector<std::string>{"25.0:1.0: ship gap 3.90 blocks < 4.00 for tier easy"}
                                      : std::vector<std::string>{});
    }
}

// ---- lab_mechanics ------------------------------------------------------------------------------

TEST_F(CommittedCharts, LabMechanicsIsItsOwnLevelOnL01sSong) {
    const Built b = build("lab_mechanics");
    ASSERT_TRUE(b.chart);
    EXPECT_TRUE(b.chart->errors.empty()) << joined(b.chart->errors);
    EXPECT_EQ(json_string(b.doc, "id", ""), "lab_mechanics");
    const Json& meta = *json_object(b.doc, "meta");
    // The level has its own id but plays the music file of l01.
    EXPECT_EQ(json_string(*json_object(meta, "music"), "stream", ""), "res://audio/music/l01_neon_city.ogg");
    EXPECT_TRUE(json_bool(meta, "service", false));
    EXPECT_TRUE(json_array(meta, "coins")->empty());
    EXPECT_TRUE(b.chart->checkpoints.empty());
    EXPECT_TRUE(b.chart->_triggers.empty());
    EXPECT_TRUE(b.chart->_deco_rows.empty());
    EXPECT_TRUE(b.chart->channels.empty());
}

TEST_F(CommittedCharts, LabMechanicsGravityPortalStandsWhereTheDashLeavesThePlayer) {
    const Built b = build("lab_mechanics");
    ASSERT_TRUE(b.chart);
    const double x = b.chart->x_at(65, 2.5);
    std::optional<size_t> portal;
    for (size_t i = 0; i < b.level.kind.size(); ++i) {
        // Accepts a portal whose centre is less than one pixel from the x of 65:2.5. If several
        // matched, the last one would be used.
        if (b.level.kind[i] == K::PORTAL && b.level.sub[i] == sim::LevelData::P_GRAV_DOWN &&
            std::abs((b.level.x0[i] + b.level.x1[i]) / 2 - x) < 1.0) {
            portal = i;
        }
    }
    ASSERT_TRUE(portal.has_value());
    const double cy = (b.level.y0[*portal] + b.level.y1[*portal]) / 2;

    // Where the player is at 65:2.5 in the level as it stood when the portal was placed: the portal
    // itself ends the dash as the player reaches it.
    Json before = b.doc;
    // The document stores objects as one flat array in which each takes as many entries as
    // obj_fields has names. With 10 fields, for example, object 2 would fill entries 20 to 29, and
    // erasing that range removes it without shifting the fields of the others.
    const auto fields = static_cast<std::ptrdiff_t>(json_array(before, "obj_fields")->size());
    Json& objects = before["objects"];
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(*portal) * fields,
                  objects.begin() + static_cast<std::ptrdiff_t>(*portal + 1) * fields);
    const sim::LevelData without = sim::LevelData::from_dict(before);
    // Confirms that exactly one object was removed before the replay relies on it.
    ASSERT_EQ(without.kind.size() + 1, b.level.kind.size());
    sim::Sim s(&without);
    sim::Robot robot(b.chart->route);
    while (s.tick < b.chart->tick_of(65, 2.5)) robot.step(s);
    // The portal's centre must match the replayed height up to rounding, so a change to the route
    // or to the dash before it moves the expected place as well.
    EXPECT_NEAR(cy, s.y, 1e-9);
    // Matching heights alone would also hold for a player who had stayed near the floor.
    EXPECT_GT(s.y, 3 * sim::Tune::HALF_OUT) << "the magenta dash has lifted the player";
}

TEST_F(CommittedCharts, LabMechanicsShowsEveryModeTheSmallSizeTheMirrorAndTheTwin) {
    const Built b = build("lab_mechanics");
    ASSERT_TRUE(b.chart);
    sim::Sim s(&b.level);
    sim::Robot robot(b.chart->route);
    std::set<int> modes;
    bool small = false, mirror = false, twin = false;
    // The tick limit ends the loop even if the route neither dies nor finishes.
    while (!s.dead && !s.finished && s.tick < sim::Robot::MAX_TICKS) {
        robot.step(s);
        modes.insert(static_cast<int>(s.mode));
        // Each flag stays set once its state has been seen after any step, so the states need not
        // occur together.
        small |= s.mini;
        mirror |= s.mirror;
        twin |= s.twin() != nullptr;
    }
    EXPECT_TRUE(s.finished);
    // The set holds distinct modes, so its size reaches MODE_COUNT only when the run has passed
    // through that many different ones.
    EXPECT_EQ(modes.size(), static_cast<size_t>(sim::Tune::MODE_COUNT));
    EXPECT_TRUE(small);
    EXPECT_TRUE(mirror);
    EXPECT_TRUE(twin);
}

}  // namespace
}  // namespace quenlark::levels
