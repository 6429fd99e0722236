/*
 * Makes and tears down an SDL window with its OpenGL context. create fills the object step by
 * step, and the destructor copes with whichever stage was reached, so the failure paths need no
 * cleanup of their own.
 */
#include "engine/platform/gl_window.h"

#include <SDL.h>

namespace quenlark::engine {

GlWindow::~GlWindow() {
    // The context goes before its window, and the video subsystem last.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<GlWindow> GlWindow::create(int width, int height, bool visible, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = "no_video";
        return nullptr;
    }
    // Made only once the subsystem has started: from here on, a return that drops w runs the
    // destructor, whose SDL_QuitSubSystem balances the init above.
    std::unique_ptr<GlWindow> w(new GlWindow());
    // SDL uses these attributes when it makes the window and context, so they must be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* win = SDL_CreateWindow("quenlark", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    w->window_ = win;
    if (!win) {
        if (error) *error = "no_gl";
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    w->context_ = ctx;
    if (!ctx) {
        if (error) *error = "no_gl";
        return nullptr;
    }
    SDL_GL_MakeCurrent(win, ctx);
    // With interval 0, swaps do not wait for the display's refresh.
    SDL_GL_SetSwapInterval(0);
    w->width_ = width;
    w->height_ = height;
    return w;
}

GlProcGetter GlWindow::proc_getter() { return [](const char* name) { return SDL_GL_GetProcAddress(name); }; }

void GlWindow::swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

}  // namespace quenlark::engine
