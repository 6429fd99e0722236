#pragma once

#include "dsp.h"
#include "song_plan.h"

#include <map>
#include <string_view>
#include <tuple>
#include <vector>

namespace quenlark::gen_songs {

/// The sound family a plan names: which oscillators, filters and envelopes its voices use.
enum class Family : uint8_t { SUPERSAW, SQUARE, BELL, REESE, PLUCK, ACID, CHIP, SOFT };
Family family_of(std::string_view sounds);

/// How a tonal voice sounds: oscillator, unison, filter and envelopes.
struct VoiceSpec {
    enum class Osc : uint8_t { SAW, PULSE, TRIANGLE, SINE, FM } osc = Osc::SAW;
    int unison = 1;           ///< oscillators per note, spread across the stereo field
    double detune_cents = 0;  ///< spread of the unison, cents from the outermost to the centre
    double duty = 0.5;        ///< pulse width
    double sub = 0.0;         ///< level of a sine under the note, at its pitch
    double cutoff_hz = 20000; ///< low-pass at rest
    double env_octaves = 0;   ///< the filter envelope's opening above the rest cutoff
    double env_sec = 0.1;     ///< its time constant
    double q = 0.707;         ///< filter resonance
    double attack_sec = 0.003, decay_sec = 0.2, sustain = 1.0, release_sec = 0.05;
    double fm_ratio = 2.0, fm_index = 0.0;  ///< FM: modulator ratio and its index at the attack
    double drive = 0.0;       ///< soft saturation before the filter (0 none)
};

/// The voices of one song, rendered on first use and kept, keyed by what makes them differ: the
/// same note of the same length is synthesised once however often the score plays it.
class Instruments {
public:
    Instruments(const songs::SongPlan& plan, double beat_sec);

    const Mono& kick();
    const Mono& snare();
    const Mono& clap();
    /// openness 0 (tight) .. 3 (open).
    const Mono& hat(int openness);
    const Mono& crash();
    /// A deep sine hit under the first beat of a drop.
    const Mono& boom();
    /// A noise and tone sweep that rises over `frames` and ends there.
    const Stereo& riser(int64_t frames);

    /// A held chord (MIDI notes) gated for `frames`; the release follows.
    const Stereo& pad(const std::vector<int>& notes, int64_t frames);
    /// A short chord hit.
    const Stereo& stab(const std::vector<int>& notes, int64_t frames);
    const Stereo& bass(int note, int64_t frames, int accent);
    const Stereo& lead(int note, int64_t frames);
    const Stereo& arp(int note, int64_t frames);

    Family family() const { return family_; }
    const VoiceSpec& lead_spec() const { return lead_; }

private:
    using Key = std::tuple<int, int64_t, std::vector<int>>;
    const Stereo& voice(int which, const VoiceSpec& spec, const std::vector<int>& notes, int64_t frames, double gain);

    const songs::SongPlan& plan_;
    Family family_;
    double beat_sec_;
    VoiceSpec pad_, stab_, bass_, bass_accent_, lead_, arp_;
    std::map<Key, Stereo> voices_;
    std::map<int64_t, Stereo> risers_;
    std::map<int, Mono> drums_;
};

/// One tonal voice: `notes` sounding together, gated for `frames`, then released.
Stereo render_voice(const VoiceSpec& spec, const std::vector<int>& notes, int64_t frames, uint64_t seed);

}  // namespace quenlark::gen_songs
