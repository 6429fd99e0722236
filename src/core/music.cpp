/*
 * Runs the music player and the song clock as a pair: starting a song or loop also starts the
 * clock, while stopping, pausing or releasing stops it. Volumes take another path, from the
 * settings through apply_volumes() to the buses, at construction and again when a bus's setting
 * changes. A fade works on the player's own volume instead, so starting other music must first go
 * through cancel_fade(), or it would begin quiet and be stopped by the old tween.
 */
#include "core/music.h"

#include "core/launch_options.h"
#include "core/settings.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/stream_player.h"
#include "engine/scene_tree.h"

#include <algorithm>
#include <cmath>

namespace quenlark::core {

Music::Music(Settings& settings, const LaunchOptions& options, std::unique_ptr<engine::AudioDevice> device)
    : Node("Music"), settings_(settings), keep_master_muted_(options.has("mute")) {
    set_pause_mode(engine::PauseMode::ALWAYS);
    set_process(true);
    mixer_ = std::make_unique<engine::AudioMixer>(std::move(device));
    for (const BusKey& b : BUS_KEYS) {
        if (mixer_->bus_index(b.bus) < 0) mixer_->add_bus(b.bus, "Master");
    }
    // Without a bus named Music the index is -1, and the player falls back to bus 0.
    player_ = std::make_unique<engine::StreamPlayer>(*mixer_, std::max(0, mixer_->bus_index("Music")));
    clock_.bind_player(player_.get(), mixer_.get());
    if (options.has("shot") || options.has("virtual") || options.has("headless")) {
        clock_.set_mode(SongClock::Mode::VIRTUAL);
    }
    // The mixer is made here, so this is where a muted run's master is muted.
    if (keep_master_muted_) mixer_->set_bus_mute(0, true);
    apply_volumes();
    settings_.changed.connect(this, [this](const std::string& key) {
        for (const BusKey& b : BUS_KEYS) {
            if (b.key == key) {
                apply_volumes();
                return;
            }
        }
    });
}

Music::~Music() {
    // The player goes before the mixer it plays on.
    player_.reset();
    mixer_.reset();
}

void Music::process(double dt) { mixer_->update(dt); }

void Music::exit_tree() { release(); }

void Music::apply_volumes() {
    for (const BusKey& b : BUS_KEYS) {
        const int bus = mixer_->bus_index(b.bus);
        if (bus < 0) continue;
        const double v = settings_.get_real(b.key);
        // A setting of 1 gives 0 dB and 0.5 about -6 dB. The lower bound keeps the logarithm
        // finite at 0.
        mixer_->set_bus_volume_db(bus, 20.0 * std::log10(std::max(v, MIN_VOLUME)));
        if (bus == 0 && keep_master_muted_) continue;
        mixer_->set_bus_mute(bus, v <= MUTE_AT);
    }
}

void Music::cancel_fade() {
    fade_.kill();
    fade_ = {};
    player_->set_volume_db(0.0);
}

void Music::play_level(std::shared_ptr<const engine::AudioStream> stream, double position) {
    cancel_fade();
    // Forgetting the loop makes a later play_loop() of the same stream start afresh instead of
    // merely clearing the pause.
    loop_stream_.reset();
    if (stream) {
        player_->set_stream(std::move(stream));
        player_->set_loop(false);  // a song plays once, also one that played as a loop before
        player_->play(std::max(position, 0.0));
    } else {
        player_->stop();
    }
    clock_.start(position);
}

void Music::play_loop(std::shared_ptr<const engine::AudioStream> stream) {
    if (!stream) return;
    if (stream == loop_stream_ && player_->is_playing()) {
        player_->set_paused(false);
        return;
    }
    cancel_fade();
    loop_stream_ = stream;
    player_->set_stream(stream);
    player_->set_loop(stream->is_compressed());
    player_->play(0.0);
    clock_.start(0.0);
}

void Music::stop(double fade) {
    loop_stream_.reset();
    clock_.stop();
    if (fade <= 0.0 || !player_->is_playing() || tree() == nullptr) {
        cancel_fade();
        player_->stop();
        return;
    }
    // Only the tween is dropped here, not the volume: a second stop() during a fade carries on
    // from the level reached, without a jump back to 0 dB.
    fade_.kill();
    engine::StreamPlayer* player = player_.get();
    fade_ = tree()->create_tween(this);
    fade_.set_run_while_paused()
        .method([player](double db) { player->set_volume_db(db); }, player->volume_db(), FADE_END_DB, fade)
        .callback([player] {
            // Stop first, then restore the volume, or the end of the fade would be heard at full
            // level.
            player->stop();
            player->set_volume_db(0.0);
        });
}

double Music::pause() {
    // Read before the clock stops, so the caller gets the time at which the music was paused.
    const double t = clock_.now();
    player_->set_paused(true);
    clock_.stop();
    return t;
}

void Music::unpause() {
    player_->set_paused(false);
    if (!player_->is_playing() && player_->stream()) player_->play(0.0);
}

double Music::position() const {
    if (!player_->is_playing() || player_->is_paused()) return 0.0;
    const engine::StreamPlayer::Timing t = player_->timing();
    return t.position + t.since_last_mix;
}

void Music::release() {
    fade_.kill();
    fade_ = {};
    loop_stream_.reset();
    clock_.stop();
    player_->stop();
    player_->set_stream(nullptr);
    player_->set_volume_db(0.0);
}

}  // namespace quenlark::core
