#pragma once

#include "base/color.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/geometry.h"
#include "engine/gui/control.h"
#include "engine/signal.h"
#include "engine/tween.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::sim {
class LevelData;
}
namespace quenlark::engine {
class ColorRect;
class Label;
}  // namespace quenlark::engine

namespace quenlark::ui {

class GlassPanel;
class PausePanel;
class ResultsPanel;
class UiButton;

/// Where the overlay writes the screen rectangles of its buttons (canvas units): the play scene's
/// input collector, which then takes no touch or click that starts inside one as a press.
class HudInput {
public:
    virtual void set_exclude(std::vector<engine::Rect2> rects) = 0;

protected:
    ~HudInput() = default;
};

/// The run's progress bar: a thin track with a glowing fill whose head shifts from the accent
/// toward the second accent near the finish, and a tick at the best. Recorded only when redrawn;
/// colours above 1 reach the shader as they are, so the head blooms where the HDR glow is on and
/// clips to white where it is off.
class HudBar : public engine::Control {
public:
    /// What one value draws, in the bar's own space.
    struct Shapes {
        engine::Rect2 track;  ///< the track itself; its box is drawn 1.5 px larger
        bool has_fill = false;
        engine::Rect2 fill;
        Color head;  ///< the fill's right-hand colour
        bool has_marker = false;
        engine::Rect2 marker;  ///< the line across the bar
        engine::Rect2 cap;     ///< the gold cap on top of it
    };

    explicit HudBar(float k = 1.0f);

    float k = 1.0f;
    double pct = 0;
    double best = 0;

    /// The shapes of a bar `width` wide and `height` tall at scale k.
    static Shapes shapes(float width, float height, float k, double pct, double best);
    /// Times the draw list was recorded.
    int draw_count() const { return draws_; }

protected:
    void draw(engine::Canvas& canvas) override;
    void size_changed() override { queue_redraw(); }

private:
    int draws_ = 0;
};

/// Where the overlay's pieces stand for a viewport, its safe area and the scale k (canvas units).
struct HudLayout {
    engine::Rect2 top_band;
    engine::Rect2 bar;
    engine::Rect2 pct_label;
    engine::Vec2 practice_tag;
    engine::Rect2 pause_button;
    engine::Rect2 cp_add;
    engine::Rect2 cp_remove;
    engine::Rect2 death;
    engine::Rect2 new_best;
    engine::Rect2 countdown;
    engine::Rect2 pause_panel;
    engine::Rect2 results_panel;

    /// The panels keep the sizes given; everything else follows from the rectangles and k.
    static HudLayout compute(const engine::Rect2& view, const engine::Rect2& safe, float k,
                             engine::Vec2 pause_panel_size, engine::Vec2 results_panel_size);
};

/// Everything drawn over a level while it is played: the progress bar with its percent, the practice
/// tag, the pause and checkpoint buttons, the death percent with the new-best line, the 3-2-1 resume
/// countdown, the pause and results panels and short toasts. The play scene makes one as its direct
/// child and drives it by the calls below; it answers only through its eight request signals and
/// changes nothing of the play itself, except that it tells the scene's input collector which
/// rectangles belong to its buttons, so that a tap on one is not also a jump.
///
/// Built when it enters the tree; the scale k (1.3 with the setting big_hud, else 1) is fixed then.
/// With the launch option `nohud` nothing is shown, yet it lays out, answers and emits as always;
/// the option `demo_pause` (seconds) asks for a pause once after that much frame time.
class Hud : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 100;
    static constexpr float BIG_K = 1.3f;
    static constexpr float PAUSE_GROW = 12;  ///< px around the pause button that takes no press
    static constexpr float CP_GROW = 10;
    static constexpr float CP_SIDE = 84;     ///< px at k 1
    static constexpr double TOAST_HOLD = 2.2;
    static constexpr double TOAST_STAGGER = 0.35;  ///< s between toasts raised together

    Hud();
    ~Hud() override;

    engine::Signal<> pause_requested;
    engine::Signal<> resume_requested;
    engine::Signal<> restart_requested;
    engine::Signal<> menu_requested;
    engine::Signal<> next_requested;
    engine::Signal<> cp_add_requested;
    engine::Signal<> cp_remove_requested;
    engine::Signal<> practice_toggle_requested;

    /// The play scene's input collector (or none); not owned, and forgotten when it is a node that
    /// goes. Takes the exclusion rectangles from the next layout pass on.
    void set_input(HudInput* input);

