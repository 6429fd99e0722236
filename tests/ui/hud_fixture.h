#pragma once

// The in-play overlay under a fake owner: the headless game, a parent node standing in for the play
// scene that keeps what the overlay writes for its input collector, every signal counted, the
// overlay's and the interface's sounds logged, and synthetic events routed through the tree.

#include "core/services.h"
#include "core/settings.h"
#include "engine/gui/gui.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "support/services_env.h"
#include "ui/hud.h"
#include "ui/ui_sound.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::ui::test {

/// Stands in for the play scene: the overlay's parent and, when handed over, its input collector.
class FakeOwner : public engine::Node, public HudInput {
public:
    FakeOwner() : Node("FakeOwner") {}
    void set_exclude(std::vector<engine::Rect2> rects) override {
        exclude = std::move(rects);
        ++writes;
    }
    std::vector<engine::Rect2> exclude;
    int writes = 0;
};

class HudTest : public quenlark::test::ServicesTest {
protected:
    void TearDown() override {
        set_ui_sound_sink({});
        ServicesTest::TearDown();
    }

    /// Starts the game with the launch options and puts an overlay under a fake owner. With
    /// `collector`, the owner is handed over as the input collector before the overlay enters.
    Hud& boot(std::vector<std::string> args = {}, bool collector = true) {
        start(std::move(args));
        app().gui().set_viewport(renderer().viewport());
        set_ui_sound_sink([this](std::string_view e) { sounds.push_back("ui:" + std::string(e)); });
        owner = tree().root()->add_child(std::make_unique<FakeOwner>());
        auto made = std::make_unique<Hud>();
        if (collector) made->set_input(owner);
        made->play_sound = [this](std::string_view s) { sounds.emplace_back(s); };
        hud = owner->add_child(std::move(made));
        count(hud->pause_requested, "pause");
        count(hud->resume_requested, "resume");
        count(hud->restart_requested, "restart");
        count(hud->menu_requested, "menu");
        count(hud->next_requested, "next");
        count(hud->cp_add_requested, "cp_add");
        count(hud->cp_remove_requested, "cp_remove");
        app().gui().settle();
        return *hud;
    }

    void count(engine::Signal<>& s, std::string name) {
        s.connect(owner, [this, name] { ++emitted[name]; });
    }
    /// The signals emitted since the last call, as "name name ...", in name order.
    std::string took() {
        std::string out;
        for (const auto& [name, n] : emitted)
            for (int i = 0; i < n; ++i) out += (out.empty() ? "" : " ") + name;
        emitted.clear();
        return out;
    }
    std::string heard() {
        std::string out;
        for (const std::string& s : sounds) out += (out.empty() ? "" : " ") + s;
        sounds.clear();
        return out;
    }

    void frame(double dt = 0.01) { tree().advance(dt); }
    void run_for(double seconds, double dt = 0.01) {
        const int n = int(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) frame(dt);
    }
    bool route(const engine::InputEvent& e) { return tree().route_input(e); }
    void click(engine::Vec2 p) {
        app().gui().settle();
        route(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, true, p));
        route(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, false, p));
    }
    void click(const engine::Control* c) {
        app().gui().settle();
        click(c->global_rect().center());
    }
    bool key(engine::Key k, engine::KeyMods mods = {}, bool echo = false) {
        const bool took_it = route(engine::InputEvent::make_key(k, true, mods, echo));
        route(engine::InputEvent::make_key(k, false, mods));
        return took_it;
    }
    void pad(engine::JoyButton b) {
        route(engine::InputEvent::make_joy_button(b, true));
        route(engine::InputEvent::make_joy_button(b, false));
    }

    core::Settings& settings() { return services().settings; }
    /// Reduced-motion level 2: every interface animation reaches its end at once.
    void still() { settings().set_value("effects_intensity", 0.01, false); }

    FakeOwner* owner = nullptr;
    Hud* hud = nullptr;
    std::map<std::string, int> emitted;
    std::vector<std::string> sounds;
};

}  // namespace quenlark::ui::test
