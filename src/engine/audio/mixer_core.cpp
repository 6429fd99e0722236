/*
 * Mixes voices into stereo output. render applies the queued commands, then works in chunks:
 * streams and samples are summed into their buses, the buses into one another down to Master, and
 * Master into the output. Gain changes and fades ramp across one pass, after which stopped voices
 * leave their arrays. Last, render publishes stream positions with the mix's stamp for
 * read_stream_clock, and the number of commands taken. Voices and sounds are borrowed pointers,
 * which must stay valid until that number covers the command that stopped them.
 */
#include "engine/audio/mixer_core.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "engine/audio/sound.h"
#include "engine/audio/stream_voice.h"

namespace quenlark::engine {
namespace {

// dst += src * gain, the gain moving linearly from g0 to g1 across the frames.
void add_ramped(float* dst, const float* src, int frames, float g0, float g1) {
    if (g0 == g1) {
        if (g0 == 0.0f) return;
        for (int i = 0; i < frames * 2; ++i) dst[i] += src[i] * g0;
        return;
    }
    const float dg = (g1 - g0) / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        // Counting from i + 1 makes the last frame land on g1, where the next pass starts: 4
        // frames from 0 to 1 use 0.25, 0.5, 0.75 and 1.
        const float g = g0 + dg * static_cast<float>(i + 1);
        dst[2 * i] += src[2 * i] * g;
        dst[2 * i + 1] += src[2 * i + 1] * g;
    }
}

}  // namespace

MixerCore::MixerCore(int sample_rate, int64_t start_stamp_us) : rate_(sample_rate) {
    // All mixing memory is taken here, so that render does not have to allocate.
    bus_buf_.assign(static_cast<size_t>(MAX_BUSES) * CHUNK_FRAMES * 2, 0.0f);
    scratch_.assign(static_cast<size_t>(CHUNK_FRAMES) * 2, 0.0f);
    stamp_us_.store(start_stamp_us, std::memory_order_relaxed);
}

// Reads a position and a stamp that belong to the same mix. The sequence is odd while render
// publishes and rises by two per render: 7 means wait, 6 before and 8 after means read again, and
// 6 both times means the pair matches.
void MixerCore::read_stream_clock(const StreamVoice& voice, int64_t* frames, int64_t* stamp_us) const {
    for (;;) {
        const uint32_t before = clock_seq_.load(std::memory_order_acquire);
        if ((before & 1) == 0) {
            // Acquire loads keep the second look at the sequence after them.
            *frames = voice.published_frames.load(std::memory_order_acquire);
            *stamp_us = stamp_us_.load(std::memory_order_acquire);
            if (clock_seq_.load(std::memory_order_relaxed) == before) return;
        }
        std::this_thread::yield();  // the mix is publishing: a few stores, then it is done
    }
}

// Null once the slot is gone, which makes a late stop or gain command harmless. The pointer holds
// only until a slot is removed, as removal moves the last slot into the gap.
MixerCore::StreamSlot* MixerCore::find_stream(const StreamVoice* voice) {
    for (int i = 0; i < stream_count_; ++i) {
        if (streams_[static_cast<size_t>(i)].voice == voice) return &streams_[static_cast<size_t>(i)];
    }
    return nullptr;
}

bool MixerCore::free_stream_slot() {
    if (stream_count_ < STREAM_SLOTS) return true;
    // Only stops given faster than the mix runs get here: the newest start wins over a fade.
    for (int i = 0; i < stream_count_; ++i) {
        if (streams_[static_cast<size_t>(i)].stopping) {
            streams_[static_cast<size_t>(i)] = streams_[static_cast<size_t>(--stream_count_)];
            return true;
        }
    }
    return false;
}

