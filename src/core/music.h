#pragma once

#include "core/song_clock.h"
#include "engine/node.h"
#include "engine/tween.h"

#include <array>
#include <memory>
#include <string_view>

namespace quenlark::engine {
class AudioDevice;
class AudioMixer;
class AudioStream;
class StreamPlayer;
}  // namespace quenlark::engine

namespace quenlark::core {

class LaunchOptions;
class Settings;

/// The game's one music stream (a level's song, the menu and practice loops, the click track), the
/// audio buses and their volumes, and the song clock. A service node that keeps running while the tree
/// is paused: once a frame it lets the mixer pass commands on, and the null device mix that frame's
/// sound, so a headless run plays in step with its frames.
class Music : public engine::Node {
public:
    struct BusKey {
        std::string_view key;  ///< the setting
        std::string_view bus;
    };
    static constexpr std::array<BusKey, 5> BUS_KEYS{
        {{"master", "Master"}, {"music", "Music"}, {"sfx", "SFX"}, {"ui", "UI"}, {"voice", "Voice"}}};
    /// Where a fade ends, dB: quiet enough to stop without a click.
    static constexpr double FADE_END_DB = -40.0;
    /// A bus volume setting at or below this mutes the bus.
    static constexpr double MUTE_AT = 0.001;
    /// The lowest volume setting mapped to decibels (-80 dB); below it the same.
    static constexpr double MIN_VOLUME = 0.0001;

    /// Owns the output (SDL's device, or the null one when `device` is empty). Makes the buses and the
    /// music player, binds the clock to it and applies the volumes. The clock is VIRTUAL with the
    /// launch option shot, virtual or headless; with mute the master bus stays muted for the whole
    /// run. Both references must outlive the service.
    Music(Settings& settings, const LaunchOptions& options, std::unique_ptr<engine::AudioDevice> device);
    ~Music() override;

    SongClock& clock() { return clock_; }
    const SongClock& clock() const { return clock_; }
    engine::AudioMixer& mixer() { return *mixer_; }
    const engine::StreamPlayer& player() const { return *player_; }

    /// Plays a song from max(position, 0), or stops the player without one, and starts the clock at
    /// the position as given in both cases (below 0 while the audio starts at 0). Cancels a fade.
    void play_level(std::shared_ptr<const engine::AudioStream> stream, double position = 0.0);
    /// Plays a loop from 0 and starts the clock at 0, unless that loop plays already: then it only
    /// clears the pause. Nothing without a stream.
    void play_loop(std::shared_ptr<const engine::AudioStream> stream);
    /// Stops the music at once, or fades it to FADE_END_DB over `fade` seconds and then stops it; the
    /// clock stops at once either way. The fade is a tween, so outside a scene tree it stops at once.
    void stop(double fade = 0.0);
    /// Pauses the stream, stops the clock and returns the clock's time.
    double pause();
    /// Clears the pause; a stream stopped meanwhile plays again from 0. The clock stays as it is.
    void unpause();
    /// The playback position (wrapped in a loop) plus the time since the last mix; 0 while nothing
    /// plays or the music is paused.
    double position() const;
    /// Stops everything and lets go of the stream.
    void release();
    /// Every bus from its volume setting.
    void apply_volumes();

protected:
    void process(double dt) override;
    void exit_tree() override;

private:
    void cancel_fade();

    Settings& settings_;
    bool keep_master_muted_ = false;
    std::unique_ptr<engine::AudioMixer> mixer_;
    std::unique_ptr<engine::StreamPlayer> player_;
    std::shared_ptr<const engine::AudioStream> loop_stream_;
    engine::TweenRef fade_;
    SongClock clock_;
};

}  // namespace quenlark::core
