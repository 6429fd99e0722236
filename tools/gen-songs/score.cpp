/*
 * Turns a song plan and a tempo into a time-sorted list of events for a renderer. Sections are
 * placed in frames first, then the plan's seed picks the stab, arp and hat variants and a two-bar
 * motif. After that the sections are walked in order, bar by bar, adding drums, harmony, lead
 * phrases and arps to one shared event list. Pads and stabs name their chords by index in a table
 * without duplicates, and kicks also leave pumps for ducking. A loop counts frames from bar 1 and
 * leads from its last section back into its first; a level song gets a count-in and a ringing end.
 */
#include "score.h"

#include "base/rng.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen_songs {
namespace {

using songs::SectionKind;
using K = SectionKind;

constexpr int STEPS = 16;  // sixteenths a bar

// Levels of the parts before the master, linear.
constexpr double KICK = 0.95, SNARE = 0.42, CLAP = 0.4, HAT = 0.26, OPEN_HAT = 0.2, CRASH = 0.3, BOOM = 0.55,
                 RISER = 0.3, PAD = 0.3, STAB = 0.34, BASS = 0.5, LEAD = 0.5, ARP = 0.24;

// The notes of a motif stand in rising step order, which the length pass in make_motif() relies
// on. Later variations change tones alone, so the rhythm and the lengths stay the song's own.
struct MotifNote {
    int step;  // 0..31 in the two bars
    int len;   // steps
    int tone;  // chord tone: 0 root, 1 third, 2 fifth, 3 root an octave up, 4 third an octave up
};
using Motif = std::vector<MotifNote>;

bool is_drop(K k) { return k == K::DROP || k == K::FINAL; }

// Builds one score and moves it out, so an instance is good for a single run(). It keeps a
// reference to the plan, which has to outlive it.
class Arranger {
public:
    Arranger(const songs::SongPlan& plan, int bpm)
        : plan_(plan), t_(songs::song_timing(plan, bpm)), rng_(plan.seed, 0x5EC7), steps_(songs::scale_steps(plan.scale)) {}

    Score run() {
        score_.timing = t_;
        score_.loop = plan_.loop;
        // All sections are placed before any is filled, because section() looks ahead to the next
        // one's kind and holds a reference into this vector.
        for (const songs::PlanSection& s : songs::song_sections(plan_, t_.bpm)) {
            score_.sections.push_back({s, t_.frame_of(s.bar_a) - origin(), t_.frame_of(s.bar_b) - origin()});
        }
        // Choices that make the song its own, all from its seed.
        stab_pattern_ = static_cast<int>(rng_.below(3));
        // These draws share one generator, so adding or moving one changes the later choices and
        // the motif of existing songs.
        arp_pattern_ = static_cast<int>(rng_.below(3));
        hat_swing_ = rng_.below(2) == 1;
        motif_ = make_motif(rng_);
        count_in();
        for (size_t i = 0; i < score_.sections.size(); ++i) section(i);
        if (plan_.loop) {
            score_.frames = t_.frames;
        } else {
            score_.ring_at = t_.frame_of(t_.end_bar);
            ring(score_.ring_at);
            score_.frames = t_.frames;
        }
        // Crashes, fills, risers and swung hats are added out of time order, so the list is
        // unsorted until here. The stable sort keeps events of one frame in the order they were
        // added, which makes the result repeatable.
        std::stable_sort(score_.events.begin(), score_.events.end(),
                         [](const Event& a, const Event& b) { return a.at < b.at; });
        return std::move(score_);
    }

private:
    // A loop starts at its first bar; a level song at song time 0.
    int64_t origin() const { return plan_.loop ? t_.frame_of(1) : 0; }
    // Steps count from 0 and beats from 1, so step 6 is beat 2.5. A fractional step gives swing.
    int64_t at(int bar, double step) const { return t_.frame_of(bar, 1.0 + step / 4.0) - origin(); }
    int64_t steps_frames(double steps) const { return std::llround(steps * t_.beat_sec / 4.0 * songs::SONG_RATE); }

