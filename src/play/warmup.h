#pragma once

#include "engine/canvas/canvas_item.h"

#include <array>
#include <cstdint>

namespace quenlark::play {

/// A short-lived node that draws one small instance of everything the game draws later (the level's
/// and the effects' shaders, instanced quads, sprites, rectangles, lines, particles, 2D lights and
/// text in both older interface fonts) for FRAMES frames, so the renderer has its pipelines and glyph
/// caches ready before the first screen needs them. Then it removes itself. Its creator waits
/// FRAMES + 1 frames before going on.
class Warmup : public engine::CanvasItem {
public:
    static constexpr int FRAMES = 3;
    static constexpr float ROW_B_Y = 420.0f;  ///< px below the base row: the light row

    static constexpr std::array<const char*, 7> SHADERS_MM{"block", "block_glow", "block_shadow", "hazard",
                                                           "saw",   "deco",       "deco_add"};
    static constexpr std::array<const char*, 7> SHADERS_RECT{"ground",    "ground_reflect", "sky",      "haze",
                                                             "screen_fx", "vignette",       "mask_flat"};
    static constexpr std::array<const char*, 10> SHADERS_SPRITE{"orb",    "pad",    "portal",     "gate",      "finish",
                                                                "coin",   "player", "fx_glow",    "touch_ring",
                                                                "overlay_fx"};

    Warmup() : CanvasItem("Warmup") {}

    /// Also build the light row; set before the node enters the tree.
    bool lit = false;
    /// A warm-up with the light row has completed in this process.
    static bool lit_done;

    /// Where the base row's shader strip ended (px in the row), for checks of what it holds.
    float strip_end() const { return strip_end_; }
    /// The light row; null without `lit`.
    engine::CanvasItem* light_row() const { return row_b_; }

protected:
    void enter_tree() override;
    void process(double dt) override;
    void draw(engine::Canvas& canvas) override;

private:
    float build_row(engine::CanvasItem& row);

    engine::CanvasItem* row_b_ = nullptr;
    float strip_end_ = 0.0f;
    int left_ = FRAMES;
    int64_t entered_frame_ = -1;
    bool built_ = false;
};

}  // namespace quenlark::play
