#include "engine/window.h"

#include "base/log.h"

#include <SDL.h>
#include <SDL_opengl.h>

namespace quenlark::engine {
namespace {

class SdlWindow final : public Window {
public:
    // Opens windowed: the config's mode is applied through set_mode.
    SdlWindow(SDL_Window* window, SDL_GLContext context, const WindowConfig& config)
        : window_(window), context_(context), mode_(WindowMode::WINDOWED) {
        set_vsync(config.vsync);
    }
    ~SdlWindow() override {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(0) == 0) SDL_Quit();  // nothing else of SDL in use: release its helpers too
    }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool has_gl_context() const override { return true; }
    Vec2i size() const override {
        Vec2i s;
        SDL_GetWindowSize(window_, &s.x, &s.y);
        return s;
    }
    Vec2i drawable_size() const override {
        Vec2i s;
        SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
        return s;
    }
    void set_size(Vec2i size) override {
        if (size.x > 0 && size.y > 0) SDL_SetWindowSize(window_, size.x, size.y);
    }
    WindowMode mode() const override { return mode_; }
    bool set_mode(WindowMode mode) override {
        Uint32 flags = 0;
        if (mode == WindowMode::FULLSCREEN) {
            // Exclusive full screen at the desktop's own mode, not at the window's size.
            SDL_DisplayMode desktop;
            if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &desktop) == 0)
                SDL_SetWindowDisplayMode(window_, &desktop);
            flags = SDL_WINDOW_FULLSCREEN;
        } else if (mode == WindowMode::BORDERLESS) {
            flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        if (SDL_SetWindowFullscreen(window_, flags) != 0) {
            log_warn("Window: cannot change the window mode (%s)", SDL_GetError());
            return false;
        }
        mode_ = mode;
        return true;
    }
    bool vsync() const override { return vsync_; }
    bool set_vsync(bool on) override {
        if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) return false;
        vsync_ = on;
        return true;
    }
    double refresh_rate() const override {
        SDL_DisplayMode m;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &m) != 0) return 0.0;
        return m.refresh_rate > 0 ? double(m.refresh_rate) : 0.0;
    }
    Rect2 safe_area() const override {
        // Desktop windows have no notches or rounded corners.
        const Vec2i s = size();
        return {{0, 0}, {float(s.x), float(s.y)}};
    }
    bool has_focus() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }
    void set_title(std::string_view title) override { SDL_SetWindowTitle(window_, std::string(title).c_str()); }
    void swap() override { SDL_GL_SwapWindow(window_); }
    void* gl_proc_address(const char* name) const override { return SDL_GL_GetProcAddress(name); }
    std::string gpu_name() const override {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return name ? name : "";
    }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
    WindowMode mode_;
    bool vsync_ = false;
};

}  // namespace

Result<std::unique_ptr<Window>> open_gl_window(const WindowConfig& config) {
    // The close button and the last window closing are requests for the game to handle, not an exit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Touches make mouse events (marked as emulated); the mouse makes no touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log_error("Window: no video device (%s)", SDL_GetError());
        return Result<std::unique_ptr<Window>>::failure("no_display");
    }
    // Without a display SDL falls back to its offscreen or dummy driver, whose window nobody sees:
    // that is no display, unless SDL_VIDEODRIVER asked for it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || SDL_strcasecmp(asked, driver) != 0) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        log_error("Window: no video device (only SDL's %s driver)", driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Result<std::unique_ptr<Window>>::failure("no_display");
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (config.msaa_samples > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.msaa_samples);
    }
    // Made hidden and windowed; shown once its mode is set (below).
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          config.size.x, config.size.y, flags);
    if (!window) {
        log_error("Window: cannot open a window (%s)", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Result<std::unique_ptr<Window>>::failure("no_display");
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        log_error("Window: no OpenGL 3.3 core context (%s)", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Result<std::unique_ptr<Window>>::failure("no_gl_context");
    }
    SDL_GL_MakeCurrent(window, context);
    auto made = std::make_unique<SdlWindow>(window, context, config);
    // A full-screen flag at creation would take SDL's mode nearest the window size; set_mode takes the
    // desktop's, as a later switch does. On a hidden window SDL keeps the mode until it is shown.
    if (config.mode != WindowMode::WINDOWED) (void)made->set_mode(config.mode);
    if (!config.hidden) SDL_ShowWindow(window);
    return Result<std::unique_ptr<Window>>::success(std::move(made));
}

}  // namespace quenlark::engine