    // MIDI note of a scale index (any integer) above the plan's root.
    int degree_note(int index) const {
        // The division rounds down, not toward zero, so the step stays in 0..6 for negative
        // indices too: index -1 gives octave -1 and step 6, index -7 gives octave -1 and step 0.
        const int oct = index >= 0 ? index / 7 : -((-index + 6) / 7);
        const int step = index - oct * 7;
        return plan_.root + 12 * oct + steps_[static_cast<size_t>(step)];
    }
    // The progression restarts with each section and repeats inside it: with 4 degrees, a
    // section's sixth bar takes entry 1. An empty progression stays on degree 0. The bar must not
    // lie before the section's first, or the index turns negative.
    int chord_degree(const ScoreSection& s, int bar) const {
        const auto& p = plan_.progression;
        return p.empty() ? 0 : p[static_cast<size_t>((bar - s.plan.bar_a) % static_cast<int>(p.size()))];
    }
    // The chord of a degree voiced close around a centre note, with the root below it.
    int chord_of(int degree, int centre, bool seventh) {
        std::vector<int> notes;
        const int tones = seventh ? 4 : 3;
        // Stacked thirds of the scale, each folded by octaves into the 12 semitones from centre -
        // 6 to centre + 5. With centre 60, note 67 becomes 55.
        for (int k = 0; k < tones; ++k) {
            int n = degree_note(degree + 2 * k);
            while (n < centre - 6) n += 12;
            while (n >= centre + 6) n -= 12;
            notes.push_back(n);
        }
        // The extra root goes into the octave below that window, centre - 18 to centre - 7, so it
        // is the lowest note.
        int low = degree_note(degree);
        while (low >= centre - 6) low -= 12;
        while (low < centre - 18) low += 12;
        notes.push_back(low);
        // Sorted and free of duplicates, equal voicings compare equal, so a progression that comes
        // round again reuses its index instead of growing the table.
        std::sort(notes.begin(), notes.end());
        notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
        for (size_t i = 0; i < score_.chords.size(); ++i) {
            if (score_.chords[i] == notes) return static_cast<int>(i);
        }
        score_.chords.push_back(notes);
        return static_cast<int>(score_.chords.size()) - 1;
    }
    // Darker plans sit lower: darkness 0 centres 28 semitones above the root, darkness 1 only 24.
    int pad_centre() const { return plan_.root + 28 - static_cast<int>(std::lround(4.0 * plan_.darkness)); }
    // Drops octaves until the note is at most 7 semitones above the root: a degree 9 semitones up
    // plays 3 below it.
    int bass_note(int degree) const {
        int n = degree_note(degree);
        while (n > plan_.root + 7) n -= 12;
        return n;
    }
    // Tones climb in thirds and wrap after three into the next octave: tone 4 is a third (4 % 3 =
    // 1) plus 7 scale steps, so degree + 9. The base is in semitones.
    int tone_note(int degree, int tone, int base) const {
        return degree_note(degree + 2 * (tone % 3) + 7 * (tone / 3)) + base;
    }

    void add(Part part, int64_t at_frame, double gain, double pan = 0.0, int note = 0, int64_t len = 0,
             int chord = -1, int accent = 0) {
        Event e;
        e.part = part;
        e.at = at_frame;
        e.gain = gain;
        e.pan = pan;
        e.note = note;
        e.len = len;
        e.chord = chord;
        e.accent = accent;
        score_.events.push_back(e);
    }
    // The pump shares the kick's frame; a kick added through add() alone would duck nothing.
    void kick(int64_t f, double depth, double gain = KICK) {
        add(Part::KICK, f, gain);
        score_.pumps.push_back({f, depth});
    }

    // Walks the chord tones at random, at most two tones a move, held to 0..4.
    Motif make_motif(Rng& r) const {
        // One rhythm cell a beat (x an onset), the last beat of the two bars held or resting.
        static constexpr const char* CELLS[] = {"x...", "x.x.", "x..x", "..x.", "xx.x", "x.xx", ".xx.", "x..."};
        Motif m;
        int tone = static_cast<int>(r.below(3));
        for (int beat = 0; beat < 8; ++beat) {
            // Beats 0 to 6 each have an onset, so a motif has at least 7 notes. section() needs
            // more than one when it picks a note to change.
            const char* cell = beat == 7 ? (r.below(2) == 0 ? "x..." : "....") : CELLS[r.below(8)];
            for (int s = 0; s < 4; ++s) {
                if (cell[s] != 'x') continue;
                const int jump = static_cast<int>(r.below(5)) - 2;  // -2..2, small steps most
                tone = std::clamp(tone + jump, 0, 4);
                m.push_back({beat * 4 + s, 1, tone});
            }
        }
        if (m.empty()) m.push_back({0, 4, 0});
        // A note lasts until the next onset but at most one beat: onsets at 3 and 8 give length 4.
        // The last note is measured to step 32.
        for (size_t i = 0; i < m.size(); ++i) {
            const int next = i + 1 < m.size() ? m[i + 1].step : 32;
            m[i].len = std::clamp(next - m[i].step, 1, 4);
        }
        m.back().tone = (m.back().tone >= 2) ? 3 : 0;  // the phrase comes home
        return m;
    }

