#pragma once

#include "engine/input_event.h"

#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {

/// One event that triggers an action: a physical key with modifiers, a mouse button or a gamepad
/// button. `tag` marks who added it (0: built in), so a group of bindings can be replaced later.
struct Binding {
    enum class Kind : uint8_t { KEY, MOUSE_BUTTON, JOY_BUTTON };
    Kind kind = Kind::KEY;
    Key key = Key::UNKNOWN;
    KeyMods mods;
    MouseButton button = MouseButton::NONE;
    JoyButton joy_button = JoyButton::NONE;
    int tag = 0;

    static Binding of_key(Key key, KeyMods mods = {}, int tag = 0);
    static Binding of_mouse(MouseButton button, int tag = 0);
    static Binding of_joy(JoyButton button, int tag = 0);
    bool operator==(const Binding&) const = default;
};

/// Named actions and the events that trigger them. Matching keys by physical code: an action bound
/// to Z fires for the key in Z's place whatever the layout. A non-exact match lets the event hold
/// more modifiers than the binding (Ctrl+Z is Z); an exact match requires the same modifiers.
class ActionMap {
public:
    /// The interface actions every screen relies on: ui_accept (Enter, keypad Enter, Space, pad A),
    /// ui_cancel (Escape, pad B), ui_left/right/up/down (arrows, d-pad), ui_focus_next (Tab) and
    /// ui_focus_prev (Shift+Tab).
    static ActionMap with_defaults();

    bool has_action(std::string_view action) const;
    /// Adds an action without bindings; nothing when it exists.
    void add_action(std::string_view action);
    void erase_action(std::string_view action);
    /// Adds the binding to the action (creating the action); a binding it already has is not doubled.
    void add_binding(std::string_view action, const Binding& binding);
    /// Removes the action's bindings with this tag; returns how many.
    int erase_bindings(std::string_view action, int tag);
    /// The action's bindings; empty for an unknown action.
    const std::vector<Binding>& bindings(std::string_view action) const;
    std::vector<std::string> action_names() const;

    /// The event (pressed or released) is one of the action's bindings.
    bool is_action(const InputEvent& event, std::string_view action, bool exact = false) const;
    /// A press of the action; key repeats only with `allow_echo`.
    bool is_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo = false,
                           bool exact = false) const;
    bool is_action_released(const InputEvent& event, std::string_view action, bool exact = false) const;

private:
    struct Action {
        std::string name;
        std::vector<Binding> bindings;
    };
    const Action* find(std::string_view action) const;
    Action* find(std::string_view action);

    std::vector<Action> actions_;
};

/// Whether one binding matches one event (pressed or released).
bool binding_matches(const Binding& binding, const InputEvent& event, bool exact);

}  // namespace quenlark::engine
