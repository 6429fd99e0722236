#pragma once

// What the generators' pictures of sound share. For eyes only: the C library's maths is fine here.

#include "base/color.h"

#include <complex>
#include <vector>

namespace quenlark::audio_kit {

/// In-place radix-2 FFT; the size must be a power of two.
void fft(std::vector<std::complex<double>>& a);

/// The spectrograms' colour of a level 0..1: black, blue, magenta, orange, pale yellow.
Color heat_colour(double v);

}  // namespace quenlark::audio_kit
