/*
 * Computes song time as base_ plus the wall time since start, and corrects it by moving base_
 * toward the audio, so a correction carries into later frames. start must come before update,
 * which returns the held time while stopped; time_at_usec extends the last update's result to an
 * input stamp.
 */
#include "core/song_clock.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/stream_player.h"
#include "engine/clock.h"

#include <algorithm>
#include <cmath>

namespace quenlark::core {

void SongClock::bind_player(const engine::StreamPlayer* player, const engine::AudioMixer* mixer) {
    player_ = player;
    mixer_ = mixer;
}

int64_t SongClock::read_now_us() const { return source_ ? source_->now_us() : engine::now_us(); }

SongClock::AudioFacts SongClock::read_audio() const {
    if (source_) return source_->audio();
    AudioFacts f;
    // Otherwise position stays -1 and update runs on the wall clock alone.
    if (player_ && player_->is_playing() && !player_->is_paused()) {
        const engine::StreamPlayer::Timing t = player_->timing();
        f.position = t.unwrapped;
        f.since_last_mix = t.since_last_mix;
    }
    if (mixer_) f.output_latency = mixer_->output_latency();
    return f;
}

void SongClock::start(double position) {
    start_us_ = read_now_us();
    last_us_ = start_us_;
    base_ = position;
    out_ = position;
    last_position_ = -1.0;
    stall_ = 0.0;
    running_ = true;
}

double SongClock::update(double dt) {
    if (!running_) return out_;
    const int64_t t = read_now_us();
    if (mode_ == Mode::VIRTUAL) {
        out_ += dt;
        last_us_ = t;
        return out_;
    }
    last_us_ = t;
    const double elapsed = static_cast<double>(t - start_us_) * 0.000001;
    double raw = base_ + elapsed;

    const AudioFacts audio = read_audio();
    double p = audio.position;
    // Just after start(0), a reading of 40 s is left over from the earlier playback; -1 skips the
    // correction.
    if (p - raw > STALE_S && t - start_us_ < STALE_US) p = -1.0;
    if (p >= 0.0) {
        if (p != last_position_) {
            stall_ = 0.0;
        } else {
            stall_ += dt;
        }
        last_position_ = p;
        if (stall_ < STALL_S && p > 0.0) {
            const double since = std::clamp(audio.since_last_mix, 0.0, MAX_SINCE_MIX);
            const double a = p + since - audio.output_latency;
            const double err = a - raw;
            drift_ms_ = err * 1000.0;
            if (std::abs(err) > SNAP) {
                base_ += err;
            } else {
                // Scaled by dt so the pull does not depend on the frame rate: 20 ms of error at dt
                // 1/60 moves base_ about 1 ms.
                base_ += err * (1.0 - std::exp(-dt / TAU));
            }
            raw = base_ + elapsed;
        }
    }
    // After a backward correction the time stands still until raw catches up.
    out_ = std::max(out_, raw);
    return out_;
}

double SongClock::time_at_usec(int64_t stamp_us) const {
    return out_ + static_cast<double>(stamp_us - last_us_) * 0.000001;
}

}  // namespace quenlark::core
