/*
 * Renders the notes and drum hits of a song into sample buffers and keeps them for reuse. The
 * constructor picks a family from the plan's sound name and fills one voice description for each
 * pitched part. Those parts all go through voice, which looks in a cache and calls render_voice on
 * a miss; the drums and the riser follow the same look-up-or-build pattern with their own
 * synthesis. Random seeds come from the plan's seed and the request, so asking in another order
 * doesn't change the samples. Callers get references to the cached buffers and set level and place
 * when mixing.
 */
#include "instruments.h"

#include "base/det_math.h"
#include "base/rng.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen_songs {
namespace {

constexpr double LN2 = 0.69314718055994530942;
constexpr int RETUNE = 16;  // samples between filter re-tunings of a sweeping cutoff

int64_t frames_of(double seconds) { return std::llround(seconds * RATE); }

// A short linear fade to exact silence at the end, so no voice ends in a click.
void fade_tail(Mono& b, double seconds) {
    const auto n = static_cast<int64_t>(b.size());
    const int64_t f = std::min<int64_t>(n, frames_of(seconds));
    // Runs backwards from the end: i = 0 is the last sample and gets factor 0. A buffer shorter
    // than the fade is faded over its whole length.
    for (int64_t i = 0; i < f; ++i) b[static_cast<size_t>(n - 1 - i)] *= static_cast<double>(i) / static_cast<double>(f);
}

// Six square partials at inharmonic ratios: the metal of hats and cymbals.
struct Metal {
    Phase p[6];
    double next(double base) {
        constexpr double RATIOS[6] = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637};
        double v = 0.0;
        // Each partial keeps its own phase and gives 1 for the first half of its turn and -1 for
        // the second; dividing the sum by 6 brings it back to -1..1. At a base of 420 Hz the
        // highest partial is near 1119 Hz.
        for (int k = 0; k < 6; ++k) v += p[k].advance(base * RATIOS[k] / RATE) < 0.5 ? 1.0 : -1.0;
        return v / 6.0;
    }
};

}  // namespace

// Matches exact lower-case names; an unknown or empty one falls through to SOFT instead of
// failing.
Family family_of(std::string_view s) {
    if (s == "supersaw") return Family::SUPERSAW;
    if (s == "square") return Family::SQUARE;
    if (s == "bell") return Family::BELL;
    if (s == "reese") return Family::REESE;
    if (s == "pluck") return Family::PLUCK;
    if (s == "acid") return Family::ACID;
    if (s == "chip") return Family::CHIP;
    return Family::SOFT;
}