void MixerCore::apply(const MixCommand& c) {
    // Limited by MAX_BUSES and not by bus_count_, because ADD_BUS names a bus that is not counted
    // yet.
    const int bus = (c.bus >= 0 && c.bus < MAX_BUSES) ? c.bus : 0;
    switch (c.kind) {
        case MixCommand::Kind::ADD_BUS:
            // Buses are taken strictly in index order, which keeps the indexes equal to the
            // game's. The clamp holds the send below the bus itself: bus 3 asked to send to 5
            // sends to 2.
            if (bus == bus_count_ && bus_count_ < MAX_BUSES) {
                buses_[static_cast<size_t>(bus)] = Bus{std::clamp(c.arg, 0, bus - 1), c.gain, c.gain};
                ++bus_count_;
            }
            break;
        case MixCommand::Kind::BUS_GAIN:
            // Only the target changes; the next pass ramps to it.
            if (bus < bus_count_) buses_[static_cast<size_t>(bus)].target = c.gain;
            break;
        case MixCommand::Kind::STREAM_START:
            if (c.voice != nullptr && free_stream_slot()) {
                // Gain and volume start equal, so the stream enters at full volume without a ramp.
                streams_[static_cast<size_t>(stream_count_++)] = StreamSlot{c.voice, bus, c.gain, c.gain, false, false};
            }
            break;
        case MixCommand::Kind::STREAM_STOP:
            // The slot stays for one more pass to fade out, then remove_finished_voices drops it.
            if (StreamSlot* s = find_stream(c.voice)) s->stopping = true;
            break;
        case MixCommand::Kind::STREAM_PAUSE:
            if (StreamSlot* s = find_stream(c.voice)) s->paused = c.arg != 0;
            break;
        case MixCommand::Kind::STREAM_GAIN:
            if (StreamSlot* s = find_stream(c.voice)) s->volume = c.gain;
            break;
        case MixCommand::Kind::STREAM_BUS:
            if (StreamSlot* s = find_stream(c.voice)) s->bus = bus;
            break;
        case MixCommand::Kind::SAMPLE_PLAY: play_sample(c); break;
        case MixCommand::Kind::SAMPLE_STOP:
            for (int i = 0; i < sample_count_; ++i) {
                if (samples_[static_cast<size_t>(i)].owner == c.owner) samples_[static_cast<size_t>(i)].stopping = true;
            }
            break;
    }
}

void MixerCore::play_sample(const MixCommand& c) {
    if (c.sound == nullptr || c.sound->frames() == 0) return;
    // At least 1: with a cap of 0 the loop would go on until no voice was live and then use a null
    // oldest.
    const int cap = std::max(1, c.arg);
    // At the player's cap its oldest voice fades out, so the newest hit is always heard.
    for (;;) {
        int live = 0;
        SampleVoice* oldest = nullptr;
        for (int i = 0; i < sample_count_; ++i) {
            SampleVoice& v = samples_[static_cast<size_t>(i)];
            // Voices already fading do not count against the cap. With 4 live and a cap of 4, one
            // is marked, 3 remain and the loop ends.
            if (v.owner != c.owner || v.stopping) continue;
            ++live;
            if (oldest == nullptr || v.order < oldest->order) oldest = &v;
        }
        if (live < cap) break;
        oldest->stopping = true;
    }
    if (sample_count_ == MAX_SAMPLE_VOICES) {
        // Every voice is taken: the oldest of all is cut at once.
        int oldest = 0;
        for (int i = 1; i < sample_count_; ++i) {
            if (samples_[static_cast<size_t>(i)].order < samples_[static_cast<size_t>(oldest)].order) oldest = i;
        }
        samples_[static_cast<size_t>(oldest)] = samples_[static_cast<size_t>(--sample_count_)];
    }
    // Checked again, since apply passes the command on with its bus as sent.
    const int bus = (c.bus >= 0 && c.bus < bus_count_) ? c.bus : 0;
    samples_[static_cast<size_t>(sample_count_++)] =
        SampleVoice{c.sound, c.owner, bus, 0.0, c.step, c.gain, next_order_++, false};
}

void MixerCore::mix_streams(int frames) {
    float* tmp = scratch_.data();
    for (int i = 0; i < stream_count_; ++i) {
        StreamSlot& s = streams_[static_cast<size_t>(i)];
        const float target = (s.paused || s.stopping) ? 0.0f : s.volume;
        // A pause first fades over one pass and then pulls nothing, which holds the position. A
        // stream at volume 0 that is not paused goes on pulling and so keeps its place in time.
        if (target == 0.0f && s.gain == 0.0f && (s.paused || s.stopping)) continue;  // held: takes no frames
        StreamVoice& voice = *s.voice;
        const int got = voice.pull(tmp, frames);
        if (got < frames) {
            std::fill(tmp + static_cast<ptrdiff_t>(got) * 2, tmp + static_cast<ptrdiff_t>(frames) * 2, 0.0f);
            // A short read has three meanings: a drained voice has ended, a ready one ran dry (200
            // of 512 frames adds 312 underruns), and one not yet ready is just silent.
            if (voice.is_drained()) {
                voice.finished.store(true, std::memory_order_release);
            } else if (voice.is_ready()) {
                underruns_.fetch_add(frames - got, std::memory_order_relaxed);
            }
        }
        // The stream's bus may not have been added yet; until then it plays on Master.
        add_ramped(bus_buffer(s.bus < bus_count_ ? s.bus : 0), tmp, frames, s.gain, target);
        s.gain = target;
    }
}

