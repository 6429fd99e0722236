#pragma once

#include "base/color.h"
#include "engine/canvas/canvas_item.h"
#include "engine/gfx/render_frame.h"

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

/// The layer that draws a level's spikes and saws, chunk by chunk near the view: spikes from the
/// common hazard atlas, saws wholly by their shader. Everything is built once per level into instanced
/// batches (saws, spikes, decoy spikes per 1024 px chunk); a frame only shows chunks and sets "t".
class HazardLayer : public engine::CanvasItem {
public:
    static constexpr double CHUNK = 1024.0;  ///< px, a render chunk along x
    static constexpr const char* ATLAS = "art/game/common/hazards.atlas.json";
    /// Teeth per saw size: LARGE, MEDIUM, SMALL.
    static constexpr std::array<int, 3> SAW_TEETH{16, 12, 9};

    enum class Kind : uint8_t { SAW, SPIKE, DECOY };
    /// One batch: the instances of a kind in a chunk.
    struct Batch {
        int64_t chunk = 0;
        Kind kind = Kind::SAW;
        engine::QuadBatch* batch = nullptr;
    };

    HazardLayer() : CanvasItem("hazards") {}
    ~HazardLayer() override;

    /// The unit quad of a spike (w × h at x, y, its lower left corner in level space) turned about
    /// its centre: 0 points up, 90 right on screen, 180 down, 270 left, anything else up.
    static engine::Instance spike_instance(double x, double y, double w, double h, int rot, const Color& uv);
    /// A saw's custom data: teeth (size clamped to 0..2), direction (1 counter-clockwise, −1
    /// otherwise), starting phase from its visual index, 0.
    static std::array<float, 4> saw_custom(int32_t size, bool ccw, int32_t vis_index);

    /// Rebuilds everything for a level.
    void build(const sim::LevelData& level);
    /// Shows the chunks near the view's world x range and sets "t" (song seconds) on its materials.
    void update_view(double left, double right, double t);
    /// "holo_flash" of the decoy spike material, when there is one.
    void set_decoy_flash(const Color& flash);

    /// The hazards the last build placed, spikes and saws; 0 when it drew nothing.
    int count() const { return count_; }
    /// The spikes (real and decoy) the last build placed.
    int spike_count() const { return spikes_; }
    /// Saws first, then real spikes, then decoy spikes, each by chunk.
    const std::vector<Batch>& batches() const { return batches_; }
    const std::shared_ptr<engine::Material>& spike_material() const { return spike_mat_; }
    const std::shared_ptr<engine::Material>& decoy_material() const { return decoy_mat_; }
    const std::shared_ptr<engine::Material>& saw_material() const { return saw_mat_; }

private:
    void clear();

    std::vector<Batch> batches_;
    int count_ = 0;
    int spikes_ = 0;
    std::shared_ptr<engine::Material> spike_mat_, decoy_mat_, saw_mat_;
};

}  // namespace quenlark::render