    // A two-bar phrase of a section: the song's motif, changed by the section and the phrase's place.
    Motif phrase(int section, int index) {
        // The generator is seeded from the plan, the section and the phrase's place, so a phrase
        // does not depend on how many draws came before it.
        Rng r(plan_.seed ^ (static_cast<uint64_t>(section + 1) * 0x9E3779B97F4A7C15ULL) ^
                  (static_cast<uint64_t>(index + 1) * 0xBF58476D1CE4E5B9ULL),
              0x11);
        Motif m = motif_;
        // section() sets section_drop_index_ before it asks for phrases. It is 0 in the first
        // drop, which therefore opens on the plain motif.
        if (section_drop_index_ > 0 && index % 4 == 0) {
            // A later drop opens on a changed first bar.
            for (MotifNote& n : m) {
                if (n.step < 16 && r.below(2) == 0) n.tone = std::clamp(n.tone + 1, 0, 4);
            }
        }
        if (index % 2 == 1) {
            // The answer: the last two beats sung anew, ending on the root.
            for (MotifNote& n : m) {
                if (n.step >= 24) n.tone = static_cast<int>(r.below(5));
            }
            m.back().tone = 0;
        }
        // From the ninth bar of a drop, the first bar of each phrase rises by one chord tone; a
        // tone already at 4 stays.
        if (index >= 4) {
            for (MotifNote& n : m) {
                if (n.step < 16) n.tone = std::min(4, n.tone + 1);
            }
        }
        return m;
    }

    void count_in() {
        if (plan_.loop) return;
        for (int i = 0; i < plan_.pickup_beats; ++i) {
            // The clicks take the beats just before bar 1: with 4 pickup beats these are beats -3,
            // -2, -1 and 0 of bar 1, the first one louder.
            const double beat = 1.0 - plan_.pickup_beats + i;
            add(Part::HAT, t_.frame_of(1, beat), i == 0 ? 0.34 : 0.26, 0.0, 1);
        }
    }

    // Sections must be filled in song order, because drop_count_ grows with each drop and decides
    // how the phrases vary.
    void section(size_t i) {
        const ScoreSection& s = score_.sections[i];
        const K kind = s.plan.kind;
        const bool last = i + 1 == score_.sections.size();
        // A loop's last section leads into its first, so fills and risers prepare the wrap as
        // well.
        const ScoreSection* next = last ? (plan_.loop ? &score_.sections.front() : nullptr) : &score_.sections[i + 1];
        const K next_kind = next != nullptr ? next->plan.kind : K::OUTRO;
        const int bars = s.plan.bar_b - s.plan.bar_a;
        const bool final_lead = kind == K::FINAL || s.plan.name == "final";
        if (is_drop(kind)) ++drop_count_;
        section_drop_index_ = drop_count_ - 1;
        if (i > 0) add(Part::CRASH, s.from, is_drop(kind) ? CRASH : CRASH * 0.7);
        if (is_drop(kind) && !(plan_.loop && i == 0)) add(Part::BOOM, s.from, BOOM);

        std::vector<Motif> used;
        for (int b = 0; b < bars; ++b) {
            const int bar = s.plan.bar_a + b;
            const int degree = chord_degree(s, bar);
            const bool fill_bar = b == bars - 1 && next != nullptr;
            // A single bar counts as fully open, which also avoids dividing by zero.
            const double open = bars > 1 ? static_cast<double>(b) / (bars - 1) : 1.0;  // 0..1 through the section
            drums(kind, bar, b, bars, fill_bar, next_kind);
            harmony(kind, bar, degree, open, b, bars);
            if ((is_drop(kind)) && b % 2 == 0) {
                Motif m = phrase(static_cast<int>(i), b / 2);
                // No two phrases of one drop alike, so no eight of its bars repeat.
                for (int tries = 0; tries < 8 && std::find_if(used.begin(), used.end(), [&](const Motif& u) {
                                                     return same_phrase(u, m, s, bar);
                                                 }) != used.end();
                     ++tries) {
                    // Each try has another seed. The last note is left out of the choice so the
                    // phrase keeps its ending, and adding 1 to 3 modulo 5 always gives a different
                    // tone. After eight tries the phrase is taken as it stands.
                    Rng r(plan_.seed ^ static_cast<uint64_t>(tries * 977 + b), 0x77);
                    MotifNote& n = m[r.below(static_cast<uint32_t>(m.size() - 1))];
                    n.tone = (n.tone + 1 + static_cast<int>(r.below(3))) % 5;
                }
                used.push_back(m);
                // A drop with an odd number of bars ends on half a phrase: with one bar left,
                // notes from step 16 on are skipped.
                lead_phrase(m, s, bar, final_lead ? 12 : 0, std::min(2, bars - b));
            }
            if (kind == K::BREAK || (kind == K::FINAL) || (kind == K::VERSE && (i % 2 == 1) && !plan_.loop) ||
                (plan_.loop && kind == K::VERSE && b >= 4)) {
                arp(bar, degree, kind == K::BREAK ? 1.0 : 0.55);
            }
            // The riser covers the last two bars before a drop, or the whole of a one-bar section:
            // with 8 bars it starts at b = 6 and lasts 32 steps.
            if (b == bars - std::min(2, bars) && next != nullptr && is_drop(next_kind) && !is_drop(kind)) {
                const int riser_bars = std::min(2, bars);
                add(Part::RISER, at(bar, 0), RISER, 0.0, 0, steps_frames(riser_bars * STEPS));
            }
        }
    }

