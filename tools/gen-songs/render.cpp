/*
 * Turns a song plan into finished stereo samples. The plan is arranged into a score, whose events
 * are mixed from cached instrument voices onto four buses of equal length; the kicks duck two of
 * them, echo and reverb are added, and everything is summed into one mix. Songs and loops then
 * part ways: a song gets section filters, a closing fade and a limiter, while a loop has its tail
 * folded onto its start and takes a plain gain. Buses are reused in place and emptied after their
 * last use, so the order of steps in render_song matters.
 */
#include "render.h"

#include "instruments.h"

#include "base/det_math.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen_songs {
namespace {

using songs::SectionKind;

constexpr int BLOCK = 32;            // samples between re-tunings of a section filter
// Long enough for echo and reverb started near a loop's end to die down; only loops are rendered
// with this extra length.
constexpr double LOOP_TAIL_SEC = 4;
// Shared by the trial limiting of the drops and the final limiting, which must agree for the trial
// to predict the result.
constexpr double LIMITER_RELEASE_SEC = 0.08;  // a loop's tails rendered past its end, then folded onto its start

bool is_drop(SectionKind k) { return k == SectionKind::DROP || k == SectionKind::FINAL; }

// What the score plays into: drums and effects dry, bass and chords ducked by the kick, the lead and
// arpeggio ducked a little (and echoed), and the reverb's send.
struct Buses {
    // All four have the same length, so one index means the same moment in each when they are
    // summed.
    Stereo dry, pumped, melody, reverb_send;
    explicit Buses(size_t n) : dry(n), pumped(n), melody(n), reverb_send(n) {}
};

// Each reverb send is a fraction of the event's own gain, so a quieter event also gets quieter
// reverb. Kick, hat, boom and bass send nothing, which keeps them dry.
void play(const Score& score, Instruments& ins, Buses& b) {
    for (const Event& e : score.events) {
        switch (e.part) {
            case Part::KICK: mix_mono(b.dry, ins.kick(), e.at, e.gain, 0.0); break;
            case Part::SNARE:
                mix_mono(b.dry, ins.snare(), e.at, e.gain, e.pan);
                mix_mono(b.reverb_send, ins.snare(), e.at, e.gain * 0.25, e.pan);
                break;
            case Part::CLAP:
                mix_mono(b.dry, ins.clap(), e.at, e.gain, e.pan);
                mix_mono(b.reverb_send, ins.clap(), e.at, e.gain * 0.3, e.pan);
                break;
            // For a hat, the note field carries the openness and not a pitch.
            case Part::HAT: mix_mono(b.dry, ins.hat(e.note), e.at, e.gain, e.pan); break;
            case Part::CRASH:
                mix_mono(b.dry, ins.crash(), e.at, e.gain, 0.0);
                mix_mono(b.reverb_send, ins.crash(), e.at, e.gain * 0.2, 0.0);
                break;
            case Part::BOOM: mix_mono(b.dry, ins.boom(), e.at, e.gain, 0.0); break;
            case Part::RISER:
                mix_stereo(b.dry, ins.riser(e.len), e.at, e.gain);
                mix_stereo(b.reverb_send, ins.riser(e.len), e.at, e.gain * 0.3);
                break;
            case Part::PAD: {
                // Chord events hold an index into score.chords, which must be in range, and not
                // the notes themselves.
                const Stereo& s = ins.pad(score.chords[static_cast<size_t>(e.chord)], e.len);
                mix_stereo(b.pumped, s, e.at, e.gain);
                mix_stereo(b.reverb_send, s, e.at, e.gain * 0.4);
                break;
            }
            case Part::STAB: {
                const Stereo& s = ins.stab(score.chords[static_cast<size_t>(e.chord)], e.len);
                mix_stereo(b.pumped, s, e.at, e.gain);
                mix_stereo(b.reverb_send, s, e.at, e.gain * 0.15);
                break;
            }
            case Part::BASS: mix_stereo(b.pumped, ins.bass(e.note, e.len, e.accent), e.at, e.gain); break;
            case Part::LEAD: {
                const Stereo& s = ins.lead(e.note, e.len);
                mix_stereo(b.melody, s, e.at, e.gain);
                mix_stereo(b.reverb_send, s, e.at, e.gain * 0.3);
                break;
            }
            case Part::ARP: {
                const Stereo& s = ins.arp(e.note, e.len);
                mix_stereo(b.melody, s, e.at, e.gain, e.pan);
                mix_stereo(b.reverb_send, s, e.at, e.gain * 0.3);
                break;
            }
        }
    }
}

// The kicks' duck: down at each kick within 1.5 ms, back along a square curve over half a beat.
std::vector<double> pump_curve(const Score& score, size_t n, int64_t wrap) {
    // 1 leaves the sound as it is; moments no kick reaches keep that value.
    std::vector<double> g(n, 1.0);
    const auto len = static_cast<int64_t>(std::llround(score.timing.beat_sec * 0.55 * RATE));
    const int64_t attack = 72;
    for (const Pump& p : score.pumps) {
        // In a loop every kick is entered again one loop length later. The tail past the end is
        // thus ducked by the kicks of the start it will be folded onto.
        for (int64_t shift = 0; shift <= (wrap > 0 ? 1 : 0); ++shift) {
            const int64_t f = p.at + shift * wrap;
            for (int64_t i = 0; i < len + attack; ++i) {
                const int64_t at = f + i;
                if (at < 0 || at >= static_cast<int64_t>(n)) continue;
                double v;
                // Both branches meet at 1 - depth, so the gain has no step. With a depth of 0.8 it
                // falls from 1 to 0.2, and halfway through the recovery it is 1 - 0.8 * 0.25 =
                // 0.8.
                if (i < attack) {
                    v = 1.0 - p.depth * static_cast<double>(i) / attack;
                } else {
                    const double x = static_cast<double>(i - attack) / static_cast<double>(len);
                    v = 1.0 - p.depth * (1.0 - x) * (1.0 - x);
                }
                // Where two ducks overlap the deeper one wins; multiplying them would push fast
                // kicks further down than their depth.
                g[static_cast<size_t>(at)] = std::min(g[static_cast<size_t>(at)], v);
            }
        }
    }
    return g;
}

void apply_pump(Stereo& s, const std::vector<double>& g, double amount) {
    for (size_t i = 0; i < s.size(); ++i) {
        // Amount scales the depth of the duck: at 0.35 a curve value of 0.2 becomes 1 - 0.35 * 0.8
        // = 0.72.
        const double k = 1.0 - amount * (1.0 - g[i]);
        s.l[i] *= k;
        s.r[i] *= k;
    }
}

// A low-pass whose cutoff a function of the frame gives, re-tuned every BLOCK samples.
template <class Cutoff>
void sweep_filter(Stereo& s, Cutoff cutoff) {
    // A filter remembers past samples, so each channel needs its own.
    Svf fl, fr;
    for (size_t i = 0; i < s.size(); ++i) {
        // True at sample 0 as well, so the filters are tuned before their first use.
        if (i % BLOCK == 0) {
            const double c = cutoff(static_cast<int64_t>(i));
            fl.tune(c, 0.75);
            fr.tune(c, 0.75);
        }
        s.l[i] = fl.low(s.l[i]);
        s.r[i] = fr.low(s.r[i]);
    }
}

// Moves by equal ratios in equal time, as pitch is heard: halfway from 650 to 9000 is about 2419,
// not 4825. Both ends must be above 0; x outside 0..1 holds the nearer end.
double exp_between(double a, double b, double x) { return a * det_exp(det_log(b / a) * std::clamp(x, 0.0, 1.0)); }

const ScoreSection* section_at(const Score& score, int64_t f) {
    for (const ScoreSection& s : score.sections) {
        // The end is exclusive, so a frame on a border belongs to the later section.
        if (f >= s.from && f < s.to) return &s;
    }
    return nullptr;
}

double drop_mean_square(const Stereo& s, const Score& score) {
    double sum = 0.0;
    int64_t n = 0;
    for (const ScoreSection& sec : score.sections) {
        // A loop has its loudness taken over all its sections, whatever their kind.
        if (!is_drop(sec.plan.kind) && !score.loop) continue;
        // Weighted by length: 0.04 over three seconds and 0.01 over one give 0.0325, not 0.025.
        sum += mean_square(s, sec.from, sec.to) * static_cast<double>(sec.to - sec.from);
        n += sec.to - sec.from;
    }
    if (n == 0) return mean_square(s, 0, static_cast<int64_t>(s.size()));
    return sum / static_cast<double>(n);
}

// The drops' mean square once limited at gain g, limiting only the drops, each from a little before it.
double limited_drop_mean_square(const Stereo& mix, const Score& score, double g, double ceiling) {
    // Half a second of lead-in lets the limiter's gain settle as it would in the full song; it is
    // left out of the measurement below.
    const int64_t preroll = RATE / 2;
    double sum = 0.0;
    int64_t n = 0;
    for (const ScoreSection& sec : score.sections) {
        if (!is_drop(sec.plan.kind)) continue;
        const int64_t from = std::max<int64_t>(0, sec.from - preroll);
        const int64_t to = std::min<int64_t>(sec.to, static_cast<int64_t>(mix.size()));
        if (to <= sec.from) continue;
        Stereo part(static_cast<size_t>(to - from));
        for (int64_t i = from; i < to; ++i) {
            part.l[static_cast<size_t>(i - from)] = mix.l[static_cast<size_t>(i)] * g;
            part.r[static_cast<size_t>(i - from)] = mix.r[static_cast<size_t>(i)] * g;
        }
        limit(part, ceiling, LIMITER_RELEASE_SEC);
        sum += mean_square(part, sec.from - from, to - from) * static_cast<double>(to - sec.from);
        n += to - sec.from;
    }
    // 0 tells the caller that there was no drop to measure.
    return n > 0 ? sum / static_cast<double>(n) : 0.0;
}

void scale_into(Stereo& out, const Stereo& s, double g) {
    out.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        out.l[i] = s.l[i] * g;
        out.r[i] = s.r[i] * g;
    }
}

}  // namespace

