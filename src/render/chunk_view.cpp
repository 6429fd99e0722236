#include "render/chunk_view.h"

#include "render/fx.h"

namespace quenlark::render {

ChunkView::Layer::Layer(const ChunkView& owner, Kind k, const char* name) : CanvasItem(name), kind(k), owner_(owner) {}

// TODO: the plain drawing of decoration frames, blocks and spikes comes with the hazard and ground
// work; until then the play scene's plain world draws the level and the views stay empty.
void ChunkView::Layer::draw(engine::Canvas&) { (void)owner_; }

ChunkView::ChunkView() : CanvasItem("ChunkView") {
    visible = false;
    deco_layer = add_child(std::make_unique<Layer>(*this, Kind::DECO, "deco_layer"));
    solid_glow = add_child(std::make_unique<Layer>(*this, Kind::SOLID_GLOW, "solid_glow"));
    solid_glow->material = Fx::add_material();
    solid_layer = add_child(std::make_unique<Layer>(*this, Kind::SOLID, "solid_layer"));
    hazard_glow = add_child(std::make_unique<Layer>(*this, Kind::HAZARD_GLOW, "hazard_glow"));
    hazard_glow->material = Fx::add_material();
    hazard_layer = add_child(std::make_unique<Layer>(*this, Kind::HAZARD, "hazard_layer"));
}

void ChunkView::assign(const sim::LevelData& lv, int c, int32_t from, int32_t to) {
    level = &lv;
    chunk = c;
    vis_from = from;
    vis_to = to;
    visible = true;
    for (Layer* l : {deco_layer, solid_glow, solid_layer, hazard_glow, hazard_layer}) l->queue_redraw();
}

std::array<engine::Vec2, 3> ChunkView::spike_points(double x, double y, double w, double h, int rot, bool small) {
    const double tip = small ? 0.44 * h : h - 8.0;
    const double top = -(y + h);
    const auto v = [](double px, double py) { return engine::Vec2{float(px), float(py)}; };
    switch (rot) {
        case 180: return {v(x + 4, top), v(x + w - 4, top), v(x + w / 2, top + tip)};
        case 90: return {v(x, -(y + 4)), v(x, -(y + h - 4)), v(x + tip, -(y + h / 2))};
        case 270: return {v(x + w, -(y + 4)), v(x + w, -(y + h - 4)), v(x + w - tip, -(y + h / 2))};
        default: return {v(x + 4, -y), v(x + w - 4, -y), v(x + w / 2, -y - tip)};
    }
}

}  // namespace quenlark::render
