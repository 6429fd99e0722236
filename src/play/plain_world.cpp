#include "play/plain_world.h"

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/scene_tree.h"
#include "level/level_builder.h"
#include "play/play_scene.h"
#include "render/chunk_view.h"
#include "render/ground_layer.h"
#include "render/interactive_layer.h"
#include "render/level_theme.h"
#include "render/mask_pass.h"
#include "render/player_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenlark::play {
using engine::Vec2;
using level::VT;
using render::InteractiveLayer;
using render::LevelTheme;
using render::MaskPass;

namespace {

constexpr Color WHITE{1, 1, 1, 1};
/// The solids' and floor's body before the line colour tints it.
constexpr Color BODY{0.2f, 0.2f, 0.2f, 1};
/// px of floor drawn on each side beyond the view, so that it is redrawn only every chunk.
constexpr double FLOOR_MARGIN = 2.0 * PlayScene::CHUNK;
/// px of floor body below the floor line.
constexpr double FLOOR_DEPTH = render::GroundLayer::DEPTH;
constexpr int LINE_CHANNEL = 2;
constexpr int BG_CHANNEL = 0;

Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

Vec2 v(double x, double y) { return {float(x), float(y)}; }

template <class T>
const T& clamped(const auto& table, int32_t i) {
    return table[size_t(std::clamp<int32_t>(i, 0, int32_t(table.size()) - 1))];
}

}  // namespace

/// One kind's drawing, recorded by the owner.
class PlainWorld::Item final : public engine::CanvasItem {
public:
    Item(const PlainWorld& owner, Piece piece, const char* name) : CanvasItem(name), owner_(owner), piece_(piece) {}

protected:
    void draw(engine::Canvas& c) override { owner_.draw_piece(piece_, c); }

private:
    const PlainWorld& owner_;
    const Piece piece_;
};

PlainWorld::PlainWorld(const PlayScene& scene) : CanvasItem("PlainWorld"), scene_(scene) {
    chunks_.reserve(16);
    wanted_.reserve(16);
    struct Spec {
        Piece piece;
        const char* name;
        Color mask;
    };
    const Spec specs[PIECES] = {
        {Piece::SOLID, "plain_solids", MaskPass::SOLID},      {Piece::HAZARD, "plain_hazards", MaskPass::HAZARD},
        {Piece::IMPULSE, "plain_impulse", MaskPass::IMPULSE}, {Piece::PORTAL, "plain_portals", MaskPass::PORTAL},
        {Piece::COLLECT, "plain_coins", MaskPass::COLLECT},   {Piece::PLAYER, "plain_player", MaskPass::PLAYER},
        {Piece::TWIN, "plain_twin", MaskPass::PLAYER},
    };
    for (const Spec& s : specs) {
        Item* item = add_child(std::make_unique<Item>(*this, s.piece, s.name));
        item->material = MaskPass::flat(s.mask);
        pieces_[static_cast<size_t>(s.piece)] = item;
    }
    // The level's background colour behind everything: its own layer draws before the world.
    sky_layer_ = add_child(std::make_unique<engine::CanvasLayer>(-100, "plain_sky"));
    sky_layer_->add_to_group(MaskPass::GROUP_HIDE);
    sky_ = sky_layer_->add_child(std::make_unique<engine::MaterialRect>());
    sky_->set_name("plain_sky_rect");
}

void PlainWorld::enter_tree() {
    if (tree() && tree()->viewport()) sky_->set_size(tree()->viewport()->visible_rect().size);
}

