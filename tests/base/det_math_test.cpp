#include "base/det_math.h"
#include "base/bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace quenlark {
namespace {

int64_t ulps_apart(double a, double b) {
    auto key = [](double v) {
        const auto i = bit_cast<int64_t>(v);
        return i < 0 ? INT64_MIN - i : i;  // monotonic integer order of doubles
    };
    const int64_t d = key(a) - key(b);
    return d < 0 ? -d : d;
}

// Bit patterns of det_tan, recorded on x86-64. Any platform, compiler or flag that changes one bit
// (a fused multiply-add, another reduction) fails here before it can split a replay.
TEST(DetMath, TanMatchesRecordedBitPatterns) {
    struct Case { double deg; uint64_t bits; };
    const Case cases[] = {
#include "det_math_tan_golden.inc"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deg);
        EXPECT_EQ(bit_cast<uint64_t>(det_tan(det_radians(c.deg))), c.bits);
    }
}

// Bit patterns of det_exp, recorded on x86-64: subnormal and huge results, both reduction branches,
// the tiny-argument shortcut and the exact powers of two at -ln2 and ln2/2 + ln2.
TEST(DetMath, ExpMatchesRecordedBitPatterns) {
    struct Case { double x; uint64_t bits; };
    const Case cases[] = {
#include "det_math_exp_golden.inc"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(bit_cast<uint64_t>(det_exp(c.x)), c.bits);
    }
}

TEST(DetMath, AgreesWithTheCLibraryWithinTwoUlps) {
    for (int i = -200000; i <= 200000; ++i) {
        const double x = i * 0.000731;  // about -146 .. 146 rad, many quadrants
        SCOPED_TRACE(x);
        ASSERT_LE(ulps_apart(det_sin(x), std::sin(x)), 2);
        ASSERT_LE(ulps_apart(det_cos(x), std::cos(x)), 2);
        if (std::fabs(std::cos(x)) > 1e-3) {
            ASSERT_LE(ulps_apart(det_tan(x), std::tan(x)), 4);
        }
    }
    for (int i = 1; i <= 200000; ++i) {
        const double x = std::ldexp(1.0 + (i % 1000) * 0.001, i / 1000 - 100);  // 2^-100 .. 2^100
        SCOPED_TRACE(x);
        ASSERT_LE(ulps_apart(det_log(x), std::log(x)), 1);
    }
    for (int i = -200000; i <= 200000; ++i) {
        const double x = i * 0.00354;  // about -708 .. 708
        SCOPED_TRACE(x);
        ASSERT_LE(ulps_apart(det_exp(x), std::exp(x)), 1);
    }
}

TEST(DetMath, SpecialValues) {
    EXPECT_TRUE(std::isnan(det_sin(INFINITY)));
    EXPECT_TRUE(std::isnan(det_tan(NAN)));
    EXPECT_TRUE(std::signbit(det_tan(-0.0)));
    EXPECT_EQ(det_log(1.0), 0.0);
    EXPECT_EQ(det_log(0.0), -INFINITY);
    EXPECT_TRUE(std::isnan(det_log(-1.0)));
    EXPECT_EQ(det_log(INFINITY), INFINITY);
    EXPECT_NEAR(det_log(5e-324), -744.44007192138126, 1e-12);  // subnormal input
    EXPECT_NEAR(det_tan(det_radians(70.0)), 2.7474774194546216, 1e-15);
    EXPECT_EQ(det_exp(0.0), 1.0);
    EXPECT_EQ(det_exp(-0.0), 1.0);
    EXPECT_EQ(det_exp(INFINITY), INFINITY);
    EXPECT_EQ(det_exp(-INFINITY), 0.0);
    EXPECT_TRUE(std::isnan(det_exp(NAN)));
    EXPECT_EQ(det_exp(710.0), INFINITY);
    EXPECT_EQ(det_exp(-746.0), 0.0);
}

}  // namespace
}  // namespace quenlark
