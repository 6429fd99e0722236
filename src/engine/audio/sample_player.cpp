/*
 * Turns play and stop calls into commands that the mixer passes to the mix, which runs the voices
 * themselves. The owner number taken at construction marks this player's voices, so one stop
 * command reaches them all. Calls do nothing to the mix once mixer_ is null.
 */
#include "engine/audio/sample_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/mixer_core.h"
#include "engine/audio/sound.h"

namespace quenlark::engine {
namespace {

// Pitch range: beyond it a voice is either inaudibly slow or skips most of its frames.
constexpr double MIN_PITCH = 1.0 / 16.0;
constexpr double MAX_PITCH = 16.0;

}  // namespace

SamplePlayer::SamplePlayer(AudioMixer& mixer, std::shared_ptr<const Sound> sound, int bus, int max_voices)
    : mixer_(&mixer), sound_(std::move(sound)), max_voices_(std::max(1, max_voices)), owner_(mixer.next_owner_++) {
    bus_ = mixer.fix_bus(bus, "SamplePlayer");
    mixer.sample_players_.push_back(this);
}

SamplePlayer::~SamplePlayer() {
    if (mixer_ == nullptr) return;
    // The stop is pushed before the sound is given up, so the mix is told to let go of it first.
    stop();
    mixer_->retire(std::move(sound_));
    std::erase(mixer_->sample_players_, this);
}

void SamplePlayer::play(double pitch, double volume_db) {
    if (mixer_ == nullptr || !sound_) return;
    // A NaN would pass through clamp, so a non-finite pitch becomes 1.0 before it can reach the
    // step.
    const double p = std::isfinite(pitch) ? std::clamp(pitch, MIN_PITCH, MAX_PITCH) : 1.0;
    MixCommand c;
    c.kind = MixCommand::Kind::SAMPLE_PLAY;
    c.sound = sound_.get();
    c.owner = owner_;
    c.bus = bus_;
    c.arg = max_voices_;
    c.gain = db_to_gain(volume_db);
    // Sound frames per output frame: a 44100 Hz sound at pitch 2.0 on a 48000 Hz mixer steps by
    // 1.8375.
    c.step = p * sound_->sample_rate() / mixer_->sample_rate();
    mixer_->push(c);
}

void SamplePlayer::stop() {
    if (mixer_ == nullptr) return;
    MixCommand c;
    c.kind = MixCommand::Kind::SAMPLE_STOP;
    c.owner = owner_;
    mixer_->push(c);
}

void SamplePlayer::set_sound(std::shared_ptr<const Sound> sound) {
    // Setting the same object again leaves its voices playing.
    if (sound == sound_) return;
    if (mixer_ != nullptr) {
        stop();
        mixer_->retire(std::move(sound_));
    }
    sound_ = std::move(sound);
}

void SamplePlayer::set_bus(int bus) {
    if (mixer_ != nullptr) bus_ = mixer_->fix_bus(bus, "SamplePlayer");
}

void SamplePlayer::set_max_voices(int max_voices) { max_voices_ = std::max(1, max_voices); }

}  // namespace quenlark::engine