void PlainWorld::update() {
    const sim::LevelData& lv = scene_.level();
    const sim::Sim& s = scene_.sim();
    const sim::CameraModel& cam = scene_.camera();
    const engine::CanvasItem* world = scene_.world();
    const double left = world ? -double(world->position.x) : cam.left;
    const double right = left + cam.view_w;
    const double tau = double(s.tick) / double(sim::Tune::TICK_HZ);

    // The level's colours at the last tick: the line colour tints the solids, the background fills.
    pieces_[size_t(Piece::SOLID)]->modulate = lv.triggers.channel_color(LINE_CHANNEL, tau);
    const Color bg = lv.triggers.channel_color(BG_CHANNEL, tau);
    if (bg != sky_color_) {
        sky_color_ = bg;
        sky_->set_color(bg);
    }
    if (tree() && tree()->viewport()) {
        const Vec2 size = tree()->viewport()->visible_rect().size;
        if (size != sky_->size()) sky_->set_size(size);
    }

    PlayScene::needed_chunks(left, right, scene_.chunk_end(), wanted_);
    const render::InteractiveLayer* dyn = scene_.dyn();
    const size_t taken = dyn ? dyn->used_vis.size() : 0;
    const bool chunks_moved = wanted_ != chunks_;
    if (chunks_moved) {
        chunks_.swap(wanted_);
        for (Piece p : {Piece::HAZARD, Piece::IMPULSE, Piece::PORTAL, Piece::COLLECT}) {
            pieces_[size_t(p)]->queue_redraw();
        }
    } else if (taken != coins_taken_) {
        pieces_[size_t(Piece::COLLECT)]->queue_redraw();
    }
    coins_taken_ = taken;
    const int64_t floor_key = saturate_i64(std::floor(left / PlayScene::CHUNK));
    if (chunks_moved || floor_key != floor_key_ || s.floor_y != floor_y_ || s.ceil_y != ceil_y_) {
        floor_key_ = floor_key;
        floor_y_ = s.floor_y;
        ceil_y_ = s.ceil_y;
        pieces_[size_t(Piece::SOLID)]->queue_redraw();
    }

    // The figures follow their views; a figure vanishes while its death plays.
    const bool dying = scene_.state() == PlayScene::S::DYING || s.dead;
    const std::array<const render::PlayerView*, 2> views{scene_.player(), scene_.twin_view()};
    const std::array<const sim::Sim*, 2> sims{&s, s.twin()};
    for (size_t i = 0; i < 2; ++i) {
        engine::CanvasItem* item = pieces_[size_t(i == 0 ? Piece::PLAYER : Piece::TWIN)];
        item->visible = views[i] && sims[i] && !dying;
        if (!item->visible) continue;
        item->position = views[i]->position;
        item->rotation = views[i]->rotation;
        const Pose pose{sims[i]->mode, sims[i]->mini};
        if (pose != pose_[i]) {
            pose_[i] = pose;
            item->queue_redraw();
        }
    }
}

void PlainWorld::draw_piece(Piece p, engine::Canvas& c) const {
    const sim::LevelData& lv = scene_.level();
    if (p == Piece::PLAYER || p == Piece::TWIN) {
        const Pose& pose = pose_[p == Piece::PLAYER ? 0 : 1];
        draw_figure(c, pose.mode, pose.mini);
        return;
    }
    if (p == Piece::SOLID) draw_floor(c);
    const std::vector<int32_t>& starts = scene_.vis_chunk_start();
    const render::InteractiveLayer* dyn = scene_.dyn();
    const size_t rows = std::min({lv.vis_type.size(), lv.vis_x.size(), lv.vis_y.size(), lv.vis_w.size(),
                                  lv.vis_h.size(), lv.vis_rot.size(), lv.vis_param.size()});
    for (int chunk : chunks_) {
        if (size_t(chunk) + 1 >= starts.size()) continue;
        const size_t from = size_t(std::max(starts[size_t(chunk)], 0));
        const size_t to = std::min(size_t(std::max(starts[size_t(chunk) + 1], 0)), rows);
        for (size_t i = from; i < to; ++i) {
            const auto type = static_cast<VT>(lv.vis_type[i]);
            const double x = lv.vis_x[i], y = lv.vis_y[i], w = lv.vis_w[i], h = lv.vis_h[i];
            const int32_t rot = lv.vis_rot[i], param = lv.vis_param[i];
            const engine::Rect2 r{v(x, -(y + h)), v(w, h)};
            const Vec2 mid = v(x + w / 2, -(y + h / 2));
            switch (p) {
                case Piece::SOLID:
                    if (type != VT::BLOCK && type != VT::SLAB) break;
                    c.draw_rect(r, BODY);
                    c.draw_rect(r.grown(-1.5f), WHITE, false, 3);
                    break;
                case Piece::HAZARD:
                    if (type == VT::SPIKE || type == VT::SPIKE_SMALL) {
                        const auto pts = render::ChunkView::spike_points(x, y, w, h, rot, type == VT::SPIKE_SMALL);
                        const Color body[] = {LevelTheme::HAZARD_CORE};
                        c.draw_polygon(pts, body);
                        engine::StrokeStyle edge;
                        edge.width = 3.5f;
                        edge.closed = true;
                        edge.antialiased = true;
                        c.draw_polyline(pts, LevelTheme::HAZARD, edge);
                    } else if (type == VT::SAW) {
                        const float radius = float(std::min(w, h) / 2);
                        c.draw_circle(mid, radius, LevelTheme::HAZARD_CORE);
                        c.draw_circle(mid, radius - 2, LevelTheme::HAZARD, false, 4, true);
                        c.draw_circle(mid, radius * 0.3f, LevelTheme::HAZARD_EDGE, false, 3, true);
                    }
                    break;
                case Piece::IMPULSE:
                    if (type == VT::PAD) {
                        const Color col = clamped<Color>(InteractiveLayer::PAD_COLORS, param);
                        c.draw_rect(r, col);
                    } else if (type == VT::ORB) {
                        const Color col = clamped<Color>(InteractiveLayer::ORB_COLORS, param);
                        c.draw_circle(mid, float(std::min(w, h) * 0.42), col, false, 6, true);
                        c.draw_circle(mid, float(std::min(w, h) * 0.2), col);
                    }
                    break;
                case Piece::PORTAL:
                    if (type == VT::PORTAL_GRAV || type == VT::PORTAL_MODE || type == VT::PORTAL_TELE_IN ||
                        type == VT::PORTAL_TELE_OUT) {
                        const Color col =
                            InteractiveLayer::portal_color(param, type == VT::PORTAL_GRAV, type == VT::PORTAL_TELE_OUT);
                        c.draw_rect(r, with_alpha(col, 0.25f));
                        c.draw_rect(r.grown(-3), col, false, 6);
                    } else if (type == VT::SPEED_GATE) {
                        const Color col = clamped<Color>(InteractiveLayer::GATE_COLORS, param);
                        c.draw_rect(r.grown(-2), col, false, 4);
                        for (int k = 0; k < 3; ++k) {
                            const float cy = float(-(y + h / 2)) + float(k - 1) * 40.0f;
                            const float cx = float(x + w / 2);
                            const float dir = param == int32_t(sim::Speed::HALF) ? -1.0f : 1.0f;
                            c.draw_line({cx - 12 * dir, cy - 14}, {cx + 12 * dir, cy}, col, 4, true);
                            c.draw_line({cx + 12 * dir, cy}, {cx - 12 * dir, cy + 14}, col, 4, true);
                        }
                    } else if (type == VT::FINISH) {
                        const Color col = InteractiveLayer::FINISH_COLOR;
                        c.draw_rect(r, with_alpha(col, 0.2f));
                        c.draw_line(v(x, -y), v(x, -(y + h)), col, 6);
                    }
                    break;
                case Piece::COLLECT:
                    if (type != VT::COIN || (dyn && dyn->used_vis.contains(int32_t(i)))) break;
                    c.draw_circle(mid, float(std::min(w, h) * 0.4), InteractiveLayer::COIN_COLOR);
                    c.draw_circle(mid, float(std::min(w, h) * 0.25), with_alpha(WHITE, 0.8f), false, 3, true);
                    break;
                case Piece::PLAYER:
                case Piece::TWIN: break;
            }
        }
    }
}

