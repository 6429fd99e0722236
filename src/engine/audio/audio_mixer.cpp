/*
 * The game thread's side of the audio. It checks requests, keeps its own table of buses and turns
 * changes into commands for MixerCore, which runs wherever the device calls render. Commands go
 * straight to the core's queue or, when that is full, to waiting_, which collect empties in order.
 * Counting the commands tells when the mix has let go of a retired resource. update must run each
 * frame to keep both lists moving.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer_core.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/sample_player.h"
#include "engine/audio/stream_decoder.h"
#include "engine/audio/stream_player.h"
#include "engine/audio/stream_voice.h"

namespace quenlark::engine {
namespace {

// add_bus checks one copy of the limit and the core the other. Were the mixer's larger, the core
// would ignore a bus that the game had been given an index for.
static_assert(AudioMixer::MAX_BUSES == MixerCore::MAX_BUSES);
static_assert(AudioMixer::MAX_STREAMS == MixerCore::MAX_STREAMS);

// Loudest volume accepted: +24 dB is a gain of 15.8, past any sensible boost.
constexpr double MAX_DB = 24.0;

// Commands waiting beyond the queue before a warning: the mix has stopped taking them.
constexpr size_t WAITING_WARN = 4096;

// For a device that is not real-time: decode each playing stream just before the mix needs it.
class DecodeThenMix final : public AudioRenderer {
public:
    DecodeThenMix(StreamDecoder& decoder, MixerCore& core) : decoder_(decoder), core_(core) {}
    void render(float* out, int frames, int64_t stamp_us) override {
        // Decoding happens inside the same call as the mix, so what the mix finds does not depend
        // on thread timing.
        decoder_.decode_all();
        core_.render(out, frames, stamp_us);
    }

private:
    StreamDecoder& decoder_;
    MixerCore& core_;
};

}  // namespace

// The gain is 10^(db/20): -20 dB gives 0.1, and 40 dB is cut to 24 and gives about 15.8. NaN is
// caught first because std::min would pass it through.
float db_to_gain(double db) {
    if (std::isnan(db) || db == -INFINITY) return 0.0f;
    return static_cast<float>(std::pow(10.0, std::min(db, MAX_DB) / 20.0));
}

AudioMixer::AudioMixer(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
    if (!device_) device_ = std::make_unique<NullAudioDevice>();
    // The device's present time stands in as the last mix, so time_since_last_mix counts from here
    // until the first render.
    core_ = std::make_unique<MixerCore>(device_->sample_rate(), device_->now_us());
    decoder_ = std::make_unique<StreamDecoder>(device_->is_realtime());
    // Master takes index 0, the bus that fix_bus and the core fall back to.
    buses_.push_back(BusInfo{"Master", 0, 0.0, false});
    log_info("AUDIO_OUT %s %d Hz, latency %.1f ms", device_->name(), device_->sample_rate(),
             device_->output_latency() * 1000.0);
    // Started last: render may be called from here on, and it needs the core and the decoder in
    // place.
    if (device_->is_realtime()) {
        device_->start(*core_);
    } else {
        sync_renderer_ = std::make_unique<DecodeThenMix>(*decoder_, *core_);
        device_->start(*sync_renderer_);
    }
}

AudioMixer::~AudioMixer() {
    device_->stop();  // from here on no mix runs, so nothing below races the callback
    for (StreamPlayer* p : stream_players_) p->detach();
    // A player may outlive the mixer, so its pointer back is cleared.
    for (SamplePlayer* p : sample_players_) p->mixer_ = nullptr;
    decoder_.reset();
    retired_.clear();
}

int AudioMixer::sample_rate() const { return device_->sample_rate(); }

double AudioMixer::output_latency() const { return device_->output_latency(); }

double AudioMixer::time_since_last_mix() const {
    // A mix may run between the two readings and carry a later stamp than now; the floor at 0
    // keeps the age from going negative.
    return static_cast<double>(std::max<int64_t>(0, device_->now_us() - core_->last_mix_stamp_us())) / 1e6;
}

int AudioMixer::bus_index(std::string_view name) const {
    for (size_t i = 0; i < buses_.size(); ++i) {
        if (buses_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::string AudioMixer::bus_name(int bus) const { return valid_bus(bus) ? buses_[static_cast<size_t>(bus)].name : ""; }

int AudioMixer::add_bus(std::string_view name, std::string_view send_to) {
    const std::string n(name);
    if (n.empty() || bus_index(n) >= 0) {
        log_warn("AudioMixer: cannot add bus \"%s\" (empty or taken)", n.c_str());
        return -1;
    }
    // The target must already exist, so a bus sends to a lower index than its own: with Master 0
    // and Music 1, a new bus 2 can send to either. The core's single pass over the buses relies on
    // this.
    const int send = bus_index(send_to);
    if (send < 0) {
        log_warn("AudioMixer: cannot add bus %s: no bus %s to send to", n.c_str(), std::string(send_to).c_str());
        return -1;
    }
    if (bus_count() >= MAX_BUSES) {
        log_warn("AudioMixer: cannot add bus %s: %d buses already", n.c_str(), MAX_BUSES);
        return -1;
    }
    const int index = bus_count();
    buses_.push_back(BusInfo{n, send, 0.0, false});
    MixCommand c;
    c.kind = MixCommand::Kind::ADD_BUS;
    c.bus = index;
    c.arg = send;
    c.gain = 1.0f;
    push(c);
    return index;
}

void AudioMixer::set_bus_volume_db(int bus, double db) {
    if (!valid_bus(bus)) {
        log_warn("AudioMixer: no bus %d", bus);
        return;
    }
    // The value is stored as it will sound, so bus_volume_db returns 24 after a request for 40,
    // and -inf after NaN.
    buses_[static_cast<size_t>(bus)].volume_db = std::isnan(db) ? -INFINITY : std::min(db, MAX_DB);
    send_bus_gain(bus);
}

double AudioMixer::bus_volume_db(int bus) const {
    return valid_bus(bus) ? buses_[static_cast<size_t>(bus)].volume_db : 0.0;
}

void AudioMixer::set_bus_mute(int bus, bool muted) {
    if (!valid_bus(bus)) {
        log_warn("AudioMixer: no bus %d", bus);
        return;
    }
    buses_[static_cast<size_t>(bus)].muted = muted;
    send_bus_gain(bus);
}

bool AudioMixer::is_bus_mute(int bus) const { return valid_bus(bus) && buses_[static_cast<size_t>(bus)].muted; }

void AudioMixer::send_bus_gain(int bus) {
    const BusInfo& b = buses_[static_cast<size_t>(bus)];
    MixCommand c;
    c.kind = MixCommand::Kind::BUS_GAIN;
    c.bus = bus;
    // A volume set while muted stays in the table and is heard once the bus is unmuted.
    c.gain = b.muted ? 0.0f : db_to_gain(b.volume_db);
    push(c);
}

int AudioMixer::fix_bus(int bus, const char* who) const {
    if (valid_bus(bus)) return bus;
    log_warn("%s: no bus %d, playing on Master", who, bus);
    return 0;
}

void AudioMixer::push(const MixCommand& command) {
    ++issued_;
    // The queue is tried only when nothing waits, else a new command would overtake older ones,
    // and a stop could arrive before its start.
    if (waiting_.empty() && core_->push(command)) {
        ++pushed_;
        return;
    }
    waiting_.push_back(command);
    // Testing for equality warns once as the list grows past the mark, not on each command after
    // it.
    if (waiting_.size() == WAITING_WARN) {
        log_warn("AudioMixer: %zu commands wait for the mix (is the device stalled?)", waiting_.size());
    }
}

void AudioMixer::retire(std::shared_ptr<const void> resource) {
    // The command that ends the use of the resource must be pushed before this call. issued_
    // counts waiting commands too: with 10 issued and 2 of them waiting, the resource stays until
    // the mix has processed all 10.
    if (resource) retired_.push_back(Retired{issued_, std::move(resource)});
    collect();
}

void AudioMixer::collect() {
    size_t sent = 0;
    while (sent < waiting_.size() && core_->push(waiting_[sent])) ++sent;
    if (sent > 0) {
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<ptrdiff_t>(sent));
        pushed_ += sent;
    }
    const uint64_t processed = core_->processed_commands();
    std::erase_if(retired_, [processed](const Retired& r) { return r.after <= processed; });
}

void AudioMixer::update(double frame_seconds) {
    // A virtual device mixes here, so collect can already free what that mix released.
    device_->advance(frame_seconds);
    collect();
    // The core's count only grows, so the warning gives the difference: 500 after 300 were logged
    // reports 200.
    const int64_t underruns = core_->underrun_frames();
    if (underruns > underruns_logged_) {
        log_warn("AudioMixer: streams ran dry for %lld frames; the decoder fell behind",
                 static_cast<long long>(underruns - underruns_logged_));
        underruns_logged_ = underruns;
    }
    for (StreamPlayer* p : stream_players_) {
        if (p->voice_ && !p->failure_reported_ && p->voice_->failed.load(std::memory_order_relaxed)) {
            log_warn("StreamPlayer: cannot decode the stream; it stops early");
            p->failure_reported_ = true;
        }
    }
}

}  // namespace quenlark::engine
