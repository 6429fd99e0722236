#include "base/det_math.h"

#include "base/bits.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace quenlark {
namespace {

// Kernel coefficients (fdlibm k_sin.c, k_cos.c): minimax on [-pi/4, pi/4].
constexpr double S1 = -1.66666666666666324348e-01;
constexpr double S2 = 8.33333333332248946124e-03;
constexpr double S3 = -1.98412698298579493134e-04;
constexpr double S4 = 2.75573137070700676789e-06;
constexpr double S5 = -2.50507602534068634195e-08;
constexpr double S6 = 1.58969099521155010221e-10;

constexpr double C1 = 4.16666666666666019037e-02;
constexpr double C2 = -1.38888888888741095749e-03;
constexpr double C3 = 2.48015872894767294178e-05;
constexpr double C4 = -2.75573143513906633035e-07;
constexpr double C5 = 2.08757232129817482790e-09;
constexpr double C6 = -1.13596475577881948265e-11;

// pi/2 split into pieces whose products with a small whole number are exact (fdlibm e_rem_pio2.c).
constexpr double INV_PIO2 = 6.36619772367581382433e-01;
constexpr double PIO2_1 = 1.57079632673412561417e+00;
constexpr double PIO2_1T = 6.07710050650619224932e-11;
constexpr double PIO2_2 = 6.07710050630396597660e-11;
constexpr double PIO2_2T = 2.02226624879595063154e-21;
constexpr double PIO2_3 = 2.02226624871116645580e-21;
constexpr double PIO2_3T = 8.47842766036889956997e-32;
constexpr double PIO4 = 7.85398163397448278999e-01;

// sin(x + y) for |x + y| <= pi/4, y the tail of the reduced argument.
double kernel_sin(double x, double y) {
    const double z = x * x;
    const double w = z * z;
    const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    const double v = z * x;
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

double kernel_cos(double x, double y) {
    const double z = x * x;
    const double w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z;
    const double u = 1.0 - hz;
    return u + (((1.0 - u) - hz) + (z * r - x * y));
}

int exponent_of(double x) { return static_cast<int>((bit_cast<uint64_t>(x) >> 52) & 0x7ff); }

// x = n * pi/2 + (y0 + y1) with |y0 + y1| <= pi/4 (a little more at the ends); returns n mod 4.
int reduce_pio2(double x, double& y0, double& y1) {
    if (std::fabs(x) <= PIO4) {
        y0 = x;
        y1 = 0.0;
        return 0;
    }
    const double fn = std::nearbyint(x * INV_PIO2);  // ties to even in the default rounding mode
    double r = x - fn * PIO2_1;
    double w = fn * PIO2_1T;
    y0 = r - w;
    const int ex = exponent_of(x);
    // When the first step cancelled many bits, subtract the next pieces of pi/2 (fdlibm's test).
    if (ex - exponent_of(y0) > 16) {
        const double t = r;
        w = fn * PIO2_2;
        r = t - w;
        w = fn * PIO2_2T - ((t - r) - w);
        y0 = r - w;
        if (ex - exponent_of(y0) > 49) {
            const double t2 = r;
            w = fn * PIO2_3;
            r = t2 - w;
            w = fn * PIO2_3T - ((t2 - r) - w);
            y0 = r - w;
        }
    }
    y1 = (r - y0) - w;
    const double q = std::fmod(fn, 4.0);  // exact
    const int n = static_cast<int>(q);
    return n < 0 ? n + 4 : n;
}

}  // namespace

double det_sin(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    double y0 = 0.0;
    double y1 = 0.0;
    switch (reduce_pio2(x, y0, y1)) {
        case 0: return kernel_sin(y0, y1);
        case 1: return kernel_cos(y0, y1);
        case 2: return -kernel_sin(y0, y1);
        default: return -kernel_cos(y0, y1);
    }
}

double det_cos(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    double y0 = 0.0;
    double y1 = 0.0;
    switch (reduce_pio2(x, y0, y1)) {
        case 0: return kernel_cos(y0, y1);
        case 1: return -kernel_sin(y0, y1);
        case 2: return -kernel_cos(y0, y1);
        default: return kernel_sin(y0, y1);
    }
}

double det_tan(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0) return x;  // keeps the sign of zero
    double y0 = 0.0;
    double y1 = 0.0;
    const int n = reduce_pio2(x, y0, y1);
    const double s = kernel_sin(y0, y1);
    const double c = kernel_cos(y0, y1);
    return (n & 1) ? -c / s : s / c;
}

