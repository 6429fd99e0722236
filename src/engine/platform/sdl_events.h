#pragma once

#include "engine/platform.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quenlark::engine {

/// Left-stick deflection (of full travel) that presses a d-pad direction, and the smaller one below
/// which it is let go again. The gap keeps a stick resting near the edge from chattering presses;
/// menus move focus one step per press.
constexpr float STICK_PRESS = 0.5f;
constexpr float STICK_RELEASE = 0.3f;

/// Turns SDL events into ours. Keeps the little state that takes: which finger holds which touch
/// index, the window size that touch coordinates are scaled to, and which d-pad direction each
/// gamepad's left stick holds down.
class SdlEventTranslator {
public:
    void set_window_size(Vec2i size) { window_size_ = size; }

    /// Our event, stamped with stamp_us; empty for events we do not deliver. A stick flicked from
    /// one side to the other gives two events: the release here, the press from take_pending().
    std::optional<PlatformEvent> translate(const SDL_Event& event, int64_t stamp_us);
    /// An event left over from the last translate(); false when none.
    bool take_pending(PlatformEvent& out);

private:
    struct Stick {
        SDL_JoystickID device;
        int8_t x = 0;  // -1 left, 1 right, 0 none held
        int8_t y = 0;  // -1 up, 1 down
    };
    int touch_index(SDL_FingerID finger, bool create);
    void release_touch(SDL_FingerID finger);
    std::optional<PlatformEvent> stick(const SDL_ControllerAxisEvent& axis, int64_t stamp_us);

    Vec2i window_size_{1, 1};
    std::vector<SDL_FingerID> fingers_;  // index = touch index; 0 marks a free place
    std::vector<bool> used_;
    std::vector<Stick> sticks_;
    std::optional<PlatformEvent> pending_;
};

/// Our key for a layout's key code (the logical key); UNKNOWN for characters outside our set.
Key key_from_sdl_keycode(SDL_Keycode code);

}  // namespace quenlark::engine