Stereo render_voice(const VoiceSpec& spec, const std::vector<int>& notes, int64_t frames, uint64_t seed) {
    // The release is added after the held frames, so the buffer is longer than the note asked for.
    // At least one frame, because the release ramp divides by it.
    const int64_t rel = std::max<int64_t>(1, frames_of(spec.release_sec));
    const int64_t total = frames + rel;
    Stereo out(static_cast<size_t>(total));
    Rng rng(seed);
    using Osc = VoiceSpec::Osc;
    const int unison = std::max(1, spec.unison);
    // Detuned oscillators add up by power rather than amplitude, hence the square root: three
    // notes of five oscillators each get 1 / sqrt(15), about 0.258. An empty chord counts as one
    // note here and renders silence.
    const double norm = 1.0 / std::sqrt(static_cast<double>(unison * static_cast<int>(std::max<size_t>(1, notes.size()))));
    const double fm_decay = decay_factor(spec.env_sec);
    for (const int n : notes) {
        const double f = note_hz(n);
        for (int u = 0; u < unison; ++u) {
            // Spaces the oscillators evenly from -1 to 1: five give -1, -0.5, 0, 0.5 and 1. It
            // sets both detune and pan, so the flattest sits on the left and the sharpest on the
            // right. A single oscillator stays centred and in tune.
            const double spread = unison > 1 ? 2.0 * u / (unison - 1) - 1.0 : 0.0;
            const double fu = f * det_exp(spread * spec.detune_cents / 1200.0 * LN2);
            const double inc = fu / RATE;
            const double pan = spread * 0.85;
            // Equal power: the squares of the two gains add up to norm squared at any pan.
            const double gl = norm * std::sqrt(0.5 * (1.0 - pan)), gr = norm * std::sqrt(0.5 * (1.0 + pan));
            // A random start phase keeps the oscillators from beginning in step, which would give
            // a loud spike at the onset. The draws follow the note and unison loops, so changing
            // that order changes the samples.
            Phase ph{rng.next_double()}, mod{0.0};
            double index = spec.fm_index;
            for (int64_t i = 0; i < total; ++i) {
                double v = 0.0;
                switch (spec.osc) {
                    case Osc::SAW: v = saw(ph.advance(inc), inc); break;
                    case Osc::PULSE: v = pulse(ph.advance(inc), inc, spec.duty); break;
                    case Osc::TRIANGLE: v = triangle(ph.advance(inc)); break;
                    case Osc::SINE: v = sine(ph.advance(inc)); break;
                    case Osc::FM:
                        // The modulated phase can leave 0..1, which sine allows because it wraps
                        // its input; the other waveforms expect a phase that is already wrapped.
                        v = sine(ph.advance(inc) + index * sine(mod.advance(inc * spec.fm_ratio)));
                        // The modulation fades with the env_sec time constant, so the tone starts
                        // bright and settles towards a plain sine.
                        index *= fm_decay;
                        break;
                }
                out.l[static_cast<size_t>(i)] += v * gl;
                out.r[static_cast<size_t>(i)] += v * gr;
            }
        }
        // One plain sine for each note, at the note's own pitch and equal on both sides, so the
        // low end stays centred and steady whatever the detuning above it does.
        if (spec.sub > 0.0) {
            Phase ph;
            const double inc = f / RATE;
            // The constant is the gain a centred oscillator gets from the pan law above, so sub is
            // relative to that.
            const double g = spec.sub * 0.7071067811865476 / std::sqrt(static_cast<double>(std::max<size_t>(1, notes.size())));
            for (int64_t i = 0; i < total; ++i) {
                const double v = sine(ph.advance(inc)) * g;
                out.l[static_cast<size_t>(i)] += v;
                out.r[static_cast<size_t>(i)] += v;
            }
        }
    }
    // Drive, the filter with its envelope, and the amplitude envelope.
    const bool filtered = spec.cutoff_hz < 19000.0 || spec.env_octaves > 0.0;
    Svf fl, fr;
    double env = 1.0;
    // The envelope moves only at a retune, so one step covers the decay of 16 samples.
    const double env_step = det_exp(-static_cast<double>(RETUNE) / (spec.env_sec * RATE));
    const int64_t attack = std::max<int64_t>(1, frames_of(spec.attack_sec));
    const double dk = decay_factor(spec.decay_sec);
    double dec = 1.0, level = 0.0;
    // Brings an input of 1 back to 1 after saturation: with a drive of 2, soft_clip gives 0.894
    // and the factor is 1.118. Drive thickens the sound without raising its full-scale level.
    const double drive_norm = spec.drive > 0.0 ? 1.0 / soft_clip(spec.drive) : 1.0;
    for (int64_t i = 0; i < total; ++i) {
        double l = out.l[static_cast<size_t>(i)], r = out.r[static_cast<size_t>(i)];
        if (spec.drive > 0.0) {
            // Saturation comes before the filter, so the harmonics it adds are swept by the cutoff
            // as well.
            l = soft_clip(l * spec.drive) * drive_norm;
            r = soft_clip(r * spec.drive) * drive_norm;
        }
        if (filtered) {
            if (i % RETUNE == 0) {
                // env is 1 at the first sample, so the sweep begins env_octaves above the resting
                // cutoff: 1500 Hz with 2.5 octaves starts near 8485 Hz and falls back.
                const double cutoff = spec.cutoff_hz * det_exp(spec.env_octaves * env * LN2);
                fl.tune(cutoff, spec.q);
                fr.tune(cutoff, spec.q);
                env *= env_step;
            }
            l = fl.low(l);
            r = fr.low(r);
        }
        if (i < frames) {
            if (i < attack) {
                // Counts from i + 1, so the first sample is already above zero and the last one of
                // the attack reaches exactly 1.
                level = static_cast<double>(i + 1) / static_cast<double>(attack);
            } else {
                dec *= dk;
                // Falls from 1 towards the sustain level; with a sustain of 0 the note dies away
                // even while held.
                level = spec.sustain + (1.0 - spec.sustain) * dec;
            }
        } else {
            // level keeps its last value from the held part, so a note cut off during its attack
            // releases from where it had got to. The squared ramp reaches exactly 0 on the last
            // frame.
            const double k = 1.0 - static_cast<double>(i - frames + 1) / static_cast<double>(rel);
            l *= k * k;
            r *= k * k;
        }
        out.l[static_cast<size_t>(i)] = l * level;
        out.r[static_cast<size_t>(i)] = r * level;
    }
    return out;
}

