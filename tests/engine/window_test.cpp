/*
 * Covers the platform layer from two sides. The Window tests open real hidden windows with an
 * OpenGL context, one directly and one through App, and are skipped when no X display is set. The
 * SdlEvents test needs no display: it builds SDL events by hand and checks what the translator
 * makes of them, in an order that matters because the translator remembers which fingers are down.
 */
#include "engine/app.h"
#include "engine/platform/sdl_events.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace quenlark::engine {
namespace {

// OpenGL 3.0+ queries, not in the 1.x header.
constexpr GLenum MAJOR_VERSION = 0x821B;
constexpr GLenum MINOR_VERSION = 0x821C;
constexpr GLenum CONTEXT_PROFILE_MASK = 0x9126;
constexpr GLint CORE_PROFILE_BIT = 0x1;

// Tells only that the variable is set. If the display does not answer, opening the window fails
// and the test fails with it instead of being skipped.
bool has_display() { return std::getenv("DISPLAY") != nullptr; }

TEST(Window, OpensAHiddenWindowWithAGl33CoreContextAndAnswersQueries) {
    if (!has_display()) GTEST_SKIP() << "no X display: run under xvfb-run";
    WindowConfig config;
    config.hidden = true;
    config.size = {640, 360};
    auto opened = open_gl_window(config);
    ASSERT_TRUE(opened.ok) << opened.error;
    Window& w = *opened.value;
    // The gl calls below need a context, so the test stops here without one.
    ASSERT_TRUE(w.has_gl_context());
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(MAJOR_VERSION, &major);
    glGetIntegerv(MINOR_VERSION, &minor);
    glGetIntegerv(CONTEXT_PROFILE_MASK, &profile);
    // Puts the version into one number: 3.3 becomes 33 and 4.1 becomes 41, so newer contexts pass
    // too.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_TRUE(profile & CORE_PROFILE_BIT);
    EXPECT_NE(w.gl_proc_address("glCreateShader"), nullptr);
    EXPECT_FALSE(w.gpu_name().empty());

    EXPECT_EQ(w.size(), (Vec2i{640, 360}));
    EXPECT_EQ(w.drawable_size(), (Vec2i{640, 360}));
    EXPECT_EQ(w.safe_area(), (Rect2{{0, 0}, {640, 360}}));
    EXPECT_GE(w.refresh_rate(), 0.0);
    // Xvfb's GL has no swap control: a refused change leaves the state as it was.
    const bool was = w.vsync();
    // Both outcomes are accepted, but the reported state has to agree with the returned one.
    if (w.set_vsync(!was))
        EXPECT_NE(w.vsync(), was);
    else
        EXPECT_EQ(w.vsync(), was);
    EXPECT_TRUE(w.set_mode(WindowMode::BORDERLESS));
    EXPECT_EQ(w.mode(), WindowMode::BORDERLESS);
    EXPECT_TRUE(w.set_mode(WindowMode::WINDOWED));

    // The context draws: clear to a colour and read it back.
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    // 0.5 * 255 is 127.5, which a driver may store as 127 or 128.
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_EQ(px[2], 0);
}

TEST(Window, AnAppInARealWindowHandsTheRendererAGpuFrame) {
    if (!has_display()) GTEST_SKIP() << "no X display: run under xvfb-run";
    AppConfig config;
    config.window.hidden = true;
    auto app = App::create(config);
    ASSERT_TRUE(app.ok) << app.error;
    struct Probe : FrameRenderer {
        int gpu_frames = 0;
        // Counts only frames that come with a GPU, so the total of 3 below needs every one of the
        // three steps to render with one.
        void render(SceneTree&, const FrameInfo& info) override { gpu_frames += info.has_gpu ? 1 : 0; }
    } probe;
    app.value->set_renderer(&probe);
    for (int i = 0; i < 3; ++i) app.value->step();
    EXPECT_EQ(probe.gpu_frames, 3);
    EXPECT_FALSE(app.value->is_headless());
}

// Clears the whole event union before setting the type, so that fields a test leaves alone read as
// 0 and not as stack garbage.
SDL_Event sdl_event(Uint32 type) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    return e;
}

