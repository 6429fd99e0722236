/*
 * Renders four states of the in-play overlay off screen and joins them into one picture. A
 * temporary user folder, fixed platform facts and a hand-driven clock are set up before the app
 * exists, so a run does not depend on the player's files or on drawing speed. For each cell a
 * fresh scene is built, stepped a fixed number of frames, captured and copied into the sheet.
 * Teardown runs in the opposite direction: renderer detached, app destroyed, then the global
 * settings reset and the folder removed.
 */
#include "hud_demo.h"

#include "core/locale/l.h"
#include "core/platform_facts.h"
#include "core/services.h"
#include "engine/app.h"
#include "engine/canvas/canvas_frame_renderer.h"
#include "engine/clock.h"
#include "engine/files/user_dir.h"
#include "engine/gui/control.h"
#include "engine/text/text_format.h"
#include "ui/hud.h"
#include "ui/ui_theme.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace quenlark::demo {
namespace {

using engine::Vec2;
namespace fs = std::filesystem;

// Top of the floor; heights in the still are measured upwards from it, so y values are subtracted.
constexpr float FLOOR_Y = 560;

/// A still of a level under way: a night sky over a skyline, the floor's neon edge, a few blocks and
/// spikes, and the player's cube with its trail, so the overlay and its glass have a picture behind.
class PlayStill final : public engine::Control {
public:
    PlayStill() : Control("PlayStill") { mouse_filter = engine::MouseFilter::IGNORE; }

protected:
    // Painted from back to front, since later shapes cover earlier ones: sky, stars, towers,
    // floor, blocks, spikes, trail, cube. Positions come from loop counters, not random numbers,
    // so each run draws the same picture.
    void draw(engine::Canvas& c) override {
        const float w = size().x, h = size().y;
        const Color sky_top{0.03f, 0.02f, 0.10f, 1}, sky_low{0.22f, 0.05f, 0.30f, 1}, haze{0.45f, 0.10f, 0.42f, 1};
        // Both bands use sky_low where they meet, at y 392, so no seam shows.
        gradient(c, 0, FLOOR_Y * 0.7f, sky_top, sky_low);
        gradient(c, FLOOR_Y * 0.7f, FLOOR_Y, sky_low, haze);
        for (int i = 0; i < 60; ++i) {
            // Wrapping large multiples scatters the stars: at a width of 1280, star 7 has x 1481.9
            // - 1280 = 201.9 and y 681.1 - 2 * 308 = 65.1. Every seventh star is larger.
            const float x = std::fmod(float(i) * 211.7f, w), y = std::fmod(float(i) * 97.3f, FLOOR_Y * 0.55f);
            c.draw_circle({x, y}, i % 7 == 0 ? 1.6f : 1.0f, {1, 1, 1, 0.5f}, true, 1, true, 8);
        }
        // Two rows of towers, the nearer darker, with lit windows.
        for (int row = 0; row < 2; ++row) {
            const Color body = row == 0 ? Color{0.13f, 0.05f, 0.22f, 1} : Color{0.06f, 0.02f, 0.11f, 1};
            float x = row == 0 ? -20.0f : -60.0f;
            int n = 0;
            // Starts left of the frame so that the first tower is cut off by the edge. Each pass
            // moves x by at least 78 (width 70 plus gap 8), so the loop ends.
            while (x < w) {
                // The remainders vary width and height by tower number: in the far row tower 0 is
                // 70 by 170 and tower 1 is 107 by 223.
                const float tw = 70.0f + float((n * 37 + row * 13) % 60);
                const float th = (row == 0 ? 170.0f : 110.0f) + float((n * 53 + row * 29) % (row == 0 ? 150 : 90));
                c.draw_rect({x, FLOOR_Y - th, tw, th}, body);
                // Steps over a grid of windows whose limits keep the 6 by 8 panes inside the
                // walls. Whether a pane is lit follows from its position and the tower number, so
                // the pattern is fixed.
                for (float wy = FLOOR_Y - th + 14; wy < FLOOR_Y - 16; wy += 22)
                    for (float wx = x + 10; wx < x + tw - 12; wx += 18)
                        if ((int(wx * 3 + wy) / 7 + n) % 5 == 0)
                            c.draw_rect({wx, wy, 6, 8},
                                        row == 0 ? Color{1.0f, 0.62f, 0.35f, 0.55f} : Color{0.4f, 0.9f, 1.0f, 0.7f});
                x += tw + 8 + float((n * 19) % 24);
                ++n;
            }
        }
        // The floor: dark below a glowing cyan edge, with lines running to the horizon.
        gradient(c, FLOOR_Y, h, {0.05f, 0.02f, 0.10f, 1}, {0.01f, 0.0f, 0.03f, 1});
        for (int i = -12; i <= 24; ++i) {
            const float x0 = w * 0.5f + float(i) * 90.0f;
            // The lines fan out from the middle: neighbours are 30 apart at the horizon and 90 *
            // 2.6 = 234 apart at the bottom, which gives the floor its depth.
            c.draw_line({w * 0.5f + float(i) * 30.0f, FLOOR_Y}, {x0 + (x0 - w * 0.5f) * 1.6f, h},
                        {0.3f, 0.8f, 1.0f, 0.12f}, 1.5f, true);
        }
        const Color neon{0.16f, 0.9f, 1.0f, 1};
        // A wide faint band first and the thin bright line over it, which reads as a glow.
        c.draw_rect({0, FLOOR_Y - 6, w, 12}, {neon.r, neon.g, neon.b, 0.18f});
        c.draw_rect({0, FLOOR_Y - 1.5f, w, 3}, neon);

        // Blocks: a step and a tower, outlined in the floor's colour.
        const float b = 64;
        // x is in canvas units but y counts blocks up from the floor, starting at 1: {1084, 3} has
        // its top at 560 - 3 * 64 = 368.
        const Vec2 blocks[] = {{700, 1}, {764, 1}, {764, 2}, {1020, 1}, {1084, 1}, {1084, 2}, {1084, 3}};
        for (const Vec2& cell : blocks) {
            const engine::Rect2 r{cell.x, FLOOR_Y - cell.y * b, b, b};
            c.draw_rect(r, {0.08f, 0.04f, 0.16f, 1});
            c.draw_rect(r.grown(-6), {0.14f, 0.08f, 0.26f, 1});
            c.draw_rect(r, neon, false, 2, true);
        }
        // Spikes between them, red with a hot edge.
        for (float x : {880.0f, 924.0f, 1180.0f}) {
            const Vec2 tri[3] = {{x, FLOOR_Y}, {x + 22, FLOOR_Y - 52}, {x + 44, FLOOR_Y}};
            const Color fill{0.55f, 0.04f, 0.12f, 1};
            c.draw_polygon(tri, std::vector<Color>(3, fill));
            // The first corner is repeated at the end because a polyline does not close by itself.
            const Vec2 edge[4] = {tri[0], tri[1], tri[2], tri[0]};
            engine::StrokeStyle rim;
            rim.width = 2;
            rim.antialiased = true;
            c.draw_polyline(edge, {1.0f, 0.25f, 0.35f, 1}, rim);
        }
        // The player's cube in mid-jump, its trail behind it.
        const Vec2 cube{420, FLOOR_Y - 150};
        std::vector<Vec2> trail;
        for (int i = 0; i <= 24; ++i) {
            const float t = float(i) / 24;
            // Runs from (160, 538), just above the floor, up to about (420, 412), close to the
            // cube's top left corner. The cube is drawn afterwards and covers the end of the
            // ribbon.
            trail.push_back({cube.x - 260 * (1 - t), FLOOR_Y - 22 - 128 * std::sin(t * 1.4f)});
        }
        engine::StrokeStyle ribbon;
        ribbon.width = 10;
        ribbon.joint = engine::LineJoint::ROUND;
        ribbon.antialiased = true;
        c.draw_polyline(trail, {0.18f, 0.82f, 0.44f, 0.45f}, ribbon);
        c.draw_circle(cube + Vec2{22, 22}, 46, {0.18f, 0.82f, 0.44f, 0.16f}, true, 1, true, 48);
        const engine::Rect2 body{cube, {44, 44}};
        c.draw_rect(body, {0.18f, 0.82f, 0.44f, 1});
        c.draw_rect(body.grown(-9), {0.16f, 0.9f, 1.0f, 1});
        c.draw_rect(body, {0.9f, 1, 0.95f, 1}, false, 2, true);
    }

private:
    static void gradient(engine::Canvas& c, float y0, float y1, const Color& top, const Color& bottom) {
        // Wider than a frame even at scale 2 (2560), so the band needs no width passed in; the
        // excess falls outside the picture.
        const float w = 4000;
        // Corners go clockwise from the top left, and the colours below follow the same order, so
        // the blend is purely vertical.
        const Vec2 q[4] = {{0, y0}, {w, y0}, {w, y1}, {0, y1}};
        const Color k[4] = {top, top, bottom, bottom};
        c.draw_quad_colors(q, k);
    }
};

/// Copies a frame into its cell of the sheet.
void blit(engine::Image& sheet, const engine::Image& frame, int cx, int cy) {
    // The cell offset is counted in this frame's own size, so all frames must be equally large and
    // the sheet must hold them. Cell (1, 1) of 1280 by 720 frames starts at row 720, column 1280.
    // Rows are copied one at a time because the sheet's rows are longer than the frame's.
    const int fw = frame.width(), fh = frame.height();
    for (int y = 0; y < fh; ++y)
        std::memcpy(&sheet.pixels()[(size_t(cy * fh + y) * size_t(sheet.width()) + size_t(cx * fw)) * 4],
                    &frame.pixels()[size_t(y) * size_t(fw) * 4], size_t(fw) * 4);
}

}  // namespace

