/*
 * Turns calls from the game's thread into mixer commands and a voice shared with the decoder.
 * play() builds the voice, hands it to the decoder, then pushes the start command; the setters
 * record their value and push a command if there is a voice. stop_voice() undoes this and gives
 * the voice to the mixer. Once detach() has cleared mixer_, no member reaches the mixer.
 */
#include "engine/audio/stream_player.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/mixer_core.h"
#include "engine/audio/stream_decoder.h"
#include "engine/audio/stream_voice.h"

namespace quenlark::engine {

StreamPlayer::StreamPlayer(AudioMixer& mixer, int bus) : mixer_(&mixer) {
    bus_ = mixer.fix_bus(bus, "StreamPlayer");
    mixer.stream_players_.push_back(this);
}

StreamPlayer::~StreamPlayer() {
    if (mixer_ == nullptr) return;
    stop_voice();
    std::erase(mixer_->stream_players_, this);
}

void StreamPlayer::detach() {
    voice_.reset();
    mixer_ = nullptr;
}

void StreamPlayer::set_stream(std::shared_ptr<const AudioStream> stream) {
    if (stream == stream_) return;
    stop();
    stream_ = std::move(stream);
}

bool StreamPlayer::play(double from_seconds) {
    if (mixer_ == nullptr || !stream_) return false;
    // The old voice goes before the limit is checked, so a player restarting at the limit frees
    // its own slot first. When play() then returns false, the earlier playback has already ended.
    stop_voice();
    paused_ = false;
    if (mixer_->live_streams_ >= AudioMixer::MAX_STREAMS) {
        log_warn("StreamPlayer: %d streams play already", AudioMixer::MAX_STREAMS);
        return false;
    }
    const int64_t frames = stream_->frames();
    double from = std::isfinite(from_seconds) ? std::max(0.0, from_seconds) : 0.0;
    if (loop_ && frames > 0) {
        // A looping 10 s stream asked for 23 s starts at 3 s.
        from = std::fmod(from, stream_->length());
    } else {
        from = std::min(from, stream_->length());
    }
    int64_t start = std::clamp<int64_t>(std::llround(from * stream_->sample_rate()), 0, frames);
    // Rounding can reach the end: with 1000 frames at 1000 Hz, 0.9996 s rounds to frame 1000,
    // which in a loop is frame 0.
    if (loop_ && start == frames) start = 0;

    voice_ = std::make_shared<StreamVoice>(stream_, mixer_->sample_rate(), start, loop_);
    failure_reported_ = false;
    mixer_->decoder_->add(voice_);
    MixCommand c;
    c.kind = MixCommand::Kind::STREAM_START;
    c.voice = voice_.get();
    c.bus = bus_;
    c.gain = db_to_gain(volume_db_);
    mixer_->push(c);
    ++mixer_->live_streams_;
    return true;
}

void StreamPlayer::stop_voice() {
    if (!voice_) return;
    // A decoding pass may have copied its list already, so remove() alone would not stop it from
    // topping up this voice.
    voice_->cancelled.store(true, std::memory_order_relaxed);
    mixer_->decoder_->remove(voice_.get());
    MixCommand c;
    c.kind = MixCommand::Kind::STREAM_STOP;
    c.voice = voice_.get();
    mixer_->push(c);
    // The stop command holds a bare pointer, so ownership passes to the mixer instead of ending
    // here.
    mixer_->retire(std::move(voice_));
    voice_.reset();
    --mixer_->live_streams_;
}

void StreamPlayer::stop() {
    if (mixer_ == nullptr) return;
    stop_voice();
    paused_ = false;
}

void StreamPlayer::set_paused(bool paused) {
    paused_ = paused;
    if (mixer_ == nullptr || !voice_) return;
    MixCommand c;
    c.kind = MixCommand::Kind::STREAM_PAUSE;
    c.voice = voice_.get();
    c.arg = paused ? 1 : 0;
    mixer_->push(c);
}

bool StreamPlayer::is_playing() const { return voice_ && !voice_->finished.load(std::memory_order_acquire); }

void StreamPlayer::set_volume_db(double db) {
    // NaN becomes minus infinity; values above 24 are cut to 24.
    volume_db_ = std::isnan(db) ? -INFINITY : std::min(db, 24.0);
    if (mixer_ == nullptr || !voice_) return;
    MixCommand c;
    c.kind = MixCommand::Kind::STREAM_GAIN;
    c.voice = voice_.get();
    c.gain = db_to_gain(volume_db_);
    mixer_->push(c);
}

void StreamPlayer::set_bus(int bus) {
    if (mixer_ == nullptr) return;
    bus_ = mixer_->fix_bus(bus, "StreamPlayer");
    if (!voice_) return;
    MixCommand c;
    c.kind = MixCommand::Kind::STREAM_BUS;
    c.voice = voice_.get();
    c.bus = bus_;
    mixer_->push(c);
}

double StreamPlayer::playback_position() const { return timing().position; }

StreamPlayer::Timing StreamPlayer::timing() const {
    if (mixer_ == nullptr || !voice_) return {};
    int64_t frames = 0;
    int64_t stamp_us = 0;
    mixer_->core_->read_stream_clock(*voice_, &frames, &stamp_us);
    // A stamp later than the device's current time counts as no time elapsed.
    const int64_t since_us = std::max<int64_t>(0, mixer_->device_->now_us() - stamp_us);
    return Timing{voice_->position_after(frames), static_cast<double>(since_us) / 1e6, voice_->unwrapped_after(frames)};
}

}  // namespace quenlark::engine
