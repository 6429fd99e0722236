#pragma once

#include "sim/level_data.h"

#include <array>
#include <optional>
#include <string_view>

namespace quenlark::level {

/// How far each decoration layer scrolls with the view. Every frame a layer is shifted by the view's
/// left edge × (1 − its factor), so a sprite at layer x stands x − factor × (the view's left edge) from
/// that edge. The charts place their parallax decor by these factors and the play scene's decoration
/// layers scroll by them: one table for both, or a sign would drift away from where its chart put it.
struct DecoParallax {
    /// By layer, in the order of `sim::LevelData::LAYERS`: "BG_FAR", "BG_MID1", "BG_MID2", "B3", "B2",
    /// "B1" (moves with the level), "T1", "T2" (in front, faster than the level).
    static constexpr std::array<double, 8> FACTOR = {0.05, 0.12, 0.2, 0.4, 0.6, 1.0, 1.0, 1.25};

    /// The factor of a layer named as in the level file; empty for a name that is no decoration layer.
    static std::optional<double> factor(std::string_view layer);
};

static_assert(DecoParallax::FACTOR.size() == sim::LevelData::LAYERS.size());

}  // namespace quenlark::level
