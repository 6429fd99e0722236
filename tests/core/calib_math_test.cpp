#include "core/calib_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quenlark::core {
namespace {

/// Clicks `gap` seconds apart from 1.0 s, and one tap per click at the given offsets (tap minus click).
struct Taps {
    std::vector<double> taps, clicks;
};
Taps tap_along(const std::vector<double>& offsets, double gap = 0.5) {
    Taps r;
    for (size_t i = 0; i < offsets.size() + 4; ++i) r.clicks.push_back(1.0 + gap * static_cast<double>(i));
    for (size_t i = 0; i < offsets.size(); ++i) r.taps.push_back(r.clicks[i] + offsets[i]);
    return r;
}
std::vector<double> steady(double offset, int n = 10) { return std::vector<double>(static_cast<size_t>(n), offset); }

TEST(CalibMath, TurnsTapsIntoAnOffset) {
    struct Case {
        const char* name;
        Taps run;
        CalibResult want;
    };
    std::vector<double> stray = steady(0.08);
    stray[9] = 0.08 - 0.3;
    // Past a quarter of the gap a late tap is nearer the next click, so the steady 0.43 s lateness
    // needs clicks a second apart.
    const Case cases[] = {
        {"nine taps leave five after the first four", tap_along(steady(0.08, 9)), {false, 0, 5, 0.0}},
        {"ten taps 80 ms late", tap_along(steady(0.08)), {true, 80, 6, 0.0}},
        {"one stray tap of ten leaves five", tap_along(stray), {false, 0, 5, 0.0}},
        {"0.43 s late is held to 400 ms", tap_along(steady(0.43), 1.0), {true, 400, 6, 0.0}},
        {"70 ms early is held to -50 ms", tap_along(steady(-0.07)), {true, -50, 6, 0.0}},
        {"1/16 s rounds half up to 63", tap_along(steady(0.0625)), {true, 63, 6, 0.0}},
        {"no clicks keep nothing", Taps{steady(0.5, 16), {}}, {false, 0, 0, 0.0}},
        {"no taps", Taps{{}, {1.0, 1.5}}, {false, 0, 0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CalibResult r = CalibMath::compute(c.run.taps, c.run.clicks);
        EXPECT_EQ(r.ok, c.want.ok);
        EXPECT_EQ(r.offset_ms, c.want.offset_ms);
        EXPECT_EQ(r.used, c.want.used);
        EXPECT_NEAR(r.mad_ms, c.want.mad_ms, 1e-9);
    }
}

TEST(CalibMath, AWideSpreadIsNotOkButStillGivesItsOffset) {
    const CalibResult r = CalibMath::compute(tap_along({0, 0, 0, 0, 0.0, 0.14, 0.0, 0.14, 0.0, 0.14}).taps,
                                             tap_along(steady(0, 10)).clicks);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.offset_ms, 70);
    EXPECT_EQ(r.used, 6);
    EXPECT_NEAR(r.mad_ms, 70.0, 1e-6);
}

TEST(CalibMath, ATapHalfwayBetweenTwoClicksCountsForTheEarlier) {
    const std::vector<double> clicks{1.0, 2.0, 3.0};
    std::vector<double> taps(4, 0.0);
    for (int i = 0; i < 6; ++i) taps.push_back(1.5);  // 0.5 after the first, 0.5 before the second
    const CalibResult r = CalibMath::compute(taps, clicks);
    EXPECT_EQ(r.offset_ms, 400);  // +500 held to the top; the later click would give -500 held to -50
    EXPECT_EQ(r.used, 6);
}

TEST(CalibMath, NonFiniteTimesAreDropped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Taps run = tap_along(steady(0.08, 12));
    run.taps[5] = nan;
    run.taps[7] = inf;
    run.clicks.insert(run.clicks.begin(), nan);
    run.clicks.push_back(-inf);
    const CalibResult r = CalibMath::compute(run.taps, run.clicks);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.offset_ms, 80);
    EXPECT_EQ(r.used, 6);
}

}  // namespace
}  // namespace quenlark::core