Instruments::Instruments(const songs::SongPlan& plan, double beat_sec)
    : plan_(plan), family_(family_of(plan.sounds)), beat_sec_(beat_sec) {
    using Osc = VoiceSpec::Osc;
    const double d = plan.darkness;
    // Darkness lowers the resting cutoffs and leaves the envelope depths alone: 3200 Hz becomes
    // 2320 at 0.5 and 1440 at 1.
    const auto cut = [d](double hz) { return hz * (1.0 - 0.55 * d); };
    switch (family_) {
        case Family::SUPERSAW:
            pad_ = {.osc = Osc::SAW, .unison = 6, .detune_cents = 22, .cutoff_hz = cut(3200), .attack_sec = 0.25,
                    .decay_sec = 1.0, .sustain = 1.0, .release_sec = 0.6};
            stab_ = {.osc = Osc::SAW, .unison = 5, .detune_cents = 18, .cutoff_hz = cut(1500), .env_octaves = 2.5,
                     .env_sec = 0.08, .attack_sec = 0.002, .decay_sec = 0.15, .sustain = 0.4, .release_sec = 0.06};
            bass_ = {.osc = Osc::SAW, .sub = 0.8, .cutoff_hz = cut(900), .env_octaves = 1.5, .env_sec = 0.06,
                     .decay_sec = 0.15, .sustain = 0.6, .release_sec = 0.03};
            lead_ = {.osc = Osc::SAW, .unison = 5, .detune_cents = 12, .cutoff_hz = cut(5000), .env_octaves = 1.0,
                     .env_sec = 0.15, .attack_sec = 0.004, .decay_sec = 0.3, .sustain = 0.7, .release_sec = 0.12};
            // A sustain of 0 makes the arpeggio die away by itself, so the held length hardly
            // matters once the decay is over.
            arp_ = {.osc = Osc::PULSE, .duty = 0.3, .cutoff_hz = cut(2500), .env_octaves = 2.0, .env_sec = 0.05,
                    .decay_sec = 0.12, .sustain = 0.0, .release_sec = 0.08};
            break;
        case Family::SQUARE:
            pad_ = {.osc = Osc::PULSE, .unison = 3, .detune_cents = 10, .duty = 0.35, .cutoff_hz = cut(2200),
                    .attack_sec = 0.2, .decay_sec = 1.0, .sustain = 1.0, .release_sec = 0.5};
            stab_ = {.osc = Osc::PULSE, .unison = 2, .detune_cents = 8, .cutoff_hz = cut(1800), .env_octaves = 2.0,
                     .env_sec = 0.07, .attack_sec = 0.002, .decay_sec = 0.15, .sustain = 0.4, .release_sec = 0.05};
            bass_ = {.osc = Osc::PULSE, .sub = 0.8, .cutoff_hz = cut(700), .env_octaves = 1.8, .env_sec = 0.05,
                     .decay_sec = 0.15, .sustain = 0.6, .release_sec = 0.03};
            lead_ = {.osc = Osc::PULSE, .unison = 2, .detune_cents = 6, .cutoff_hz = cut(4500), .env_octaves = 0.8,
                     .env_sec = 0.12, .attack_sec = 0.004, .decay_sec = 0.3, .sustain = 0.7, .release_sec = 0.1};
            arp_ = {.osc = Osc::PULSE, .duty = 0.25, .cutoff_hz = cut(3000), .env_octaves = 1.5, .env_sec = 0.05,
                    .decay_sec = 0.12, .sustain = 0.0, .release_sec = 0.08};
            break;
        case Family::BELL:
            pad_ = {.osc = Osc::SAW, .unison = 4, .detune_cents = 14, .cutoff_hz = cut(2000), .attack_sec = 0.3,
                    .decay_sec = 1.0, .sustain = 1.0, .release_sec = 0.7};
            // The modulator runs at 3.5 times the pitch, which puts partials between the harmonics
            // and gives the metallic strike. The lead uses a whole ratio of 2 and stays harmonic.
            stab_ = {.osc = Osc::FM, .env_sec = 0.15, .attack_sec = 0.002, .decay_sec = 0.3, .sustain = 0.2,
                     .release_sec = 0.08, .fm_ratio = 3.5, .fm_index = 1.2};
            bass_ = {.osc = Osc::SAW, .sub = 0.9, .cutoff_hz = cut(500), .env_octaves = 1.2, .env_sec = 0.06,
                     .decay_sec = 0.2, .sustain = 0.6, .release_sec = 0.03};
            lead_ = {.osc = Osc::FM, .env_sec = 0.25, .attack_sec = 0.003, .decay_sec = 0.6, .sustain = 0.35,
                     .release_sec = 0.3, .fm_ratio = 2.0, .fm_index = 1.5};
            arp_ = {.osc = Osc::FM, .env_sec = 0.12, .attack_sec = 0.002, .decay_sec = 0.2, .sustain = 0.0,
                    .release_sec = 0.15, .fm_ratio = 3.5, .fm_index = 1.0};
            break;
        case Family::REESE:
            pad_ = {.osc = Osc::SAW, .unison = 4, .detune_cents = 20, .cutoff_hz = cut(1400), .attack_sec = 0.3,
                    .decay_sec = 1.0, .sustain = 1.0, .release_sec = 0.6};
            stab_ = {.osc = Osc::SAW, .unison = 3, .detune_cents = 25, .cutoff_hz = cut(1200), .env_octaves = 2.0,
                     .env_sec = 0.08, .attack_sec = 0.002, .decay_sec = 0.2, .sustain = 0.4, .release_sec = 0.06};
            // Two saws at 18 cents either side of the note beat slowly against each other: at 55
            // Hz they are about 1.1 Hz apart. The sub sine stays steady underneath.
            bass_ = {.osc = Osc::SAW, .unison = 2, .detune_cents = 18, .sub = 1.0, .cutoff_hz = cut(420),
                     .env_octaves = 0.8, .env_sec = 0.1, .q = 0.9, .decay_sec = 0.4, .sustain = 0.8,
                     .release_sec = 0.03, .drive = 1.5};
            lead_ = {.osc = Osc::SAW, .unison = 3, .detune_cents = 10, .cutoff_hz = cut(3200), .env_octaves = 1.0,
                     .env_sec = 0.15, .attack_sec = 0.005, .decay_sec = 0.3, .sustain = 0.7, .release_sec = 0.12};
            arp_ = {.osc = Osc::PULSE, .duty = 0.4, .cutoff_hz = cut(1800), .env_octaves = 1.5, .env_sec = 0.05,
                    .decay_sec = 0.12, .sustain = 0.0, .release_sec = 0.08};
            break;
        case Family::PLUCK:
            pad_ = {.osc = Osc::SAW, .unison = 4, .detune_cents = 12, .cutoff_hz = cut(2400), .attack_sec = 0.25,
                    .decay_sec = 1.0, .sustain = 1.0, .release_sec = 0.6};
            stab_ = {.osc = Osc::PULSE, .duty = 0.4, .cutoff_hz = cut(900), .env_octaves = 3.0, .env_sec = 0.05,
                     .attack_sec = 0.002, .decay_sec = 0.18, .sustain = 0.0, .release_sec = 0.06};
            bass_ = {.osc = Osc::SAW, .sub = 0.8, .cutoff_hz = cut(650), .env_octaves = 2.0, .env_sec = 0.05,
                     .decay_sec = 0.15, .sustain = 0.6, .release_sec = 0.03};
            // The pluck comes from the filter more than from the level: at darkness 0 it opens
            // near 10 kHz and closes to 900 Hz with a 70 ms time constant.
            lead_ = {.osc = Osc::SAW, .unison = 2, .detune_cents = 7, .cutoff_hz = cut(900), .env_octaves = 3.5,
                     .env_sec = 0.07, .attack_sec = 0.002, .decay_sec = 0.35, .sustain = 0.05, .release_sec = 0.15};
            arp_ = {.osc = Osc::SAW, .cutoff_hz = cut(800), .env_octaves = 3.0, .env_sec = 0.04, .attack_sec = 0.002,
                    .decay_sec = 0.15, .sustain = 0.0, .release_sec = 0.1};
            break;
        case Family::ACID:
            pad_ = {.osc = Osc::SAW, .unison = 4, .detune_cents = 14, .cutoff_hz = cut(1800), .attack_sec = 0.3,
                    .decay_sec = 1.0, .sustain = 1.0, .release_sec = 0.6};
            stab_ = {.osc = Osc::SAW, .unison = 3, .detune_cents = 12, .cutoff_hz = cut(1300), .env_octaves = 2.5,
                     .env_sec = 0.07, .attack_sec = 0.002, .decay_sec = 0.15, .sustain = 0.35, .release_sec = 0.05};
            // A high q makes the moving cutoff ring, and 3.5 octaves of envelope sweep it from
            // about 3400 Hz down to 300 at darkness 0.
            bass_ = {.osc = Osc::SAW, .sub = 0.5, .cutoff_hz = cut(300), .env_octaves = 3.5, .env_sec = 0.12, .q = 5.0,
                     .decay_sec = 0.2, .sustain = 0.5, .release_sec = 0.03, .drive = 2.0};
            lead_ = {.osc = Osc::PULSE, .cutoff_hz = cut(2400), .env_octaves = 2.0, .env_sec = 0.1, .q = 2.5,
                     .attack_sec = 0.003, .decay_sec = 0.25, .sustain = 0.6, .release_sec = 0.1};
            arp_ = {.osc = Osc::SAW, .cutoff_hz = cut(1500), .env_octaves = 2.5, .env_sec = 0.05, .q = 3.0,
                    .attack_sec = 0.002, .decay_sec = 0.12, .sustain = 0.0, .release_sec = 0.08};
            break;
        case Family::CHIP:
            // No unison in this family, so its voices are single oscillators in the centre; the
            // pulse width makes most of the difference between its parts.
            pad_ = {.osc = Osc::PULSE, .attack_sec = 0.01, .decay_sec = 0.4, .sustain = 0.7, .release_sec = 0.1};
            stab_ = {.osc = Osc::PULSE, .duty = 0.25, .attack_sec = 0.002, .decay_sec = 0.1, .sustain = 0.3,
                     .release_sec = 0.03};
            bass_ = {.osc = Osc::TRIANGLE, .sub = 0.3, .decay_sec = 0.3, .sustain = 0.8, .release_sec = 0.02};
            lead_ = {.osc = Osc::PULSE, .duty = 0.25, .cutoff_hz = cut(9000), .attack_sec = 0.002, .decay_sec = 0.3,
                     .sustain = 0.8, .release_sec = 0.05};
            arp_ = {.osc = Osc::PULSE, .duty = 0.125, .cutoff_hz = cut(7000), .attack_sec = 0.002, .decay_sec = 0.1,
                    .sustain = 0.2, .release_sec = 0.04};
            break;
        case Family::SOFT:
            pad_ = {.osc = Osc::TRIANGLE, .unison = 3, .detune_cents = 8, .cutoff_hz = cut(3000), .attack_sec = 0.4,
                    .decay_sec = 1.0, .sustain = 1.0, .release_sec = 0.8};
            // Same FM method as the bell family with a much smaller index, so fewer and weaker
            // partials appear.
            stab_ = {.osc = Osc::FM, .env_sec = 0.2, .attack_sec = 0.003, .decay_sec = 0.3, .sustain = 0.2,
                     .release_sec = 0.1, .fm_ratio = 1.0, .fm_index = 0.5};
            bass_ = {.osc = Osc::TRIANGLE, .sub = 0.8, .cutoff_hz = cut(800), .decay_sec = 0.3, .sustain = 0.7,
                     .release_sec = 0.04};
            lead_ = {.osc = Osc::FM, .env_sec = 0.3, .attack_sec = 0.004, .decay_sec = 0.5, .sustain = 0.3,
                     .release_sec = 0.3, .fm_ratio = 2.0, .fm_index = 0.6};
            arp_ = {.osc = Osc::FM, .env_sec = 0.1, .attack_sec = 0.002, .decay_sec = 0.25, .sustain = 0.0,
                    .release_sec = 0.15, .fm_ratio = 4.0, .fm_index = 0.7};
            break;
    }
    // Copied after the switch, when bass_ is final. An accent opens the filter an octave further
    // and rings more: the acid bass goes from 3.5 to 4.5 octaves and from q 5 to q 7.
    bass_accent_ = bass_;
    bass_accent_.env_octaves += 1.0;
    bass_accent_.q = std::max(bass_.q, bass_.q * 1.4);
}

