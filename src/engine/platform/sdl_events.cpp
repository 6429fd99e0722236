/*
 * Translates SDL events into the engine's own window and input events, one at a time. translate()
 * picks the handling by event type and returns nothing for events it drops. Touches need a stable
 * index for each finger and stick motion becomes d-pad presses, so both depend on state kept from
 * earlier calls. One stick event can yield two of ours; the second waits in a single slot that a
 * later one would overwrite, so take_pending() has to be called before the next translate().
 */
#include "engine/platform/sdl_events.h"

namespace quenlark::engine {
namespace {

// Each KMOD mask covers the left and the right key, so either one sets the flag.
KeyMods mods_from(Uint16 m) {
    KeyMods k;
    k.shift = (m & KMOD_SHIFT) != 0;
    k.ctrl = (m & KMOD_CTRL) != 0;
    k.alt = (m & KMOD_ALT) != 0;
    k.meta = (m & KMOD_GUI) != 0;
    return k;
}

MouseButton button_from(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MouseButton::LEFT;
        case SDL_BUTTON_MIDDLE: return MouseButton::MIDDLE;
        case SDL_BUTTON_RIGHT: return MouseButton::RIGHT;
        case SDL_BUTTON_X1: return MouseButton::X1;
        case SDL_BUTTON_X2: return MouseButton::X2;
        default: return MouseButton::NONE;
    }
}

JoyButton joy_from(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return JoyButton::A;
        case SDL_CONTROLLER_BUTTON_B: return JoyButton::B;
        case SDL_CONTROLLER_BUTTON_X: return JoyButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return JoyButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return JoyButton::BACK;
        case SDL_CONTROLLER_BUTTON_GUIDE: return JoyButton::GUIDE;
        case SDL_CONTROLLER_BUTTON_START: return JoyButton::START;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return JoyButton::LEFT_STICK;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return JoyButton::RIGHT_STICK;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return JoyButton::LEFT_SHOULDER;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return JoyButton::RIGHT_SHOULDER;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return JoyButton::DPAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return JoyButton::DPAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return JoyButton::DPAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return JoyButton::DPAD_RIGHT;
        default: return JoyButton::NONE;
    }
}

WindowEvent window_event(WindowEvent::Type type, Vec2i size = {}) {
    WindowEvent w;
    w.type = type;
    w.size = size;
    return w;
}

}  // namespace

Key key_from_sdl_keycode(SDL_Keycode code) {
    // Keys without a character carry their scancode plus the mask bit, and Key uses the scancode
    // numbering, so dropping the bit gives the key: F1 is 0x4000003A and becomes 0x3A. Printable
    // keys have their character as the code and are mapped below.
    if (code & SDLK_SCANCODE_MASK) return static_cast<Key>(code & ~SDLK_SCANCODE_MASK);
    // Letters run in order in Key, so 'c' is Key::A + 2. Digits do so from 1 to 9; 0 has its own
    // case below, because it comes after 9 in scancode order.
    if (code >= 'a' && code <= 'z') return static_cast<Key>(int(Key::A) + (code - 'a'));
    if (code >= '1' && code <= '9') return static_cast<Key>(int(Key::NUM_1) + (code - '1'));
    switch (code) {
        case '0': return Key::NUM_0;
        case SDLK_RETURN: return Key::ENTER;
        case SDLK_ESCAPE: return Key::ESCAPE;
        case SDLK_BACKSPACE: return Key::BACKSPACE;
        case SDLK_TAB: return Key::TAB;
        case SDLK_SPACE: return Key::SPACE;
        case SDLK_MINUS: return Key::MINUS;
        case SDLK_EQUALS: return Key::EQUALS;
        case SDLK_LEFTBRACKET: return Key::LEFT_BRACKET;
        case SDLK_RIGHTBRACKET: return Key::RIGHT_BRACKET;
        case SDLK_BACKSLASH: return Key::BACKSLASH;
        case SDLK_SEMICOLON: return Key::SEMICOLON;
        case SDLK_QUOTE: return Key::APOSTROPHE;
        case SDLK_BACKQUOTE: return Key::GRAVE;
        case SDLK_COMMA: return Key::COMMA;
        case SDLK_PERIOD: return Key::PERIOD;
        case SDLK_SLASH: return Key::SLASH;
        case SDLK_DELETE: return Key::DELETE;
        default: return Key::UNKNOWN;
    }
}

