/*
 * Checks the spike painter and the committed hazard atlas separately. The first test samples the
 * painter straight at design points, with no atlas involved; the second reads the JSON from the
 * source tree's res directory and compares it with the generator's constants. A change to the
 * layout therefore also needs the atlas written again.
 */
#include "hazard_atlas.h"
#include "spike_art.h"

#include "base/json.h"
#include "base/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace quenlark::gen {
namespace {

// Atlas spikes and the plain fallback spikes must be the same shape: the tip rises h - 8 (0.44 h
// small) over a base inset 4 px, and the painted body fills exactly that triangle.
TEST(SpikeArt, FillsThePlainSpikesTriangleAndGlowsAroundIt) {
    struct Case {
        bool small;
        double tip;
    };
    // The tips come from the 64 px cell: 64 - 8 = 56 for the big spike and 0.44 * 64 = 28.16 for
    // the small one.
    for (const Case& c : {Case{false, 56.0}, Case{true, 28.16}}) {
        SCOPED_TRACE(c.small);
        const std::array<Vec, 3> tri = spike_triangle(c.small);
        EXPECT_DOUBLE_EQ(tri[2].y, c.tip);
        EXPECT_DOUBLE_EQ(tri[0].x, 4.0);
        EXPECT_DOUBLE_EQ(tri[1].x, 60.0);
        const Shape shape = polygon({tri[0], tri[1], tri[2]});
        for (double y = 0.5; y < 64.0; y += 1.0) {
            for (double x = 0.5; x < 64.0; x += 1.0) {
                const double d = shape.sdf({x, y});
                const std::array<Rgba, 2> px = paint_spike(c.small, {x, y}, 1.0);
                // Edge coverage is 0.5 - d at texel 1, so it is full from d = -0.5 and gone from d
                // = 0.5; the 1 px margins skip that blended band.
                if (d < -1.0) {
                    ASSERT_GT(px[0].a, 0.99) << x << "," << y;
                    ASSERT_GE(px[1].a, 0.5) << "the glow lies under the whole spike";
                } else if (d > 1.0) {
                    ASSERT_EQ(px[0].a, 0.0) << x << "," << y;
                }
                if (d > 10.0) {
                    ASSERT_EQ(px[1].a, 0.0) << "the halo stays near the spike";
                }
            }
        }
        // Three px above the tip the halo is (1 - 3/9)^2 = 0.44, at full tip strength.
        EXPECT_GT(paint_spike(c.small, {32.0, c.tip + 3.0}, 1.0)[1].a, 0.3) << "a halo around the tip";
    }
}

TEST(CommittedHazardAtlas, NamesBothPassesAndBothSpikes) {
    const std::filesystem::path dir = std::filesystem::path(QL_SOURCE_DIR) / "res" / HAZARD_DIR;
    const std::optional<Json> doc = json_parse(read_text_file(dir / HAZARD_ATLAS).value_or(""));
    ASSERT_TRUE(doc && doc->is_object());
    for (const char* pass : {"color", "glow"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / (*doc)["passes"].value(pass, "-"))) << pass;
    }
    std::set<std::string> names;
    for (const Json& t : (*doc)["tiles"]) {
        names.insert(t.value("name", ""));
        EXPECT_EQ(t["rect"][2], HAZARD_TILE);
        EXPECT_EQ(t["rect"][3], HAZARD_TILE);
    }
    EXPECT_EQ(names, (std::set<std::string>{"spike", "spike_small"}));
}

}  // namespace
}  // namespace quenlark::gen
