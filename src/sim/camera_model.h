#pragma once

namespace quenlark::sim {

class Sim;

/// Which part of level space the view shows, stepped once per simulation tick: the left edge follows
/// the player exactly, the bottom edge follows the player's height inside a dead zone, or centres the
/// corridor, closing a fixed fraction of the distance per tick. Level space, px, y up.
class CameraModel {
public:
    /// The player's centre stays this fraction of the view width from the left edge.
    static constexpr double PLAYER_X_FRAC = 0.35;
    /// px: without a corridor the view bottom never goes lower than this far below the floor.
    static constexpr double FLOOR_MARGIN = 144.0;
    /// px: the dead zone; the player's centre may range from DEAD_LOW above the view bottom to
    /// DEAD_HIGH below the view top without moving the view.
    static constexpr double DEAD_LOW = 256.0;
    static constexpr double DEAD_HIGH = 192.0;
    /// Fraction of the remaining distance the bottom edge closes per tick, without and with a
    /// corridor. Larger values make height changes snap; smaller ones let the player leave the view.
    static constexpr double LERP_CUBE = 0.026;
    static constexpr double LERP_CORRIDOR = 0.09;

    /// Places the view for the simulation's current state, with no smoothing; the previous values
    /// equal the new ones.
    void reset(const Sim& sim);
    /// One tick of following; call right after each step of the simulation.
    void step(const Sim& sim);
    /// Level x of the right edge.
    double right() const { return left + view_w / zoom; }
    /// Whether a point lies inside the view (edges included).
    bool sees(double x, double y) const;

    double view_w = 1280.0;  ///< px, set by the owner from the visible size
    double view_h = 720.0;
    double left = 0.0;              ///< level x of the left edge
    double bottom = -FLOOR_MARGIN;  ///< level y of the bottom edge
    double prev_left = 0.0;         ///< before the last step, for drawing between ticks
    double prev_bottom = -FLOOR_MARGIN;
    double zoom = 1.0;

private:
    double left_for(const Sim& sim) const;
    double corridor_bottom(const Sim& sim) const;
};

}  // namespace quenlark::sim
