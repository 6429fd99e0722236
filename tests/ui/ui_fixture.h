/*
 * Starts the headless game before each test and gives the test one full-size control to hang its
 * widgets on. add() hands a widget to that control and lays it out, the event helpers route input
 * through the tree, and frame() or run_for() moves time on. Sounds played on the way collect in
 * `sounds` until the test clears them.
 */
#pragma once

// The headless game with a screen control for the interface kit's tests: frames of any length,
// synthetic pointer and key events routed through the tree, and the interface sounds logged.

#include "core/services.h"
#include "core/settings.h"
#include "engine/gui/control.h"
#include "engine/gui/gui.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "support/services_env.h"
#include "ui/ui_sound.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::ui::test {

class UiTest : public quenlark::test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        start({});
        app().gui().set_viewport(renderer().viewport());
        auto s = std::make_unique<engine::Control>("Screen");
        // A click beside a widget must hit nothing rather than the screen.
        s->mouse_filter = engine::MouseFilter::IGNORE;
        screen = tree().root()->add_child(std::move(s));
        screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        set_ui_sound_sink([this](std::string_view e) { sounds.emplace_back(e); });
    }
    void TearDown() override {
        // The sink holds `this`, so it is removed before the game goes down and the fixture is
        // destroyed.
        set_ui_sound_sink({});
        ServicesTest::TearDown();
    }

    template <class T>
    T* add(std::unique_ptr<T> c, engine::Vec2 at = {}, engine::Vec2 size = {}) {
        T* raw = screen->add_child(std::move(c));
        raw->set_position(at);
        // With both components 0 the control keeps its own size; one positive component is enough
        // to apply both.
        if (size.x > 0 || size.y > 0) raw->set_size(size);
        app().gui().settle();
        return raw;
    }

    /// One frame `dt` seconds after the last.
    void frame(double dt = 1.0 / 60.0) { tree().advance(dt); }
    void run_for(double seconds, double dt = 1.0 / 60.0) {
        // The 1e-9 keeps rounding in t from adding a frame: 0.2 s at 1/60 gives 12 frames, not 13.
        for (double t = 0; t < seconds - 1e-9; t += dt) frame(dt);
    }

    bool route(const engine::InputEvent& e) { return tree().route_input(e); }
    bool move_to(engine::Vec2 p) { return route(engine::InputEvent::make_mouse_motion(p, {})); }
    bool press(engine::Vec2 p) { return route(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, true, p)); }
    bool release(engine::Vec2 p) {
        return route(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, false, p));
    }
    // Sends no motion first; a test that wants a hover calls move_to().
    void click(engine::Vec2 p) {
        press(p);
        release(p);
    }
    bool key(engine::Key k, bool echo = false) {
        const bool a = route(engine::InputEvent::make_key(k, true, {}, echo));
        route(engine::InputEvent::make_key(k, false));
        return a;
    }
    bool pad(engine::JoyButton b) {
        const bool a = route(engine::InputEvent::make_joy_button(b, true));
        route(engine::InputEvent::make_joy_button(b, false));
        return a;
    }

    core::Settings& settings() { return services().settings; }
    /// Reduced-motion level 0, 1 or 2.
    void motion(int level) {
        // Level 2 comes from the intensity and level 1 from the flashes. Both are written each
        // time, so that no earlier level lingers.
        settings().set_value("effects_intensity", level == 2 ? 0.01 : 1.0, false);
        settings().set_value("flashes", level == 1 ? 0 : 2, false);
    }
    std::string heard() const {
        std::string out;
        for (const std::string& s : sounds) out += (out.empty() ? "" : " ") + s;
        return out;
    }

    engine::Control* screen = nullptr;
    std::vector<std::string> sounds;
};

}  // namespace quenlark::ui::test
