/*
 * Draws the rows of one render chunk as plain shapes, split over five child layers that share one
 * drawing routine and differ in their kind. `assign` stores the level pointer, chunk number and
 * row range in the view, makes it visible and queues a redraw of each layer. When a layer is drawn
 * it reads those fields back through its owner, walks the half-open row range and draws the rows
 * whose type fits its kind. The level therefore has to stay alive for as long as an assigned view
 * can be drawn.
 */
#include "render/chunk_view.h"

#include "engine/canvas/canvas.h"
#include "level/level_builder.h"
#include "render/fx.h"
#include "render/level_theme.h"
#include "sim/level_data.h"

#include <algorithm>
#include <cmath>

namespace quenlark::render {

// Only binds the owner; the owner's fields are read at draw time, so the view must outlive the
// layer and stay at the same address.
ChunkView::Layer::Layer(const ChunkView& owner, Kind k, const char* name) : CanvasItem(name), kind(k), owner_(owner) {}

namespace {

using engine::Vec2;
using level::VT;

Vec2 v(double x, double y) { return {float(x), float(y)}; }

Color white(float a) { return Color(1, 1, 1, a); }

/// Steps from `from` by `step` while below `to`, at most ChunkView::MAX_LINES of them.
template <class F>
void lines(double from, double to, double step, F&& f) {
    // The count also ends the loop when `at` stops growing: at very large coordinates adding
    // `step` to a double can leave it unchanged, and the comparison with `to` would stay true.
    int n = 0;
    for (double at = from; at < to && n < ChunkView::MAX_LINES; at += step, ++n) f(at);
}

void draw_deco(engine::Canvas& c, double x, double top, double w, double h, int kind) {
    const engine::Rect2 r{v(x, top), v(w, h)};
    if (kind == 0) {
        c.draw_rect(r, white(0.9f), false, 2);
        const double rows = std::floor(h / 24.0);
        // The limit is applied while `rows` is still a double, so a huge height does not overflow
        // the conversion to int. The loop ends before the last full row: h = 100 gives rows = 4
        // and rungs at 24, 48 and 72, not at 96.
        for (int k = 1; k < int(std::min(rows, double(ChunkView::MAX_LINES))); ++k) {
            const double y = top + 24.0 * k;
            c.draw_line(v(x + 8, y), v(x + w - 8, y), white(0.35f), 2);
        }
    } else if (kind == 1) {
        c.draw_rect(r, white(0.6f), false, 2);
    } else {
        c.draw_circle(v(x + w / 2, top + h / 2), float(std::min(w, h) / 2), white(0.5f), false, 2);
    }
}

void draw_solid(engine::Canvas& c, double x, double top, double w, double h) {
    const double right = x + w, bottom = top + h;
    c.draw_rect({v(x, top), v(w, h)}, Color(0.14f, 0.14f, 0.14f, 1));
    // Stopping 1 px short of the far edge keeps a grid line off the outline: a width of 128 gives
    // one line at x + 64, and a width of 64 gives none.
    lines(x + 64, right - 1, 64, [&](double gx) { c.draw_line(v(gx, top + 4), v(gx, bottom - 4), white(0.16f), 2); });
    lines(top + 64, bottom - 1, 64, [&](double gy) { c.draw_line(v(x + 4, gy), v(right - 4, gy), white(0.16f), 2); });
    if (h >= 48 && w <= 64) c.draw_rect({v(x + 18, top + 18), v(w - 36, h - 36)}, white(0.22f), false, 2);
    c.draw_rect(engine::Rect2{v(x, top), v(w, h)}.grown(-1.5f), white(0.95f), false, 3);
    c.draw_line(v(x + 3, top + 3), v(right - 3, top + 3), white(1), 2);
}

void draw_spike(engine::Canvas& c, const std::array<Vec2, 3>& p) {
    const Color body[] = {LevelTheme::HAZARD_CORE};
    c.draw_polygon(p, body);
    engine::StrokeStyle edge;
    edge.width = 3.5f;
    edge.closed = true;
    edge.antialiased = true;
    c.draw_polyline(p, LevelTheme::HAZARD, edge);
    const Vec2 centroid = (p[0] + p[1] + p[2]) * (1.0f / 3.0f);
    const Vec2 base_mid = (p[0] + p[1]) * 0.5f;
    // The highlight runs along the spike's axis from near the tip towards the base, and relies on
    // the tip being p[2]. For (4, 0), (60, 0), (32, -56) the centroid is at y = -18.7, so the line
    // goes from (32, -46.7) to (32, -11.2).
    const Vec2 from = p[2] + (centroid - p[2]) * 0.25f;
    const Vec2 to = centroid + (base_mid - centroid) * 0.4f;
    Color hl = LevelTheme::HAZARD_EDGE;
    hl.a = 0.55f;
    c.draw_line(from, to, hl, 1.5f);
}

}  // namespace

void ChunkView::Layer::draw(engine::Canvas& c) {
    const sim::LevelData* lv = owner_.level;
    // A free view (chunk -1) draws nothing, even if its level pointer and row range are still set.
    if (!lv || owner_.chunk < 0) return;
    const bool solids = owner_.draw_solids && (kind == Kind::SOLID || (kind == Kind::SOLID_GLOW && glow_quality_ >= 2));
    const bool hazards =
        owner_.draw_hazards && (kind == Kind::HAZARD || (kind == Kind::HAZARD_GLOW && glow_quality_ >= 1));
    if (kind != Kind::DECO && !solids && !hazards) return;
    // The columns are separate vectors, so the shortest one bounds the rows that can be read from
    // all six.
    const size_t rows = std::min({lv->vis_type.size(), lv->vis_x.size(), lv->vis_y.size(), lv->vis_w.size(),
                                  lv->vis_h.size(), lv->vis_rot.size()});
    const size_t to = std::min(size_t(std::max(owner_.vis_to, 0)), rows);
    // Negative bounds are raised to 0 before the cast, because a negative value turned into size_t
    // would become a huge index.
    for (size_t i = size_t(std::max(owner_.vis_from, 0)); i < to; ++i) {
        const auto type = static_cast<VT>(lv->vis_type[i]);
        const double x = lv->vis_x[i], y = lv->vis_y[i], w = lv->vis_w[i], h = lv->vis_h[i];
        // Level y points up and drawing y down: a block at y = 64 with h = 64 has its top edge at
        // -128.
        const double top = -(y + h);
        switch (kind) {
            case Kind::DECO:
                // For decoration rows the rotation column holds the shape passed as `kind`, not an
                // angle.
                if (type == VT::DECO) draw_deco(c, x, top, w, h, lv->vis_rot[i]);
                break;
            case Kind::SOLID:
                if (type == VT::BLOCK || type == VT::SLAB) draw_solid(c, x, top, w, h);
                break;
            case Kind::SOLID_GLOW:
                if (type == VT::BLOCK || type == VT::SLAB)
                    c.draw_rect(engine::Rect2{v(x, top), v(w, h)}.grown(3), white(0.1f), false, 8);
                break;
            case Kind::HAZARD:
                if (type == VT::SPIKE || type == VT::SPIKE_SMALL)
                    draw_spike(c, spike_points(x, y, w, h, lv->vis_rot[i], type == VT::SPIKE_SMALL));
                break;
            case Kind::HAZARD_GLOW:
                if (type == VT::SPIKE || type == VT::SPIKE_SMALL) {
                    Color tint = LevelTheme::HAZARD;
                    tint.a = 0.3f;
                    c.draw_texture_rect(Fx::glow(), {v(x + w / 2 - 54, top + h / 2 - 54), v(108, 108)}, tint);
                }
                break;
        }
    }
}

ChunkView::ChunkView() : CanvasItem("ChunkView") {
    visible = false;
    // Each glow layer is added ahead of the layer with its shapes; the numbering of `Kind` plays
    // no part in this order.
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
    // The glow thresholds are read here, once per assignment: a quality change shows from the next.
    const int64_t q = Fx::quality();
    // draw_solids and draw_hazards are read only while drawing, so changing them queues no redraw
    // by itself.
    for (Layer* l : {deco_layer, solid_glow, solid_layer, hazard_glow, hazard_layer}) {
        l->glow_quality_ = q;
        l->queue_redraw();
    }
}

std::array<engine::Vec2, 3> ChunkView::spike_points(double x, double y, double w, double h, int rot, bool small) {
    // The tip's reach comes from h for sideways spikes too: h = 64 gives 56, or 28.16 for a small
    // one. With x = 128, y = 0, w = 64 and rot 90 the points are (128, -4), (128, -60) and (184,
    // -32). A rotation other than 90, 180 or 270 is drawn upright.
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