void PlainWorld::draw_floor(engine::Canvas& c) const {
    const sim::LevelData& lv = scene_.level();
    const double l = double(floor_key_) * PlayScene::CHUNK - FLOOR_MARGIN;
    const double r = l + scene_.camera().view_w + 2.0 * FLOOR_MARGIN + PlayScene::CHUNK;
    for (const auto& [a, b] : render::GroundLayer::segments(lv.gaps, l, r)) {
        c.draw_rect({v(a, 0), v(b - a, FLOOR_DEPTH)}, BODY);
        c.draw_rect({v(a, 0), v(b - a, 3)}, WHITE);
    }
    // A corridor's raised floor and ceiling span the view and ignore the gaps.
    if (std::isfinite(ceil_y_)) {
        if (floor_y_ > 0.0) {
            c.draw_rect({v(l, -floor_y_), v(r - l, floor_y_)}, BODY);
            c.draw_rect({v(l, -floor_y_), v(r - l, 3)}, WHITE);
        }
        c.draw_rect({v(l, -ceil_y_ - FLOOR_DEPTH), v(r - l, FLOOR_DEPTH)}, BODY);
        c.draw_rect({v(l, -ceil_y_ - 3), v(r - l, 3)}, WHITE);
    }
}

void PlainWorld::draw_figure(engine::Canvas& c, sim::Mode mode, bool mini) const {
    const float size = render::PlayerView::SIZES[size_t(mode)] * (mini ? float(sim::Tune::MINI_SCALE) : 1.0f);
    const float h = size / 2;
    const Color fill = render::PlayerView::PRIMARY;
    const Color rim = render::PlayerView::SECONDARY;
    switch (mode) {
        case sim::Mode::BALL:
            c.draw_circle({0, 0}, h, fill);
            c.draw_circle({0, 0}, h - 2, rim, false, 4, true);
            c.draw_line({-h * 0.6f, 0}, {h * 0.6f, 0}, rim, 4);
            break;
        case sim::Mode::SHIP:
        case sim::Mode::WAVE:
        case sim::Mode::UFO:
        case sim::Mode::SWING: {
            const Vec2 pts[] = {{h, 0}, {-h, -h * 0.7f}, {-h * 0.55f, 0}, {-h, h * 0.7f}};
            const Color body[] = {fill};
            c.draw_polygon(pts, body);
            engine::StrokeStyle edge;
            edge.width = 4;
            edge.closed = true;
            edge.antialiased = true;
            c.draw_polyline(pts, rim, edge);
            break;
        }
        default:
            c.draw_rect({{-h, -h}, {size, size}}, fill);
            c.draw_rect({{-h + 2, -h + 2}, {size - 4, size - 4}}, rim, false, 4);
            c.draw_rect({{-h * 0.35f, -h * 0.35f}, {h * 0.7f, h * 0.7f}}, rim);
            break;
    }
}

}  // namespace quenlark::play
