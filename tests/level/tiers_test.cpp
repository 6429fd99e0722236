/*
 * Pins the tier table and the three functions that work on it. A tier is looked up by its exact
 * name, either given directly or read from a level's metadata; a name that matches no row gives an
 * empty optional, which the verdict then reports as "no tier". The numbers here repeat the
 * table's, so a retuned row has to be changed in both places.
 */
#include "level/tiers.h"

#include "sim/level_data.h"
#include "sim/tune.h"

#include <gtest/gtest.h>

namespace quenlark::level {
namespace {

TEST(Tiers, TableRunsEasiestFirstWithItsIrregularRows) {
    const char* names[] = {"tutorial", "easy",       "normal",       "hard",      "harder",
                           "insane",   "easy_demon", "medium_demon", "hard_demon"};
    for (int i = 0; i < Tiers::COUNT; ++i) EXPECT_EQ(Tiers::TABLE[static_cast<size_t>(i)].name, names[i]);
    const TierSpec hard_demon = *Tiers::find("hard_demon");
    EXPECT_EQ(hard_demon.wave_gap, 1.0);
    EXPECT_EQ(hard_demon.ship_gap, 1.25);
    EXPECT_EQ(hard_demon.wave_mini_gap, 1.0);
    EXPECT_EQ(Tiers::find("medium_demon")->wave_mini_gap, 1.0);
    EXPECT_EQ(Tiers::find("medium_demon")->wave_gap, 1.5);
    // Only hard_demon has a wave gap that differs from its ship gap, 1.0 against 1.25.
    for (const Tiers::Entry& e : Tiers::TABLE) {
        if (e.name != "hard_demon") {
            EXPECT_EQ(e.spec.wave_gap, e.spec.ship_gap) << e.name;
        }
    }
    EXPECT_EQ(Tiers::find("easy_demon")->taps, (std::array<double, 2>{1.5, 2.0}));
    EXPECT_EQ(Tiers::find("medium_demon")->taps, (std::array<double, 2>{1.5, 2.2}));
    EXPECT_EQ(hard_demon.taps, (std::array<double, 2>{1.5, 2.5}));
    // The enum value serves as the index, so VIS_S must keep the order of sim::Speed.
    EXPECT_EQ(Tiers::VIS_S[static_cast<size_t>(sim::Speed::X1)], 0.95);
}

TEST(Tiers, FindMatchesWholeNamesExactly) {
    EXPECT_TRUE(Tiers::find("normal").has_value());
    EXPECT_FALSE(Tiers::find("Normal").has_value());
    EXPECT_FALSE(Tiers::find("demon").has_value());
    EXPECT_FALSE(Tiers::find("hard_demon ").has_value());
    EXPECT_FALSE(Tiers::find("").has_value());
}

TEST(Tiers, OfReadsTheLevelsTierName) {
    struct Case { Json meta; bool found; };
    // "sane" is part of "insane" and must not match; a number in place of the name gives no tier.
    const Case cases[] = {
        {Json::parse(R"({"tier": "insane"})"), true},
        {Json::object(), false},
        {Json::parse(R"({"tier": "Insane"})"), false},
        {Json::parse(R"({"tier": "sane"})"), false},
        {Json::parse(R"({"tier": 5})"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meta.dump());
        sim::LevelData level;
        level.meta = c.meta;
        const std::optional<TierSpec> spec = Tiers::of(level);
        EXPECT_EQ(spec.has_value(), c.found);
        if (spec) {
            EXPECT_EQ(*spec, *Tiers::find("insane"));
        }
    }
}

TEST(Tiers, VerdictIncludesBothEndsOfTheBand) {
    const std::optional<TierSpec> easy = Tiers::find("easy");  // band 0.4 .. 0.7
    struct Case { double rate; const char* want; };
    // A pass rate above the band means the level is easier than its tier: 0.71 is over 0.7.
    const Case cases[] = {{0.7, "inside"}, {0.4, "inside"}, {0.55, "inside"},
                          {0.71, "easier"}, {0.39, "harder"}, {0.0, "harder"}, {1.0, "easier"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(Tiers::verdict(easy, c.rate), c.want);
    }
    EXPECT_EQ(Tiers::verdict(std::nullopt, 0.5), "no tier");
}

}  // namespace
}  // namespace quenlark::level
