#pragma once

// The headless game with the menu scenes and the curtain, on the fixture catalogue and save of
// tests/data/ui: synthetic keys, pointer, touch and joypad events routed through the tree, platform
// back requests, and the interface sounds logged.

#include "core/curtain.h"
#include "core/game.h"
#include "core/level_catalog.h"
#include "core/platform_facts.h"
#include "core/services.h"
#include "core/web_host.h"
#include "engine/gui/gui.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "support/services_env.h"
#include "ui/main_menu.h"
#include "ui/menu_scenes.h"
#include "ui/ui_sound.h"
#include "ui/ui_theme.h"
#include "ui/ui_transition.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::ui::test {

inline std::filesystem::path ui_data(const std::string& name) {
    return std::filesystem::path(QL_TEST_DATA_DIR) / "ui" / name;
}

class MenuTest : public quenlark::test::ServicesTest {
protected:
    struct Run {
        std::vector<std::string> args;
        bool first_run_done = true;
        bool web = false;
        bool save = true;                                        ///< start from the fixture save
        std::string catalog = ui_data("catalog.json").string();  ///< "" for an empty catalogue
        std::string language = "en";
    };

    void TearDown() override {
        set_ui_sound_sink({});
        MainMenu::reset_run();
        ServicesTest::TearDown();
    }

    /// The game on the fixture data, at the boot scene; nothing is shown yet.
    void begin(const Run& run) {
        MainMenu::reset_run();
        if (run.save) put(tmp_.path() / "user" / "save.json", slurp(ui_data("save.json")));
        start(run.args);
        if (run.web) {
            core::PlatformFacts f = core::PlatformFacts::get();
            f.features = {"web"};
            core::PlatformFacts::set(f);
        }
        app().gui().set_viewport(renderer().viewport());
        game().catalog = run.catalog.empty() ? core::LevelCatalog{} : core::LevelCatalog::from_text(slurp(run.catalog));
        // Read the save again against the fixture catalogue, so that it opens the fixture's levels.
        services().progress.load_now();
        services().settings.set_value("first_run_done", run.first_run_done, false);
        services().settings.set_value("language", run.language, false);
        core::Game::InterfaceHooks hooks;
        hooks.make_curtain = [] { return std::make_unique<UiTransition>(); };
        hooks.set_level = [](std::string_view id) { UiTheme::set_level(id); };
        game().set_interface(std::move(hooks));
        register_menu_scenes(game());
        game().register_scene(core::Game::BOOT_SCENE, [] { return std::make_unique<engine::Node>("Boot"); });
        game().register_scene("scenes/play/play", [] { return std::make_unique<engine::Node>("Play"); });
        game().open_first_scene(core::Game::BOOT_SCENE);
        frames(1);
        // Hover sounds follow the pointer and the focus; the tests listen for the others.
        set_ui_sound_sink([this](std::string_view e) {
            if (e != "hover") sounds.emplace_back(e);
        });
    }

    /// Goes to a scene and lets the curtain open again.
    template <class T = engine::Node>
    T* open(std::string_view key) {
        game().goto_scene(key);
        settle();
        return dynamic_cast<T*>(tree().current_scene());
    }
    /// Frames until the curtain is idle (at most two seconds).
    void settle() {
        for (int i = 0; i < 120 && (i < 2 || game().transition_busy()); ++i) frames(1);
    }
    template <class T = engine::Node>
    T* current() {
        return dynamic_cast<T*>(tree().current_scene());
    }
    std::string current_name() { return tree().current_scene() ? tree().current_scene()->name() : ""; }

    bool route(const engine::InputEvent& e) { return tree().route_input(e); }
    bool key(engine::Key k, bool echo = false) {
        const bool a = route(engine::InputEvent::make_key(k, true, {}, echo));
        if (!echo) route(engine::InputEvent::make_key(k, false));
        return a;
    }
    void pad(engine::JoyButton b) {
        route(engine::InputEvent::make_joy_button(b, true));
        route(engine::InputEvent::make_joy_button(b, false));
    }
    void press(engine::Vec2 p) { route(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, true, p)); }
    void release(engine::Vec2 p) { route(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, false, p)); }
    void click(engine::Vec2 p) {
        route(engine::InputEvent::make_mouse_motion(p, {}));
        press(p);
        release(p);
    }
    void click(const engine::Control* c) { click(c->global_rect().position + c->global_rect().size * 0.5f); }
    void touch(engine::Vec2 from, engine::Vec2 to) {
        route(engine::InputEvent::make_touch(0, true, from));
        route(engine::InputEvent::make_touch(0, false, to));
    }
    /// The platform's back request, past the gap that Game drops requests within.
    void back_request() {
        frames(20);
        app().inject(engine::WindowEvent{engine::WindowEvent::Type::BACK_REQUEST, {}});
        frames(1);
    }
    std::string heard() {
        std::string out;
        for (const std::string& s : sounds) out += (out.empty() ? "" : " ") + s;
        sounds.clear();
        return out;
    }
    engine::Control* focused() { return app().gui().focus_owner(); }

    std::vector<std::string> sounds;
};

}  // namespace quenlark::ui::test