Song render_song(const songs::SongPlan& plan, int bpm) {
    Song song;
    song.score = arrange(plan, bpm);
    const Score& score = song.score;
    Instruments ins(plan, score.timing.beat_sec);
    const int64_t tail = score.loop ? std::llround(LOOP_TAIL_SEC * RATE) : 0;
    // From here to the fold, a loop's buffers are longer than the loop itself.
    const auto n = static_cast<size_t>(score.frames + tail);
    Buses b(n);
    play(score, ins, b);

    const std::vector<double> pump = pump_curve(score, n, score.loop ? score.frames : 0);
    // Ducking comes before the effects: the echo repeats an already ducked melody, and the reverb,
    // fed from its own send, is not ducked.
    apply_pump(b.pumped, pump, 1.0);
    apply_pump(b.melody, pump, 0.35);

    const double dark = plan.darkness;
    // The music: the pumped and melodic buses with the echo and reverb returns.
    Stereo& music = b.pumped;
    // Repeats come three quarters of a beat apart, 0.375 s for a beat of 0.5 s, and so fall
    // between the beats. A darker plan gets duller repeats.
    echo(b.melody, music, score.timing.beat_sec * 0.75, 0.38, 0.37, 3200.0 * (1.0 - 0.4 * dark));
    reverb(b.reverb_send, music, 0.82 + 0.08 * dark, 0.35, 1.0);
    b.reverb_send = Stereo();
    for (size_t i = 0; i < n; ++i) {
        music.l[i] += b.melody.l[i];
        music.r[i] += b.melody.r[i];
    }
    b.melody = Stereo();
    if (!score.loop) {
        // An intro opens from dull to bright; a break is low-passed, opening again over its last
        // quarter into what follows.
        sweep_filter(music, [&](int64_t f) {
            const ScoreSection* s = section_at(score, f);
            if (s == nullptr) return 20000.0;
            const double x = static_cast<double>(f - s->from) / static_cast<double>(s->to - s->from);
            if (s->plan.kind == SectionKind::INTRO) return exp_between(350.0 * (1.0 - 0.4 * dark), 20000.0, x);
            if (s->plan.kind != SectionKind::BREAK) return 20000.0;
            const double low = 650.0 * (1.0 - 0.3 * dark);
            // With no darkness a break holds 650 Hz for three quarters of its length, and at x =
            // 0.875 it has opened to about 2419 Hz.
            return x < 0.75 ? low : exp_between(low, 9000.0, (x - 0.75) / 0.25);
        });
    }
    // The drums join only now, so the section filter above never dulls them.
    Stereo& mix = b.dry;
    for (size_t i = 0; i < n; ++i) {
        mix.l[i] += music.l[i];
        mix.r[i] += music.r[i];
    }
    b.pumped = Stereo();
    // No DC: a kick's first half-wave is its biggest.
    {
        // A one-pole low-pass at 12 Hz follows the slow offset, which is then subtracted. This
        // changes peaks, so it has to precede the gain and limiting below.
        const double k = 1.0 - det_exp(-2.0 * DET_PI * 12.0 / RATE);
        double zl = 0.0, zr = 0.0;
        for (size_t i = 0; i < n; ++i) {
            zl += (mix.l[i] - zl) * k;
            zr += (mix.r[i] - zr) * k;
            mix.l[i] -= zl;
            mix.r[i] -= zr;
        }
    }
    if (score.loop) {
        // Fold the tails onto the start: the end flows into the beginning.
        for (size_t i = static_cast<size_t>(score.frames); i < n; ++i) {
            // The sample ten frames past the end is added to sample 10. The tail is cut off only
            // after this loop has read it.
            mix.l[i - static_cast<size_t>(score.frames)] += mix.l[i];
            mix.r[i - static_cast<size_t>(score.frames)] += mix.r[i];
        }
        mix.resize(static_cast<size_t>(score.frames));
    } else {
        // The last chord rings out to silence at the end.
        const int64_t from = score.ring_at + std::llround(1.2 * RATE);
        const int64_t to = score.frames;
        for (int64_t i = std::max<int64_t>(0, from); i < to; ++i) {
            const double x = static_cast<double>(i - from) / static_cast<double>(to - from);
            const double k = 0.5 + 0.5 * det_cos(DET_PI * x);
            mix.l[static_cast<size_t>(i)] *= k;
            mix.r[static_cast<size_t>(i)] *= k;
        }
    }

    const double ceiling = db_gain(CEILING_DB);
    if (score.loop) {
        // No limiter on a loop: its gain alone keeps the seam exact.
        double peak = 0.0;
        for (size_t i = 0; i < mix.size(); ++i) peak = std::max({peak, std::abs(mix.l[i]), std::abs(mix.r[i])});
        const double ms = drop_mean_square(mix, score);
        // The mean square is a power, hence the root: 0.01 is a level of 0.1, and a target of 0.2
        // needs a gain of 2. Silence keeps a gain of 1.
        double g = ms > 0.0 ? db_gain(LOOP_DB) / std::sqrt(ms) : 1.0;
        // The ceiling outranks the loudness: with a peak of 0.6, a gain of 2 and a ceiling of 0.9,
        // the gain becomes 1.5.
        if (peak * g > ceiling) g = ceiling / peak;
        scale_into(song.pcm, mix, g);
        return song;
    }
    // The drops at one loudness: set the gain, limit, measure again and correct once.
    const double target = db_gain(DROP_DB);
    const double ms = drop_mean_square(mix, score);
    double g = ms > 0.0 ? target / std::sqrt(ms) : 1.0;
    const double limited = limited_drop_mean_square(mix, score, g, ceiling);
    // Limiting takes loudness away, so the gain is raised by what the trial lost: 0.16 measured
    // against 0.2 wanted gives a factor of 1.25. A song without drops skips this.
    if (limited > 0.0) g *= target / std::sqrt(limited);
    // Starts from the unlimited mix, so the samples pass the limiter once and not on top of the
    // trial.
    scale_into(song.pcm, mix, g);
    limit(song.pcm, ceiling, LIMITER_RELEASE_SEC);
    return song;
}

std::vector<float> interleave(const Stereo& s) {
    std::vector<float> out(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        out[2 * i] = static_cast<float>(s.l[i]);
        out[2 * i + 1] = static_cast<float>(s.r[i]);
    }
    return out;
}

}  // namespace quenlark::gen_songs