const Stereo& Instruments::voice(int which, const VoiceSpec& spec, const std::vector<int>& notes, int64_t frames,
                                 double gain) {
    // Neither spec nor gain is part of the key, so each number in which must stay tied to one spec
    // and one gain; otherwise a call would get a buffer rendered with other settings. The order of
    // the notes counts too.
    Key key{which, frames, notes};
    auto it = voices_.find(key);
    if (it != voices_.end()) return it->second;
    // Mixes part, length and notes into the plan's seed, so that different requests get different
    // start phases while the same request repeats exactly. Unsigned overflow wraps and is
    // intended.
    uint64_t seed = plan_.seed ^ (static_cast<uint64_t>(which) * 0x9E3779B97F4A7C15ULL) ^
                    (static_cast<uint64_t>(frames) * 0xC2B2AE3D27D4EB4FULL);
    for (int n : notes) seed = seed * 0x100000001B3ULL + static_cast<uint64_t>(n);
    Stereo s = render_voice(spec, notes, frames, seed);
    for (size_t i = 0; i < s.size(); ++i) {
        s.l[i] *= gain;
        s.r[i] *= gain;
    }
    return voices_.emplace(std::move(key), std::move(s)).first->second;
}

const Stereo& Instruments::pad(const std::vector<int>& notes, int64_t frames) { return voice(0, pad_, notes, frames, 1.0); }
const Stereo& Instruments::stab(const std::vector<int>& notes, int64_t frames) {
    return voice(1, stab_, notes, frames, 1.0);
}
const Stereo& Instruments::bass(int note, int64_t frames, int accent) {
    // Accented notes have their own part number, which keeps them apart from plain ones of the
    // same pitch and length in the cache.
    return voice(accent > 0 ? 3 : 2, accent > 0 ? bass_accent_ : bass_, {note}, frames, 1.0);
}
const Stereo& Instruments::lead(int note, int64_t frames) { return voice(4, lead_, {note}, frames, 1.0); }
const Stereo& Instruments::arp(int note, int64_t frames) { return voice(5, arp_, {note}, frames, 1.0); }

