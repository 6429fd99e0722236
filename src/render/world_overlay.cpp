#include "render/world_overlay.h"

#include "core/services.h"
#include "core/settings.h"

namespace quenlark::render {

// TODO: the overlay's drawing and its clocks come with the world overlay; until then it keeps what
// the play scene starts and fills, and draws nothing.
void WorldOverlay::start_attempt(int n, bool show_title, const std::string& title) {
    if (core::Services::exists() && !core::Services::get().settings.get_bool("show_attempts")) n = 0;
    attempt = n;
    attempt_age = 0.0;
    spawn_age = 0.0;
    if (show_title) {
        title_text = title;
        title_age = 0.0;
    }
}

void WorldOverlay::start_drop(engine::Vec2 point) {
    drop_pos = point;
    drop_age = 0.0;
}

void WorldOverlay::start_win(engine::Vec2 point) {
    win_pos = point;
    win_age = 0.0;
}

}  // namespace quenlark::render
