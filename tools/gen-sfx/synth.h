#pragma once

// A small synthesiser for the game's sound effects: oscillators, seeded noise, sweeps, envelopes, a
// state-variable filter and a peak limiter. Everything runs on base's deterministic maths (no std::
// transcendentals) and is compiled with exact IEEE arithmetic, so a sound is the same bits on every
// build and the committed files rebuild byte for byte.

#include "base/rng.h"

#include <cstdint>
#include <vector>

namespace quenlark::gen_sfx {

/// Sample rate of every sound, Hz.
constexpr int RATE = 48000;

/// Mono samples, nominally -1..1.
using Buffer = std::vector<double>;

/// Whole samples in a duration, rounded.
int64_t frames_of(double seconds);
/// The time of sample i, seconds.
inline double time_of(int64_t i) { return static_cast<double>(i) / RATE; }

/// sin(2 pi phase): phase in turns.
double sine_turns(double phase);

/// A sine whose frequency may change every sample without clicks: it accumulates phase.
class Osc {
public:
    explicit Osc(double phase = 0.0) : phase_(phase) {}
    /// The next sample at `hz`.
    double next(double hz);
    /// The phase of the next sample, in turns (0..1).
    double phase() const { return phase_; }
    /// Advances by `hz` for one sample without giving a value (a phase for several partials).
    double step(double hz);

private:
    double phase_;
};

/// An exponential sweep from f0 to f1 over `seconds`, then held at f1.
double sweep(double f0, double f1, double t, double seconds);
/// Exponential decay with time constant tau: 1 at t = 0.
double decay(double t, double tau);
/// A linear rise over `attack` seconds, then exponential decay with time constant tau.
double attack_decay(double t, double attack, double tau);
/// A smooth swell: sin^2 rise to 1 at `peak`, then sin^2 fall to 0 at `end` seconds.
double swell(double t, double peak, double end);
/// Soft saturation that keeps small values and bends big ones toward +-1.
double saturate(double x);

/// White noise in -1..1 from base's seeded generator, the same sequence for one seed everywhere.
class Noise {
public:
    explicit Noise(uint64_t seed) : rng_(seed) {}
    double next() { return rng_.next_double() * 2.0 - 1.0; }

private:
    Rng rng_;
};

/// Zavalishin's state-variable filter (trapezoidal): low, band and high outputs of one input, stable
/// under cutoff changes every sample.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    /// cutoff in Hz (kept below 0.45 of the rate), q the resonance (0.5 flat, higher rings).
    Out process(double x, double cutoff, double q);

private:
    double ic1_ = 0.0, ic2_ = 0.0;
};

/// Adds `src` into `dst` from `at_seconds`, scaled; `dst` grows when needed.
void mix_into(Buffer& dst, const Buffer& src, double at_seconds, double gain = 1.0);
/// The largest absolute sample.
double peak(const Buffer& b);
/// Scales so that the peak is `level` (linear), when there is any sound.
void normalize(Buffer& b, double level);
/// A look-ahead peak limiter: gain drops ahead of each peak above `ceiling` so it is met exactly, and
/// recovers over `release` seconds. Keeps transients from dominating a dense sound.
void limit(Buffer& b, double ceiling, double release);
/// Raised-cosine fades over the first and last samples; the first and last samples become 0.
void fade_edges(Buffer& b, double in_seconds, double out_seconds);
/// Decibels full scale to a linear level.
double db(double dbfs);

}  // namespace quenlark::gen_sfx