double det_log(double x) {
    // fdlibm e_log.c
    constexpr double LN2_HI = 6.93147180369123816490e-01;
    constexpr double LN2_LO = 1.90821492927058770002e-10;
    constexpr double TWO54 = 1.80143985094819840000e+16;
    constexpr double LG1 = 6.666666666666735130e-01;
    constexpr double LG2 = 3.999999999940941908e-01;
    constexpr double LG3 = 2.857142874366239149e-01;
    constexpr double LG4 = 2.222219843214978396e-01;
    constexpr double LG5 = 1.818357216161805012e-01;
    constexpr double LG6 = 1.531383769920937332e-01;
    constexpr double LG7 = 1.479819860511658591e-01;

    uint64_t bits = bit_cast<uint64_t>(x);
    auto hx = static_cast<int32_t>(bits >> 32);
    const auto lx = static_cast<uint32_t>(bits);
    int k = 0;
    if (hx < 0x00100000) {  // x < 2^-1022, zero or negative
        if (((hx & 0x7fffffff) | static_cast<int32_t>(lx)) == 0) return -std::numeric_limits<double>::infinity();
        if (hx < 0) return std::numeric_limits<double>::quiet_NaN();
        k -= 54;
        x *= TWO54;  // subnormal: scale up, exactly
        bits = bit_cast<uint64_t>(x);
        hx = static_cast<int32_t>(bits >> 32);
    }
    if (hx >= 0x7ff00000) return x + x;  // inf or NaN
    k += (hx >> 20) - 1023;
    hx &= 0x000fffff;
    const int32_t i0 = (hx + 0x95f64) & 0x100000;
    // Normalise x to [sqrt(2)/2, sqrt(2)) by giving it the exponent of 1 or of 1/2.
    bits = (static_cast<uint64_t>(static_cast<uint32_t>(hx | (i0 ^ 0x3ff00000))) << 32) | (bits & 0xffffffffULL);
    x = bit_cast<double>(bits);
    k += (i0 >> 20);
    const double f = x - 1.0;
    const double dk = static_cast<double>(k);
    if ((0x000fffff & (2 + hx)) < 3) {  // -2^-20 <= f < 2^-20
        if (f == 0.0) return k == 0 ? 0.0 : dk * LN2_HI + dk * LN2_LO;
        const double r = f * f * (0.5 - 0.33333333333333333 * f);
        return k == 0 ? f - r : dk * LN2_HI - ((r - dk * LN2_LO) - f);
    }
    const double s = f / (2.0 + f);
    const double z = s * s;
    int32_t i = hx - 0x6147a;
    const double w = z * z;
    const int32_t j = 0x6b851 - hx;
    const double t1 = w * (LG2 + w * (LG4 + w * LG6));
    const double t2 = z * (LG1 + w * (LG3 + w * (LG5 + w * LG7)));
    i |= j;
    const double r = t2 + t1;
    if (i > 0) {
        const double hfsq = 0.5 * f * f;
        if (k == 0) return f - (hfsq - s * (hfsq + r));
        return dk * LN2_HI - ((hfsq - (s * (hfsq + r) + dk * LN2_LO)) - f);
    }
    if (k == 0) return f - s * (f - r);
    return dk * LN2_HI - ((s * (f - r) - dk * LN2_LO) - f);
}

double det_exp(double x) {
    // fdlibm e_exp.c: x = k ln2 + r with |r| <= ln2/2, a minimax rational for e^r, then k added to the
    // exponent (exact).
    constexpr double O_THRESHOLD = 7.09782712893383973096e+02;
    constexpr double U_THRESHOLD = -7.45133219101941108420e+02;
    constexpr double LN2_HI = 6.93147180369123816490e-01;
    constexpr double LN2_LO = 1.90821492927058770002e-10;
    constexpr double INV_LN2 = 1.44269504088896338700e+00;
    constexpr double P1 = 1.66666666666666019037e-01;
    constexpr double P2 = -2.77777777770155933842e-03;
    constexpr double P3 = 6.61375632143793436117e-05;
    constexpr double P4 = -1.65339022054652515390e-06;
    constexpr double P5 = 4.13813679705723846039e-08;
    constexpr double TWOM1000 = 9.33263618503218878990e-302;  // 2^-1000

    const uint64_t bits = bit_cast<uint64_t>(x);
    const bool negative = (bits >> 63) != 0;
    const auto hx = static_cast<uint32_t>(bits >> 32) & 0x7fffffffU;  // high word of |x|

    if (hx >= 0x40862E42U) {  // |x| >= 709.78
        if (hx >= 0x7ff00000U) {
            if (std::isnan(x)) return x + x;
            return negative ? 0.0 : x;
        }
        if (x > O_THRESHOLD) return std::numeric_limits<double>::infinity();
        if (x < U_THRESHOLD) return 0.0;
    }
    double hi = 0.0;
    double lo = 0.0;
    int k = 0;
    if (hx > 0x3fd62e42U) {      // |x| > ln2/2
        if (hx < 0x3FF0A2B2U) {  // and |x| < 1.5 ln2
            hi = negative ? x + LN2_HI : x - LN2_HI;
            lo = negative ? -LN2_LO : LN2_LO;
            k = negative ? -1 : 1;
        } else {
            k = static_cast<int>(INV_LN2 * x + (negative ? -0.5 : 0.5));  // truncation toward zero
            const double t = k;
            hi = x - t * LN2_HI;  // exact: LN2_HI has its low bits clear
            lo = t * LN2_LO;
        }
        x = hi - lo;
    } else if (hx < 0x3e300000U) {  // |x| < 2^-28
        return 1.0 + x;
    }
    const double t = x * x;
    const double c = x - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
    if (k == 0) return 1.0 - ((x * c) / (c - 2.0) - x);
    const double y = 1.0 - ((lo - (x * c) / (2.0 - c)) - hi);
    // Adding to the biased exponent field scales by 2^k without rounding.
    const auto scale = [](double v, int e) {
        const uint64_t b = bit_cast<uint64_t>(v);
        return bit_cast<double>(b + (static_cast<uint64_t>(static_cast<int64_t>(e)) << 52));
    };
    if (k >= -1021) return scale(y, k);
    return scale(y, k + 1000) * TWOM1000;
}

}  // namespace quenlark