    bool same_phrase(const Motif& a, const Motif& b, const ScoreSection& s, int bar) const {
        if (a.size() != b.size()) return false;
        for (size_t k = 0; k < a.size(); ++k) {
            if (a[k].step != b[k].step || a[k].len != b[k].len) return false;
            // Equal tones over different chords sound different: compare the notes.
            const int da = chord_degree(s, bar + a[k].step / 16), db = chord_degree(s, bar + b[k].step / 16);
            if (tone_note(da, a[k].tone, 0) != tone_note(db, b[k].tone, 0) || da != db) return false;
        }
        return true;
    }

    void lead_phrase(const Motif& m, const ScoreSection& s, int bar, int octave, int bars) {
        const int base = 36 + octave;
        for (const MotifNote& n : m) {
            if (n.step >= bars * STEPS) continue;
            const int b = bar + n.step / STEPS;
            const int degree = chord_degree(s, b);
            const int note = tone_note(degree, n.tone, base);
            // The gate closes at 0.85 of the written length to part one note from the next: 4
            // steps are held for 3.4.
            add(Part::LEAD, at(bar, n.step), LEAD, 0.0, note, steps_frames(n.len * 0.85));
        }
    }

    void drums(K kind, int bar, int b, int bars, bool fill, K next_kind) {
        const bool drop = is_drop(kind);
        const double depth = drop ? 0.7 : kind == K::VERSE ? 0.5 : 0.35;
        bool kicks = drop || kind == K::VERSE;
        // An intro holds the kick back for its last two bars, or for its last one if it is shorter
        // than 4 bars.
        if (kind == K::INTRO) kicks = b >= bars - (bars >= 4 ? 2 : 1);
        // The outro keeps its kicks for the first half, rounded up: 3 of 5 bars. harmony() stops
        // the outro's bass at the same bar.
        if (kind == K::OUTRO) kicks = b < (bars + 1) / 2;
        if (kicks) {
            // Verses and the outro sit below the drops.
            const double gain = drop || kind == K::INTRO ? KICK : KICK * 0.75;
            for (int beat = 0; beat < 4; ++beat) kick(at(bar, beat * 4), depth, gain);
        }
        // Backbeat.
        if (drop) {
            add(Part::CLAP, at(bar, 4), CLAP, 0.05);
            add(Part::CLAP, at(bar, 12), CLAP, 0.05);
            add(Part::SNARE, at(bar, 4), SNARE * 0.6);
            add(Part::SNARE, at(bar, 12), SNARE * 0.6);
        } else if (kind == K::VERSE || kind == K::OUTRO) {
            add(Part::SNARE, at(bar, 4), SNARE * 0.7);
            add(Part::SNARE, at(bar, 12), SNARE * 0.7);
        }
        // Hats: sixteenths in drops, eighths in verses, opening up through an intro.
        for (int st = 0; st < STEPS; ++st) {
            // Swing delays the odd sixteenths alone, by 0.12 of a step, so hats on even steps stay
            // on the grid.
            const double swing = hat_swing_ && st % 2 == 1 ? 0.12 : 0.0;
            const double pan = st % 4 == 2 ? 0.2 : -0.15;
            if (drop) {
                if (st % 4 == 2) add(Part::HAT, at(bar, st), OPEN_HAT, 0.25, 2);
                else add(Part::HAT, at(bar, st + swing), st % 2 == 0 ? HAT : HAT * 0.6, pan, 0);
            } else if (kind == K::VERSE || kind == K::OUTRO) {
                if (st % 4 == 2) add(Part::HAT, at(bar, st), HAT, pan, 1);
                else if (st % 2 == 1) add(Part::HAT, at(bar, st + swing), HAT * 0.45, pan, 0);
            } else if (kind == K::INTRO) {
                // The intro goes through four hat stages, one for each quarter of its length: with
                // 8 bars they change at b = 2, 4 and 6.
                const double q = bars > 1 ? static_cast<double>(b) / bars : 0.0;
                if (q < 0.25) {
                    if (st % 4 == 2) add(Part::HAT, at(bar, st), HAT * 0.7, pan, 0);
                } else if (q < 0.5) {
                    if (st % 2 == 0) add(Part::HAT, at(bar, st), st % 4 == 2 ? HAT : HAT * 0.5, pan, 1);
                } else if (q < 0.75) {
                    if (st % 4 == 2) add(Part::HAT, at(bar, st), OPEN_HAT, pan, 2);
                    else add(Part::HAT, at(bar, st + swing), HAT * 0.5, pan, 1);
                } else {
                    if (st % 4 == 2) add(Part::HAT, at(bar, st), OPEN_HAT, pan, 3);
                    else add(Part::HAT, at(bar, st + swing), HAT * 0.6, pan, 0);
                }
            } else if (kind == K::BREAK && b >= bars / 2) {
                if (st % 4 == 2) add(Part::HAT, at(bar, st), HAT * 0.5, pan, 1);
            }
        }
        if (fill) {
            // A snare run into the change: two beats rising before a drop, one beat otherwise.
            const int from = is_drop(next_kind) ? 8 : 12;
            for (int st = from; st < STEPS; ++st) {
                // Reaches exactly 1 on the last step. Before a drop it starts at 1/8 on step 8, so
                // the gain climbs from about 0.43 to 1.0 of SNARE.
                const double rise = static_cast<double>(st - from + 1) / (STEPS - from);
                add(Part::SNARE, at(bar, st), SNARE * (0.35 + 0.65 * rise), (st % 2 == 0 ? -0.2 : 0.2));
            }
        }
    }

