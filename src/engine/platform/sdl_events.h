#pragma once

#include "engine/platform.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quenlark::engine {

/// Turns SDL events into ours. Keeps the little state that takes: which finger holds which touch
/// index, and the window size that touch coordinates are scaled to.
class SdlEventTranslator {
public:
    void set_window_size(Vec2i size) { window_size_ = size; }

    /// Our event, stamped with stamp_us; empty for events we do not deliver.
    std::optional<PlatformEvent> translate(const SDL_Event& event, int64_t stamp_us);

private:
    int touch_index(SDL_FingerID finger, bool create);
    void release_touch(SDL_FingerID finger);

    Vec2i window_size_{1, 1};
    std::vector<SDL_FingerID> fingers_;  // index = touch index; 0 marks a free place
    std::vector<bool> used_;
};

/// Our key for a layout's key code (the logical key); UNKNOWN for characters outside our set.
Key key_from_sdl_keycode(SDL_Keycode code);

}  // namespace quenlark::engine
