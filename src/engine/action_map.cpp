/*
 * Maps named actions to key, mouse and gamepad bindings and tests input events against them.
 * Actions sit in a list in the order they were added, and lookups go through find, a linear search
 * by exact name. The pressed and released queries first filter on the event's state and then share
 * is_action, which accepts the first binding that binding_matches approves.
 */
#include "engine/action_map.h"

#include <algorithm>

namespace quenlark::engine {

// The tag plays no part in matching; it marks a group of bindings that erase_bindings can remove
// together.
Binding Binding::of_key(Key key, KeyMods mods, int tag) {
    Binding b;
    b.kind = Kind::KEY;
    b.key = key;
    b.mods = mods;
    b.tag = tag;
    return b;
}

// mods keeps its default value, and binding_matches still compares it for mouse buttons, so an
// exact match needs the event's modifiers to equal that default.
Binding Binding::of_mouse(MouseButton button, int tag) {
    Binding b;
    b.kind = Kind::MOUSE_BUTTON;
    b.button = button;
    b.tag = tag;
    return b;
}

Binding Binding::of_joy(JoyButton button, int tag) {
    Binding b;
    b.kind = Kind::JOY_BUTTON;
    b.joy_button = button;
    b.tag = tag;
    return b;
}

bool binding_matches(const Binding& b, const InputEvent& e, bool exact) {
    switch (b.kind) {
        case Binding::Kind::KEY:
            // A binding to UNKNOWN never matches; otherwise every unrecognised key would trigger
            // it.
            if (e.type != InputType::KEY || e.key != b.key || b.key == Key::UNKNOWN) return false;
            // Inexact matching lets extra modifiers through: a binding to a plain key also accepts
            // that key with Shift held.
            return exact ? e.mods == b.mods : e.mods.contains(b.mods);
        case Binding::Kind::MOUSE_BUTTON:
            if (e.type != InputType::MOUSE_BUTTON || e.button != b.button) return false;
            return exact ? e.mods == b.mods : e.mods.contains(b.mods);
        // Gamepad buttons ignore modifiers, so exact makes no difference here.
        case Binding::Kind::JOY_BUTTON: return e.type == InputType::JOY_BUTTON && e.joy_button == b.joy_button;
    }
    return false;
}

ActionMap ActionMap::with_defaults() {
    ActionMap m;
    m.add_binding("ui_accept", Binding::of_key(Key::ENTER));
    m.add_binding("ui_accept", Binding::of_key(Key::KP_ENTER));
    m.add_binding("ui_accept", Binding::of_key(Key::SPACE));
    m.add_binding("ui_accept", Binding::of_joy(JoyButton::A));
    m.add_binding("ui_cancel", Binding::of_key(Key::ESCAPE));
    m.add_binding("ui_cancel", Binding::of_joy(JoyButton::B));
    m.add_binding("ui_left", Binding::of_key(Key::LEFT));
    m.add_binding("ui_left", Binding::of_joy(JoyButton::DPAD_LEFT));
    m.add_binding("ui_right", Binding::of_key(Key::RIGHT));
    m.add_binding("ui_right", Binding::of_joy(JoyButton::DPAD_RIGHT));
    m.add_binding("ui_up", Binding::of_key(Key::UP));
    m.add_binding("ui_up", Binding::of_joy(JoyButton::DPAD_UP));
    m.add_binding("ui_down", Binding::of_key(Key::DOWN));
    m.add_binding("ui_down", Binding::of_joy(JoyButton::DPAD_DOWN));
    m.add_binding("ui_focus_next", Binding::of_key(Key::TAB));
    KeyMods shift;
    shift.shift = true;
    // Shares TAB with ui_focus_next and differs only by Shift. An inexact test of Shift+Tab
    // matches both actions, so telling them apart takes exact matching or testing this one first.
    m.add_binding("ui_focus_prev", Binding::of_key(Key::TAB, shift));
    return m;
}

const ActionMap::Action* ActionMap::find(std::string_view action) const {
    for (const Action& a : actions_)
        if (a.name == action) return &a;
    return nullptr;
}

// The pointer leads into actions_, so adding or erasing an action can invalidate it.
ActionMap::Action* ActionMap::find(std::string_view action) {
    for (Action& a : actions_)
        if (a.name == action) return &a;
    return nullptr;
}

bool ActionMap::has_action(std::string_view action) const { return find(action) != nullptr; }

void ActionMap::add_action(std::string_view action) {
    // The test keeps names unique, which find relies on when it stops at the first hit. Adding an
    // existing action leaves its bindings untouched.
    if (!has_action(action)) actions_.push_back({std::string(action), {}});
}

void ActionMap::erase_action(std::string_view action) {
    std::erase_if(actions_, [&](const Action& a) { return a.name == action; });
}

void ActionMap::add_binding(std::string_view action, const Binding& binding) {
    add_action(action);
    // find cannot return null here, because add_action has just ensured that the action exists.
    auto& list = find(action)->bindings;
    if (std::find(list.begin(), list.end(), binding) == list.end()) list.push_back(binding);
}

int ActionMap::erase_bindings(std::string_view action, int tag) {
    Action* a = find(action);
    if (!a) return 0;
    // The action itself stays, even with no bindings left, so has_action still reports it. The
    // result is the number removed.
    return static_cast<int>(std::erase_if(a->bindings, [tag](const Binding& b) { return b.tag == tag; }));
}

const std::vector<Binding>& ActionMap::bindings(std::string_view action) const {
    // Shared empty list for unknown actions, static so that the returned reference stays valid.
    static const std::vector<Binding> none;
    const Action* a = find(action);
    return a ? a->bindings : none;
}

std::vector<std::string> ActionMap::action_names() const {
    std::vector<std::string> names;
    names.reserve(actions_.size());
    for (const Action& a : actions_) names.push_back(a.name);
    return names;
}

bool ActionMap::is_action(const InputEvent& event, std::string_view action, bool exact) const {
    const Action* a = find(action);
    if (!a) return false;
    for (const Binding& b : a->bindings)
        if (binding_matches(b, event, exact)) return true;
    return false;
}

bool ActionMap::is_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo, bool exact) const {
    // Repeats of a held key arrive as echo events and count only when the caller allows them.
    if (!event.pressed || (event.echo && !allow_echo)) return false;
    return is_action(event, action, exact);
}

bool ActionMap::is_action_released(const InputEvent& event, std::string_view action, bool exact) const {
    // Text, motion, wheel and drag events are not releases even though pressed may be false in
    // them, so they are turned away before the bindings are searched.
    return !event.pressed && event.type != InputType::TEXT && event.type != InputType::MOUSE_MOTION &&
           event.type != InputType::MOUSE_WHEEL && event.type != InputType::TOUCH_DRAG &&
           is_action(event, action, exact);
}

}  // namespace quenlark::engine
