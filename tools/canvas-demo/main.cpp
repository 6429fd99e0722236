// Draws the canvas demo scene and writes a frame of it as PNG.
//   quenlark-canvas-demo [--out=PATH] [--frames=N] [--headless] [--show]
// Under a display (Xvfb in CI) it renders with OpenGL; --headless uses the null backend and prints
// what would have been drawn.

#include "demo_scene.h"

#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/viewport.h"
#include "engine/gfx/render_backend.h"
#include "engine/platform/image_codec.h"
#include "engine/window.h"

#include "base/log.h"
#include "base/paths.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

using namespace quenlark;
using namespace quenlark::engine;

namespace {

constexpr const char* USAGE = "usage: quenlark-canvas-demo [--out=PATH] [--frames=N] [--headless] [--show]\n";

// A frame count of 1 to 100,000, or nothing when the text is anything else.
std::optional<int> frame_count(std::string_view text) {
    int n = 0;
    // from_chars skips no spaces and stops at the first character that is not part of the number,
    // so the check of end is what turns away "30x". Empty text and values too large for an int
    // come back as an error in ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > 100000) return std::nullopt;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "canvas-demo.png";
    int frames = demo::DEMO_FRAMES;
    bool headless = false, show = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        // The size check asks for at least one character after the equals sign; a bare --out=
        // falls through to the unknown argument message.
        if (a.starts_with("--out=") && a.size() > 6) {
            out = std::string(a.substr(6));
        } else if (a.starts_with("--frames=")) {
            const std::optional<int> n = frame_count(a.substr(9));
            if (!n) {
                std::fprintf(stderr, "quenlark-canvas-demo: --frames needs a whole number from 1 to 100000\n%s", USAGE);
                return 2;
            }
            frames = *n;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--show") {
            show = true;
        } else {
            std::fprintf(stderr, "quenlark-canvas-demo: unknown argument \"%s\"\n%s", argv[i], USAGE);
            return 2;
        }
    }

    Viewport viewport;
    viewport.clear_color = {0.05f, 0.05f, 0.1f, 1};
    // Declared before the backend so that it is destroyed after it, since the OpenGL backend is
    // built on this window.
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderBackend> backend;
    if (!headless) {
        WindowConfig config;
        config.title = "Quenlark canvas demo";
        config.size = {viewport.window_width, viewport.window_height};
        config.hidden = !show;
        config.vsync = false;
        config.resizable = false;
        auto opened = open_gl_window(config);
        // Starts with the window's error and is handed to make_gl_backend for its own, so the one
        // test of backend below reports either failure.
        std::string error = opened.error;
        if (opened.ok) {
            window = std::move(opened.value);
            backend = make_gl_backend(*window, {}, &error);
        }
        if (!backend) {
            log_error("CanvasDemo: no OpenGL (%s)", error.c_str());
            return 1;
        }
    } else {
        backend = std::make_unique<NullBackend>();
    }

    demo::DemoScene scene = demo::build_demo_scene();
    CanvasRenderer renderer;
    for (int f = 0; f < frames; ++f) {
        // A fixed step instead of the clock, so the frame count alone decides what the picture
        // shows, however slow the machine is. Advancing comes first: the first frame drawn is at
        // 1/60 s and the last at frames / 60, which is 0.5 s by default.
        scene.advance(1.0 / 60.0);
        renderer.render(viewport, scene.layer_list, *backend, float(scene.time));
        if (window) {
            backend->present(viewport.window_width, viewport.window_height, viewport.present_rect());
            window->swap();
        }
    }
    const RenderFrame& frame = renderer.frame();
    // The draw calls, vertices and lights are those of the last frame, not sums over the run.
    log_info("CANVAS_DEMO frames %d, draw calls %zu, vertices %zu, lights %zu", frames, frame.draw_count(),
             frame.vertices.size(), frame.lights.size());
    // Both modes come through here, so --headless also tries to write a PNG, from whatever the
    // null backend returns.
    Image shot = backend->capture();
    Result<std::string> png = encode_png(shot);
    if (!png.ok || !write_text_file(out, png.value)) {
        log_error("CanvasDemo: cannot write %s", out.c_str());
        return 1;
    }
    log_info("CANVAS_DEMO wrote %s", out.c_str());
    return 0;
}
