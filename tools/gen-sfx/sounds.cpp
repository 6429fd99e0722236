#include "sounds.h"

#include "base/det_math.h"
#include "core/sound_names.h"

#include <algorithm>
#include <array>
#include <functional>

namespace quenlark::gen_sfx {
namespace {

/// A sound `seconds` long whose sample at time t is f(t), in order (f may keep state).
template <class F>
Buffer make(double seconds, F f) {
    Buffer b(static_cast<size_t>(frames_of(seconds)));
    for (size_t i = 0; i < b.size(); ++i) b[i] = f(time_of(static_cast<int64_t>(i)));
    return b;
}

/// Fades both ends to zero and sets the peak, dBFS.
Buffer finish(Buffer b, double peak_db, double fade_in = 0.001, double fade_out = 0.01) {
    fade_edges(b, fade_in, fade_out);
    normalize(b, db(peak_db) - 0.5 / 32768.0);  // half a 16-bit step under, so rounding stays below
    return b;
}

/// Harmonics of one phase: amps[k] is the level of harmonic k + 1.
template <size_t N>
double harmonics(double phase, const std::array<double, N>& amps) {
    double s = 0.0;
    for (size_t k = 0; k < N; ++k) s += amps[k] * sine_turns(phase * static_cast<double>(k + 1));
    return s;
}

/// Equal-tempered pitch, semitones from A4.
double note(int semitones_from_a4) { return 440.0 * det_exp(det_log(2.0) * semitones_from_a4 / 12.0); }

/// A voice's last 5 ms faded to zero: mixed into a longer sound, a cut-off tail would click.
Buffer tail(Buffer b) {
    fade_edges(b, 0.0, std::min(0.005, time_of(static_cast<int64_t>(b.size())) / 4.0));
    return b;
}

// --- Voices shared by several sounds.

/// A soft interface click: a short sine ping with a breath of filtered noise on its attack.
Buffer click(double hz, double tau, double seconds, uint64_t seed, double noise = 0.25, double glide_to = 0.0) {
    Osc osc;
    Noise n(seed);
    Svf lp;
    return tail(make(seconds, [&](double t) {
        const double f = glide_to > 0.0 ? sweep(hz, glide_to, t, seconds * 0.6) : hz;
        const double ping = (osc.next(f) + 0.2 * sine_turns(osc.phase() * 2.0)) * attack_decay(t, 0.0006, tau);
        const double breath = lp.process(n.next(), 5000.0, 0.6).low * attack_decay(t, 0.0003, 0.0025);
        return ping + noise * breath;
    }));
}

/// A bell by frequency modulation: an inharmonic ratio and an index that decays faster than the note.
Buffer bell(double hz, double seconds, double tau, double ratio = 1.4, double index = 2.0) {
    Osc mod;
    Osc car;
    return tail(make(seconds, [&](double t) {
        const double m = mod.next(hz * ratio) * index * decay(t, tau * 0.35);
        const double phase = car.step(hz);
        return sine_turns(phase + m / (2.0 * DET_PI)) * attack_decay(t, 0.002, tau);
    }));
}

/// A short tone with a little second and third harmonic.
Buffer blip(double hz, double seconds, double tau, double to_hz = 0.0, double glide = 0.03) {
    Osc osc;
    return tail(make(seconds, [&](double t) {
        const double f = to_hz > 0.0 ? sweep(hz, to_hz, t, glide) : hz;
        const double p = osc.step(f);
        return harmonics(p, std::array{1.0, 0.3, 0.1}) * attack_decay(t, 0.002, tau);
    }));
}

/// Band-passed noise whose band sweeps from f0 to f1, swelling in and out, with a faint tone an
/// octave and a half below the band for body.
Buffer whoosh(double f0, double f1, double seconds, double peak_at, uint64_t seed, double tone = 0.25) {
    Noise n(seed);
    Svf bp;
    Osc body;
    return tail(make(seconds, [&](double t) {
        const double fc = sweep(f0, f1, t, seconds);
        const double air = bp.process(n.next(), fc, 1.6).band;
        return (air + tone * body.next(fc / 3.0)) * swell(t, peak_at, seconds);
    }));
}

/// A brass-like tone: harmonics that fade faster the higher they are, a slow vibrato once held.
Buffer horn(double hz, double seconds, double tau, double vibrato = 0.0) {
    Osc osc;
    Osc lfo;
    return tail(make(seconds, [&](double t) {
        const double wobble = 1.0 + vibrato * lfo.next(5.5) * std::min(1.0, t / 0.3);
        const double p = osc.step(hz * wobble);
        double s = 0.0;
        for (int k = 1; k <= 7; ++k) {
            s += sine_turns(p * k) / k * decay(t, tau / (1.0 + 0.6 * (k - 1)) + 0.05);
        }
        return s * attack_decay(t, 0.012, tau);
    }));
}

// --- The sounds.

Buffer death() {
    Noise n(11);
    Svf lp;
    Osc thump;
    Buffer b = make(0.75, [&](double t) {
        const double burst =
            lp.process(n.next(), sweep(7000.0, 220.0, t, 0.55), 0.9).low * attack_decay(t, 0.002, 0.16);
        const double low = thump.next(sweep(150.0, 42.0, t, 0.22)) * attack_decay(t, 0.001, 0.1);
        return saturate(2.6 * burst + 0.8 * low);
    });
    limit(b, 0.6, 0.05);
    return finish(std::move(b), -1.0, 0.0005, 0.08);
}

Buffer pad() {
    Osc osc;
    Buffer b = make(0.34, [&](double t) {
        const double p = osc.step(sweep(300.0, 1500.0, t, 0.2));
        return harmonics(p, std::array{1.0, 0.28, 0.08}) * attack_decay(t, 0.004, 0.085);
    });
    return finish(std::move(b), -2.0);
}

Buffer orb() {
    Buffer b = blip(note(14), 0.05, 0.02);  // B5, then up a fourth
    mix_into(b, blip(note(19), 0.2, 0.05), 0.035);
    return finish(std::move(b), -2.0);
}

Buffer orb_weak() { return finish(blip(note(9), 0.16, 0.04), -6.0); }

Buffer orb_gravity() {
    Osc osc;
    Osc lfo;
    Buffer b = make(0.32, [&](double t) {
        const double f = sweep(900.0, 430.0, t, 0.22) * (1.0 + 0.06 * lfo.next(22.0));
        return harmonics(osc.step(f), std::array{1.0, 0.35, 0.12}) * attack_decay(t, 0.003, 0.09);
    });
    return finish(std::move(b), -2.0);
}

Buffer portal_mode() { return finish(whoosh(350.0, 3200.0, 0.6, 0.22, 21), -2.0, 0.001, 0.05); }

Buffer portal_mode_cube() { return finish(whoosh(3200.0, 350.0, 0.55, 0.18, 22), -2.0, 0.001, 0.05); }

Buffer portal_gravity() {
    Noise n(23);
    Svf bp;
    Osc lfo;
    Osc tone;
    Buffer b = make(0.62, [&](double t) {
        const double fc = 1200.0 * (1.0 + 0.6 * lfo.next(6.0));
        const double air = bp.process(n.next(), fc, 2.0).band;
        const double f = t < 0.3 ? sweep(700.0, 320.0, t, 0.3) : sweep(320.0, 700.0, t - 0.3, 0.3);
        return (air + 0.3 * tone.next(f)) * swell(t, 0.2, 0.62);
    });
    return finish(std::move(b), -2.0, 0.001, 0.05);
}

Buffer speed_up() {
    Buffer b = whoosh(500.0, 5000.0, 0.55, 0.3, 24, 0.0);
    Osc osc;
    mix_into(
        b, make(0.55, [&](double t) { return 0.35 * osc.next(sweep(300.0, 1200.0, t, 0.45)) * swell(t, 0.35, 0.55); }),
        0.0);
    return finish(std::move(b), -2.0, 0.001, 0.05);
}

/// A short fanfare in the key `root` semitones from A4: a rising arpeggio to a held major chord.
Buffer fanfare(int root) {
    Buffer b;
    const int steps[] = {0, 4, 7, 12};
    for (int i = 0; i < 4; ++i) mix_into(b, horn(note(root + steps[i]), 0.3, 0.12), 0.11 * i, 0.8);
    for (int s : {-12, 0, 4, 7, 12}) mix_into(b, horn(note(root + s), 2.0, 0.75, 0.004), 0.44, s == -12 ? 0.5 : 0.45);
    limit(b, 0.65 * peak(b), 0.08);  // the chord's attack gives way, so its body carries
    return finish(std::move(b), -1.5, 0.001, 0.3);
}

Buffer checkpoint() { return finish(bell(note(22), 0.9, 0.3), -3.0); }  // G6

Buffer checkpoint_remove() {
    Buffer b = blip(note(11), 0.1, 0.035);  // G#5, then down to E5
    mix_into(b, blip(note(7), 0.18, 0.05), 0.09);
    return finish(std::move(b), -5.0);
}

Buffer new_best() {
    Buffer b;
    const int steps[] = {10, 14, 17, 22};  // G5 B5 D6 G6
    for (int i = 0; i < 4; ++i)
        mix_into(b, bell(note(steps[i]), i == 3 ? 0.8 : 0.3, i == 3 ? 0.3 : 0.1, 2.0, 1.2), 0.07 * i);
    return finish(std::move(b), -2.0, 0.001, 0.05);
}

Buffer achievement() {
    Buffer b = bell(note(19), 1.3, 0.4, 1.4, 1.6);  // E6, then B6
    mix_into(b, bell(note(26), 1.15, 0.35, 1.4, 1.6), 0.12, 0.8);
    for (int s : {7, 11, 14}) {  // a soft E major chord beneath
        Osc osc;
        mix_into(b, make(1.3, [&](double t) { return 0.18 * osc.next(note(s)) * attack_decay(t, 0.06, 0.5); }), 0.0);
    }
    return finish(std::move(b), -2.0, 0.001, 0.1);
}

Buffer unlock() {
    Osc osc;
    Buffer b = make(0.3, [&](double t) { return 0.5 * osc.next(sweep(600.0, 2400.0, t, 0.25)) * swell(t, 0.2, 0.3); });
    mix_into(b, bell(note(15), 0.85, 0.3, 2.0, 1.5), 0.22);  // C6 and G6
    mix_into(b, bell(note(22), 0.85, 0.3, 2.0, 1.5), 0.22, 0.7);
    return finish(std::move(b), -2.0, 0.001, 0.05);
}

Buffer two_tones(double first, double second, double gap) {
    Buffer b = blip(first, gap + 0.02, 0.035);
    mix_into(b, blip(second, 0.2 - gap, 0.045), gap);
    return b;
}

Buffer error_buzz() {
    Buffer b;
    for (double at : {0.0, 0.1}) {
        Osc osc;
        mix_into(b,
                 tail(make(0.09,
                           [&](double t) {
                               return harmonics(osc.step(220.0), std::array{1.0, 0.0, 0.33, 0.0, 0.2}) *
                                      attack_decay(t, 0.003, 0.03);
                           })),
                 at);
    }
    return b;
}

Buffer sparkle() {
    Buffer b;
    const int steps[] = {19, 23, 26, 31};  // E6 G#6 B6 E7
    for (int i = 0; i < 4; ++i) mix_into(b, bell(note(steps[i]), 0.3 - 0.04 * i, 0.07, 2.0, 0.8), 0.04 * i);
    return b;
}

/// A sharp tick: a high ping that dies in milliseconds, on a click of noise.
Buffer tick(double hz, double tau, double seconds, uint64_t seed) {
    Osc osc;
    Osc fifth;
    Noise n(seed);
    Svf hp;
    return tail(make(seconds, [&](double t) {
        const double ping = (osc.next(hz) + 0.35 * fifth.next(hz * 1.5)) * attack_decay(t, 0.0002, tau);
        return ping + 0.5 * hp.process(n.next(), 3000.0, 0.7).high * attack_decay(t, 0.0001, 0.0012);
    }));
}

Buffer count_beat() {
    Osc osc;
    Osc partial;
    Buffer b = make(0.12, [&](double t) {
        const double f = sweep(1100.0, 720.0, t, 0.02);
        return (osc.next(f) + 0.25 * partial.next(f * 2.7)) * attack_decay(t, 0.0004, 0.03);
    });
    return finish(std::move(b), -4.0, 0.0004);
}

struct Recipe {
    std::string_view name;
    std::function<Buffer()> make;
};

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> table = {
        {"sfx_death", death},
        {"sfx_pad", pad},
        {"sfx_orb", orb},
        {"sfx_orb_weak", orb_weak},
        {"sfx_orb_gravity", orb_gravity},
        {"sfx_portal_mode", portal_mode},
        {"sfx_portal_mode_cube", portal_mode_cube},
        {"sfx_portal_gravity", portal_gravity},
        {"sfx_speed_up", speed_up},
        {"sfx_finish_l1", [] { return fanfare(3); }},   // C
        {"sfx_finish_l2", [] { return fanfare(5); }},   // D
        {"sfx_finish_l3", [] { return fanfare(7); }},   // E
        {"sfx_finish_l4", [] { return fanfare(10); }},  // G
        {"sfx_checkpoint", checkpoint},
        {"sfx_checkpoint_remove", checkpoint_remove},
        {"sfx_new_best", new_best},
        {"sfx_achievement", achievement},
        {"sfx_unlock", unlock},
        {"ui_tap", [] { return finish(click(1600.0, 0.012, 0.06, 31), -12.0, 0.0003); }},
        {"ui_back", [] { return finish(click(1150.0, 0.018, 0.08, 32, 0.25, 850.0), -13.0, 0.0003); }},
        {"ui_toggle",
         [] {
             Buffer b = click(1800.0, 0.01, 0.05, 33);
             mix_into(b, click(1350.0, 0.012, 0.055, 34), 0.045);
             return finish(std::move(b), -13.0, 0.0003);
         }},
        {"ui_slider", [] { return finish(click(2600.0, 0.006, 0.03, 35, 0.15), -17.0, 0.0003, 0.005); }},
        {"ui_pause", [] { return finish(two_tones(note(12), note(7), 0.07), -12.0); }},   // A5, E5
        {"ui_resume", [] { return finish(two_tones(note(7), note(12), 0.07), -12.0); }},  // E5, A5
        {"calib_tick", [] { return finish(tick(2000.0, 0.006, 0.05, 41), -3.0, 0.0002, 0.005); }},
        {"calib_tick_accent", [] { return finish(tick(3000.0, 0.008, 0.06, 42), -1.0, 0.0002, 0.005); }},
        {"count_beat", count_beat},
        {"ui_hover", [] { return finish(click(3200.0, 0.004, 0.025, 51, 0.1), -27.0, 0.0003, 0.005); }},
        {"ui_open", [] { return finish(whoosh(800.0, 3500.0, 0.16, 0.08, 52, 0.4), -15.0); }},
        {"ui_close", [] { return finish(whoosh(3500.0, 800.0, 0.16, 0.06, 53, 0.4), -15.0); }},
        {"ui_error", [] { return finish(error_buzz(), -12.0); }},
        {"ui_tab", [] { return finish(click(1400.0, 0.01, 0.05, 54), -13.0, 0.0003); }},
        {"ui_carousel",
         [] {
             Buffer b = click(2000.0, 0.008, 0.07, 55);
             mix_into(b, whoosh(1500.0, 4000.0, 0.06, 0.02, 56, 0.0), 0.0, 0.3);
             return finish(std::move(b), -15.0, 0.0003);
         }},
        {"ui_select",
         [] {
             Buffer b = blip(note(15), 0.07, 0.025);  // C6, then G6
             mix_into(b, blip(note(22), 0.11, 0.035), 0.05);
             return finish(std::move(b), -11.0);
         }},
        {"ui_unlock", [] { return finish(sparkle(), -11.0); }},
    };
    return table;
}

}  // namespace

double length_limit(std::string_view name) {
    if (name.starts_with("sfx_finish_")) return 3.0;
    if (name.starts_with(core::sounds::UI_PREFIX)) return 0.3;
    return 1.5;
}

Buffer render(std::string_view name) {
    for (const Recipe& r : recipes()) {
        if (r.name == name) return r.make();
    }
    return {};
}

ClickTrack render_click_track() {
    ClickTrack track;
    const Buffer plain = render("calib_tick");
    const Buffer accent = render("calib_tick_accent");
    for (int i = 0; i < ClickTrack::CLICKS; ++i) {
        const double at = ClickTrack::FIRST_S + ClickTrack::BEAT_S * i;
        track.click_times.push_back(at);
        mix_into(track.samples, i % ClickTrack::BEATS_PER_BAR == 0 ? accent : plain, at, 0.8);
    }
    track.samples.resize(static_cast<size_t>(frames_of(track.click_times.back() + ClickTrack::TAIL_S)), 0.0);
    return track;
}

}  // namespace quenlark::gen_sfx
