#pragma once

#include "base/color.h"
#include "engine/canvas/canvas_item.h"
#include "sim/tune.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quenlark::engine {
class CanvasLayer;
class MaterialRect;
}  // namespace quenlark::engine

namespace quenlark::play {

class PlayScene;

/// The level in plain shapes, for as long as the atlas-drawn layers cannot draw it: the objects that
/// have no visual row (solids, hazards, pads and orbs, portals, coins) by their boxes; the visual rows
/// are the atlas layers' and the objects layer's, the figures the player views'. It draws in level
/// space (y negated) under the world's camera transform, and records again only when the view enters
/// another chunk; each kind is one item with the flat material of its class, so the class mask shows
/// them. Behind everything it paints the level's background colour.
class PlainWorld : public engine::CanvasItem {
public:
    /// The items, in drawing order.
    enum class Piece { SOLID, HAZARD, IMPULSE, PORTAL, COLLECT };
    static constexpr int PIECES = 5;

    explicit PlainWorld(const PlayScene& scene);

    /// Follows the scene for this frame: the colours at the last tick and the chunks in view. The
    /// scene's render pass calls it last.
    void update();

    /// The item drawing a kind.
    engine::CanvasItem* piece(Piece p) const { return pieces_[static_cast<size_t>(p)]; }
    /// Shapes recorded now: those reaching into the drawn span around the view.
    int drawn() const { return int(to_ - from_); }

protected:
    void enter_tree() override;

private:
    class Item;
    /// One thing to draw: an object without a visual row.
    struct Shape {
        double x0 = 0.0, x1 = 0.0;
        int32_t obj = -1;
        Piece piece = Piece::SOLID;
    };
    void build_shapes();
    void draw_piece(Piece p, engine::Canvas& c) const;
    void draw_object(Piece p, engine::Canvas& c, int32_t obj) const;

    const PlayScene& scene_;
    std::array<engine::CanvasItem*, PIECES> pieces_{};
    engine::CanvasLayer* sky_layer_ = nullptr;
    engine::MaterialRect* sky_ = nullptr;
    std::vector<Shape> shapes_;  // ascending by x0
    double max_width_ = 0.0;
    bool built_ = false;
    size_t from_ = 0, to_ = 0;  // the shapes of the drawn span
    double span_left_ = 0.0, span_right_ = 0.0;
    int64_t key_ = INT64_MIN;  // the chunk of the view's left edge when last recorded
    size_t coins_taken_ = 0;
    Color sky_color_{0, 0, 0, 0};
};

}  // namespace quenlark::play
