#pragma once

#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"

#include <string>
#include <vector>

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
class WorldOverlay : public engine::CanvasItem {
public:
    /// Shapes in the order of their numbers as the shader takes them.
    enum class Shape : int { RING = 0, OVAL = 1, CROSS = 2, DIAMOND = 3, CUBE = 4, DOT = 5, BAR = 6 };

    WorldOverlay() : CanvasItem("overlay") {}

    /// The counter (n; 0 with show_attempts off) and the spawn flash restart; with show_title the
    /// title shows too.
    void start_attempt(int n, bool show_title, const std::string& title);
    void start_drop(engine::Vec2 point);
    void start_win(engine::Vec2 point);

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
};

}  // namespace quenlark::render
