#pragma once

#include "engine/geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quenlark::engine {

/// Keys by their USB HID usage id, the layout-independent code of a key's place on the keyboard.
/// These numbers are stored in settings files (an extra jump key), so they never change.
// The codes read best in rows, as the HID tables list them.
// clang-format off
enum class Key : int32_t {
    UNKNOWN = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    NUM_1 = 30, NUM_2, NUM_3, NUM_4, NUM_5, NUM_6, NUM_7, NUM_8, NUM_9, NUM_0,
    ENTER = 40, ESCAPE = 41, BACKSPACE = 42, TAB = 43, SPACE = 44,
    MINUS = 45, EQUALS = 46, LEFT_BRACKET = 47, RIGHT_BRACKET = 48, BACKSLASH = 49,
    SEMICOLON = 51, APOSTROPHE = 52, GRAVE = 53, COMMA = 54, PERIOD = 55, SLASH = 56, CAPS_LOCK = 57,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    PRINT_SCREEN = 70, SCROLL_LOCK = 71, PAUSE = 72, INSERT = 73, HOME = 74, PAGE_UP = 75,
    DELETE = 76, END = 77, PAGE_DOWN = 78, RIGHT = 79, LEFT = 80, DOWN = 81, UP = 82,
    NUM_LOCK = 83, KP_DIVIDE = 84, KP_MULTIPLY = 85, KP_MINUS = 86, KP_PLUS = 87, KP_ENTER = 88,
    KP_1 = 89, KP_2, KP_3, KP_4, KP_5, KP_6, KP_7, KP_8, KP_9, KP_0, KP_PERIOD = 99,
    MENU = 118,
    LEFT_CTRL = 224, LEFT_SHIFT = 225, LEFT_ALT = 226, LEFT_META = 227,
    RIGHT_CTRL = 228, RIGHT_SHIFT = 229, RIGHT_ALT = 230, RIGHT_META = 231,
};
// clang-format on

/// The key's printable name ("A", "Space", "Left", "F11", "Kp 5"); "Key <code>" for codes without
/// a name, "" for UNKNOWN.
std::string key_name(Key key);

struct KeyMods {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;

    /// Every modifier of `other` is held here (and maybe more).
    bool contains(const KeyMods& other) const {
        return (shift || !other.shift) && (ctrl || !other.ctrl) && (alt || !other.alt) && (meta || !other.meta);
    }
    bool operator==(const KeyMods&) const = default;
};

enum class MouseButton : uint8_t { NONE, LEFT, MIDDLE, RIGHT, X1, X2 };

/// Gamepad buttons in the common layout (A bottom, B right, X left, Y top).
// clang-format off
enum class JoyButton : uint8_t {
    NONE, A, B, X, Y, BACK, GUIDE, START, LEFT_STICK, RIGHT_STICK, LEFT_SHOULDER, RIGHT_SHOULDER,
    DPAD_UP, DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT,
};
// clang-format on

enum class InputType : uint8_t {
    KEY,           ///< key, logical, mods, pressed, echo
    MOUSE_BUTTON,  ///< button, position, mods, pressed
    MOUSE_MOTION,  ///< position, relative
    MOUSE_WHEEL,   ///< wheel (y > 0: away from the user), position
    TOUCH,         ///< touch_index, position, pressed
    TOUCH_DRAG,    ///< touch_index, position, relative
    JOY_BUTTON,    ///< joy_button, device, pressed
    TEXT,          ///< text (typed characters, UTF-8)
};

/// One input event. Positions are in window coordinates. `stamp_us` is the monotonic microsecond
/// clock (now_us) read when the event was taken from the platform.
struct InputEvent {
    InputType type = InputType::KEY;
    int64_t stamp_us = 0;
    bool pressed = false;
    bool echo = false;      ///< a key's auto-repeat
    bool emulated = false;  ///< made up from another device: a click from a touch, a touch from the mouse
    KeyMods mods;
    Key key = Key::UNKNOWN;      ///< physical: the key's place
    Key logical = Key::UNKNOWN;  ///< the key the layout puts there (UNKNOWN for non-Latin characters)
    MouseButton button = MouseButton::NONE;
    JoyButton joy_button = JoyButton::NONE;
    int device = 0;       ///< the gamepad
    int touch_index = 0;  ///< 0 for the first finger down, then the lowest free number
    Vec2 position;
    Vec2 relative;
    Vec2 wheel;
    std::array<char, 32> text{};  ///< NUL-terminated

    bool is_pointer_press() const { return pressed && (type == InputType::MOUSE_BUTTON || type == InputType::TOUCH); }
    std::string_view text_view() const;

    // Builders for synthetic events (tests, tools, replays).
    static InputEvent make_key(Key key, bool pressed, KeyMods mods = {}, bool echo = false);
    static InputEvent make_mouse_button(MouseButton button, bool pressed, Vec2 position, bool emulated = false);
    static InputEvent make_mouse_motion(Vec2 position, Vec2 relative);
    static InputEvent make_touch(int index, bool pressed, Vec2 position, bool emulated = false);
    static InputEvent make_joy_button(JoyButton button, bool pressed, int device = 0);
    /// Longer text is cut at a character boundary to fit.
    static InputEvent make_text(std::string_view utf8);
};

}  // namespace quenlark::engine
