#include "sim/obj_window.h"

#include "base/rng.h"
#include "level_fixture.h"

#include <gtest/gtest.h>

namespace quenlark::sim {
namespace {

using test::Obj;
using K = LevelData::K;

std::vector<int32_t> brute_force(const LevelData& lv, double px) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < lv.count(); ++i) {
        if (lv.x0[i] <= px + Tune::WINDOW_MARGIN && lv.x1[i] >= px - Tune::WINDOW_MARGIN) out.push_back(i);
    }
    return out;
}

TEST(ObjWindow, MarginsAreInclusive) {
    // At px 100 the window reaches from 4 to 196.
    const LevelData lv = test::level_of({{K::SOLID, 0, -50, 0, 4, 64},
                                         {K::SOLID, 0, -50, 0, 3.999, 64},
                                         {K::SOLID, 0, 196, 0, 260, 64},
                                         {K::SOLID, 0, 196.001, 0, 260, 64}});
    ObjWindow win(&lv);
    win.reset_to(100.0);
    EXPECT_EQ(win.idx, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(win.next, 3);
    ObjWindow walked(&lv);
    walked.reset_to(-1000.0);
    for (double px = -1000.0; px <= 100.0; px += 2.5) walked.advance(px);
    EXPECT_EQ(walked.idx, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(walked.next, 3);
}

// reset_to looks back only MAX_W past the margin, so a single solid wider than that is found by
// walking forward but not by a jump of position.
TEST(ObjWindow, ResetCannotSeeASolidWiderThanMaxW) {
    const LevelData lv = test::level_of({{K::SOLID, 0, 300, 0, 1600, 64}});
    ObjWindow jumped(&lv);
    jumped.reset_to(1500.0);
    EXPECT_TRUE(jumped.idx.empty());
    EXPECT_EQ(jumped.next, 1);
    ObjWindow walked(&lv);
    walked.reset_to(0.0);
    for (double px = 0.0; px <= 1500.0; px += 3.0) walked.advance(px);
    EXPECT_EQ(walked.idx, std::vector<int32_t>{0});
}

TEST(ObjWindow, EmptyLevel) {
    const LevelData lv = test::level_of({});
    ObjWindow win(&lv);
    win.reset_to(500.0);
    win.advance(900.0);
    EXPECT_TRUE(win.idx.empty());
    EXPECT_EQ(win.next, 0);
}

// On random levels whose objects are at most MAX_W wide (with many equal x0), walking forward and
// jumping by reset_to both give exactly the objects within the margins, in index order.
TEST(ObjWindow, MatchesBruteForceOnRandomLevels) {
    Rng rng(11);
    for (int level = 0; level < 40; ++level) {
        std::vector<Obj> objs;
        double x = 0.0;
        const int n = static_cast<int>(rng.range_int(0, 120));
        for (int i = 0; i < n; ++i) {
            if (rng.below(3) != 0) x += rng.range(0.0, 200.0);  // a third share the previous x0
            objs.push_back({K::SOLID, 0, x, 0, x + rng.range(0.0, ObjWindow::MAX_W), 64});
        }
        const LevelData lv = test::level_of(objs);
        ObjWindow win(&lv);
        double px = rng.range(-300.0, 100.0);
        win.reset_to(px);
        for (int s = 0; s < 200; ++s) {
            px += rng.below(10) == 0 ? rng.range(0.0, 900.0) : rng.range(0.0, 20.0);
            win.advance(px);
            SCOPED_TRACE(testing::Message() << "level " << level << " px " << px);
            const std::vector<int32_t> want = brute_force(lv, px);
            ASSERT_EQ(win.idx, want);
            ObjWindow jumped(&lv);
            jumped.reset_to(px);
            ASSERT_EQ(jumped.idx, want);
            ASSERT_EQ(jumped.next, win.next);
        }
    }
}

}  // namespace
}  // namespace quenlark::sim
