/*
 * Pins down the level that LabLevel::build() returns, from its metadata to the exact place of
 * chosen objects. The level is built afresh in each test and read through its parallel arrays,
 * where one index names the same object in kind, x0, y0 and the rest.
 */
#include "level/lab_level.h"

#include "level/level_builder.h"
#include "level/same_level.h"
#include "sim/level_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace quenlark::level {
namespace {

using sim::LevelData;
using K = LevelData::K;

TEST(LabLevel, BuildingTwiceGivesTheSameLevel) {
    expect_same_level(LabLevel::build(), LabLevel::build(), 1.0);
}

TEST(LabLevel, PlaysWithoutSongRouteOrTriggers) {
    const LevelData lab = LabLevel::build();
    EXPECT_EQ(lab.id, "lab");
    EXPECT_EQ(lab.meta, Json::parse(R"({"theme": "lab", "music": {}, "beat": {"bpm": 128.0, "offset": 0.0},
                                        "phases": [[0.0, 0]]})"));
    EXPECT_FALSE(lab.meta.contains("route")) << "autoplay has nothing to play here";
    EXPECT_EQ(lab.triggers.count(), 0);
    EXPECT_EQ(lab.ch_init, LevelData::default_channels());
    EXPECT_TRUE(lab.deco_sprites.empty());
    EXPECT_EQ(lab.start_mode, sim::Mode::CUBE);
    EXPECT_EQ(lab.difficulty, 1);
    EXPECT_EQ(lab.title_key, "");
}

TEST(LabLevel, CourseRunsThroughTheBasicObjects) {
    const LevelData lab = LabLevel::build();
    EXPECT_EQ(lab.finish_x, 14900.0);
    // Each speed holds from its own x to the next, so there is one more boundary than ids and the
    // last is infinity: id 1 up to 11800, id 2 after it.
    EXPECT_EQ(lab.speed_x, (std::vector<double>{0.0, 11800.0, std::numeric_limits<double>::infinity()}));
    EXPECT_EQ(lab.speed_id, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(lab.gaps, (std::vector<double>{5320.0, 5512.0}));
    EXPECT_TRUE(std::is_sorted(lab.x0.begin(), lab.x0.end()));

    auto count = [&](K k) { return std::count(lab.kind.begin(), lab.kind.end(), k); };
    EXPECT_EQ(count(K::SOLID), 10);  // the 20-block ceiling stays one solid wider than a run
    EXPECT_EQ(count(K::HAZARD), 6);
    EXPECT_EQ(count(K::PAD), 2);
    EXPECT_EQ(count(K::ORB), 2);
    EXPECT_EQ(count(K::PORTAL), 4);
    EXPECT_EQ(count(K::COIN), 0);
    EXPECT_EQ(std::count(lab.vis_type.begin(), lab.vis_type.end(), static_cast<int32_t>(VT::DECO)), 10);
    // The 24 objects counted above and the 10 decorations leave two, which fits the one visual
    // each that a speed gate and the finish add.
    EXPECT_EQ(lab.vis_type.size(), 36u);

    // The gravity-up stretch: ceiling 5900..7180 on row 6, a spike hanging from it at 6620.
    bool ceiling = false, hanging = false;
    for (int32_t i = 0; i < lab.count(); ++i) {
        const auto s = static_cast<size_t>(i);
        if (lab.kind[s] == K::SOLID && lab.x0[s] == 5900.0) {
            ceiling = lab.x1[s] == 7180.0 && lab.y0[s] == 384.0 && lab.y1[s] == 448.0;
        }
        // The hit box is 12.8 px wide, so a spike centred on 6620 starts at 6613.6. The rotation
        // is kept on the visual, reached through vis_of.
        if (lab.kind[s] == K::HAZARD && lab.x0[s] == 6620.0 - 6.4) {
            hanging = lab.vis_rot[static_cast<size_t>(lab.vis_of[s])] == 180;
        }
    }
    EXPECT_TRUE(ceiling);
    EXPECT_TRUE(hanging);

    // Ship pillars alternate floor and ceiling every 420 px.
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const double x = 8600.0 + k * 420.0;
        const auto it = std::find(lab.x0.begin(), lab.x0.end(), x);
        // Stops here when no object starts at x, since the index taken from end() would lie
        // outside the arrays.
        ASSERT_NE(it, lab.x0.end());
        const auto s = static_cast<size_t>(it - lab.x0.begin());
        // Floor pillars reach from 0 to 192 and ceiling pillars from 448 to 640.
        EXPECT_EQ(lab.y0[s], k % 2 == 0 ? 0.0 : 448.0);
        EXPECT_EQ(lab.y1[s] - lab.y0[s], 192.0);
    }
}

}  // namespace
}  // namespace quenlark::level
