/*
 * Turns phases into waveforms and combines the resulting sound into stereo buffers, with the
 * level, filter, echo, reverb and limiter arithmetic a song needs. The oscillators keep no state:
 * a caller advances a Phase and passes its output on with the same step. Mixing, echo and reverb
 * add to what the destination already holds, so several sources can share one buffer, but limit
 * rewrites its buffer in place and so belongs after them. Delay lines last for one call only, so
 * echo and reverb need the whole signal at once, not blocks of it.
 */
#include "dsp.h"

#include "base/det_math.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quenlark::gen_songs {
namespace {

constexpr int SINE_SIZE = 4096;

struct SineTable {
    // One entry more than a turn needs, so that sine can read entry i + 1 when i is 4095.
    std::array<double, SINE_SIZE + 1> v{};
    SineTable() {
        for (int i = 0; i <= SINE_SIZE; ++i) v[static_cast<size_t>(i)] = det_sin(2.0 * DET_PI * i / SINE_SIZE);
    }
};

const SineTable& sine_table() {
    static const SineTable table;
    return table;
}

// The polynomial correction of a unit step at phase 0, spread over one sample either side.
double blep(double t, double dt) {
    // Just after the wrap the correction climbs from -1 at t = 0 to 0 at t = dt; just before it,
    // from 0 up to 1. A saw then meets at 0 from both sides of its jump: 1 - 1 before it and -1 -
    // (-1) after it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

// The long constant is ln 2, so 12 semitones double the frequency: note 81 gives 880.
double note_hz(double midi) { return 440.0 * det_exp((midi - 69.0) / 12.0 * 0.69314718055994530942); }

double db_gain(double db) { return det_exp(db / 20.0 * 2.30258509299404568402); }

// Zero and negative gains have no logarithm and take the floor instead.
double gain_db(double gain) { return gain > 0.0 ? 20.0 * det_log(gain) / 2.30258509299404568402 : -300.0; }

double decay_factor(double seconds) { return det_exp(-1.0 / (seconds * RATE)); }

double sine(double phase) {
    phase -= std::floor(phase);
    const double x = phase * SINE_SIZE;
    const auto i = static_cast<int>(x);
    const double f = x - i;
    const SineTable& t = sine_table();
    return t.v[static_cast<size_t>(i)] + (t.v[static_cast<size_t>(i) + 1] - t.v[static_cast<size_t>(i)]) * f;
}

double saw(double phase, double inc) { return 2.0 * phase - 1.0 - blep(phase, inc); }

double pulse(double phase, double inc, double duty) {
    double v = phase < duty ? 1.0 : -1.0;
    v += blep(phase, inc);
    // The phase counted from the falling edge: with duty 0.25, phase 0.3 gives 1.05, wrapped to
    // 0.05.
    double q = phase + 1.0 - duty;
    if (q >= 1.0) q -= 1.0;
    v -= blep(q, inc);
    return v - (2.0 * duty - 1.0);  // no DC at any width
}

double triangle(double phase) { return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; }

double soft_clip(double x) { return x / std::sqrt(1.0 + x * x); }

void Svf::tune(double cutoff_hz, double q) {
    // The upper bound stays short of half the rate, where the tangent has its pole. The filter's
    // memory is left alone, so a sweep can retune in the middle of a sound.
    const double fc = std::clamp(cutoff_hz, 10.0, 0.45 * RATE);
    const double g = det_tan(DET_PI * fc / RATE);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void mix_mono(Stereo& dst, const Mono& src, int64_t at, double gain, double pan) {
    const double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.25 * DET_PI;
    // The root of two makes the centre unity: at pan 0 the angle is 45 degrees and both sides get
    // the plain gain, while hard left gets 1.414 times it and the right gets 0.
    const double gl = gain * det_cos(a) * 1.4142135623730951;
    const double gr = gain * det_sin(a) * 1.4142135623730951;
    const auto n = static_cast<int64_t>(dst.size());
    // A negative start skips the head of src: at = -100 puts src frame 100 on dst frame 0. A start
    // past the end leaves an empty range.
    const int64_t from = std::max<int64_t>(0, -at);
    const int64_t to = std::min<int64_t>(static_cast<int64_t>(src.size()), n - at);
    for (int64_t i = from; i < to; ++i) {
        const double v = src[static_cast<size_t>(i)];
        dst.l[static_cast<size_t>(at + i)] += v * gl;
        dst.r[static_cast<size_t>(at + i)] += v * gr;
    }
}

void mix_stereo(Stereo& dst, const Stereo& src, int64_t at, double gain, double pan) {
    // Only the side leaned away from is turned down: pan 0.5 gives left 0.5 and right 1. Unlike in
    // mix_mono, pan is not clamped.
    const double gl = gain * (pan > 0.0 ? 1.0 - pan : 1.0), gr = gain * (pan < 0.0 ? 1.0 + pan : 1.0);
    const auto n = static_cast<int64_t>(dst.size());
    const int64_t from = std::max<int64_t>(0, -at);
    const int64_t to = std::min<int64_t>(static_cast<int64_t>(src.size()), n - at);
    for (int64_t i = from; i < to; ++i) {
        dst.l[static_cast<size_t>(at + i)] += src.l[static_cast<size_t>(i)] * gl;
        dst.r[static_cast<size_t>(at + i)] += src.r[static_cast<size_t>(i)] * gr;
    }
}

void echo(const Stereo& dry, Stereo& out, double delay_sec, double feedback, double send, double tone_hz) {
    // At least one slot, since the loop reads the ring before it writes.
    const auto d = static_cast<size_t>(std::max<int64_t>(1, std::llround(delay_sec * RATE)));
    std::vector<double> bl(d, 0.0), br(d, 0.0);
    const double k = 1.0 - det_exp(-2.0 * DET_PI * tone_hz / RATE);
    double zl = 0.0, zr = 0.0;
    size_t at = 0;
    for (size_t i = 0; i < dry.size(); ++i) {
        // Reading before writing makes the delay exactly d samples. The first repeat comes out
        // unfiltered, because the low-pass acts only on what is fed back.
        const double el = bl[at], er = br[at];
        zl += (el - zl) * k;
        zr += (er - zr) * k;
        // Ping-pong: the left input starts on the left, each repeat crosses over.
        bl[at] = dry.l[i] * send + zr * feedback;
        br[at] = dry.r[i] * send + zl * feedback;
        out.l[i] += el;
        out.r[i] += er;
        if (++at == d) at = 0;
    }
}

namespace {

struct Comb {
    std::vector<double> buf;
    size_t at = 0;
    double store = 0.0;
    explicit Comb(size_t n) : buf(n, 0.0) {}
    // The low-pass sits inside the loop, so each trip round loses more treble. The tail dies away
    // only while feedback stays below 1.
    double process(double x, double feedback, double damp) {
        const double y = buf[at];
        store = y * (1.0 - damp) + store * damp;
        buf[at] = x + store * feedback;
        if (++at == buf.size()) at = 0;
        return y;
    }
};

struct Allpass {
    std::vector<double> buf;
    size_t at = 0;
    explicit Allpass(size_t n) : buf(n, 0.0) {}
    double process(double x) {
        const double b = buf[at];
        buf[at] = x + b * 0.5;
        if (++at == buf.size()) at = 0;
        return b - x;
    }
};

}  // namespace

void reverb(const Stereo& send, Stereo& out, double size, double damp, double level) {
    // Comb and all-pass lengths in samples at 48 kHz, mutually prime; the right side is a little longer.
    constexpr size_t COMBS[] = {1214, 1390, 1548, 1623};
    constexpr size_t ALLPASSES[] = {605, 480};
    constexpr size_t SPREAD = 25;
    for (int ch = 0; ch < 2; ++ch) {
        // Each channel gets fresh delay lines, and the different lengths keep the two tails from
        // matching.
        std::vector<Comb> combs;
        for (size_t n : COMBS) combs.emplace_back(n + (ch == 1 ? SPREAD : 0));
        std::vector<Allpass> passes;
        for (size_t n : ALLPASSES) passes.emplace_back(n + (ch == 1 ? SPREAD : 0));
        const std::vector<double>& in = ch == 0 ? send.l : send.r;
        std::vector<double>& dst = ch == 0 ? out.l : out.r;
        for (size_t i = 0; i < in.size(); ++i) {
            // Scaled down first because the outputs of four combs are summed below.
            const double x = in[i] * 0.15;
            double y = 0.0;
            for (Comb& c : combs) y += c.process(x, size, damp);
            for (Allpass& a : passes) y = a.process(y);
            dst[i] += y * level;
        }
    }
}

void limit(Stereo& s, double ceiling, double release_sec) {
    const size_t n = s.size();
    if (n == 0) return;
    constexpr size_t WINDOW = 96;  // 2 ms: the gain is down before a peak arrives, and moves in ramps
    // First the least need over the window behind each sample (a monotonic queue of (index, need)),
    // with a slow recovery: the held gain, one value a sample.
    std::vector<double> held(n);
    std::array<std::pair<size_t, double>, WINDOW> queue{};
    size_t head = 0, count = 0;
    const double recover = 1.0 - decay_factor(release_sec);
    double up = 1.0;
    for (size_t i = 0; i < n; ++i) {
        const double a = std::max(std::abs(s.l[i]), std::abs(s.r[i]));
        const double need = a > ceiling ? ceiling / a : 1.0;
        while (count > 0 && queue[(head + count - 1) % WINDOW].second >= need) --count;
        queue[(head + count) % WINDOW] = {i, need};
        ++count;
        if (queue[head].first + WINDOW <= i) {
            head = (head + 1) % WINDOW;
            --count;
        }
        // The gain drops to the least need at once, but climbs back by a fraction of the distance
        // left to 1.
        up = std::min(queue[head].second, up + (1.0 - up) * recover);
        held[i] = up;
    }
    // Then each sample takes the mean of the held gain over the window ahead, which is at most the
    // need of every peak inside it.
    double sum = 0.0;
    // Past the end the last held value stands in, so a buffer shorter than the window works too.
    for (size_t j = 0; j < WINDOW; ++j) sum += held[std::min(j, n - 1)];
    for (size_t i = 0; i < n; ++i) {
        // With the gain at 1 and a lone peak at frame 200 that needs 0.5, frame 152 averages 48
        // ones and 48 halves to 0.75, and frame 200 gets 0.5.
        const double g = sum / static_cast<double>(WINDOW);
        s.l[i] *= g;
        s.r[i] *= g;
        sum += held[std::min(i + WINDOW, n - 1)] - held[i];
    }
}

double mean_square(const Stereo& s, int64_t from, int64_t to) {
    // Frames out of range are cut off, and a reversed range collapses to an empty one, which
    // yields 0.
    from = std::clamp<int64_t>(from, 0, static_cast<int64_t>(s.size()));
    to = std::clamp<int64_t>(to, from, static_cast<int64_t>(s.size()));
    if (to <= from) return 0.0;
    double sum = 0.0;
    for (int64_t i = from; i < to; ++i) {
        const double l = s.l[static_cast<size_t>(i)], r = s.r[static_cast<size_t>(i)];
        sum += (l * l + r * r) * 0.5;
    }
    return sum / static_cast<double>(to - from);
}

}  // namespace quenlark::gen_songs
