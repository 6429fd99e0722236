#pragma once

#include "base/color.h"
#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quenlark::engine {
class Material;
class QuadBatch;
}  // namespace quenlark::engine
namespace quenlark::sim {
class LevelData;
}

namespace quenlark::render {

class BlockAtlas;

/// One quad as two triangles: the mesh every block batch instances.
struct QuadMesh {
    std::array<engine::Vec2, 4> vertices;
    std::array<engine::Vec2, 4> uvs;
    std::array<uint32_t, 6> indices;
};

/// The layer that draws a level's blocks and slabs from the world's block atlas in instanced batches,
/// chunk by chunk near the view. Blocks are cut into 64 px cells, each drawn with the tile of its
/// eight neighbours; slabs into plates with end and middle pieces. Everything is built once per level;
/// a frame only shows chunks and sets shader parameters.
class BlockLayer : public engine::CanvasItem {
public:
    static constexpr double CELL = 64.0;     ///< px, a block cell
    static constexpr double CHUNK = 1024.0;  ///< px, a render chunk along x
    static constexpr double BIN = 256.0;     ///< px, a column of the neighbour lookup
    /// Cells and slab pieces a level may make (and entries of each lookup), so that one malformed
    /// row cannot exhaust memory. A long main level makes about 20,000.
    static constexpr int64_t MAX_PIECES = 250000;

    /// The batches of one chunk: a real chunk's blocks with the halo and, when some cell has an open
    /// side, the glow behind them; a decoy chunk's holograms alone.
    struct Chunk {
        int64_t index = 0;
        bool decoy = false;
        engine::QuadBatch* batch = nullptr;
        engine::QuadBatch* halo = nullptr;
        engine::QuadBatch* glow = nullptr;
    };

    BlockLayer() : CanvasItem("blocks") {}
    ~BlockLayer() override;

    /// Corners and texture coordinates both (0,0), (1,0), (1,1), (0,1): the quad the engine's
    /// instanced batches draw.
    static QuadMesh unit_quad();

    /// Rebuilds everything for a level; with no atlas the layer stays empty.
    void build(const sim::LevelData& level, const BlockAtlas* atlas);
    /// Shows the chunks near the view's world x range.
    void update_view(double left, double right);
    /// The rim colour and the beat pulse of the block, decoy and glow materials that exist.
    void set_colors(const Color& rim, double beat);
    /// "holo_flash" and "t" of the decoy material, when there is one.
    void set_decoy_flash(const Color& flash, double t);

    /// Decoy chunks first, then real ones, each kind in the order its chunks got their first piece.
    const std::vector<Chunk>& chunks() const { return chunks_; }
    /// Cells and slab pieces made by the last build.
    int64_t piece_count() const { return pieces_; }
    const std::shared_ptr<engine::Material>& block_material() const { return block_mat_; }
    const std::shared_ptr<engine::Material>& decoy_material() const { return decoy_mat_; }
    const std::shared_ptr<engine::Material>& glow_material() const { return glow_mat_; }
    const std::shared_ptr<engine::Material>& halo_material() const { return halo_mat_; }

private:
    void clear();

    std::vector<Chunk> chunks_;
    int64_t pieces_ = 0;
    std::shared_ptr<engine::Material> block_mat_, decoy_mat_, glow_mat_, halo_mat_;
};

}  // namespace quenlark::render
