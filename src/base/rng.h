#pragma once

#include <cstdint>

namespace quenlark {

/// Seeded pseudo-random generator with a fixed algorithm, so one seed gives one sequence on every
/// compiler and platform: PCG32 (XSH RR, 64-bit state, O'Neill 2014) for 32-bit words; reals in [0, 1)
/// from 53 bits of two words; Gaussian draws by the Box-Muller transform on the deterministic log,
/// sin and cos of base/det_math.h. Never use std::*_distribution for anything that reaches a result:
/// their output differs between standard libraries.
///
/// Keep separate generators for separate purposes (gameplay, decor, effects) so that drawing more from
/// one never shifts another.
class Rng {
public:
    explicit Rng(uint64_t seed = 0, uint64_t stream = 0x14057b7ef767814fULL);

    void seed(uint64_t seed, uint64_t stream = 0x14057b7ef767814fULL);

    uint32_t next_u32();
    /// Uniform in [0, 1) with 53 random bits.
    double next_double();
    /// Uniform real in [lo, hi); lo when hi <= lo.
    double range(double lo, double hi);
    /// Uniform whole number in the closed range [lo, hi], without modulo bias; lo when hi <= lo.
    int64_t range_int(int64_t lo, int64_t hi);
    /// Uniform whole number in [0, n); 0 when n == 0.
    uint32_t below(uint32_t n);
    /// Normal draw with the given mean and standard deviation.
    double gaussian(double mean = 0.0, double deviation = 1.0);

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
    bool has_spare_ = false;
    double spare_ = 0.0;
};

}  // namespace quenlark