    void harmony(K kind, int bar, int degree, double open, int b, int bars) {
        // One length for every bar (not the rounded distance between bars), so one chord is made once.
        const int64_t bar_len = steps_frames(STEPS);
        const bool drop = is_drop(kind);
        const int chord = chord_of(degree, pad_centre(), kind == K::BREAK || kind == K::INTRO);
        const double pad_gain = drop ? PAD * 0.45
                                : kind == K::INTRO ? PAD * (0.55 + 0.45 * open)
                                : kind == K::BREAK ? PAD
                                                   : PAD * 0.7;
        add(Part::PAD, at(bar, 0), pad_gain, 0.0, 0, bar_len, chord);
        // Bass.
        const int root = bass_note(degree);
        if (drop) {
            const bool acid = plan_.sounds == "acid";
            for (int st = 0; st < STEPS; ++st) {
                // Both patterns leave steps 0, 4, 8 and 12 to the kick. Acid plays the other 12,
                // with 3, 11 and 14 an octave up and 6 and 14 accented. Other sounds play the
                // off-beats, plus the sixteenth after each when stab_pattern_ is 1.
                const bool on = acid ? st % 4 != 0 : (st % 4 == 2 || (stab_pattern_ == 1 && st % 4 == 3));
                if (!on) continue;
                const int up = acid && (st % 8 == 3 || st % 16 == 14) ? 12 : 0;
                const int len = acid ? 1 : (st % 4 == 2 ? 1 : 1);
                add(Part::BASS, at(bar, st), BASS, 0.0, root + up, steps_frames(len * 0.8), -1, acid && st % 8 == 6);
            }
        } else if (kind == K::VERSE || (kind == K::OUTRO && b < (bars + 1) / 2)) {
            for (int beat = 0; beat < 4; ++beat) add(Part::BASS, at(bar, beat * 4 + 2), BASS * 0.7, 0.0, root, steps_frames(1.6));
        } else if (kind == K::BREAK) {
            add(Part::BASS, at(bar, 0), BASS * 0.45, 0.0, root, steps_frames(14.0));
        }
        // Stabs pump in drops.
        if (drop) {
            const int stab = chord_of(degree, pad_centre() + 5, false);
            // Rows are filled up with -1, which ends the loop below.
            static constexpr int PATTERNS[3][8] = {{2, 6, 10, 14, -1, -1, -1, -1},
                                                   {0, 3, 6, 10, 12, 14, -1, -1},
                                                   {2, 5, 8, 10, 13, -1, -1, -1}};
            for (int k = 0; k < 8; ++k) {
                const int st = PATTERNS[stab_pattern_][k];
                if (st < 0) break;
                add(Part::STAB, at(bar, st), STAB, 0.0, 0, steps_frames(1.2), stab);
            }
        } else if (kind == K::VERSE && b % 2 == 1) {
            const int stab = chord_of(degree, pad_centre() + 5, false);
            add(Part::STAB, at(bar, 10), STAB * 0.6, 0.0, 0, steps_frames(1.5), stab);
            add(Part::STAB, at(bar, 14), STAB * 0.6, 0.0, 0, steps_frames(1.5), stab);
        }
    }