// Finds the finger's index or, with create, gives it the lowest free one. Entries are not erased,
// so an index holds while its finger is down: with A at 0 and B at 1, lifting A frees 0 for the
// next finger and B stays at 1.
int SdlEventTranslator::touch_index(SDL_FingerID finger, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (used_[i] && fingers_[i] == finger) return int(i);
    if (!create) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i) {
        if (!used_[i]) {
            fingers_[i] = finger;
            used_[i] = true;
            return int(i);
        }
    }
    fingers_.push_back(finger);
    used_.push_back(true);
    return int(fingers_.size() - 1);
}

// Clears only used_; the old id stays behind, which is why the lookups test used_ before comparing
// ids.
void SdlEventTranslator::release_touch(SDL_FingerID finger) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (used_[i] && fingers_[i] == finger) used_[i] = false;
}

bool SdlEventTranslator::take_pending(PlatformEvent& out) {
    if (!pending_) return false;
    out = *pending_;
    pending_.reset();
    return true;
}

// Turns left-stick motion into d-pad presses and releases; other axes give nothing. A direction is
// pressed at STICK_PRESS and held until the value falls below STICK_RELEASE: 0.6, 0.4, 0.2 on x
// give a press of DPAD_RIGHT, nothing, then its release.
std::optional<PlatformEvent> SdlEventTranslator::stick(const SDL_ControllerAxisEvent& axis, int64_t stamp_us) {
    const bool is_x = axis.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!is_x && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return std::nullopt;
    Stick* st = nullptr;
    for (Stick& s : sticks_)
        if (s.device == axis.which) st = &s;
    if (!st) st = &sticks_.emplace_back(Stick{axis.which});
    int8_t& held = is_x ? st->x : st->y;

    const float v = float(axis.value) / 32767.0f;
    int8_t want = held;
    // Lets go first, then the two tests below may press: a held right at -0.6 becomes 0 here and
    // -1 below. Between the two thresholds the held direction stays as it is.
    if (held == 0 || (held > 0 ? v < STICK_RELEASE : v > -STICK_RELEASE)) want = 0;
    if (v >= STICK_PRESS) want = 1;
    if (v <= -STICK_PRESS) want = -1;
    if (want == held) return std::nullopt;

    auto dpad = [&](int8_t dir, bool pressed) {
        const JoyButton b = is_x ? (dir < 0 ? JoyButton::DPAD_LEFT : JoyButton::DPAD_RIGHT)
                                 : (dir < 0 ? JoyButton::DPAD_UP : JoyButton::DPAD_DOWN);
        InputEvent in = InputEvent::make_joy_button(b, pressed, int(axis.which));
        in.emulated = true;
        in.stamp_us = stamp_us;
        return in;
    };
    const int8_t was = held;
    held = want;
    if (was == 0) return dpad(want, true);
    if (want != 0) pending_ = dpad(want, true);  // flicked across: let go of the old side first
    return dpad(was, false);
}