const Mono& Instruments::kick() {
    // The drum cache uses fixed numbers: 0 kick, 1 snare, 2 clap, 10 to 13 the hats, 20 crash and
    // 21 boom. A new drum needs a free one.
    auto it = drums_.find(0);
    if (it != drums_.end()) return it->second;
    const bool chip = family_ == Family::CHIP;
    const double d = plan_.darkness;
    Mono b(static_cast<size_t>(frames_of(0.38)));
    Noise noise(plan_.seed ^ 0x4B1C);
    Phase ph;
    double pitch_env = 1.0, amp = 1.0, click = 1.0;
    // Three separate decays: pitch in 30 ms, body in 130 to 180 ms as darkness goes from 0 to 1,
    // and the noise click in 1.2 ms.
    const double kp = decay_factor(0.03), ka = decay_factor(0.13 + 0.05 * d), kc = decay_factor(0.0012);
    const double f_end = 47.0 - 4.0 * d, f_start = 230.0;
    for (size_t i = 0; i < b.size(); ++i) {
        // Drops fast and then levels out: at darkness 0 it starts at 230 Hz, is near 114 Hz after
        // 30 ms and settles towards 47 Hz.
        const double f = f_end + (f_start - f_end) * pitch_env;
        const double p = ph.advance(f / RATE);
        const double tone = chip ? triangle(p) : sine(p);
        b[i] = tone * amp + noise.next() * click * 0.35;
        pitch_env *= kp;
        amp *= ka;
        click *= kc;
        // Saturates the tone and click together; the division maps an input of 1 back to 1.
        b[i] = soft_clip(b[i] * 1.8) / soft_clip(1.8);
    }
    // Before saturation the body is still at about 5 percent after 0.38 s, so without the fade the
    // hit would end in a step.
    fade_tail(b, 0.02);
    return drums_.emplace(0, std::move(b)).first->second;
}

