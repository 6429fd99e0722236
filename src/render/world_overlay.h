#pragma once

#include "base/color.h"
#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"

#include <string>
#include <vector>

namespace quenlark::engine {
class Font;
class Sprite;
class TextRun;
}  // namespace quenlark::engine

namespace quenlark::render {

/// A tutorial hint as the overlay draws it: anchor, kind, opacity and the arc of the move, all in
/// drawing space.
struct OverlayHint {
    engine::Vec2 pos;
    std::string kind;
    double alpha = 0.0;
    std::vector<engine::Vec2> arc;
};

/// The play scene's signals that live in level space: the spawn flash, the phase-drop ring, the win
/// rings, death crosses, checkpoint diamonds, tutorial hints, the attempt counter and the title.
/// Every mark is one quad of a sprite pool that only grows, each sprite with its own overlay_fx
/// material, so a frame allocates nothing once the pool fits the busiest frame.
class WorldOverlay : public engine::CanvasItem {
public:
    /// Shapes in the order of their numbers as the shader takes them.
    enum class Shape : int { RING = 0, OVAL = 1, CROSS = 2, DIAMOND = 3, CUBE = 4, DOT = 5, BAR = 6 };

    /// One mark as it is handed to a sprite: centre in drawing space, size in px.
    struct Quad {
        Shape shape = Shape::RING;
        engine::Vec2 center;
        engine::Vec2 size;
        Color color;
        double alpha = 0.0;
        double width = 0.0;
        double energy = 1.0;
        double fill = 0.0;
        double margin = 18.0;
    };

    static constexpr double SPAWN_S = 0.8;    ///< spawn flash length
    static constexpr double DROP_S = 0.6;     ///< phase-drop ring length
    static constexpr double WIN_S = 1.4;      ///< the three win rings together
    static constexpr double COUNTER_S = 6.0;  ///< attempt counter, its last two seconds fading
    static constexpr double TITLE_S = 2.4;    ///< level title
    static constexpr double MIN_ALPHA = 0.005;  ///< quads this faint take no sprite
    static constexpr double CROSS_ALPHA = 0.55;
    static constexpr Color CROSS_COLOR{1.0f, 0.86f, 0.9f};
    static constexpr int COUNTER_SIZE = 46;
    static constexpr int TITLE_SIZE = 64;

    WorldOverlay();
    ~WorldOverlay() override;

    /// The face of both texts: the owner gives `font` ("tektur", 800) of UiStyle, which lives in the
    /// interface layer above this one. Without it the texts are kept but draw nothing.
    void set_font(const engine::Font* font);

    /// The counter (n; 0 with show_attempts off) and the spawn flash restart; with show_title the
    /// title shows too.
    void start_attempt(int n, bool show_title, const std::string& title);
    void start_drop(engine::Vec2 point);
    void start_win(engine::Vec2 point);

    /// One frame: every clock grows by dt, then the quads and the two texts are laid out.
    void advance(double dt);

    /// The sprites made so far; the first shown_count() carry this frame's quads, the rest are hidden.
    const std::vector<engine::Sprite*>& pool() const { return pool_; }
    int shown_count() const { return shown_; }
    engine::TextRun* counter() const { return counter_; }
    engine::TextRun* title() const { return title_; }

    int attempt = 1;  ///< shown; 0 hides the counter
    double attempt_age = 0.0;
    double spawn_age = 9.0;
    std::vector<engine::Vec2> death_marks;
    std::vector<engine::Vec2> checkpoints;
    std::string title_text;
    double title_age = 9.0;
    std::vector<OverlayHint> hints;
    double view_left = 0.0;
    double win_age = 9.0;
    engine::Vec2 win_pos;
    double drop_age = 9.0;
    engine::Vec2 drop_pos;

protected:
    void process(double dt) override { advance(dt); }

private:
    void add(const Quad& q);
    void layout_quads(double local_mul);
    void layout_text();

    std::vector<engine::Sprite*> pool_;
    int shown_ = 0;
    engine::TextRun* counter_ = nullptr;
    engine::TextRun* title_ = nullptr;
    int counter_for_ = -1;      // the attempt number the counter's text was made for
    std::string title_for_;     // the title its text was made from
    bool title_made_ = false;
};

}  // namespace quenlark::render
