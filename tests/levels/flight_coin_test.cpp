// A main chart whose flight coin cannot be collected: the coin's route dies, so the coin keeps its
// object, the level lists one coin fewer, and the build step writes no file.

#include "kit_support.h"

#include "base/paths.h"
#include "chart_registry.h"
#include "level_build_tool.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace quenlark::levels {
namespace {

namespace fs = std::filesystem;

// Bar, beat and height of the ship. The corridor and the coin's detour in build_chart both start
// from this path, so moving a point here changes both, and with them whether the detour still hits
// something.
const BarPath SHIP = {{5, 1, 200}, {6, 1, 300}, {7, 1, 240}, {8, 1, 320}, {8, 4, 120}};

/// Three coins: two on the arcs of extra jumps, one in the ship's corridor whose detour flies into a
/// hanging pillar.
class FlightCoinFixture : public MainChart {
public:
    void build_chart() override {
        use_track("fixture", "w1");
        title_key = "LVL_FIX";
        difficulty = 2;
        set_tier("easy");
        meta["world"] = "w1";
        section("intro", "intro", 1, 5);
        section("break", "break", 5, 9);
        spike1(3, 1);
        ship_section(5, 9, SHIP, 2.0, 4.5);
        spike1(10, 1);
        coin_jump(3, 3, 0, 24.0);
        coin_jump(10, 3, 1, 24.0);
        finish_at(12);
        // Only {7, 1, 240} lies strictly between 6:1 and 8:1, so it gives way to the two points at
        // 600: the heights run 200, 300, 600, 600, 320, 120. The corridor was already built around
        // SHIP, so its pillars do not make room for the climb.
        const BarPath into_the_ceiling = detour_path(SHIP, {6, 1}, {8, 1}, {{6, 3, 600}, {7, 3, 600}});
        // The dead route comes back empty, and coin_full then places the object in slot 2 without
        // listing a coin.
        coin_full(2, x_at(7, 1), 600.0,
                  _coin_full_route(tick_of(6, 1), tick_of(9, 1), tick_of(5, 1), into_the_ceiling));
    }
};

std::unique_ptr<level::ChartBuilder> make_fixture() { return std::make_unique<FlightCoinFixture>(); }

class FlightCoin : public testing::Test {
protected:
    // The old root is saved before it is replaced. The process id keeps parallel runs out of each
    // other's directory, and the first remove_all clears what an earlier run with the same id may
    // have left.
    void SetUp() override {
        saved_ = res_root();
        std::error_code ec;
        scratch_ = fs::temp_directory_path() / ("ql_flight_coin_" + std::to_string(static_cast<long>(::getpid())));
        fs::remove_all(scratch_, ec);
        fs::create_directories(scratch_);
        fs::copy(fs::path(QL_TEST_DATA_DIR) / "charts", scratch_, fs::copy_options::recursive);
        set_res_root(scratch_);
    }
    // The old root goes back before the directory is deleted, so res_root() does not point at a
    // deleted tree. The error code overload keeps a failed delete from throwing.
    void TearDown() override {
        set_res_root(saved_);
        std::error_code ec;
        fs::remove_all(scratch_, ec);
    }
    fs::path scratch_;

private:
    fs::path saved_;
};

TEST_F(FlightCoin, ARouteThatDiesKeepsTheCoinListsOneFewerAndIsNotWritten) {
    FlightCoinFixture c;
    c.build_chart();
    const Json doc = c.to_dict();
    ASSERT_EQ(c.errors.size(), 1u) << joined(c.errors);
    // rfind with position 0 tests for a prefix, which leaves the tick of the death free to change.
    EXPECT_EQ(c.errors[0].rfind("coin route died at tick ", 0), 0u) << c.errors[0];
    EXPECT_EQ(placed(c, 0, K::COIN).size(), 3u);
    EXPECT_EQ(c.coins.size(), 2u);
    EXPECT_EQ(coin_slot_problem(doc), "coins lists slots 0 1 (want 0 1 2)");

    ChartRegistry registry;
    registry.add("fixture_flight_coin", make_fixture);
    ToolOptions options;
    options.level = "fixture_flight_coin";
    options.jobs = 1;
    options.windows = false;
    LevelBuildTool tool(options, registry);
    EXPECT_EQ(tool.run(), 1);
    ASSERT_EQ(tool.outcomes().size(), 1u);
    const LevelOutcome& out = tool.outcomes()[0];
    // The tool builds a second instance through the factory, so equal errors also show that the
    // build repeats itself exactly.
    EXPECT_EQ(out.errors, c.errors);
    EXPECT_EQ(out.file, "none");
    EXPECT_FALSE(fs::exists(scratch_ / "levels" / "build" / "fixture.json"));
}

}  // namespace
}  // namespace quenlark::levels