const Mono& Instruments::snare() {
    auto it = drums_.find(1);
    if (it != drums_.end()) return it->second;
    Mono b(static_cast<size_t>(frames_of(0.35)));
    Noise noise(plan_.seed ^ 0x53AE);
    Svf band;
    band.tune(3800.0 * (1.0 - 0.3 * plan_.darkness), 0.6);
    Phase t1, t2;
    double tone = 1.0, body = 1.0;
    const double kt = decay_factor(0.05), kn = decay_factor(0.12);
    for (size_t i = 0; i < b.size(); ++i) {
        // Two short tones give the strike, and the band-passed noise, decaying more than twice as
        // slowly, carries on as the rattle.
        const double v = (sine(t1.advance(185.0 / RATE)) * 0.6 + sine(t2.advance(330.0 / RATE)) * 0.3) * tone +
                         band.band(noise.next()) * 1.6 * body;
        b[i] = soft_clip(v * 1.2);
        tone *= kt;
        body *= kn;
    }
    fade_tail(b, 0.02);
    return drums_.emplace(1, std::move(b)).first->second;
}

const Mono& Instruments::clap() {
    auto it = drums_.find(2);
    if (it != drums_.end()) return it->second;
    Mono b(static_cast<size_t>(frames_of(0.4)));
    Noise noise(plan_.seed ^ 0xC1A9);
    Svf band;
    band.tune(1300.0, 1.4);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        double e = 0.0;
        for (int k = 0; k < 3; ++k) {
            // Three bursts start at 0, 9 and 18 ms, and each stops where the next begins. At 10 ms
            // only the second is on, 1 ms old, with a level of exp(-0.25), about 0.78.
            const double tk = t - 0.009 * k;
            if (tk >= 0.0 && tk < 0.009) e = std::max(e, det_exp(-tk / 0.004));
        }
        // The tail takes over at 27 ms, just as the third burst ends, at 0.8 and with a much
        // slower decay.
        if (t >= 0.027) e = std::max(e, det_exp(-(t - 0.027) / 0.09) * 0.8);
        // The envelope is applied after the filter, whose ringing would otherwise blur the gaps
        // between the bursts.
        b[i] = band.band(noise.next()) * e * 2.2;
    }
    fade_tail(b, 0.02);
    return drums_.emplace(2, std::move(b)).first->second;
}