std::optional<PlatformEvent> SdlEventTranslator::translate(const SDL_Event& e, int64_t stamp_us) {
    InputEvent in;
    in.stamp_us = stamp_us;
    switch (e.type) {
        case SDL_QUIT: return window_event(WindowEvent::Type::CLOSE_REQUEST);
        case SDL_APP_WILLENTERBACKGROUND: return window_event(WindowEvent::Type::BACKGROUND);
        case SDL_APP_DIDENTERFOREGROUND: return window_event(WindowEvent::Type::FOREGROUND);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: return window_event(WindowEvent::Type::CLOSE_REQUEST);
                case SDL_WINDOWEVENT_FOCUS_GAINED: return window_event(WindowEvent::Type::FOCUS_IN);
                case SDL_WINDOWEVENT_FOCUS_LOST: return window_event(WindowEvent::Type::FOCUS_OUT);
                // SDL sends SIZE_CHANGED for sizes set by the program too, not just for the user's
                // resizing. The size is kept because later touches are scaled by it.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    window_size_ = {e.window.data1, e.window.data2};
                    return window_event(WindowEvent::Type::RESIZED, window_size_);
                default: return std::nullopt;
            }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The phone's back key is a request to the application, not a key.
            if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK || e.key.keysym.sym == SDLK_AC_BACK) {
                // Only the first key-down asks; repeats and the release are dropped, so one press
                // makes one request.
                if (e.type == SDL_KEYDOWN && !e.key.repeat) return window_event(WindowEvent::Type::BACK_REQUEST);
                return std::nullopt;
            }
            in.type = InputType::KEY;
            in.pressed = e.type == SDL_KEYDOWN;
            in.echo = e.key.repeat != 0;
            // The scancode names the physical place, the keycode what the layout puts there: on a
            // French layout the key at the US Q position has key Q and logical A.
            in.key = static_cast<Key>(int(e.key.keysym.scancode));
            in.logical = key_from_sdl_keycode(e.key.keysym.sym);
            in.mods = mods_from(e.key.keysym.mod);
            return in;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            in.type = InputType::MOUSE_BUTTON;
            in.pressed = e.type == SDL_MOUSEBUTTONDOWN;
            in.button = button_from(e.button.button);
            in.position = {float(e.button.x), float(e.button.y)};
            in.emulated = e.button.which == SDL_TOUCH_MOUSEID;
            // SDL's button event carries no modifiers, so their state is asked for at the moment
            // of translation.
            in.mods = mods_from(Uint16(SDL_GetModState()));
            if (in.button == MouseButton::NONE) return std::nullopt;
            return in;
        case SDL_MOUSEMOTION:
            in.type = InputType::MOUSE_MOTION;
            in.position = {float(e.motion.x), float(e.motion.y)};
            in.relative = {float(e.motion.xrel), float(e.motion.yrel)};
            in.emulated = e.motion.which == SDL_TOUCH_MOUSEID;
            return in;
        case SDL_MOUSEWHEEL: {
            in.type = InputType::MOUSE_WHEEL;
            // SDL reports a flipped wheel (natural scrolling) with the opposite sign; the factor
            // turns it back, so 1.0 becomes -1.0.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            in.wheel = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
            in.position = {float(e.wheel.mouseX), float(e.wheel.mouseY)};
            in.emulated = e.wheel.which == SDL_TOUCH_MOUSEID;
            return in;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Only a finger going down may claim an index; motion and lift must find an existing
            // one.
            const int index = touch_index(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (index < 0) return std::nullopt;  // a finger we never saw go down
            in.type = e.type == SDL_FINGERMOTION ? InputType::TOUCH_DRAG : InputType::TOUCH;
            in.pressed = e.type == SDL_FINGERDOWN;
            in.touch_index = index;
            // SDL gives touches as fractions of the window: x 0.5 in a window 1280 wide is 640.
            // Until a size is set, the factor is 1.
            in.position = {e.tfinger.x * float(window_size_.x), e.tfinger.y * float(window_size_.y)};
            in.relative = {e.tfinger.dx * float(window_size_.x), e.tfinger.dy * float(window_size_.y)};
            in.emulated = e.tfinger.touchId == SDL_MOUSE_TOUCHID;
            // Freed after the index was read, so the lift event still carries it.
            if (e.type == SDL_FINGERUP) release_touch(e.tfinger.fingerId);
            return in;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            in.type = InputType::JOY_BUTTON;
            in.pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
            in.joy_button = joy_from(e.cbutton.button);
            in.device = int(e.cbutton.which);
            if (in.joy_button == JoyButton::NONE) return std::nullopt;
            return in;
        case SDL_CONTROLLERAXISMOTION: return stick(e.caxis, stamp_us);
        case SDL_TEXTINPUT: {
            InputEvent t = InputEvent::make_text(e.text.text);
            t.stamp_us = stamp_us;
            return t;
        }
        default: return std::nullopt;
    }
}

}  // namespace quenlark::engine
