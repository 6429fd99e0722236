/*
 * Reorders and transforms a buffer in place, and separately maps a level to a colour; the two
 * functions share no state.
 */
#include "spectrum.h"

#include <algorithm>
#include <cmath>

namespace quenlark::audio_kit {

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Bit-reversal reordering: j counts up with its carry running down from the top bit, and the
    // test i < j swaps each pair once instead of twice. For n = 8, index 1 trades with 4 and 3
    // with 6.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * M_PI / static_cast<double>(len);
        const std::complex<double> w(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

Color heat_colour(double v) {
    v = std::clamp(v, 0.0, 1.0);
    const auto c = [](double x) { return static_cast<float>(std::clamp(x, 0.0, 1.0)); };
    return Color(c(2.0 * v - 0.4), c(2.2 * v - 1.2),
                 c(v < 0.45 ? 2.2 * v : 1.0 - 1.5 * (v - 0.45) + 2.0 * std::max(0.0, v - 0.85)));
}

}  // namespace quenlark::audio_kit
