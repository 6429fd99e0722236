// engine-demo [--headless] [--frames=N] [--shot=out.ppm]
// Runs a scene for N frames (120 by default) and quits with code 0. In a window it clears the
// screen to a tweened colour and draws a box that slides in with an overshoot; --shot writes the
// last frame as a binary PPM.

#include "base/log.h"
#include "engine/app.h"

#include <GL/gl.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quenlark;
using namespace quenlark::engine;

class DemoScene : public Node {
public:
    DemoScene(App& app, int frames) : Node("demo"), app_(app), frames_(frames) {}

    Color background{0.02f, 0.03f, 0.08f};
    Vec2 box{-200.0f, 300.0f};
    int processed = 0;
    int timer_fired = 0;

protected:
    void ready() override {
        set_process(true);
        set_process_priority(-1000);
        // The box and the first colour change run side by side through parallel(), then come a
        // pause and the second colour: 0.8 + 0.2 + 0.5 = 1.5 s, which fits into the default 120
        // frames at 60 a second. The tween writes to the members through their addresses, so they
        // must not move while it runs.
        TweenRef t = tree()->create_tween(this);
        t.property(&box, Vec2{540.0f, 300.0f}, 0.8, Curve::BACK_OUT);
        t.parallel().property(&background, Color(0.10f, 0.05f, 0.25f), 0.8, Curve::CUBIC_OUT);
        t.interval(0.2);
        t.property(&background, Color(0.02f, 0.12f, 0.18f), 0.5, Curve::QUAD_IN);
        tree()->start_timer(this, 1.0, [this] { ++timer_fired; });
    }
    void process(double) override {
        ++processed;
        // Compares the tree's own frame number and not processed, which only counts the calls for
        // the final log line.
        if (tree()->frame() >= frames_) app_.quit(0);
    }

private:
    App& app_;
    int frames_;
};

// Holds the scene by reference and reads its box and background afresh at each render, so the
// scene has to be alive whenever a frame is drawn.
class DemoRenderer : public FrameRenderer {
public:
    DemoRenderer(DemoScene& scene, std::string shot) : scene_(scene), shot_(std::move(shot)) {}

    void render(SceneTree&, const FrameInfo& info) override {
        // Counted before the GPU test, so a headless run also reports its render calls as drawn.
        ++frames;
        if (!info.has_gpu) return;
        const Vec2i size = info.drawable_size;
        glViewport(0, 0, size.x, size.y);
        // glClear obeys the scissor test, so it has to be off for the background and on for the
        // box.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(scene_.background.r, scene_.background.g, scene_.background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The box, as a scissored clear: no shaders needed for a check of the loop and tweens.
        glEnable(GL_SCISSOR_TEST);
        // OpenGL counts from the bottom edge while box.y counts from the top: in a window 720
        // high, y = 300 gives 720 - 300 - 120 = 300. The x may be negative while the box slides
        // in; only a negative width or height is an error.
        glScissor(int(scene_.box.x), size.y - int(scene_.box.y) - 120, 200, 120);
        glClearColor(0.18f, 0.82f, 0.44f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        if (!shot_.empty() && info.frame >= wanted_frames) write_shot(size);
    }

    int frames = 0;
    int wanted_frames = 0;

private:
    void write_shot(Vec2i size) {
        std::vector<unsigned char> pixels(size_t(size.x) * size_t(size.y) * 3);
        // Packs the rows without padding, as the buffer size assumes. With the default alignment
        // of 4, a width of 1278 would take 3836 bytes a row instead of 3834 and run past the end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        FILE* f = std::fopen(shot_.c_str(), "wb");
        if (!f) {
            log_warn("engine-demo: cannot write %s", shot_.c_str());
            return;
        }
        std::fprintf(f, "P6\n%d %d\n255\n", size.x, size.y);
        // glReadPixels delivers the bottom row first and a PPM starts with the top one, so the
        // rows are written in reverse.
        for (int y = size.y - 1; y >= 0; --y)
            std::fwrite(&pixels[size_t(y) * size_t(size.x) * 3], 1, size_t(size.x) * 3, f);
        std::fclose(f);
    }

    DemoScene& scene_;
    std::string shot_;
};

constexpr const char* USAGE = "usage: engine-demo [--headless] [--frames=N] [--shot=out.ppm]\n";

// A frame count of 1 to 1,000,000, or nothing when the text is anything else.
std::optional<int> frame_count(std::string_view text) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Both checks are needed: a number too large for an int is read to the end of the text and
    // shows only in ec, while "12x" shows only in end.
    if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > 1000000) return std::nullopt;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    AppConfig config;
    config.window.title = "Quenlark engine demo";
    config.quit_on_unheard_close = true;
    config.max_fps = 60;  // a real-time pace in a window; headless runs on its virtual clock
    int frames = 120;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--headless") {
            config.headless = true;
        } else if (arg.starts_with("--frames=")) {
            const std::optional<int> n = frame_count(arg.substr(9));
            if (!n) {
                std::fprintf(stderr, "engine-demo: --frames needs a whole number from 1 to 1000000\n%s", USAGE);
                return 2;
            }
            frames = *n;
        } else if (arg.starts_with("--shot=") && arg.size() > 7) {
            shot = std::string(arg.substr(7));
        } else {
            std::fprintf(stderr, "engine-demo: unknown argument \"%s\"\n%s", argv[i], USAGE);
            return 2;
        }
    }

    auto created = App::create(config);
    if (!created.ok) {
        log_error("ENGINE_DEMO cannot start: %s", created.error.c_str());
        return 1;
    }
    App& app = *created.value;
    auto scene = std::make_unique<DemoScene>(app, frames);
    // Taken before the scene is moved into the tree; the move hands over the pointer and leaves
    // the object where it is, so s still serves the renderer and the log line after run.
    DemoScene& s = *scene;
    DemoRenderer renderer(s, shot);
    renderer.wanted_frames = frames;
    app.set_renderer(&renderer);
    app.tree().change_scene(std::move(scene));

    const int64_t start_us = app.platform().now_us();
    const int code = app.run();
    log_info("ENGINE_DEMO frames=%lld processed=%d drawn=%d headless=%d timer=%d gpu=\"%s\" time=%.3f s",
             static_cast<long long>(app.tree().frame()), s.processed, renderer.frames, app.is_headless() ? 1 : 0,
             s.timer_fired, app.window().gpu_name().c_str(), double(app.tree().frame_time_us() - start_us) * 1e-6);
    return code;
}
