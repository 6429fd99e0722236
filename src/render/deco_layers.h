#pragma once

#include "engine/canvas/canvas_item.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace quenlark::sim {
class LevelData;
}

namespace quenlark::render {

/// A level's decoration rows: pictures from the world's decoration atlas in eight named layers that
/// scroll at their own parallax behind and in front of the level, coloured by the level's channels
/// and moved by its trigger groups.
class DecoLayers {
public:
    /// The layers the play scene puts behind the blocks (B1 nearest) and in front of them.
    static constexpr std::array<std::string_view, 5> BACK{"BG_MID1", "BG_MID2", "B3", "B2", "B1"};
    static constexpr std::array<std::string_view, 2> FRONT{"T1", "T2"};

    DecoLayers();
    ~DecoLayers();
    DecoLayers(const DecoLayers&) = delete;
    DecoLayers& operator=(const DecoLayers&) = delete;

    /// Builds the rows of a level from the world folder's atlas at a quality 0..3; true when at least
    /// one row was placed.
    bool build(const sim::LevelData& level, std::string_view world_dir, int quality);
    /// Per frame: the world x at the view's left edge, the level time and the beat pulse 0..1.
    void update(double left, double tau, double beat);
    /// Hands over a built layer's node for the owner to place; null when the level has none.
    std::unique_ptr<engine::CanvasItem> take(std::string_view layer);

    /// Layer name -> node, for the layers built rows use (not in FRONT, BG_FAR included) and for T1
    /// and T2. The nodes stay valid while the owner's scene holds them.
    std::map<std::string, engine::CanvasItem*, std::less<>> back;
    std::map<std::string, engine::CanvasItem*, std::less<>> front;
    /// Rows placed by the last build.
    int count = 0;

private:
    std::map<std::string, std::unique_ptr<engine::CanvasItem>, std::less<>> owned_;
};

}  // namespace quenlark::render
