#pragma once

#include <cstdint>
#include <memory>

namespace quenlark::engine {

class AudioMixer;
class Sound;

/// Plays one decoded sound on a bus, as overlapping voices up to a cap: when a new voice would pass
/// the cap, the oldest stops, so the newest hit is always heard. For the game's thread alone.
class SamplePlayer {
public:
    /// The mixer must outlive the player or the player falls silent when it goes.
    SamplePlayer(AudioMixer& mixer, std::shared_ptr<const Sound> sound, int bus = 0, int max_voices = 1);
    ~SamplePlayer();
    SamplePlayer(const SamplePlayer&) = delete;
    SamplePlayer& operator=(const SamplePlayer&) = delete;

    /// Starts a voice: pitch scales speed and length together (2.0 is an octave up at half the
    /// length), kept to 1/16..16; the volume is in decibels.
    void play(double pitch = 1.0, double volume_db = 0.0);
    /// Stops every voice of this player.
    void stop();

    /// Stops the voices of the old sound.
    void set_sound(std::shared_ptr<const Sound> sound);
    const std::shared_ptr<const Sound>& sound() const { return sound_; }
    /// For the voices started from now on.
    void set_bus(int bus);
    int bus() const { return bus_; }
    /// At least 1; for the voices started from now on.
    void set_max_voices(int max_voices);
    int max_voices() const { return max_voices_; }

private:
    friend class AudioMixer;

    AudioMixer* mixer_;
    std::shared_ptr<const Sound> sound_;
    int bus_ = 0;
    int max_voices_ = 1;
    uint32_t owner_ = 0;
};

}  // namespace quenlark::engine
