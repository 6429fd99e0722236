#include "ui/hud.h"

namespace quenlark::ui {

// TODO: the overlay's elements, panels and toasts come with the in-play interface; until then it
// shows nothing and asks for nothing, and keeps what it was last told.
void Hud::setup(const sim::LevelData*, bool) {}

void Hud::set_progress(double pct, double best) {
    pct_ = pct;
    best_ = best;
}

void Hud::set_attempt(int attempt) { attempt_ = attempt; }

void Hud::show_death(double pct, double best, bool new_best) {
    pct_ = pct;
    best_ = best;
    new_best_ = new_best;
    death_visible_ = true;
}

void Hud::hide_death() { death_visible_ = false; }

void Hud::show_pause() {
    pause_visible_ = true;
    countdown_running_ = false;
}

void Hud::hide_panels() {
    results_visible_ = false;
    pause_visible_ = false;
}

void Hud::show_countdown(double) { countdown_running_ = true; }

void Hud::show_results(int attempts, int64_t jumps, double seconds, bool practice, bool first_clear,
                       const std::vector<int>& coins, int) {
    results_ = {attempts, jumps, seconds, practice, first_clear, coins};
    results_visible_ = true;
}

engine::Rect2 Hud::pause_rect() const { return {}; }

void Hud::toast(const std::string&, std::string_view) {}

}  // namespace quenlark::ui
