#pragma once

#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"

#include <array>
#include <cstdint>

namespace quenlark::sim {
class LevelData;
}

namespace quenlark::render {

/// The plain vector drawing of one 1024-px render chunk: decoration frames and, where the atlas
/// layers cannot draw them, blocks, slabs and spikes with their glows. Recorded once per assignment.
class ChunkView : public engine::CanvasItem {
public:
    /// What one sub-layer draws, in drawing order.
    enum class Kind : int { DECO = 0, SOLID = 1, HAZARD = 2, SOLID_GLOW = 3, HAZARD_GLOW = 4 };

    /// One sub-layer: the visuals of its kind in the chunk.
    class Layer : public engine::CanvasItem {
    public:
        Layer(const ChunkView& owner, Kind kind, const char* name);
        const Kind kind;

    protected:
        void draw(engine::Canvas& canvas) override;

    private:
        friend class ChunkView;
        const ChunkView& owner_;
        int64_t glow_quality_ = 0;  ///< `quality` of Fx at the last assignment
    };

    /// Grid or inner lines drawn per visual at most, so that a malformed size cannot stall the frame
    /// that assigns the chunk.
    static constexpr int MAX_LINES = 4096;

    ChunkView();

    /// Records the chunk (its visuals are from..to, half-open), shows the view and redraws it.
    void assign(const sim::LevelData& level, int chunk, int32_t vis_from, int32_t vis_to);
    /// A spike's triangle in drawing space (y negated): base start, base end, tip. x, y is the lower
    /// left corner of its cell, rot its direction in degrees.
    static std::array<engine::Vec2, 3> spike_points(double x, double y, double w, double h, int rot, bool small);

    const sim::LevelData* level = nullptr;
    int chunk = -1;  ///< -1 while free; the owner frees a view by setting it and hiding the view
    int32_t vis_from = 0;
    int32_t vis_to = 0;
    bool draw_solids = true;
    bool draw_hazards = true;

    Layer* deco_layer = nullptr;
    Layer* solid_glow = nullptr;
    Layer* solid_layer = nullptr;
    Layer* hazard_glow = nullptr;
    Layer* hazard_layer = nullptr;
};

}  // namespace quenlark::render
