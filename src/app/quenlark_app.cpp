/*
 * Assembles the program and holds its parts for one run. `run` creates the engine app, moves it
 * with the audio device into the services and attaches a renderer; `wire` then gives the game its
 * interface hooks and scene factories, and only after that does the boot scene open and the frame
 * loop start. The services and the renderer live on the stack of `run`, so hooks and factories
 * keep plain references and pointers to them.
 */
#include "app/quenlark_app.h"

#include "app/boot_scene.h"
#include "core/curtain.h"
#include "core/platform_facts.h"
#include "core/render_hook.h"
#include "core/services.h"
#include "engine/app.h"
#include "engine/audio/audio_device.h"
#include "engine/canvas/canvas_frame_renderer.h"
#include "engine/platform/sdl_audio_device.h"
#include "play/play_scene.h"
#include "render/render_profile.h"
#include "ui/menu_scenes.h"
#include "ui/ui_theme.h"
#include "ui/ui_transition.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quenlark::app {
namespace {

/// Why no display could be opened, as far as the environment tells.
std::string display_reason() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset. With both set, X11 is the one named: DISPLAY=:0 gives
    // "cannot open DISPLAY=:0".
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return "DISPLAY is not set";
    return std::string("cannot open ") + (x11 && *x11 ? std::string("DISPLAY=") + x11 : "the Wayland display");
}

}  // namespace

void wire(core::Services& services, engine::CanvasFrameRenderer* renderer) {
    core::Game& game = services.game;
    core::Game::InterfaceHooks hooks;
    hooks.make_curtain = [] { return std::make_unique<ui::UiTransition>(); };
    hooks.set_level = [](std::string_view id) { ui::UiTheme::set_level(id); };
    // Captures the services by reference, so they must outlive any call of this hook.
    hooks.release_audio = [&services] {
        services.music.release();
        services.sfx.release();
    };
    game.set_interface(std::move(hooks));
    services.perf.set_overlay_font([] { return ui::UiTheme::font("text"); });
    game.register_scene(core::Game::BOOT_SCENE, [renderer] { return std::make_unique<BootScene>(renderer); });
    play::PlayScene::register_scene(game);
    ui::register_menu_scenes(game);
}

int run(int argc, char** argv) {
    // Set once without an app, because the --headless lookup below comes before the app exists,
    // and again with it after creation.
    core::PlatformFacts::set(core::PlatformFacts::from_engine(argc, argv, nullptr));
    engine::AppConfig config;
    config.window.title = "Quenlark";
    // Opened windowed; the player's window mode applies once the first frame's work is done.
    config.window.mode = engine::WindowMode::WINDOWED;
    config.headless = core::PlatformFacts::get().has_arg("--headless");
    config.headless_hz = 60;
    Result<std::unique_ptr<engine::App>> created = engine::App::create(config);
    if (!created.ok) {
        if (created.error == "no_display") {
            std::fprintf(stderr, "quenlark: no display (%s); run under xvfb-run or pass --headless\n",
                         display_reason().c_str());
        } else {
            std::fprintf(stderr, "quenlark: cannot open the window (%s)\n", created.error.c_str());
        }
        return 1;
    }
    // Must come before the services are built: they take the app by move, which leaves
    // `created.value` null.
    core::PlatformFacts::set(core::PlatformFacts::from_engine(argc, argv, created.value.get()));

    // Headless runs mix on the null device in step with their virtual frames.
    std::unique_ptr<engine::AudioDevice> audio = config.headless ? nullptr : engine::open_audio_device();
    // The web and phone adaptation start inside the services and keep the resolution in step.
    core::RenderHook::set_apply_resolution(
        [](const core::Settings& settings) { render::RenderProfile::apply_resolution(render::RenderProfile::of(settings)); });
    core::Services services(std::move(created.value), std::move(audio));
    engine::App& app = *services.app;
    engine::CanvasFrameRenderer renderer(app.window());
    app.set_renderer(&renderer);
    app.tree().set_viewport(&renderer.viewport());
    wire(services, &renderer);
    app.tree().call_deferred(nullptr, [&services] { (void)services.settings.apply_window(); });

    services.game.open_first_scene(core::Game::BOOT_SCENE);
    const int code = app.run();
    // The renderer is declared after the services and so destroyed before them; the app they own
    // must drop its pointers to the renderer and its viewport first.
    app.set_renderer(nullptr);
    app.tree().set_viewport(nullptr);
    return code;
}

}  // namespace quenlark::app
