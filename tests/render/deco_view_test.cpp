/*
 * Checks the procedural background by redrawing a DecoView and comparing the recorded vertices.
 * setup() derives a layout from the theme name alone; the public fields such as t, cam_left and
 * bar_index, together with the settings, then decide what a redraw records. Equal recordings mean
 * that an input has no effect, different ones that it does.
 */
#include "engine/canvas/canvas.h"
#include "render/deco_view.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quenlark::render {
namespace {

/// What a redraw recorded, as plain numbers to compare.
std::vector<float> recorded(DecoView& v) {
    // The canvas is read straight after queue_redraw(), so that call has to record at once.
    v.queue_redraw();
    const engine::Canvas& c = v.canvas();
    std::vector<float> out;
    for (const engine::Vertex& p : c.vertices())
        out.insert(out.end(), {p.pos.x, p.pos.y, p.uv.x, p.uv.y, p.color.r, p.color.g, p.color.b, p.color.a});
    // The index count goes last, so an empty drawing still gives one number. This is why a test
    // for content asks for more than 1.
    out.push_back(float(c.indices().size()));
    return out;
}

// Starts at quality 3 so that the near skyline is drawn as well; tests lower it when they need
// less.
class DecoViewTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        start({});
        services().settings.set_value("quality", 3, false);
    }
};

TEST_F(DecoViewTest, OneThemeAlwaysGetsTheSameLayoutAndAnotherItsOwn) {
    DecoView a, b, c;
    a.setup("l1_neon_city");
    b.setup("l1_neon_city");
    c.setup("l3_digital_void");
    EXPECT_EQ(a.far_buildings, b.far_buildings);
    EXPECT_EQ(a.near_buildings, b.near_buildings);
    EXPECT_EQ(a.traces, b.traces);
    EXPECT_EQ(a.cubes, b.cubes);
    EXPECT_EQ(a.streaks, b.streaks);
    EXPECT_NE(a.cubes, c.cubes);
    EXPECT_EQ(a.traces.size(), 10u);
    EXPECT_EQ(a.cubes.size(), 12u);
    ASSERT_EQ(a.streaks.size(), 14u);
    // The first seven streaks are at depth 0.12, the other seven at 0.3, and the direction
    // alternates through both halves.
    for (size_t i = 0; i < a.streaks.size(); ++i) {
        EXPECT_EQ(a.streaks[i].rises, i % 2 == 0);
        EXPECT_EQ(a.streaks[i].depth, i < 7 ? 0.12 : 0.3);
    }
    // The skylines run from 0 until their lengths, every building inside its ranges.
    struct Line {
        // A reference to a list of a, which outlives the loop; the Line itself is a temporary.
        const std::vector<DecoView::Building>& list;
        double until, w0, w1, h0, h1;
    };
    for (const Line& l : {Line{a.far_buildings, 3000, 90, 220, 140, 380}, Line{a.near_buildings, 4000, 120, 260, 220, 520}}) {
        ASSERT_FALSE(l.list.empty());
        EXPECT_EQ(l.list.front().x, 0.0);
        // The limit applies to where a building starts, so the last one may reach beyond it.
        EXPECT_LT(l.list.back().x, l.until);
        for (const DecoView::Building& bd : l.list) {
            EXPECT_GE(bd.w, l.w0);
            EXPECT_LE(bd.w, l.w1);
            EXPECT_GE(bd.h, l.h0);
            EXPECT_LE(bd.h, l.h1);
        }
    }
}

TEST_F(DecoViewTest, OnlyThemesOfTheFormerLevelIdsKeyAFarPicture) {
    const std::pair<const char*, const char*> cases[] = {
        {"l01_neon_city", "l0"}, {"l1_neon_city", "l1"}, {"l4_hyper_wave", "l4"}, {"lab", ""}, {"w5", ""},
        {"w12", ""},             {"b1", ""},             {"l1", ""},              {"lx_void", ""}, {"", ""},
    };
    // The key is the first two characters, which is why l01 gives l0. It takes an l, a digit and
    // something after them: l1 alone and lx_void have no key.
    for (const auto& [id, key] : cases) EXPECT_EQ(DecoView::far_key(id), key) << id;
    // None of those pictures is shipped: the view has no far picture and a plain theme draws nothing.
    DecoView v;
    v.setup("l01_neon_city");
    EXPECT_EQ(v.far_tex, nullptr);
    // The same view is set up again each time, so nothing of the previous theme may remain in the
    // drawing.
    for (const char* id : {"l01_neon_city", "w5", "lab"}) {
        v.setup(id);
        v.queue_redraw();
        EXPECT_TRUE(v.canvas().empty()) << id;
    }
}

TEST_F(DecoViewTest, WithoutAnimatedBackgroundsOnlyTheCameraMovesTheDrawing) {
    for (const char* theme : {"l1_neon_city", "l2_cyber_pulse", "l3_digital_void", "l4_hyper_wave"}) {
        SCOPED_TRACE(theme);
        DecoView v;
        v.setup(theme);
        v.env = 0.6;
        v.cam_left = 900;
        services().settings.set_value("anim_bg", false, false);
        v.t = 3.0;
        const std::vector<float> first = recorded(v);
        EXPECT_GT(first.size(), 1u);
        // Time alone must change nothing here. The camera is moved afterwards and put back to 900,
        // so that the later comparison again differs in t alone.
        v.t = 7.25;
        EXPECT_EQ(recorded(v), first);
        v.cam_left = 1400;
        EXPECT_NE(recorded(v), first);
        v.cam_left = 900;
        services().settings.set_value("anim_bg", true, false);
        const std::vector<float> moving = recorded(v);
        v.t = 3.0;
        // The skyline has no time term; the other three move with the song.
        const bool still = std::strcmp(theme, "l1_neon_city") == 0;
        // Compares t 7.25 with t 3.0 under the same camera and with animation on.
        EXPECT_EQ(recorded(v) == moving, still);
    }
}

TEST_F(DecoViewTest, TheLitSkylineChangesItsWindowsWithTheBarAndShowsFromQualityOne) {
    DecoView v;
    v.setup("l1_neon_city");
    const std::vector<float> bar0 = recorded(v);
    v.bar_index = 1;
    EXPECT_NE(recorded(v), bar0);
    v.bar_index = 3;
    EXPECT_EQ(recorded(v), bar0);  // the lit rule repeats every three bars
    services().settings.set_value("quality", 0, false);
    const std::vector<float> far_only = recorded(v);
    // Quality 0 leaves the far skyline alone, so fewer vertices are recorded.
    EXPECT_LT(far_only.size(), bar0.size());
    v.bar_index = 1;
    EXPECT_EQ(recorded(v), far_only);  // the far skyline is never lit
}

}  // namespace
}  // namespace quenlark::render
