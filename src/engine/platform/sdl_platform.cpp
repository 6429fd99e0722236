#include "engine/platform/sdl_platform.h"

#include "engine/clock.h"
#include "engine/platform/os_locale.h"
#include "engine/platform/sdl_events.h"

#include <SDL.h>

#include <vector>

namespace quenlark::engine {
namespace {

class SdlClipboard final : public Clipboard {
public:
    std::string text() const override {
        char* raw = SDL_GetClipboardText();  // "" (never null) when empty or on failure
        std::string out = raw ? raw : "";
        SDL_free(raw);
        return out;
    }
    void set_text(std::string_view text) override { SDL_SetClipboardText(std::string(text).c_str()); }
};

class SdlPlatform final : public Platform {
public:
    explicit SdlPlatform(std::unique_ptr<Window> window) : window_(std::move(window)) {
        // Gamepads are optional: without the subsystem the keyboard and mouse still work.
        has_pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        translator_.set_window_size(window_->size());
        // SDL starts with text input on; it belongs to text fields only (on a phone it raises the
        // keyboard), so it waits for one to take focus.
        SDL_StopTextInput();
    }
    ~SdlPlatform() override {
        for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
        if (has_pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool is_headless() const override { return false; }
    int64_t now_us() const override { return engine::now_us(); }
    Window& window() override { return *window_; }
    Clipboard& clipboard() override { return clipboard_; }
    void set_text_input(bool on) override {
        if (on == bool(SDL_IsTextInputActive())) return;
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

    bool poll(PlatformEvent& out) override {
        if (translator_.take_pending(out)) return true;
        SDL_Event e;
        // One event at a time, stamped the moment it is taken, so a tap's stamp is not the frame's.
        while (SDL_PollEvent(&e)) {
            const int64_t stamp = engine::now_us();
            if (e.type == SDL_CONTROLLERDEVICEADDED) {
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
                continue;
            }
            if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
                close_pad(e.cdevice.which);
                continue;
            }
            if (e.type == SDL_LOCALECHANGED) {
                refresh_os_language();
                continue;
            }
            if (auto ev = translator_.translate(e, stamp)) {
                out = *ev;
                return true;
            }
        }
        return false;
    }

private:
    void close_pad(SDL_JoystickID id) {
        for (size_t i = 0; i < pads_.size(); ++i) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == id) {
                SDL_GameControllerClose(pads_[i]);
                pads_.erase(pads_.begin() + std::ptrdiff_t(i));
                return;
            }
        }
    }

    std::unique_ptr<Window> window_;
    SdlEventTranslator translator_;
    SdlClipboard clipboard_;
    std::vector<SDL_GameController*> pads_;
    bool has_pads_ = false;
};

}  // namespace

Result<std::unique_ptr<Platform>> make_sdl_platform(const WindowConfig& config) {
    auto window = open_gl_window(config);
    if (!window.ok) return Result<std::unique_ptr<Platform>>::failure(window.error);
    return Result<std::unique_ptr<Platform>>::success(std::make_unique<SdlPlatform>(std::move(window.value)));
}

}  // namespace quenlark::engine