TEST(SdlEvents, TranslatesKeysTouchesAndRequestsWithTheirFlags) {
    SdlEventTranslator t;
    // SDL reports touch positions as fractions of the window, so the translator needs its size:
    // 0.5, 0.5 becomes 500, 250.
    t.set_window_size({1000, 500});

    SDL_Event key = sdl_event(SDL_KEYDOWN);
    // The scancode names the place of the key and the sym the letter that the layout puts there.
    // They differ here so that a mix-up of key and logical would show.
    key.key.keysym.scancode = SDL_SCANCODE_Q;  // a French layout puts A here
    key.key.keysym.sym = SDLK_a;
    key.key.keysym.mod = KMOD_LCTRL;
    key.key.repeat = 1;
    // translate returns an optional holding one of several event types. std::get throws if it is
    // another type than the one asked for.
    auto k = std::get<InputEvent>(*t.translate(key, 77));
    EXPECT_EQ(k.key, Key::Q);
    EXPECT_EQ(k.logical, Key::A);
    EXPECT_TRUE(k.pressed);
    EXPECT_TRUE(k.echo);
    EXPECT_TRUE(k.mods.ctrl);
    EXPECT_FALSE(k.mods.shift);
    EXPECT_EQ(k.stamp_us, 77);

    SDL_Event back = sdl_event(SDL_KEYDOWN);
    back.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    back.key.keysym.sym = SDLK_AC_BACK;
    EXPECT_EQ(std::get<WindowEvent>(*t.translate(back, 0)).type, WindowEvent::Type::BACK_REQUEST);
    back.type = SDL_KEYUP;
    // Only the press makes a request, so one push of the back key does not ask twice.
    EXPECT_FALSE(t.translate(back, 0).has_value());

    // Two fingers get indices 0 and 1; the first lifted frees 0 for the next finger.
    SDL_Event down = sdl_event(SDL_FINGERDOWN);
    down.tfinger.fingerId = 501;
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.5f;
    auto f0 = std::get<InputEvent>(*t.translate(down, 0));
    EXPECT_EQ(f0.touch_index, 0);
    EXPECT_EQ(f0.position, (Vec2{500, 250}));
    EXPECT_FALSE(f0.emulated);
    // The first finger is still down, so the second gets the next index.
    down.tfinger.fingerId = 502;
    EXPECT_EQ(std::get<InputEvent>(*t.translate(down, 0)).touch_index, 1);
    SDL_Event up = sdl_event(SDL_FINGERUP);
    up.tfinger.fingerId = 501;
    auto u = std::get<InputEvent>(*t.translate(up, 0));
    EXPECT_EQ(u.touch_index, 0);
    EXPECT_FALSE(u.pressed);
    EXPECT_FALSE(t.translate(up, 0).has_value());  // lifting an unknown finger delivers nothing
    down.tfinger.fingerId = 503;
    // SDL uses this id for touches that it makes from the mouse. The finger takes index 0, free
    // again since 501 was lifted, while 502 still holds 1.
    down.tfinger.touchId = SDL_MOUSE_TOUCHID;
    auto f2 = std::get<InputEvent>(*t.translate(down, 0));
    EXPECT_EQ(f2.touch_index, 0);
    EXPECT_TRUE(f2.emulated);

    SDL_Event click = sdl_event(SDL_MOUSEBUTTONDOWN);
    click.button.button = SDL_BUTTON_LEFT;
    // The opposite case: SDL marks mouse events made from a touch with this id, and they are
    // flagged as emulated too.
    click.button.which = SDL_TOUCH_MOUSEID;
    click.button.x = 12;
    auto c = std::get<InputEvent>(*t.translate(click, 0));
    EXPECT_EQ(c.button, MouseButton::LEFT);
    EXPECT_TRUE(c.emulated);
    EXPECT_EQ(c.position.x, 12.0f);

    SDL_Event close = sdl_event(SDL_WINDOWEVENT);
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(std::get<WindowEvent>(*t.translate(close, 0)).type, WindowEvent::Type::CLOSE_REQUEST);
    // Closing the window and quitting the application arrive as the same request, so one handler
    // can serve both.
    EXPECT_EQ(std::get<WindowEvent>(*t.translate(sdl_event(SDL_QUIT), 0)).type, WindowEvent::Type::CLOSE_REQUEST);
}

}  // namespace
}  // namespace quenlark::engine
