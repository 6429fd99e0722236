/*
 * Plays sound through SDL's default output, or falls back to the null device when that cannot be
 * opened. A device opens paused; start() publishes a renderer and unpauses, after which SDL's
 * audio thread runs callback() to fill each buffer. The atomic renderer pointer is what the two
 * threads share. stop() closes the device for good, so start() on a stopped object does nothing.
 */
#include "engine/platform/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "base/log.h"
#include "engine/audio/null_audio_device.h"

namespace quenlark::engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(const AudioDeviceConfig& config, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0) {
        *error = "SDL's dummy driver has no output";
        // No device object exists yet, so the subsystem is released by hand here; once there is
        // one, its destructor does it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    device->driver_ = std::string("sdl:") + driver;

    SDL_AudioSpec want{};
    want.freq = std::clamp(config.sample_rate, 8000, 192000);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::clamp(config.buffer_frames, 64, 8192));
    want.callback = &SdlAudioDevice::callback;
    // SDL keeps this raw pointer for as long as the device is open. The object is on the heap, so
    // passing the unique_ptr on does not move it.
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // Rate and buffer size may follow the hardware; format and channels stay ours and SDL converts.
    device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device->id_ == 0) {
        *error = std::string("cannot open the output: ") + SDL_GetError();
        return nullptr;  // the destructor lets go of the subsystem
    }
    device->rate_ = have.freq;
    device->latency_ = static_cast<double>(have.samples) / have.freq;
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int64_t SdlAudioDevice::now_us() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SdlAudioDevice::callback(void* self, unsigned char* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    // A frame is two floats, 8 bytes, so a 4096-byte buffer holds 512 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    AudioRenderer* renderer = device->renderer_.load(std::memory_order_acquire);
    if (renderer == nullptr) {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    renderer->render(out, frames, device->now_us());
}

void SdlAudioDevice::start(AudioRenderer& renderer) {
    if (id_ == 0) return;
    // Stored before unpausing, so that the first callback already finds the renderer.
    renderer_.store(&renderer, std::memory_order_release);
    SDL_PauseAudioDevice(id_, 0);
}

void SdlAudioDevice::stop() {
    if (id_ == 0) return;
    SDL_CloseAudioDevice(id_);  // waits for a running callback to return
    id_ = 0;
    // Cleared after the close, when no callback can still be using it; the caller may then destroy
    // the renderer.
    renderer_.store(nullptr, std::memory_order_release);
}

std::unique_ptr<AudioDevice> open_audio_device(const AudioDeviceConfig& config) {
    std::string error;
    if (std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::open(config, &error)) return device;
    log_warn("SdlAudioDevice: no audio output (%s); using the null device", error.c_str());
    return std::make_unique<NullAudioDevice>(config.sample_rate);
}

}  // namespace quenlark::engine
