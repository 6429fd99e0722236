/*
 * Advances one 64-bit state word by word and builds the other draws on next_u32(). The number of
 * words used depends on the method and its arguments, so adding, removing or reordering calls
 * shifts the results that follow. gaussian() also keeps half of a pair between calls, and seed()
 * discards it.
 */
#include "base/rng.h"

#include "base/det_math.h"

#include <cmath>

namespace quenlark {

Rng::Rng(uint64_t seed_value, uint64_t stream) { seed(seed_value, stream); }

void Rng::seed(uint64_t seed_value, uint64_t stream) {
    // The reference pcg32_srandom_r sequence.
    state_ = 0;
    // The low bit keeps the increment odd, which the generator needs for its full period.
    inc_ = (stream << 1u) | 1u;
    next_u32();
    state_ += seed_value;
    next_u32();
    has_spare_ = false;
    spare_ = 0.0;
}

uint32_t Rng::next_u32() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined for this type, into a shift by 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Rng::next_double() {
    const uint64_t hi = next_u32() >> 5;  // 27 bits
    const uint64_t lo = next_u32() >> 6;  // 26 bits
    return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

double Rng::range(double lo, double hi) {
    if (!(hi > lo)) return lo;
    return lo + (hi - lo) * next_double();
}

uint32_t Rng::below(uint32_t n) {
    if (n == 0) return 0;
    // Lemire's rejection on the low bits of a 64-bit product: unbiased, one multiply in the common case.
    uint64_t m = static_cast<uint64_t>(next_u32()) * n;
    auto low = static_cast<uint32_t>(m);
    if (low < n) {
        // This is 2^32 mod n, 4 for n = 6. It is below n, so the division is skipped when low >=
        // n.
        const uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = static_cast<uint64_t>(next_u32()) * n;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

int64_t Rng::range_int(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);  // hi - lo, no overflow
    // The strict bound keeps span + 1 within 32 bits; 0xffffffff would wrap to 0.
    if (span < 0xffffffffULL) return lo + static_cast<int64_t>(below(static_cast<uint32_t>(span + 1)));
    // Wide ranges: rejection on 64-bit words.
    const uint64_t n = span + 1;  // 0 means the full 64-bit range
    for (;;) {
        const uint64_t r = (static_cast<uint64_t>(next_u32()) << 32) | next_u32();
        if (n == 0) return static_cast<int64_t>(static_cast<uint64_t>(lo) + r);
        // Words above the last whole multiple of n are redrawn; for n = 2^32 the limit is
        // UINT64_MAX and none are.
        const uint64_t limit = UINT64_MAX - (UINT64_MAX % n + 1) % n;
        if (r <= limit) return static_cast<int64_t>(static_cast<uint64_t>(lo) + r % n);
    }
}

double Rng::gaussian(double mean, double deviation) {
    if (has_spare_) {
        has_spare_ = false;
        // The spare is stored unscaled, so this call's own mean and deviation apply.
        return mean + deviation * spare_;
    }
    // Box-Muller on u1 in (0, 1] so the log is finite.
    const double u1 = 1.0 - next_double();
    const double u2 = next_double();
    const double radius = std::sqrt(-2.0 * det_log(u1));
    const double angle = 2.0 * DET_PI * u2;
    spare_ = radius * det_sin(angle);
    has_spare_ = true;
    return mean + deviation * (radius * det_cos(angle));
}

}  // namespace quenlark
