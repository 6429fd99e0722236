/*
 * Turns key codes into printable names and builds input events by hand. key_name() computes names
 * for the consecutive runs of codes and looks the rest up in a table. The builders start from a
 * default event and fill in the fields their type uses, so whatever they don't set, such as
 * stamp_us, keeps its default of zero, false or empty.
 */
#include "engine/input_event.h"

#include <algorithm>
#include <cstring>

namespace quenlark::engine {
namespace {

// A table row for a key whose name can't be computed from its code.
struct Name {
    Key key;
    const char* name;
};

// clang-format off
constexpr Name NAMES[] = {
    {Key::ENTER, "Enter"}, {Key::ESCAPE, "Escape"}, {Key::BACKSPACE, "Backspace"}, {Key::TAB, "Tab"},
    {Key::SPACE, "Space"}, {Key::MINUS, "-"}, {Key::EQUALS, "="}, {Key::LEFT_BRACKET, "["},
    {Key::RIGHT_BRACKET, "]"}, {Key::BACKSLASH, "\\"}, {Key::SEMICOLON, ";"}, {Key::APOSTROPHE, "'"},
    {Key::GRAVE, "`"}, {Key::COMMA, ","}, {Key::PERIOD, "."}, {Key::SLASH, "/"},
    {Key::CAPS_LOCK, "Caps Lock"}, {Key::PRINT_SCREEN, "Print Screen"}, {Key::SCROLL_LOCK, "Scroll Lock"},
    {Key::PAUSE, "Pause"}, {Key::INSERT, "Insert"}, {Key::HOME, "Home"}, {Key::PAGE_UP, "Page Up"},
    {Key::DELETE, "Delete"}, {Key::END, "End"}, {Key::PAGE_DOWN, "Page Down"}, {Key::RIGHT, "Right"},
    {Key::LEFT, "Left"}, {Key::DOWN, "Down"}, {Key::UP, "Up"}, {Key::NUM_LOCK, "Num Lock"},
    {Key::KP_DIVIDE, "Kp /"}, {Key::KP_MULTIPLY, "Kp *"}, {Key::KP_MINUS, "Kp -"}, {Key::KP_PLUS, "Kp +"},
    {Key::KP_ENTER, "Kp Enter"}, {Key::KP_PERIOD, "Kp ."}, {Key::MENU, "Menu"},
    {Key::LEFT_CTRL, "Ctrl"}, {Key::LEFT_SHIFT, "Shift"}, {Key::LEFT_ALT, "Alt"}, {Key::LEFT_META, "Meta"},
    {Key::RIGHT_CTRL, "Right Ctrl"}, {Key::RIGHT_SHIFT, "Right Shift"}, {Key::RIGHT_ALT, "Right Alt"},
    {Key::RIGHT_META, "Right Meta"},
};
// clang-format on

bool in(Key k, Key first, Key last) { return int(k) >= int(first) && int(k) <= int(last); }

std::string prefixed(const char* prefix, int number) {
    std::string s(prefix);
    s.append(std::to_string(number));
    return s;
}

}  // namespace

std::string key_name(Key key) {
    if (key == Key::UNKNOWN) return {};
    // Relies on the letters having consecutive codes: code 6 is 'A' + (6 - 4), which is "C".
    if (in(key, Key::A, Key::Z)) return std::string(1, char('A' + (int(key) - int(Key::A))));
    // The digit row runs 1 to 9 and then 0 (codes 30 to 39), so 0 doesn't fit this arithmetic and
    // has its own case below. The keypad follows the same order.
    if (in(key, Key::NUM_1, Key::NUM_9)) return std::string(1, char('1' + (int(key) - int(Key::NUM_1))));
    if (key == Key::NUM_0) return "0";
    // Code 68 gives 1 + 68 - 58 = 11, hence "F11".
    if (in(key, Key::F1, Key::F12)) return prefixed("F", 1 + int(key) - int(Key::F1));
    if (in(key, Key::KP_1, Key::KP_9)) return prefixed("Kp ", 1 + int(key) - int(Key::KP_1));
    if (key == Key::KP_0) return "Kp 0";
    for (const Name& n : NAMES)
        if (n.key == key) return n.name;
    // Codes outside the runs and the table still get a distinct name; 50, for instance, becomes
    // "Key 50".
    return prefixed("Key ", int(key));
}

// The length search is bounded by the array, so text that fills it without a terminator is not
// read past its end. The view points into this event and must not outlive it.
std::string_view InputEvent::text_view() const { return {text.data(), ::strnlen(text.data(), text.size())}; }

InputEvent InputEvent::make_key(Key key, bool pressed, KeyMods mods, bool echo) {
    InputEvent e;
    e.type = InputType::KEY;
    e.key = key;
    // The layout key is taken to equal the physical one; a caller that wants to imitate another
    // layout has to change `logical` afterwards.
    e.logical = key;
    e.pressed = pressed;
    e.mods = mods;
    e.echo = echo;
    return e;
}

InputEvent InputEvent::make_mouse_button(MouseButton button, bool pressed, Vec2 position, bool emulated) {
    InputEvent e;
    e.type = InputType::MOUSE_BUTTON;
    e.button = button;
    e.pressed = pressed;
    e.position = position;
    e.emulated = emulated;
    return e;
}

InputEvent InputEvent::make_mouse_motion(Vec2 position, Vec2 relative) {
    InputEvent e;
    e.type = InputType::MOUSE_MOTION;
    e.position = position;
    e.relative = relative;
    return e;
}

InputEvent InputEvent::make_touch(int index, bool pressed, Vec2 position, bool emulated) {
    InputEvent e;
    e.type = InputType::TOUCH;
    e.touch_index = index;
    e.pressed = pressed;
    e.position = position;
    e.emulated = emulated;
    return e;
}

InputEvent InputEvent::make_joy_button(JoyButton button, bool pressed, int device) {
    InputEvent e;
    e.type = InputType::JOY_BUTTON;
    e.joy_button = button;
    e.pressed = pressed;
    e.device = device;
    return e;
}

InputEvent InputEvent::make_text(std::string_view utf8) {
    InputEvent e;
    e.type = InputType::TEXT;
    // One byte is reserved for the terminator, so at most 31 bytes fit. With 30 ASCII letters
    // followed by a two-byte character, n starts at 31, byte 31 is a continuation byte, and n
    // drops to 30: the character is left out whole. The size check guards the read of utf8[n],
    // which would be past the end when everything fits.
    size_t n = std::min(utf8.size(), e.text.size() - 1);
    // Never split a UTF-8 sequence: back up over continuation bytes.
    if (n < utf8.size())
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    std::memcpy(e.text.data(), utf8.data(), n);
    e.text[n] = '\0';
    return e;
}

}  // namespace quenlark::engine
