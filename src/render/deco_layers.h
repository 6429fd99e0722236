#pragma once

#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"
#include "sim/level_data.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {
class Material;
class QuadBatch;
class Sprite;
class Texture;
}  // namespace quenlark::engine

namespace quenlark::render {

/// A level's decoration rows: pictures from the world's decoration atlas in eight named layers that
/// scroll at their own parallax behind and in front of the level, coloured by the level's channels
/// and moved by its trigger groups.
class DecoLayers {
public:
    /// The layers the play scene puts behind the blocks (B1 nearest) and in front of them.
    static constexpr std::array<std::string_view, 5> BACK{"BG_MID1", "BG_MID2", "B3", "B2", "B1"};
    static constexpr std::array<std::string_view, 2> FRONT{"T1", "T2"};
    /// Calm values by layer, in the order of `sim::LevelData::LAYERS`: the front layers fade, the far
    /// ones dim, so that a calm background keeps the eye on the blocks.
    static constexpr std::array<double, 8> CALM_ALPHA{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.45, 0.35};
    static constexpr std::array<double, 8> CALM_ENERGY{1.0, 0.7, 0.72, 0.75, 0.8, 0.88, 1.0, 1.0};
    static constexpr const char* ATLAS = "deco_atlas.json";
    static constexpr const char* DEFAULT_PICTURE = "deco_atlas.png";

    /// A row of a trigger group, drawn as a sprite of its own.
    struct Grouped {
        engine::Sprite* sprite = nullptr;
        int32_t group = 0;
        int layer = 0;
        engine::Vec2 base_position;  ///< the top-left corner in drawing space
        float base_rotation = 0;     ///< radians, clockwise on screen
        int channel = 0;
        float alpha = 1;  ///< the row's own
        std::shared_ptr<engine::Material> material;
    };

    DecoLayers();
    ~DecoLayers();
    DecoLayers(const DecoLayers&) = delete;
    DecoLayers& operator=(const DecoLayers&) = delete;

    /// Builds the rows of a level from the world folder's atlas at a quality 0..3; true when at least
    /// one row was placed. The level must outlive the layers' updates.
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

    const std::vector<Grouped>& grouped() const { return grouped_; }
    /// Every material made (the per-frame feed sets them all).
    const std::vector<std::shared_ptr<engine::Material>>& materials() const { return materials_; }
    /// The batch of a (layer, blend) pair; null when no row made it.
    const engine::QuadBatch* batch(std::string_view layer, int blend) const;

private:
    struct LayerNode {
        engine::CanvasItem* node = nullptr;
        double factor = 1.0;
    };
    struct GroupState {
        int32_t group = 0;
        bool visible = true;
        engine::Vec2 offset;  ///< drawing space (y down)
        double angle = 0.0;   ///< radians, counter-clockwise in level space
        engine::Vec2 pivot;   ///< drawing space
        double alpha = 1.0;
        double pulse = 0.0;
    };
    engine::CanvasItem* node_of(int layer);
    std::shared_ptr<engine::Material> make_material(int layer, int blend, bool calm);
    void clear();

    const sim::LevelData* level_ = nullptr;
    std::shared_ptr<engine::Texture> picture_;
    std::map<std::string, std::unique_ptr<engine::CanvasItem>, std::less<>> owned_;
    std::array<LayerNode, sim::LevelData::LAYERS.size()> layers_{};
    std::map<std::pair<int, int>, engine::QuadBatch*> batches_;
    std::vector<std::shared_ptr<engine::Material>> materials_;
    std::vector<Grouped> grouped_;
    std::vector<GroupState> groups_;  // one per group id, sorted by id
    std::vector<uint32_t> group_of_;  // by grouped sprite: its index in groups_
    std::array<Color, sim::LevelData::CHANNEL_COUNT> colors_{};
};

}  // namespace quenlark::render
