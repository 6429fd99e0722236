/*
 * Turns a layer name into its scroll factor by exact, case-sensitive match against the level
 * model's layer list.
 */
#include "level/deco_parallax.h"

namespace quenlark::level {

std::optional<double> DecoParallax::factor(std::string_view layer) {
    for (size_t i = 0; i < sim::LevelData::LAYERS.size(); ++i) {
        if (sim::LevelData::LAYERS[i] == layer) return FACTOR[i];
    }
    return std::nullopt;
}

}  // namespace quenlark::level