    void arp(int bar, int degree, double level) {
        static constexpr int UP[8] = {0, 1, 2, 3, 4, 3, 2, 1};
        static constexpr int ROLL[8] = {0, 2, 1, 3, 2, 4, 3, 1};
        static constexpr int PEAK[8] = {0, 3, 1, 4, 2, 3, 1, 2};
        // The tables hold chord tones for 8 steps, so an order plays twice a bar.
        const int* order = arp_pattern_ == 0 ? UP : arp_pattern_ == 1 ? ROLL : PEAK;
        // Plans with a darkness above 0.6 play the arp an octave lower.
        const int base = 24 + (plan_.darkness > 0.6 ? 0 : 12);
        for (int st = 0; st < STEPS; ++st) {
            const int note = tone_note(degree, order[st % 8], base);
            add(Part::ARP, at(bar, st), ARP * level, st % 2 == 0 ? -0.35 : 0.35, note, steps_frames(0.7));
        }
    }

    void ring(int64_t f) {
        add(Part::CRASH, f, CRASH);
        // A pump of depth 0 leaves the ringing chord without a duck.
        kick(f, 0.0);
        add(Part::BOOM, f, BOOM * 0.8);
        const int chord = chord_of(0, pad_centre(), true);
        // Lengths here are seconds times the rate, not steps, so the chord is held equally long at
        // any tempo.
        add(Part::PAD, f, PAD * 1.1, 0.0, 0, std::llround(1.6 * songs::SONG_RATE), chord);
        add(Part::BASS, f, BASS * 0.8, 0.0, bass_note(0), std::llround(1.2 * songs::SONG_RATE));
    }

    const songs::SongPlan& plan_;
    songs::SongTiming t_;
    Rng rng_;
    std::span<const int, 7> steps_;
    Score score_;
    Motif motif_;
    int stab_pattern_ = 0, arp_pattern_ = 0;
    bool hat_swing_ = false;
    int drop_count_ = 0, section_drop_index_ = 0;
};

}  // namespace

Score arrange(const songs::SongPlan& plan, int bpm) { return Arranger(plan, bpm).run(); }

// Subtracts the same origin as the Arranger, since a loop's events count from bar 1. Notes are
// chosen by their start, so a gate may run past bar_b.
std::vector<std::array<int64_t, 3>> lead_notes(const Score& score, int bar_a, int bar_b) {
    const songs::SongTiming& t = score.timing;
    const int64_t origin = score.loop ? t.frame_of(1) : 0;
    const int64_t from = t.frame_of(bar_a) - origin, to = t.frame_of(bar_b) - origin;
    const double step = t.beat_sec / 4.0 * songs::SONG_RATE;
    std::vector<std::array<int64_t, 3>> out;
    for (const Event& e : score.events) {
        if (e.part != Part::LEAD || e.at < from || e.at >= to) continue;
        // Event frames are whole numbers, so the quotient can fall just short of a step; rounding
        // finds the right sixteenth where truncation could give the one before.
        out.push_back({std::llround(static_cast<double>(e.at - from) / step), e.len, e.note});
    }
    return out;
}

}  // namespace quenlark::gen_songs