const Mono& Instruments::hat(int openness) {
    // Guards the DECAY index and keeps the cache number within 10 to 13.
    openness = std::clamp(openness, 0, 3);
    auto it = drums_.find(10 + openness);
    if (it != drums_.end()) return it->second;
    constexpr double DECAY[4] = {0.022, 0.045, 0.1, 0.22};
    const double tau = DECAY[openness];
    // Five time constants leave under 1 percent of the level, so the length follows the openness:
    // 0.12 s for the tightest and 1.11 s for the most open.
    Mono b(static_cast<size_t>(frames_of(tau * 5.0 + 0.01)));
    // The seed doesn't depend on openness, so the four hats share the same raw noise and differ in
    // how long it rings.
    Noise noise(plan_.seed ^ 0x4A7);
    Metal metal;
    Svf h1, h2;
    const double cutoff = 7500.0 * (1.0 - 0.25 * plan_.darkness);
    h1.tune(cutoff, 0.7);
    h2.tune(cutoff, 0.9);
    const bool chip = family_ == Family::CHIP;
    double amp = 1.0, held = 0.0;
    const double k = decay_factor(tau);
    for (size_t i = 0; i < b.size(); ++i) {
        double n = noise.next();
        if (chip) {  // a coarse, sample-held noise
            // Holding each value for three samples drops the noise to 16 kHz at a 48 kHz rate. The
            // generator still advances on every sample.
            if (i % 3 == 0) held = n;
            n = held;
        }
        const double v = n * 0.7 + metal.next(420.0) * 0.5;
        // Two high-passes in series cut twice as steeply as one, which keeps the low part of the
        // noise out of the hat.
        b[i] = h2.high(h1.high(v)) * amp * 1.3;
        amp *= k;
    }
    fade_tail(b, 0.005);
    return drums_.emplace(10 + openness, std::move(b)).first->second;
}