    /// Keeps the level (or none) and the practice flag: the practice tag and checkpoint buttons, the
    /// toggle's caption, the level line; tells the theme the level.
    void setup(const sim::LevelData* level, bool practice);
    /// Percentages 0..100; the play scene calls it every frame, and only a move of 0.01 or more
    /// redraws the bar and rewrites the percent.
    void set_progress(double pct, double best);
    void set_attempt(int attempt);
    void show_death(double pct, double best, bool new_best);
    void hide_death();
    void show_pause();
    void hide_panels();
    /// The 3-2-1 of a resume, paced by the beat length in seconds.
    void show_countdown(double beat_sec);
    /// `coins` lists the slot indices collected in this run (none: the save's latest clear decides
    /// the highlight); `stars` below 0 are worked out from the save and the catalogue.
    void show_results(int attempts, int64_t jumps, double seconds, bool practice = false, bool first_clear = false,
                      const std::optional<std::vector<int>>& coins = std::nullopt, int stars = -1);
    bool results_visible() const { return results_visible_; }
    /// The pause button's screen rectangle grown by 12 px; it stands there also while hidden.
    engine::Rect2 pause_rect() const;
    /// A toast for 2.68 s after its stagger, with a sound when one is named.
    void toast(const std::string& text, std::string_view sound = "");

    /// Where the overlay's sounds go: `play` of Sfx unless replaced.
    std::function<void(std::string_view name)> play_sound;

    /// What show_results was last given (coins: the run's list, empty when none was given).
    struct Results {
        int attempts = 0;
        int64_t jumps = 0;
        double seconds = 0.0;
        bool practice = false;
        bool first_clear = false;
        std::vector<int> coins;
    };

    // What the overlay shows, for the play scene's tests and tools.
    float k() const { return k_; }
    bool is_practice() const { return practice_; }
    const std::string& level_id() const { return level_id_; }
    double shown_pct() const { return pct_; }
    double shown_best() const { return best_; }
    int shown_attempt() const { return attempt_; }
    const std::string& attempt_text() const;
    bool death_visible() const;
    std::string death_text() const;
    bool new_best_visible() const;
    std::string new_best_text() const;
    bool countdown_running() const { return countdown_tween_.is_running(); }
    /// The digit shown; "" when the countdown is hidden.
    std::string countdown_text() const;
    bool pause_visible() const;
    bool is_modal() const;
    const Results& last_results() const { return results_; }
    int live_toasts() const { return live_toasts_; }
    /// The toasts alive, oldest first, with their slots.
    std::vector<std::pair<GlassPanel*, int>> toasts() const;
    /// The pause-request delay of `demo_pause` in seconds; -1 when off or spent.
    double demo_pause_delay() const { return demo_pause_; }
    const HudLayout& layout() const { return layout_; }

    engine::Control* root() const { return root_; }
    HudBar* bar() const { return bar_; }
    engine::Label* pct_label() const { return pct_label_; }
    engine::Label* practice_tag() const { return practice_tag_; }
    UiButton* pause_button() const { return pause_btn_; }
    UiButton* cp_add_button() const { return cp_add_; }
    UiButton* cp_remove_button() const { return cp_remove_; }
    engine::Label* countdown_label() const { return countdown_; }
    engine::ColorRect* modal_dim() const { return modal_dim_; }
    PausePanel* pause_panel() const { return pause_panel_; }
    ResultsPanel* results_panel() const { return results_panel_; }

    /// The delay of a `demo_pause` value: a finite number of seconds, 0 or more; -1 (off) otherwise.
    static double parse_demo_pause(std::string_view text);

protected:
    void enter_tree() override;
    void process(double dt) override;
    bool unhandled_input(const engine::InputEvent& event) override;
    /// The part of the viewport free of notches and rounded corners.
    virtual engine::Rect2 safe_area(const engine::Rect2& view) const;

private:
    void build();
    void connect_services();
    /// Places everything for the viewport, shows the dim and the pause button as the panels say and
    /// writes the exclusion list.
    void relayout();
    engine::Rect2 view_rect() const;
    void stop_countdown();
    void practice_pressed();
    void sound(std::string_view name);

    bool built_ = false;
    float k_ = 1.0f;
    const sim::LevelData* level_ = nullptr;
    std::string level_id_;
    bool practice_ = false;
    bool results_visible_ = false;
    double pct_ = 0;
    double best_ = 0;
    int attempt_ = 0;
    Results results_;
    int live_toasts_ = 0;
    double demo_pause_ = -1;
    double demo_clock_ = 0;
    HudLayout layout_;

    HudInput* input_ = nullptr;
    engine::NodeHandle input_node_;  // set when the input is a node: it may go first

    engine::Control* root_ = nullptr;
    engine::Control* top_band_ = nullptr;
    HudBar* bar_ = nullptr;
    engine::Label* pct_label_ = nullptr;
    engine::Label* attempt_label_ = nullptr;
    engine::Label* practice_tag_ = nullptr;
    UiButton* pause_btn_ = nullptr;
    UiButton* cp_add_ = nullptr;
    UiButton* cp_remove_ = nullptr;
    engine::Label* death_label_ = nullptr;
    engine::Label* best_label_ = nullptr;
    engine::Label* countdown_ = nullptr;
    engine::ColorRect* modal_dim_ = nullptr;
    PausePanel* pause_panel_ = nullptr;
    ResultsPanel* results_panel_ = nullptr;
    struct Toast {
        engine::Weak<GlassPanel> panel;
        int slot = 0;
    };
    std::vector<Toast> toasts_;
    engine::TweenRef countdown_tween_;
};

}  // namespace quenlark::ui
