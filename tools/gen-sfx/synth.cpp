/*
 * Provides the building blocks that sounds are made from, in two kinds. Per-sample functions turn
 * a time, phase or input value into a number; the envelopes and sweeps among them keep no state,
 * while Osc and Svf carry state from call to call and so must be run once per sample, in order.
 * Whole-buffer functions then mix, limit, fade and scale the finished samples in place.
 */
#include "synth.h"

#include "base/det_math.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen_sfx {

int64_t frames_of(double seconds) { return std::llround(seconds * RATE); }

double sine_turns(double phase) { return det_sin(2.0 * DET_PI * phase); }

// Returns the phase from before the advance, so the first sample sits at the starting phase. At
// 480 Hz a call adds 0.01 turns.
double Osc::step(double hz) {
    const double p = phase_;
    phase_ += hz / RATE;
    // Dropping whole turns keeps the phase in 0..1, so precision doesn't fade as a sound goes on.
    phase_ -= std::floor(phase_);
    return p;
}

double Osc::next(double hz) { return sine_turns(step(hz)); }

double sweep(double f0, double f1, double t, double seconds) {
    const double k = std::clamp(t / seconds, 0.0, 1.0);
    // Equal times give equal ratios: 300 to 1200 Hz passes 600 halfway. Both frequencies must be
    // above zero for the logarithm.
    return f0 * det_exp(det_log(f1 / f0) * k);
}

double decay(double t, double tau) { return t < 0.0 ? 0.0 : det_exp(-t / tau); }

double attack_decay(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return det_exp(-(t - attack) / tau);
}

double swell(double t, double peak_at, double end) {
    if (t <= 0.0 || t >= end) return 0.0;
    const double s =
        t < peak_at ? det_sin(0.5 * DET_PI * t / peak_at) : det_cos(0.5 * DET_PI * (t - peak_at) / (end - peak_at));
    // Squaring makes the slope zero at both ends and at the peak, so the level has no corners;
    // halfway up it is 0.5.
    return s * s;
}

double saturate(double x) { return x / std::sqrt(1.0 + x * x); }

Svf::Out Svf::process(double x, double cutoff, double q) {
    // The tangent below grows without bound toward half the sample rate, so the cutoff stops at
    // 21600 Hz.
    const double fc = std::clamp(cutoff, 10.0, 0.45 * RATE);
    const double g = det_tan(DET_PI * fc / RATE);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {v2, v1, x - k * v1 - v2};
}

// The start must not be negative, since it becomes an unsigned index.
void mix_into(Buffer& dst, const Buffer& src, double at_seconds, double gain) {
    const int64_t at = frames_of(at_seconds);
    const size_t end = static_cast<size_t>(at) + src.size();
    if (dst.size() < end) dst.resize(end, 0.0);
    for (size_t i = 0; i < src.size(); ++i) dst[static_cast<size_t>(at) + i] += src[i] * gain;
}

double peak(const Buffer& b) {
    double p = 0.0;
    for (double v : b) p = std::max(p, std::abs(v));
    return p;
}

void normalize(Buffer& b, double level) {
    const double p = peak(b);
    if (p <= 0.0) return;
    const double k = level / p;
    for (double& v : b) v *= k;
}

void limit(Buffer& b, double ceiling, double release) {
    const size_t n = b.size();
    if (n == 0) return;
    // 96 samples. A sample of 0.8 under a ceiling of 0.4 needs a gain of 0.5: held stays at or
    // below 0.5 from it through the next 95, which are just what its forward mean reads.
    const auto window = static_cast<size_t>(frames_of(0.002));
    // The gain each sample needs on its own; its minimum over the window behind; a slow recovery
    // after; then the mean over the window ahead. Every gain that reaches a peak was already down to
    // what the peak needs, and the gain moves in ramps, never in steps (which would click).
    std::vector<double> need(n);
    for (size_t i = 0; i < n; ++i) {
        const double a = std::abs(b[i]);
        need[i] = a > ceiling ? ceiling / a : 1.0;
    }
    std::vector<double> held(n);
    const double recover = 1.0 - det_exp(-1.0 / (release * RATE));
    double up = 1.0;
    for (size_t i = 0; i < n; ++i) {
        double m = 1.0;
        for (size_t j = i + 1 > window ? i + 1 - window : 0; j <= i; ++j) m = std::min(m, need[j]);
        // Falls at once but climbs back by a small fraction of the remaining gap per sample.
        up = std::min(m, up + (1.0 - up) * recover);
        held[i] = up;
    }
    for (size_t i = 0; i < n; ++i) {
        double sum = 0.0;
        // Past the end the last gain is repeated, so the mean still has a full window of terms.
        for (size_t j = i; j < i + window; ++j) sum += held[std::min(j, n - 1)];
        b[i] *= sum / static_cast<double>(window);
    }
}

void fade_edges(Buffer& b, double in_seconds, double out_seconds) {
    const auto n = static_cast<int64_t>(b.size());
    if (n == 0) return;
    // At least one sample, which avoids dividing by zero and zeroes the first sample even for a
    // fade of 0 seconds; at most the whole buffer, where the two fades overlap and multiply.
    const int64_t in = std::clamp<int64_t>(frames_of(in_seconds), 1, n);
    const int64_t out = std::clamp<int64_t>(frames_of(out_seconds), 1, n);
    for (int64_t i = 0; i < in; ++i) {
        const double c = det_sin(0.5 * DET_PI * static_cast<double>(i) / static_cast<double>(in));
        b[static_cast<size_t>(i)] *= c * c;
    }
    for (int64_t i = 0; i < out; ++i) {
        const double c = det_sin(0.5 * DET_PI * static_cast<double>(i) / static_cast<double>(out));
        b[static_cast<size_t>(n - 1 - i)] *= c * c;
    }
}

double db(double dbfs) { return det_exp(dbfs / 20.0 * det_log(10.0)); }

}  // namespace quenlark::gen_sfx