void MixerCore::mix_samples(int frames) {
    for (int i = 0; i < sample_count_; ++i) {
        SampleVoice& v = samples_[static_cast<size_t>(i)];
        const float* data = v.sound->data();
        const int64_t last = v.sound->frames() - 1;
        const double end = static_cast<double>(v.sound->frames());
        float* dst = bus_buffer(v.bus);
        const float g0 = v.gain;
        const float dg = v.stopping ? -g0 / static_cast<float>(frames) : 0.0f;
        int f = 0;
        for (; f < frames && v.pos < end; ++f) {
            const auto at = static_cast<int64_t>(v.pos);
            const auto frac = static_cast<float>(v.pos - static_cast<double>(at));
            const int64_t next = std::min(at + 1, last);
            const float g = g0 + dg * static_cast<float>(f + 1);
            dst[2 * f] += (data[2 * at] + (data[2 * next] - data[2 * at]) * frac) * g;
            dst[2 * f + 1] += (data[2 * at + 1] + (data[2 * next + 1] - data[2 * at + 1]) * frac) * g;
            v.pos += v.step;
        }
        // A sound that ends exactly with the pass is not marked here; the next pass adds nothing
        // for it and marks it then.
        if (f < frames) v.stopping = true;  // played to its end
    }
}

void MixerCore::remove_finished_voices() {
    // The last voice fills the gap, so the index stays put to test the one moved in. Order in the
    // array carries no meaning, as voices are summed and age is kept in their order field.
    for (int i = 0; i < sample_count_;) {
        if (samples_[static_cast<size_t>(i)].stopping) {
            samples_[static_cast<size_t>(i)] = samples_[static_cast<size_t>(--sample_count_)];
        } else {
            ++i;
        }
    }
    for (int i = 0; i < stream_count_;) {
        if (streams_[static_cast<size_t>(i)].stopping) {
            streams_[static_cast<size_t>(i)] = streams_[static_cast<size_t>(--stream_count_)];
        } else {
            ++i;
        }
    }
}

void MixerCore::mix_pass(float* out, int frames) {
    for (int b = 0; b < bus_count_; ++b) std::fill(bus_buffer(b), bus_buffer(b) + frames * 2, 0.0f);
    mix_streams(frames);
    mix_samples(frames);
    // Every bus sends to one with a lower index, so one pass from the last bus down sums them all.
    for (int b = bus_count_ - 1; b >= 1; --b) {
        Bus& bus = buses_[static_cast<size_t>(b)];
        add_ramped(bus_buffer(bus.send), bus_buffer(b), frames, bus.gain, bus.target);
        bus.gain = bus.target;
    }
    std::fill(out, out + frames * 2, 0.0f);
    add_ramped(out, bus_buffer(0), frames, buses_[0].gain, buses_[0].target);
    buses_[0].gain = buses_[0].target;
    // The sum of voices can pass full scale: 0.8 and 0.7 make 1.5, which goes out as 1.0.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    remove_finished_voices();
}

void MixerCore::render(float* out, int frames, int64_t stamp_us) {
    MixCommand c;
    while (queue_.pop(c)) {
        apply(c);
        ++taken_;
    }
    for (int done = 0; done < frames;) {
        // The bus buffers hold CHUNK_FRAMES. If that were 256, 1000 frames would take four passes,
        // the last of 232, and a fade would end with the first.
        const int n = std::min(CHUNK_FRAMES, frames - done);
        mix_pass(out + static_cast<ptrdiff_t>(done) * 2, n);
        done += n;
    }
    remove_finished_voices();  // a render of no frames still lets go of what was stopped

    // This thread alone writes the sequence, so a relaxed load is enough.
    const uint32_t seq = clock_seq_.load(std::memory_order_relaxed);
    clock_seq_.store(seq + 1, std::memory_order_relaxed);
    // Release stores: a reader that sees any new value also sees the odd sequence before it.
    for (int i = 0; i < stream_count_; ++i) {
        StreamVoice* v = streams_[static_cast<size_t>(i)].voice;
        v->published_frames.store(v->frames_pulled(), std::memory_order_release);
    }
    stamp_us_.store(stamp_us, std::memory_order_release);
    clock_seq_.store(seq + 2, std::memory_order_release);
    // Stored last: the game may free what these commands stopped as soon as it sees the count, so
    // no stopped voice or sound may be touched after it.
    processed_.store(taken_, std::memory_order_release);
}

}  // namespace quenlark::engine
