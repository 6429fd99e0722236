/*
 * Paints a padded container with a glass shader and lays its children over one another inside the
 * padding. refresh copies the fields, the theme and the size into the material; a resize, entering
 * the tree and a theme change all lead to it. Code that changes a public field later must call it
 * too, or the shader keeps the old value.
 */
#include "ui/glass_panel.h"

#include "engine/canvas/canvas.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "ui/ui_theme.h"

#include <algorithm>

namespace quenlark::ui {

GlassPanel::GlassPanel(float pad, float r)
    : Container("GlassPanel"),
      padding{UiTheme::S6, UiTheme::S5, UiTheme::S6, UiTheme::S5},
      radius(UiTheme::R_LG) {
    mouse_filter = engine::MouseFilter::STOP;
    if (pad >= 0) padding = {pad, pad, pad, pad};
    if (r >= 0) {
        radius = r;
        frame = r <= UiTheme::R_MD ? 2.0f : 3.0f;
    }
    blurred_ = UiTheme::glass_blur();
    material = engine::Material::load(blurred_ ? BLURRED : FLAT);
    // Virtual calls in a constructor reach GlassPanel's own wants_blur, so an override takes
    // effect at the first refresh after construction.
    refresh();
}

bool GlassPanel::wants_blur() const { return UiTheme::glass_blur(); }

GlassPanel::~GlassPanel() = default;

void GlassPanel::refresh() {
    const bool blur = wants_blur();
    if (blur != blurred_ || !material) {
        blurred_ = blur;
        material = engine::Material::load(blurred_ ? BLURRED : FLAT);
    }
    engine::Material& m = *material;
    m.set("tint", UiTheme::base.lerp({0, 0, 0, 1}, 0.35f));
    // Without blur the tint has to hide more: the default 0.85 is raised to 0.9, while 0.95 stays.
    m.set("tint_alpha", blurred_ ? tint_alpha : std::max(tint_alpha, FLAT_TINT_MIN));
    m.set("edge", UiTheme::accent);
    m.set("edge2", UiTheme::accent2);
    m.set("edge_energy", UiTheme::EDGE_ENERGY);
    m.set("edge_alpha", edge_alpha);
    m.set("frame", frame);
    m.set("radius", radius);
    m.set("rect_size", size());
    m.set("shadow_alpha", UiTheme::SHADOW_ALPHA);
    m.set("shadow_size", UiTheme::SHADOW_SIZE);
    m.set("shadow_offset", UiTheme::SHADOW_OFFSET);
    m.set("blur_lod", blurred_ ? BLUR_LOD : 0.0f);
    update_minimum_size();
    queue_sort();
    queue_redraw();
}

engine::Vec2 GlassPanel::minimum_size() const {
    engine::Vec2 m;
    for (const engine::Control* c : layout_children()) {
        const engine::Vec2 s = c->combined_minimum_size();
        // The children overlap, so the largest counts on each axis: 100x40 and 60x80 with a
        // padding of 10 all round need 120x100.
        m = {std::max(m.x, s.x), std::max(m.y, s.y)};
    }
    return m + engine::Vec2{padding[0] + padding[2], padding[1] + padding[3]};
}

void GlassPanel::sort_children() {
    const engine::Rect2 inner{padding[0], padding[1], std::max(0.0f, size().x - padding[0] - padding[2]),
                              std::max(0.0f, size().y - padding[1] - padding[3])};
    for (engine::Control* c : std::vector<engine::Control*>(layout_children())) fit_child_in_rect(c, inner);
}

void GlassPanel::draw(engine::Canvas& canvas) {
    // The shadow reaches SHADOW_SIZE beyond the panel, and a little more for its offset.
    const float out = UiTheme::SHADOW_SIZE + 16;
    // UV runs 0..1 over it, which the shader turns back into the panel's pixels.
    canvas.draw_texture_rect(engine::Texture::white(), {{-out, -out}, size() + engine::Vec2{2 * out, 2 * out}});
}

void GlassPanel::size_changed() {
    Container::size_changed();
    refresh();
}

void GlassPanel::tree_entered() {
    theme_changed_ = UiTheme::notifier().changed.connect(this, [this] { refresh(); });
    // The theme may have changed while the panel was outside the tree and not connected, so it
    // catches up here.
    refresh();
}

void GlassPanel::tree_exiting() { theme_changed_.disconnect(); }

}  // namespace quenlark::ui
