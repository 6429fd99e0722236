#pragma once

// A scene tree with a Gui and an unhandled-input probe, and controls that log what reaches them:
// the interface control tests drive it with synthetic events and read the log and the tree.

#include "engine/gui/control.h"
#include "engine/gui/gui.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "probe_node.h"

#include <memory>
#include <string>
#include <vector>

namespace quenlark::engine::test {

using Log = std::vector<std::string>;

/// A control that logs the pointer presses and keys it is handed ("<name>") and consumes nothing.
class Rec : public Control {
public:
    Rec(std::string name, Log* log, MouseFilter filter = MouseFilter::STOP) : Control(std::move(name)), log_(log) {
        mouse_filter = filter;
    }

protected:
    bool gui_input(const InputEvent& e) override {
        if (e.is_pointer_press() || (e.type == InputType::KEY && e.pressed)) log_->push_back(name());
        return false;
    }

private:
    Log* log_;
};

struct GuiScene {
    Log log;  // before the tree: nodes log as they leave it
    SceneTree tree;
    Gui gui{tree};
    ProbeNode* unhandled = nullptr;
    Control* screen = nullptr;

    GuiScene() {
        unhandled = tree.root()->add_child(probe("unhandled", &log));
        unhandled->set_process_unhandled_input(true);
        auto s = std::make_unique<Control>("Screen");
        s->mouse_filter = MouseFilter::IGNORE;
        screen = tree.root()->add_child(std::move(s));
        screen->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    }

    template <class T>
    T* add(Node& parent, std::unique_ptr<T> c, Rect2 r = {}) {
        T* raw = parent.add_child(std::move(c));
        if constexpr (std::is_base_of_v<Control, T>) {
            if (r.size != Vec2{}) raw->set_rect(r);
        }
        return raw;
    }
    Rec* rec(Node& parent, const std::string& name, Rect2 r, MouseFilter f = MouseFilter::STOP) {
        return add(parent, std::make_unique<Rec>(name, &log, f), r);
    }

    bool route(const InputEvent& e) { return tree.route_input(e); }
    bool press(Vec2 p) { return route(InputEvent::make_mouse_button(MouseButton::LEFT, true, p)); }
    bool release(Vec2 p) { return route(InputEvent::make_mouse_button(MouseButton::LEFT, false, p)); }
    void click(Vec2 p) {
        press(p);
        release(p);
    }
    bool key(Key k, KeyMods mods = {}) {
        const bool a = route(InputEvent::make_key(k, true, mods));
        route(InputEvent::make_key(k, false, mods));
        return a;
    }
    bool pad(JoyButton b) {
        const bool a = route(InputEvent::make_joy_button(b, true));
        route(InputEvent::make_joy_button(b, false));
        return a;
    }
    /// Whether the unhandled pass saw anything since the log was last cleared.
    bool unhandled_saw() const {
        for (const std::string& s : log)
            if (s == "unhandled:unhandled") return true;
        return false;
    }
};

}  // namespace quenlark::engine::test
