/*
 * Draws, with simple shapes, the level objects that have no visual row, using one canvas item per
 * kind of piece. The first update() sorts these objects by left edge; each time the view enters
 * another chunk, it picks the slice of the list that lies in a span wider than the view. The items
 * then record their part of that slice through draw_piece(), which relies on the span and indices
 * update() stored. Between chunks only the colours, the sky size and the collectables can change.
 */
#include "play/plain_world.h"

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/scene_tree.h"
#include "level/level_builder.h"
#include "play/play_scene.h"
#include "render/interactive_layer.h"
#include "render/level_theme.h"
#include "render/mask_pass.h"
#include "render/player_view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <span>

namespace quenlark::play {
using engine::Vec2;
using level::VT;
using render::InteractiveLayer;
using render::LevelTheme;
using render::MaskPass;
using sim::LevelData;

namespace {

constexpr Color WHITE{1, 1, 1, 1};
/// The solids' and floor's body before the line colour tints it.
constexpr Color BODY{0.2f, 0.2f, 0.2f, 1};
/// px drawn beyond the view on each side, so that the drawing is recorded again only once a chunk.
constexpr double MARGIN = PlayScene::CHUNK;
constexpr int LINE_CHANNEL = 2;
constexpr int BG_CHANNEL = 0;

Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

Vec2 v(double x, double y) { return {float(x), float(y)}; }

// An index outside the table takes the nearest end instead of reading out of bounds: in a table of
// 5, -1 gives entry 0 and 9 gives entry 4. The table must not be empty.
template <class Table>
Color clamped(const Table& table, int32_t i) {
    return table[size_t(std::clamp<int32_t>(i, 0, int32_t(table.size()) - 1))];
}

PlainWorld::Piece piece_of_object(LevelData::K kind) {
    using P = PlainWorld::Piece;
    switch (kind) {
        case LevelData::K::SOLID: return P::SOLID;
        case LevelData::K::HAZARD: return P::HAZARD;
        case LevelData::K::PAD:
        case LevelData::K::ORB: return P::IMPULSE;
        case LevelData::K::PORTAL: return P::PORTAL;
        case LevelData::K::COIN: return P::COLLECT;
    }
    return P::SOLID;
}

void solid(engine::Canvas& c, const engine::Rect2& r) {
    c.draw_rect(r, BODY);
    // The inset is half the 3 px line width, so a line centred on it ends flush with the object's
    // edge. The saw and portal outlines are inset by the same rule.
    c.draw_rect(r.grown(-1.5f), WHITE, false, 3);
}

void spike(engine::Canvas& c, std::span<const Vec2> pts) {
    const Color body[] = {LevelTheme::HAZARD_CORE};
    c.draw_polygon(pts, body);
    engine::StrokeStyle edge;
    edge.width = 3.5f;
    edge.closed = true;
    edge.antialiased = true;
    c.draw_polyline(pts, LevelTheme::HAZARD, edge);
}

void saw(engine::Canvas& c, Vec2 mid, float radius) {
    c.draw_circle(mid, radius, LevelTheme::HAZARD_CORE);
    c.draw_circle(mid, radius - 2, LevelTheme::HAZARD, false, 4, true);
    c.draw_circle(mid, radius * 0.3f, LevelTheme::HAZARD_EDGE, false, 3, true);
}

void orb(engine::Canvas& c, Vec2 mid, float size, const Color& col) {
    c.draw_circle(mid, size * 0.42f, col, false, 6, true);
    c.draw_circle(mid, size * 0.2f, col);
}

void portal(engine::Canvas& c, const engine::Rect2& r, const Color& col) {
    c.draw_rect(r, with_alpha(col, 0.25f));
    c.draw_rect(r.grown(-3), col, false, 6);
}

void coin(engine::Canvas& c, Vec2 mid, float size) {
    c.draw_circle(mid, size * 0.4f, InteractiveLayer::COIN_COLOR);
    c.draw_circle(mid, size * 0.25f, with_alpha(WHITE, 0.8f), false, 3, true);
}

}  // namespace

/// One kind's drawing, recorded by the owner.
class PlainWorld::Item final : public engine::CanvasItem {
public:
    // The item keeps a reference to the PlainWorld that is also its parent node, and holds no
    // shapes itself.
    Item(const PlainWorld& owner, Piece piece, const char* name) : CanvasItem(name), owner_(owner), piece_(piece) {}

protected:
    void draw(engine::Canvas& c) override { owner_.draw_piece(piece_, c); }

private:
    const PlainWorld& owner_;
    const Piece piece_;
};

PlainWorld::PlainWorld(const PlayScene& scene) : CanvasItem("PlainWorld"), scene_(scene) {
    struct Spec {
        Piece piece;
        const char* name;
        Color mask;
    };
    const Spec specs[PIECES] = {
        {Piece::SOLID, "plain_solids", MaskPass::SOLID},      {Piece::HAZARD, "plain_hazards", MaskPass::HAZARD},
        {Piece::IMPULSE, "plain_impulse", MaskPass::IMPULSE}, {Piece::PORTAL, "plain_portals", MaskPass::PORTAL},
        {Piece::COLLECT, "plain_coins", MaskPass::COLLECT},
    };
    for (const Spec& s : specs) {
        Item* item = add_child(std::make_unique<Item>(*this, s.piece, s.name));
        item->material = MaskPass::flat(s.mask);
        // Stored by enum value, so update() finds the right item whatever the order of the rows
        // above.
        pieces_[static_cast<size_t>(s.piece)] = item;
    }
    // The level's background colour behind everything: its own layer draws before the world.
    sky_layer_ = add_child(std::make_unique<engine::CanvasLayer>(-100, "plain_sky"));
    sky_layer_->add_to_group(MaskPass::GROUP_HIDE);
    sky_ = sky_layer_->add_child(std::make_unique<engine::MaterialRect>());
    sky_->set_name("plain_sky_rect");
}

void PlainWorld::enter_tree() {
    // The constructor has no viewport to measure yet, so the sky gets its first size here;
    // update() follows later changes.
    if (tree() && tree()->viewport()) sky_->set_size(tree()->viewport()->visible_rect().size);
}

void PlainWorld::build_shapes() {
    const LevelData& lv = scene_.level();
    shapes_.clear();
    max_width_ = 0.0;
    // The shortest column sets the row count, so an index that is missing from even one column
    // counts as having no visual row, and the object is drawn here.
    const size_t rows = std::min({lv.vis_type.size(), lv.vis_x.size(), lv.vis_y.size(), lv.vis_w.size(),
                                  lv.vis_h.size(), lv.vis_rot.size(), lv.vis_param.size()});
    for (int32_t o = 0; o < lv.count(); ++o) {
        const int32_t vis = lv.vis_of[size_t(o)];
        if (vis >= 0 && size_t(vis) < rows) continue;  // drawn by its visual row
        shapes_.push_back({lv.x0[size_t(o)], lv.x1[size_t(o)], o, piece_of_object(lv.kind[size_t(o)])});
    }
    // The binary searches in update() need this order by x0. The stable sort keeps objects with
    // the same left edge in level order, so their overlap is drawn the same way each time.
    std::stable_sort(shapes_.begin(), shapes_.end(), [](const Shape& a, const Shape& b) { return a.x0 < b.x0; });
    for (const Shape& s : shapes_) {
        // An infinite width would push the start of every later search back to the first shape, so
        // it is left out of the maximum.
        if (std::isfinite(s.x1 - s.x0)) max_width_ = std::max(max_width_, s.x1 - s.x0);
    }
    built_ = true;
}

void PlainWorld::update() {
    if (!built_) build_shapes();
    const LevelData& lv = scene_.level();
    const sim::Sim& s = scene_.sim();
    // The visible range of the render pass: the camera turned, zoomed or shifted shows more of the level.
    const double left = scene_.view_left();
    const double width = std::max(0.0, scene_.view_right() - left);
    const double tau = double(s.tick) / double(sim::Tune::TICK_HZ);

    // The level's colours at the last tick: the line colour tints the solids, the background fills.
    pieces_[size_t(Piece::SOLID)]->modulate = lv.triggers.channel_color(LINE_CHANNEL, tau);
    const Color bg = lv.triggers.channel_color(BG_CHANNEL, tau);
    // The colour is compared with the last one set, so an unchanged background does not touch the
    // sky node.
    if (bg != sky_color_) {
        sky_color_ = bg;
        sky_->set_color(bg);
    }
    if (tree() && tree()->viewport()) {
        const Vec2 size = tree()->viewport()->visible_rect().size;
        if (size != sky_->size()) sky_->set_size(size);
    }

    // A new chunk at the view's left edge, or a corridor that opens or closes, records the span anew.
    const int64_t key = saturate_i64(std::floor(left / PlayScene::CHUNK));
    const bool moved = key != key_;
    if (moved) {
        key_ = key;
        // With the view's left edge at 2.5 chunks the key is 2, and the span runs from chunk 1 to
        // chunk 4 plus the view width. That leaves a margin on both sides wherever the edge lies
        // within chunk 2.
        span_left_ = double(key) * PlayScene::CHUNK - MARGIN;
        span_right_ = double(key + 1) * PlayScene::CHUNK + width + MARGIN;
        // Shapes are ordered by left edge only, so a wide one may start before the span and still
        // reach into it. With a widest shape of 300 and a span from 1000, the search starts at
        // 700, as anything further left ends before 1000.
        const auto first = std::lower_bound(shapes_.begin(), shapes_.end(), span_left_ - max_width_,
                                            [](const Shape& sh, double x) { return sh.x0 < x; });
        // Searching from first onwards guarantees that from_ is never greater than to_.
        const auto last =
            std::upper_bound(first, shapes_.end(), span_right_, [](double x, const Shape& sh) { return x < sh.x0; });
        from_ = size_t(first - shapes_.begin());
        to_ = size_t(last - shapes_.begin());
        for (Piece p : {Piece::HAZARD, Piece::IMPULSE, Piece::PORTAL, Piece::COLLECT})
            pieces_[size_t(p)]->queue_redraw();
    }
    const render::InteractiveLayer* dyn = scene_.dyn();
    // The sum serves only to notice a change in either direction; which coins are gone is read
    // again in draw_object().
    const size_t taken = (dyn ? dyn->used_vis.size() : 0) + size_t(std::popcount(s.coins_mask()));
    // After a move the collectables are already queued by the loop above, so this covers only a
    // coin change within the same chunk.
    if (!moved && taken != coins_taken_) pieces_[size_t(Piece::COLLECT)]->queue_redraw();
    coins_taken_ = taken;
    if (moved) pieces_[size_t(Piece::SOLID)]->queue_redraw();
}

void PlainWorld::draw_piece(Piece p, engine::Canvas& c) const {
    for (size_t i = from_; i < to_ && i < shapes_.size(); ++i) {
        const Shape& s = shapes_[i];
        // Starting the slice early by the widest width also lets in narrow shapes that end before
        // the span, and these are skipped here. With the numbers 300 and 1000, a shape from 750 to
        // 780 is dropped.
        if (s.piece != p || s.x1 < span_left_) continue;
        draw_object(p, c, s.obj);
    }
}

void PlainWorld::draw_object(Piece p, engine::Canvas& c, int32_t o) const {
    const LevelData& lv = scene_.level();
    const sim::Sim& s = scene_.sim();
    const size_t k = size_t(o);
    const double x0 = lv.x0[k], y0 = lv.y0[k], x1 = lv.x1[k], y1 = lv.y1[k];
    const int32_t sub = lv.sub[k];
    // Level y grows upwards and canvas y downwards, so the top edge is -y1: an object from y 30 to
    // 90 becomes a rectangle at -90 with height 60.
    const engine::Rect2 r{v(x0, -y1), v(x1 - x0, y1 - y0)};
    const Vec2 mid = v((x0 + x1) / 2, -(y0 + y1) / 2);
    // The shorter side sets the size, so an orb or coin in an oblong box stays round and fits
    // within it.
    const float size = float(std::min(x1 - x0, y1 - y0));
    switch (p) {
        case Piece::SOLID: solid(c, r); break;
        case Piece::HAZARD:
            if (sub == LevelData::HZ_SAW) {
                saw(c, mid, float((x1 - x0) / 2 * sim::Tune::SAW_VIS_MUL));
            } else {
                // The base runs along y0 and the tip sits midway along y1: x 0 to 30 and y 0 to 40
                // give (0, 0), (30, 0) and (15, -40).
                const Vec2 tri[] = {v(x0, -y0), v(x1, -y0), v((x0 + x1) / 2, -y1)};
                spike(c, tri);
            }
            break;
        case Piece::IMPULSE:
            // Pads and orbs share one piece, so the object's kind is read again to choose the
            // shape and the colour table.
            if (lv.kind[k] == LevelData::K::PAD) {
                c.draw_rect(r, clamped(InteractiveLayer::PAD_COLORS, sub));
            } else {
                orb(c, mid, size, clamped(InteractiveLayer::ORB_COLORS, sub));
            }
            break;
        case Piece::PORTAL: portal(c, r, InteractiveLayer::portal_color(sub, sub <= LevelData::P_GRAV_TOGGLE)); break;
        case Piece::COLLECT:
            // An object beyond the end of the used list counts as not taken, so its coin is still
            // drawn.
            if (k >= s.used.size() || !s.used[k]) coin(c, mid, size);
            break;
    }
}

}  // namespace quenlark::play
