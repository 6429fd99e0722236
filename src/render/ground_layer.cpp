/*
 * Turns the level's gap list into floor pieces and places pooled rectangles on them every frame.
 * Setup has to run first: it makes the materials and holder nodes that the per-frame update relies
 * on. The update cuts the visible span, assigns pieces to the pools by index, hides what is left
 * over and then hands colours, beat and edge heights to the shaders. Heights count upwards from
 * the floor at 0 while drawing space has y down, hence the many minus signs. The plain vector view
 * shares the same cutting code.
 */
#include "render/ground_layer.h"

#include "engine/canvas/canvas.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "render/level_theme.h"
#include "render/mask_pass.h"
#include "render/render_profile.h"
#include "sim/level_data.h"

#include <algorithm>
#include <cmath>

namespace quenlark::render {

namespace {

/// The span cut at every gap of the flat list, into `out` (its room kept), ascending.
void cut(std::span<const double> gaps, double left, double right, std::vector<std::pair<double, double>>& out) {
    // Gaps may overlap and come in any order. Span 0 to 400 with gaps 100–200 and 150–300: the
    // first leaves 0–100 and 200–400, the second misses the former and trims the latter to
    // 300–400.
    out.clear();
    out.emplace_back(left, right);
    for (size_t i = 0; i + 1 < gaps.size(); i += 2) {
        const double a = gaps[i], b = gaps[i + 1];
        // Fixed before the loop, because pieces appended for this gap begin at its end and need no
        // second test against it.
        const size_t n = out.size();
        for (size_t k = 0; k < n; ++k) {
            auto& [s, e] = out[k];
            // Merely touching a gap doesn't cut a piece.
            if (b <= s || a >= e) continue;
            // The part before the gap keeps the slot and the part after it goes to the end; a piece
            // the gap covers whole is marked for removal.
            const double ps = s, pe = e;
            if (a > ps) {
                // Written before the append: emplace_back may move the vector's storage, after
                // which s and e no longer refer to anything valid. That is also why the old end is
                // read from the copy.
                e = a;
                if (b < pe) out.emplace_back(b, pe);
            } else if (b < pe) {
                s = b;
            } else {
                s = e = NAN;
            }
        }
        // The marked pieces must be gone before the sort, since NaN has no place in an ordering.
        std::erase_if(out, [](const std::pair<double, double>& p) { return std::isnan(p.first); });
    }
    std::sort(out.begin(), out.end());
}

}  // namespace

std::vector<std::pair<double, double>> GroundLayer::segments(std::span<const double> gaps, double left, double right) {
    std::vector<std::pair<double, double>> pieces;
    cut(gaps, left, right, pieces);
    return pieces;
}

// Makes a hidden rectangle that its parent owns; the returned pointer only refers to it. The
// material is read here, so mats_ must be filled beforehand.
engine::MaterialRect* GroundLayer::rect(engine::CanvasItem* parent, const char* name, Mat m, bool halo) {
    auto r = std::make_unique<engine::MaterialRect>();
    r->set_name(name);
    r->material = mats_[m];
    r->set_color(Color(1, 1, 1, 1));
    r->visible = false;
    if (halo) {
        // Behind the blocks, objects and the player, and out of the class mask.
        r->z_index = -1;
        r->add_to_group(MaskPass::GROUP_HIDE);
    }
    return parent->add_child(std::move(r));
}

void GroundLayer::setup(const sim::LevelData& level) {
    // Only the address is kept, so the level must outlive this layer or be replaced by another
    // setup.
    level_ = &level;
    reflect = RenderProfile::current().reflection;
    struct Spec {
        const char* shader;
        float flip;
        bool halo;
    };
    // Rows follow the order of Mat, which indexes them. Only FLOOR can get the reflecting shader,
    // and both ceiling rows flip.
    const Spec specs[MATS] = {
        {reflect ? "shaders/ground_reflect" : "shaders/ground", 1.0f, false},
        {"shaders/ground", 1.0f, false},
        {"shaders/ground", -1.0f, false},
        {"shaders/ground", 1.0f, true},
        {"shaders/ground", 1.0f, true},
        {"shaders/ground", -1.0f, true},
    };
    for (int m = 0; m < MATS; ++m) {
        mats_[size_t(m)] = engine::Material::load(specs[m].shader);
        mats_[size_t(m)]->set("flip", specs[m].flip);
        mats_[size_t(m)]->set("halo_px", float(HALO));
        mats_[size_t(m)]->set("halo_only", specs[m].halo);
    }
    post_mat_ = MaskPass::flat(MaskPass::SOLID);
    // A null floor_root_ marks the first setup. Later ones keep the nodes and pools and only
    // exchange materials.
    if (!floor_root_) {
        halo_root_ = add_child(std::make_unique<engine::CanvasItem>("floor_halos"));
        floor_root_ = add_child(std::make_unique<engine::CanvasItem>("floors"));
        post_root_ = add_child(std::make_unique<engine::CanvasItem>("posts"));
        raised_halo_ = rect(this, "raised_halo", RAISED_HALO, true);
        raised_ = rect(this, "raised_floor", RAISED, false);
        ceiling_halo_ = rect(this, "ceiling_halo", CEILING_HALO, true);
        ceiling_ = rect(this, "ceiling", CEILING, false);
    } else {
        // The rectangles still hold the previous materials, while update writes to mats_ alone;
        // without this they would stop following colours and beat.
        for (auto [r, m] : {std::pair{raised_, RAISED}, {raised_halo_, RAISED_HALO}, {ceiling_, CEILING},
                            {ceiling_halo_, CEILING_HALO}})
            r->material = mats_[m];
        for (engine::MaterialRect* r : floors_) r->material = mats_[FLOOR];
        for (engine::MaterialRect* r : floor_halos_) r->material = mats_[FLOOR_HALO];
        for (engine::MaterialRect* r : posts_) r->material = post_mat_;
    }
}

std::vector<std::pair<double, double>> GroundLayer::segments(double left, double right) const {
    if (!level_) return {{left, right}};
    return segments(level_->gaps, left, right);
}

namespace {

engine::Vec2 v2(double x, double y) { return {float(x), float(y)}; }

void place(engine::MaterialRect* r, double x, double y, double w, double h) {
    r->position = v2(x, y);
    const engine::Vec2 size = v2(w, h);
    // The size is passed on only when it differs, as most frames merely move a rectangle.
    if (r->size() != size) r->set_size(size);
    r->visible = true;
}

}  // namespace

void GroundLayer::update(double left, double right, double floor_y, double ceil_y, bool corridor, const Color& edge,
                         const Color& body, double beat, double reflection, const engine::Transform2D& world,
                         engine::Vec2 view) {
    if (!level_ || !floor_root_) return;
    // The margin keeps the outer ends of the span outside the view.
    const double l = left - 64.0, r = right + 64.0;

    // Cut into the kept vector, so that a frame allocates nothing once it has grown.
    cut(level_->gaps, l, r, pieces_);

    // Both pools grow together, so index k means the same piece in each.
    while (floors_.size() < pieces_.size()) {
        floors_.push_back(rect(floor_root_, "floor", FLOOR, false));
        floor_halos_.push_back(rect(halo_root_, "floor_halo", FLOOR_HALO, true));
    }
    size_t posts = 0;
    // Hands out the next pooled post and makes one only when the pool is used up. The count of
    // posts used also tells the loop further down which ones to hide.
    const auto post = [&](double x) {
        if (posts == posts_.size()) {
            auto p = std::make_unique<engine::MaterialRect>();
            p->set_name("post");
            p->material = post_mat_;
            posts_.push_back(post_root_->add_child(std::move(p)));
        }
        engine::MaterialRect* p = posts_[posts++];
        p->set_color(edge);
        place(p, x, 0.0, 3.0, 220.0);
    };
    for (size_t k = 0; k < floors_.size(); ++k) {
        if (k >= pieces_.size()) {
            floors_[k]->visible = false;
            floor_halos_[k]->visible = false;
            continue;
        }
        const auto [s, e] = pieces_[k];
        place(floors_[k], s, 0.0, e - s, DEPTH);
        place(floor_halos_[k], s, -HALO, e - s, HALO);
        // A post belongs at a gap's edge, not where the widened span merely ends. For a view of 0
        // to 1280 and a gap 500–600, the pieces are -64–500 and 600–1344, with posts at 497 and
        // 600; the right-hand post is moved in by its width of 3.
        if (s > l + 0.5) post(s);
        if (e < r - 0.5) post(e - 3.0);
    }
    for (size_t k = posts; k < posts_.size(); ++k) posts_[k]->visible = false;

    // The edge's screen height is taken at the view's centre, where it shows even under rotation.
    const double mid = (left + right) / 2;
    const auto screen_y = [&](double h) { return double(world.xform(v2(mid, -h)).y); };
    // In the order of Mat, so a halo shares the height of its surface.
    const double heights[MATS] = {0.0, floor_y, ceil_y, 0.0, floor_y, ceil_y};
    for (int m = 0; m < MATS; ++m) {
        engine::Material& mat = *mats_[size_t(m)];
        mat.set("edge_color", edge);
        mat.set("body_color", body);
        mat.set("beat", float(beat));
        mat.set("view", view);
        mat.set("reflection", m == FLOOR ? float(reflection) : 0.0f);
        // An infinite ceiling height has no screen position; the material then keeps its last
        // value.
        if (std::isfinite(heights[m])) mat.set("edge_screen_y", float(screen_y(heights[m])));
    }

    // The corridor's raised floor and ceiling span the view and ignore the gaps.
    const bool raised = corridor && floor_y > 0.0 && std::isfinite(floor_y);
    if (raised) {
        place(raised_, l, -floor_y, r - l, floor_y);
        place(raised_halo_, l, -floor_y - HALO, r - l, HALO);
    } else {
        raised_->visible = raised_halo_->visible = false;
    }
    if (corridor && std::isfinite(ceil_y)) {
        // With ceil_y 500 the body spans y -1140 to -500, and its halo hangs below from -500 to
        // -478.
        place(ceiling_, l, -ceil_y - DEPTH, r - l, DEPTH);
        place(ceiling_halo_, l, -ceil_y, r - l, HALO);
    } else {
        ceiling_->visible = ceiling_halo_->visible = false;
    }
}

void GroundView::draw(engine::Canvas& c) {
    if (!level) return;
    const double l = view_left - 64.0, r = view_right + 64.0;
    const Color grey(0.1f, 0.1f, 0.1f, 1), line(1, 1, 1, 0.95f);
    for (const auto& [a, b] : GroundLayer::segments(level->gaps, l, r)) {
        c.draw_rect({v2(a, 0), v2(b - a, 600)}, grey);
        c.draw_line(v2(a, 0), v2(b, 0), line, 3);
    }
    // A copy, so that thinning the alpha leaves the theme's colour alone.
    Color band = LevelTheme::HAZARD;
    band.a = 0.18f;
    const std::vector<double>& gaps = level->gaps;
    for (size_t i = 0; i + 1 < gaps.size(); i += 2) {
        // The gap is clipped to the span; one that lies wholly outside ends up with b <= a and is
        // skipped.
        const double a = std::max(gaps[i], l), b = std::min(gaps[i + 1], r);
        if (b > a) c.draw_rect({v2(a, 40), v2(b - a, 30)}, band);
    }
    if (corridor) {
        if (std::isfinite(ceil_y)) {
            c.draw_rect({v2(l, -ceil_y - 600), v2(r - l, 600)}, grey);
            c.draw_line(v2(l, -ceil_y), v2(r, -ceil_y), line, 3);
        }
        if (floor_y > 0.0) c.draw_line(v2(l, -floor_y), v2(r, -floor_y), line, 3);
    }
}

}  // namespace quenlark::render
