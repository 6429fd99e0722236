#pragma once

// The song synthesiser's building blocks. Everything runs on + - * /, sqrt and base's deterministic
// maths in a fixed order (no std:: transcendentals, no fused multiply-adds), so a song is the same
// samples on every machine and for any number of threads, and its Ogg bytes repeat with one libvorbis.

#include "song_plan.h"

#include <cstdint>
#include <vector>

namespace quenlark::gen_songs {

constexpr int RATE = songs::SONG_RATE;

/// Two channels of samples, nominally -1..1.
struct Stereo {
    std::vector<double> l, r;
    explicit Stereo(size_t frames = 0) : l(frames, 0.0), r(frames, 0.0) {}
    size_t size() const { return l.size(); }
    void resize(size_t frames) {
        l.resize(frames, 0.0);
        r.resize(frames, 0.0);
    }
};

/// Mono samples.
using Mono = std::vector<double>;

/// Hz of a MIDI note (69 = A4 = 440 Hz).
double note_hz(double midi);
/// A level in dB to a linear gain, and back (-300 for 0).
double db_gain(double db);
double gain_db(double gain);
/// e^(-1 / (seconds × RATE)): the per-sample factor of an exponential decay with that time constant.
double decay_factor(double seconds);

/// sin(2 pi phase) from a table of base's det_sin, linearly interpolated; phase in turns.
double sine(double phase);

/// A phase accumulator in turns, wrapped to [0, 1).
struct Phase {
    double p = 0.0;
    double advance(double inc) {
        const double out = p;
        p += inc;
        if (p >= 1.0) p -= 1.0;
        return out;
    }
};

/// Band-limited saw (-1..1) by a polynomial step correction; inc = hz / RATE.
double saw(double phase, double inc);
/// Band-limited pulse of duty 0..1 (-1..1).
double pulse(double phase, double inc, double duty);
/// Triangle (-1..1), soft enough not to need a correction.
double triangle(double phase);

/// Soft saturation: x / sqrt(1 + x²).
double soft_clip(double x);

/// A trapezoidal state-variable filter whose coefficients are set by `tune` (one det_tan), so a
/// sweeping cutoff is re-tuned every few samples rather than every one.
class Svf {
public:
    void tune(double cutoff_hz, double q);
    double low(double x) {
        step(x);
        return v2_;
    }
    double band(double x) {
        step(x);
        return v1_;
    }
    double high(double x) {
        step(x);
        return x - k_ * v1_ - v2_;
    }
    void reset() { ic1_ = ic2_ = 0.0; }

private:
    void step(double x) {
        const double v3 = x - ic2_;
        v1_ = a1_ * ic1_ + a2_ * v3;
        v2_ = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1_ - ic1_;
        ic2_ = 2.0 * v2_ - ic2_;
    }
    double a1_ = 1.0, a2_ = 0.0, a3_ = 0.0, k_ = 1.4142135623730951;
    double ic1_ = 0.0, ic2_ = 0.0, v1_ = 0.0, v2_ = 0.0;
};

/// White noise in -1..1 from a 64-bit xorshift, the same for one seed everywhere.
class Noise {
public:
    explicit Noise(uint64_t seed) : s_(seed | 1u) {}
    double next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return static_cast<double>(static_cast<int64_t>(s_ >> 11) - (int64_t(1) << 52)) / static_cast<double>(int64_t(1) << 52);
    }

private:
    uint64_t s_;
};

/// Adds `src` (mono) into both channels of `dst` from frame `at`, with a gain and a pan (-1 left .. 1
/// right, equal power); what falls outside `dst` is dropped.
void mix_mono(Stereo& dst, const Mono& src, int64_t at, double gain, double pan);
/// Adds `src` into `dst` from frame `at`, scaled, and leaning to a side by `pan` (-1 .. 1).
void mix_stereo(Stereo& dst, const Stereo& src, int64_t at, double gain, double pan = 0.0);

/// A stereo feedback delay with a low-passed, ping-ponging echo.
void echo(const Stereo& dry, Stereo& out, double delay_sec, double feedback, double send, double tone_hz);

/// A small plate of parallel combs and series all-passes per channel (Schroeder's arrangement), fed
/// by `send` and added into `out`.
void reverb(const Stereo& send, Stereo& out, double size, double damp, double level);

/// The peak limiter of the master: the gain falls ahead of every peak above `ceiling` (linear) so the
/// peak is met, both channels alike, and recovers over `release_sec`.
void limit(Stereo& s, double ceiling, double release_sec);

/// Mean of (l² + r²) / 2 over frames [from, to).
double mean_square(const Stereo& s, int64_t from, int64_t to);

}  // namespace quenlark::gen_songs