const Mono& Instruments::crash() {
    auto it = drums_.find(20);
    if (it != drums_.end()) return it->second;
    Mono b(static_cast<size_t>(frames_of(2.6)));
    Noise noise(plan_.seed ^ 0xC4A5);
    Metal metal;
    Svf h1, l1;
    h1.tune(4200.0, 0.7);
    // With the high-pass before it, this leaves a band from 4.2 kHz up to 13 kHz, or 9.1 kHz at
    // darkness 1.
    l1.tune(13000.0 * (1.0 - 0.3 * plan_.darkness), 0.7);
    double amp = 1.0;
    const double k = decay_factor(0.75);
    const int64_t attack = frames_of(0.003);
    for (size_t i = 0; i < b.size(); ++i) {
        // A 3 ms ramp from 0 softens the onset. The decay runs during it as well, so the peak lies
        // slightly below 1.
        const double a = static_cast<int64_t>(i) < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
        const double v = noise.next() * 0.8 + metal.next(310.0) * 0.6;
        b[i] = l1.low(h1.high(v)) * amp * a;
        amp *= k;
    }
    fade_tail(b, 0.3);
    return drums_.emplace(20, std::move(b)).first->second;
}

const Mono& Instruments::boom() {
    auto it = drums_.find(21);
    if (it != drums_.end()) return it->second;
    Mono b(static_cast<size_t>(frames_of(1.4)));
    Phase ph;
    double pitch = 1.0, amp = 1.0;
    const double kp = decay_factor(0.15), ka = decay_factor(0.45);
    for (size_t i = 0; i < b.size(); ++i) {
        // Glides from 75 Hz towards 40 Hz, passing about 53 Hz after 0.15 s. Nothing here depends
        // on the plan, so the boom is the same in every song.
        const double f = 40.0 + 35.0 * pitch;
        b[i] = sine(ph.advance(f / RATE)) * amp;
        pitch *= kp;
        amp *= ka;
    }
    fade_tail(b, 0.1);
    return drums_.emplace(21, std::move(b)).first->second;
}

const Stereo& Instruments::riser(int64_t frames) {
    auto it = risers_.find(frames);
    if (it != risers_.end()) return it->second;
    Stereo s(static_cast<size_t>(frames));
    Noise nl(plan_.seed ^ 0x715E), nr(plan_.seed ^ 0x715F);
    Svf bl, br, tone_filter;
    Phase tone;
    // Keeps the division below defined; a riser of 0 frames is an empty buffer.
    const double n = static_cast<double>(std::max<int64_t>(1, frames));
    const double root = note_hz(plan_.root + 24);
    for (int64_t i = 0; i < frames; ++i) {
        const double x = static_cast<double>(i) / n;
        if (i % RETUNE == 0) {
            const double c = 300.0 * det_exp(x * 3.4 * LN2 * 1.6);  // about 300 Hz to 13 kHz
            bl.tune(c, 2.2);
            // The right filter sits 6 percent higher, so the two sides differ slightly.
            br.tune(c * 1.06, 2.2);
            tone_filter.tune(800.0 + 5000.0 * x, 0.8);
        }
        const double amp = x * x;
        // Climbs two octaves over the whole length, whatever that is: twice the root at the middle
        // and close to four times at the end.
        const double hz = root * det_exp(x * 2.0 * LN2);
        // The tone grows with the cube of the position and the noise with the square, so the noise
        // is heard first and the pitch comes forward near the end.
        const double t = tone_filter.low(saw(tone.advance(hz / RATE), hz / RATE)) * x * x * x * 0.35;
        s.l[static_cast<size_t>(i)] = bl.band(nl.next()) * amp + t;
        s.r[static_cast<size_t>(i)] = br.band(nr.next()) * amp + t;
    }
    const int64_t f = std::min<int64_t>(frames, frames_of(0.004));
    // The riser is loudest at its end, so a 4 ms ramp takes it to zero there; fade_tail handles
    // only mono buffers.
    for (int64_t i = 0; i < f; ++i) {
        const double k = static_cast<double>(i) / static_cast<double>(f);
        s.l[static_cast<size_t>(frames - 1 - i)] *= k;
        s.r[static_cast<size_t>(frames - 1 - i)] *= k;
    }
    return risers_.emplace(frames, std::move(s)).first->second;
}

}  // namespace quenlark::gen_songs
