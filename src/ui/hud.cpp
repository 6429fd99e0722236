#include "ui/hud.h"

namespace quenlark::ui {

// TODO: the overlay's elements, panels and toasts come with the in-play interface; until then it
// shows nothing, asks for nothing and keeps only whether results are up.
void Hud::setup(const sim::LevelData*, bool) {}

void Hud::set_progress(double, double) {}

void Hud::set_attempt(int) {}

void Hud::show_death(double, double, bool) {}

void Hud::hide_death() {}

void Hud::show_pause() {}

void Hud::hide_panels() { results_visible_ = false; }

void Hud::show_countdown(double) {}

void Hud::show_results(int, int64_t, double, bool, bool, const std::vector<int>&, int) { results_visible_ = true; }

engine::Rect2 Hud::pause_rect() const { return {}; }

void Hud::toast(const std::string&, std::string_view) {}

}  // namespace quenlark::ui
