#pragma once

namespace quenlark {

// Transcendental functions that give the same bits on every platform. The C library's sin, tan, log
// and exp differ in the last bit between libm versions, and one bit is enough to split a replay or
// change a generated file. These use only + - * / and exact rounding steps in a fixed order (fdlibm's
// algorithms: Cody-Waite reduction by pi/2, minimax kernels on [-pi/4, pi/4], log by the reduction to
// [sqrt(2)/2, sqrt(2)], exp by the reduction to [-ln2/2, ln2/2]), so with -ffp-contract=off the result
// is a pure function of the argument. Accuracy is within about one ulp for |x| below 2^20 * pi/2;
// beyond that the reduction loses accuracy but stays deterministic.

constexpr double DET_PI = 3.14159265358979311600e+00;

double det_sin(double x);
double det_cos(double x);
double det_tan(double x);
/// Natural logarithm: -inf at 0, NaN below 0, +inf at +inf.
double det_log(double x);
/// e^x: +inf above about 709.78, 0 below about -745.13 (subnormal results on the way), 0 at -inf.
double det_exp(double x);

/// Degrees to radians in one fixed operation order.
constexpr double det_radians(double degrees) { return degrees * (DET_PI / 180.0); }

}  // namespace quenlark
