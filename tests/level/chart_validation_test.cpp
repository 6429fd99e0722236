// A chart that uses the vocabulary together (ground patterns, a flight section, coins of every kind and
// the automatic decor) is judged by the validator as the build step judges it: from its level file.

#include "base/json.h"
#include "base/paths.h"
#include "level/auto_decor.h"
#include "level/chart_builder.h"
#include "level/level_validator.h"
#include "sim/level_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quenlark::level {
namespace {

/// 128 bpm without a beat file (so the decor's fixture tree serves as the resource tree), 27 bars.
class MixedChart : public ChartBuilder {
public:
    void build_chart() override {
        id = "mixed";
        bpm = 128.0;
        beat_sec = 60.0 / bpm;
        meta = {{"music", {{"start", 0.5}, {"length", 60.0}}}};
        set_tier("easy");
        section("intro", "intro", 1, 5);
        section("drop1", "drop", 5, 9);

        spike1(3, 1);
        step_up(3, 3, 1, 3);
        spike1(4, 3);
        jump(5, 1);
        orb_at(5, 1.5);
        pit_to_landing(5, 1);
        coin_jump(6, 3, 0);
        spike2(7, 1);
        pit(8, 1);
        const BarPath path = {{9, 1, 200}, {10, 1, 320}, {11, 1, 260}, {12, 1, 300}, {12, 3, 160}, {12, 4, 100}};
        ship_section(9, 13, path, 2.0, 4.5);
        for (int bar = 14; bar < 26; bar += 2) spike1(bar, 1);
        coin_at(20, 3, 2, 110.0, 141.0, {{20, 3}});  // on the arc of a jump only its route makes
        color(5, 1, "BG", "#102030", 2.0);
        finish_at(27, 1);

        // The coin above the path through bar 11, flown once everything is placed.
        BarPath high = path;
        high[2].y = 420;
        coin_fly(1, x_at(11, 1), 420, {10, 1}, {13, 2}, 9, high);
        platform(28, 1, 1, 7);  // hovering past the finish: the decor's pillars stand under it
        AutoDecor::apply(*this, "named");
    }
};

TEST(ChartValidation, AChartOfEveryKindOfPlacementValidatesFromItsFile) {
    const std::filesystem::path saved = res_root();
    set_res_root(std::filesystem::path(QL_TEST_DATA_DIR) / "decor");
    MixedChart chart;
    chart.build_chart();
    const Json doc = chart.to_dict();
    set_res_root(saved);
    EXPECT_EQ(chart.errors, std::vector<std::string>{});
    EXPECT_EQ(chart.warnings, std::vector<std::string>{});
    EXPECT_EQ(chart.coins.size(), 3u);
    EXPECT_GT(chart._deco_rows.size(), 50u);

    const Result<std::string> text = json_write(doc);
    ASSERT_TRUE(text.ok) << text.error;
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "mixed_chart.json";
    ASSERT_TRUE(write_text_file(file, text.value));
    const Result<sim::LevelData> level = sim::LevelData::load_json(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(level.ok) << level.error;

    const ValidationReport r = LevelValidator::validate(level.value, chart.difficulty, true, 2);
    EXPECT_TRUE(r.ok) << json_write(r.to_json()).value;
    EXPECT_TRUE(r.route_pass);
    EXPECT_EQ(r.visibility_violations, 0);
    EXPECT_GT(r.presses.value_or(0), 10);
    EXPECT_GT(r.ship_presses.value_or(0), 10);
    EXPECT_TRUE(r.ship_robustness.has_value());
}

}  // namespace
}  // namespace quenlark::level
