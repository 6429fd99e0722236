/*
 * Validates one generated course, with and without a tier, and checks that the report keeps its
 * key order and does not depend on the number of threads. Both variants are built once and shared
 * by the tests through references.
 */
#include "level/level_validator.h"

#include "level/validator_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenlark::level {
namespace {

using namespace test;

// A course with jumps and a ship section: with a tier its flight is judged by closed-loop trials, without
// one by random shifts, which also run on the threads.
const LevelData& course_with(bool tier) {
    static const Json sections = Json::array({Json{{"name", "drop1"}, {"kind", "drop"}, {"t0", 3.0}, {"t1", 9.0}}});
    // Jumps fall at 3.5, 4.75, 6.0 and 7.25 s, then the ship section starts at 8.5 s, so the drop
    // from 3 to 9 s holds ground and flight presses.
    static const LevelData with_tier = course(8, 6.0, Json{{"tier", "normal"}, {"sections", sections}});
    static const LevelData without = course(8, 6.0, Json{{"sections", sections}});
    return tier ? with_tier : without;
}

TEST(ValidatorDeterminism, FullReportKeepsItsKeyOrder) {
    const Json j = LevelValidator::validate(course_with(true), 3).to_json();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "ok", "errors", "warnings", "tier", "route_pass",
                                              "finish_tick", "duration_s", "visibility_violations", "presses",
                                              "windows_ms", "narrow", "ship_presses", "ship_robustness",
                                              "taps_per_s", "sections"}));
    EXPECT_EQ(j["ship_presses"], 7) << "the pilot's presses in the ship section";
    EXPECT_EQ(j["presses"], 8) << "one per jump";
}

TEST(ValidatorDeterminism, SameLevelGivesTheSameReportOnAnyThreadCount) {
    for (const bool tier : {true, false}) {
        SCOPED_TRACE(tier);
        const ValidationReport once = LevelValidator::validate(course_with(tier), 3, true, 1);
        // The repeated 1 checks plain repeatability before the thread count changes.
        for (const int32_t threads : {1, 8, 3}) {
            SCOPED_TRACE(threads);
            const ValidationReport again = LevelValidator::validate(course_with(tier), 3, true, threads);
            EXPECT_EQ(text_of(again), text_of(once));
            // The tick count is not among the report's JSON keys, so the text comparison would
            // miss a difference.
            EXPECT_EQ(again.simulated_ticks, once.simulated_ticks);
        }
    }
}

}  // namespace
}  // namespace quenlark::level
