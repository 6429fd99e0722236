#pragma once

#include "engine/canvas/canvas_layer.h"
#include "engine/geometry.h"
#include "engine/signal.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::sim {
class LevelData;
}

namespace quenlark::ui {

/// Everything drawn over a level while it is played: the progress bar, the pause and checkpoint
/// buttons, the death percent, the resume countdown, the pause and results panels and toasts. Driven
/// by the play scene's calls; it answers only through its eight request signals.
class Hud : public engine::CanvasLayer {
public:
    Hud() : CanvasLayer(100, "hud") {}

    engine::Signal<> pause_requested;
    engine::Signal<> resume_requested;
    engine::Signal<> restart_requested;
    engine::Signal<> menu_requested;
    engine::Signal<> next_requested;
    engine::Signal<> cp_add_requested;
    engine::Signal<> cp_remove_requested;
    engine::Signal<> practice_toggle_requested;

    /// Keeps the level (or none) and the practice flag.
    void setup(const sim::LevelData* level, bool practice);
    /// Percentages 0..100; the play scene calls it every frame.
    void set_progress(double pct, double best);
    void set_attempt(int attempt);
    void show_death(double pct, double best, bool new_best);
    void hide_death();
    void show_pause();
    void hide_panels();
    /// The 3-2-1 of a resume, paced by the beat length in seconds.
    void show_countdown(double beat_sec);
    /// `coins` lists the slot indices collected in this run; stars −1 for none shown.
    void show_results(int attempts, int64_t jumps, double seconds, bool practice = false, bool first_clear = false,
                      const std::vector<int>& coins = {}, int stars = -1);
    bool results_visible() const { return results_visible_; }
    /// The pause button's screen rectangle grown by 12 px.
    engine::Rect2 pause_rect() const;
    void toast(const std::string& text, std::string_view sound = "");

    /// What show_results was last given.
    struct Results {
        int attempts = 0;
        int64_t jumps = 0;
        double seconds = 0.0;
        bool practice = false;
        bool first_clear = false;
        std::vector<int> coins;
    };

    // What the overlay was last told, for the play scene's tests.
    double shown_pct() const { return pct_; }
    double shown_best() const { return best_; }
    int shown_attempt() const { return attempt_; }
    bool death_visible() const { return death_visible_; }
    bool new_best_visible() const { return death_visible_ && new_best_; }
    bool pause_visible() const { return pause_visible_; }
    bool countdown_running() const { return countdown_running_; }
    const Results& last_results() const { return results_; }

private:
    bool results_visible_ = false;
    double pct_ = 0.0;
    double best_ = 0.0;
    int attempt_ = 0;
    bool death_visible_ = false;
    bool new_best_ = false;
    bool pause_visible_ = false;
    bool countdown_running_ = false;
    Results results_;
};

}  // namespace quenlark::ui
