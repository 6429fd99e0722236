/*
 * Checks the phase colours a theme id gives, both for a theme with four phases and for ids that
 * share a single phase.
 */
#include "render/level_theme.h"

#include <gtest/gtest.h>

namespace quenlark::render {
namespace {

TEST(LevelTheme, AThemeGivesItsPhasesAndAnUnknownOneTheLabs) {
    const std::vector<sim::PhaseColors> void_phases = LevelTheme::phases_of("l3_digital_void");
    // Stops the test on a wrong count, since reading phase 3 of a shorter list would be out of
    // bounds.
    ASSERT_EQ(void_phases.size(), 4u);
    EXPECT_EQ(void_phases[0].bg, *Color::from_hex("#0A0A0C"));
    EXPECT_EQ(void_phases[3].deco, *Color::from_hex("#262A35"));

    for (const char* id : {"w5", "lab", "", "l01_neon_city"}) {
        SCOPED_TRACE(id);
        const std::vector<sim::PhaseColors> p = LevelTheme::phases_of(id);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].line, *Color::from_hex("#36D6F2"));
        EXPECT_EQ(p[0].deco, *Color::from_hex("#123A33"));
    }
}

}  // namespace
}  // namespace quenlark::render