Result<engine::Image> render_hud_demo(int scale, const std::string& lang) {
    // The player's files stay untouched: a folder of our own, and a tool run that writes nothing.
    std::error_code ec;
    // The time in the name keeps runs apart. The error_code overload reports trouble through ec
    // instead of throwing.
    const fs::path user = fs::temp_directory_path(ec) / ("quenlark-ui-demo-" + std::to_string(engine::now_us()));
    engine::UserDir::set_root(user);
    core::PlatformFacts facts;
    facts.features = {"linux", "pc"};
    facts.user_args = {"--headless"};
    if (!lang.empty()) facts.user_args.push_back("--lang=" + lang);
    core::PlatformFacts::set(facts);

    // Time stands still except where step() below moves it. The override holds a reference to
    // clock_us, so the variable has to be declared first and outlive it.
    int64_t clock_us = engine::now_us();
    engine::ClockOverride clock([&clock_us] { return clock_us; });
    engine::AppConfig config;
    config.window.title = "Quenlark overlay";
    config.window.size = {HUD_FRAME_W * scale, HUD_FRAME_H * scale};
    config.window.hidden = true;
    config.window.vsync = false;
    config.window.resizable = false;
    Result<std::unique_ptr<engine::App>> app = engine::App::create(config);
    if (!app.ok) return Result<engine::Image>::failure(app.error);
    // Stays the result unless a GPU is found and all four frames are finished.
    Result<engine::Image> out = Result<engine::Image>::failure("no_gpu");
    {
        // This block ends the lives of renderer and services, in that order, before the facts and
        // user folder are reset below. The renderer was made from the app's window, so it has to
        // go first.
        core::Services services(std::move(app.value), nullptr);
        engine::App& a = *services.app;
        engine::CanvasFrameRenderer renderer(a.window());
        if (renderer.has_gpu()) {
            renderer.viewport().clear_color = ui::UiTheme::UI_BASE;
            a.set_renderer(&renderer);
            a.tree().set_viewport(&renderer.viewport());
            services.game.level_id = "l01_neon_city";
            const auto step = [&](int frames) {
                for (int i = 0; i < frames; ++i) {
                    // One frame is 16666 microseconds, so 66 frames advance the clock by about 1.1
                    // s however long the drawing takes.
                    clock_us += 1000000 / 60;
                    a.step();
                }
            };

            engine::Image sheet = engine::Image::blank(HUD_FRAME_W * scale * 2, HUD_FRAME_H * scale * 2);
            for (int cell = 0; cell < 4; ++cell) {
                // Set on every pass, so that the large overlay of cell 1 does not carry over to
                // cell 2.
                services.settings.set_value("big_hud", cell == 1, false);
                auto scene = std::make_unique<engine::Node>("Still");
                engine::Node* root = a.tree().root()->add_child(std::move(scene));
                auto still = std::make_unique<PlayStill>();
                // The still goes in before the overlay, so the overlay lies on top of it.
                engine::Control* picture = root->add_child(std::move(still));
                picture->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
                ui::Hud* hud = root->add_child(std::make_unique<ui::Hud>());
                // An empty handler keeps the sounds of toasts, countdown and results out of the
                // run.
                hud->play_sound = [](std::string_view) {};
                hud->setup(nullptr, cell == 0);
                switch (cell) {
                    case 0:
                        hud->set_progress(91.4, 77.2);
                        hud->show_death(91.4, 91.4, true);
                        hud->toast(engine::format_text(core::L::t("ACH_UNLOCKED"), {core::L::t("ACH_so_close")}));
                        hud->toast(engine::format_text(core::L::t("LEVEL_OPENED"),
                                                       {core::L::level_title("l02_cyber_pulse")}));
                        hud->toast(core::L::t("Q_AUTO_HIGH"));
                        step(66);  // every toast in, none yet fading out
                        // Each case steps its own number of frames after the last call, so the
                        // capture shows that state with its animation advanced to a chosen moment.
                        break;
                    case 1:
                        hud->set_progress(64.0, 80.5);
                        // The overlay runs for half a second first; the digit is then caught 12
                        // frames, about 0.2 s, after it is shown.
                        step(30);
                        hud->show_countdown(4.0);  // a slow beat keeps the digit bright
                        step(12);
                        break;
                    case 2:
                        hud->set_progress(57.3, 80.5);
                        hud->show_pause();
                        step(40);
                        break;
                    default:
                        hud->set_progress(100, 100);
                        hud->show_results(14, 212, 83.46, false, true, std::vector<int>{0, 2});
                        step(50);
                        break;
                }
                // Captured while the scene is still in the tree. Cells fill row by row: 0 and 1 on
                // top, 2 and 3 below.
                blit(sheet, renderer.capture(), cell % 2, cell / 2);
                a.tree().root()->remove_child(root);
            }
            // The tree and the app hold plain pointers to the local renderer and its viewport, so
            // both are cleared before it is destroyed.
            a.tree().set_viewport(nullptr);
            a.set_renderer(nullptr);
            out = Result<engine::Image>::success(std::move(sheet));
        }
    }
    core::PlatformFacts::set(core::PlatformFacts{});
    engine::UserDir::set_root(std::nullopt);
    // Runs after the app is gone, so nothing of it writes to the folder any more. A failure lands
    // in ec and does not affect the result.
    fs::remove_all(user, ec);
    return out;
}

}  // namespace quenlark::demo
