#include "render/deco_layers.h"

namespace quenlark::render {

DecoLayers::DecoLayers() = default;
DecoLayers::~DecoLayers() = default;

// TODO: the decoration rows come with the deco layers and their atlases; until then no row is placed.
bool DecoLayers::build(const sim::LevelData&, std::string_view, int) {
    back.clear();
    front.clear();
    owned_.clear();
    count = 0;
    return false;
}

void DecoLayers::update(double, double, double) {}

std::unique_ptr<engine::CanvasItem> DecoLayers::take(std::string_view layer) {
    const auto it = owned_.find(layer);
    if (it == owned_.end()) return nullptr;
    std::unique_ptr<engine::CanvasItem> node = std::move(it->second);
    owned_.erase(it);
    return node;
}

}  // namespace quenlark::render
