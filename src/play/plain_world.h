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

/// The level in plain shapes, for as long as the atlas-drawn layers cannot draw it: the floor (with
/// its gaps and a corridor's ceiling), solids, hazards, pads and orbs, portals with speed gates and
/// the finish, coins, and the player and its twin. It draws the visual rows of the chunks in view in
/// level space (y negated) under the world's camera transform and redraws only when those chunks
/// change; each kind is one item with the flat material of its class, so the class mask shows them.
/// Behind everything it paints the level's background colour.
class PlainWorld : public engine::CanvasItem {
public:
    /// The items, in drawing order.
    enum class Piece { SOLID, HAZARD, IMPULSE, PORTAL, COLLECT, PLAYER, TWIN };
    static constexpr int PIECES = 7;

    explicit PlainWorld(const PlayScene& scene);

    /// Follows the scene for this frame: the colours at the last tick, the chunks in view, the
    /// figures' places and poses. The scene's render pass calls it last.
    void update();

    /// The item drawing a kind.
    engine::CanvasItem* piece(Piece p) const { return pieces_[static_cast<size_t>(p)]; }
    /// The chunks drawn now, ascending.
    const std::vector<int>& chunks() const { return chunks_; }

protected:
    void enter_tree() override;

private:
    class Item;
    void draw_piece(Piece p, engine::Canvas& c) const;
    void draw_floor(engine::Canvas& c) const;
    void draw_figure(engine::Canvas& c, sim::Mode mode, bool mini) const;

    const PlayScene& scene_;
    std::array<engine::CanvasItem*, PIECES> pieces_{};
    engine::CanvasLayer* sky_layer_ = nullptr;
    engine::MaterialRect* sky_ = nullptr;
    std::vector<int> chunks_;
    std::vector<int> wanted_;
    int64_t floor_key_ = INT64_MIN;
    double floor_y_ = 0.0;
    double ceil_y_ = 0.0;
    size_t coins_taken_ = 0;
    Color sky_color_{0, 0, 0, 0};
    struct Pose {
        sim::Mode mode = sim::Mode::CUBE;
        bool mini = false;
        bool operator==(const Pose&) const = default;
    };
    std::array<Pose, 2> pose_{};
};

}  // namespace quenlark::play
