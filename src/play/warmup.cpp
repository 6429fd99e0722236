/*
 * Puts one small sample of many drawing paths on screen for a few frames and then removes itself,
 * so that their first use falls here and not in the middle of play. Entering the tree builds a
 * base row of shapes, particles, lines, materials and text, and with `lit` a second such row under
 * a light of its own. Both rows come from the same helpers, so a path added to `build_row` or
 * `draw_shapes` is sampled in both. From then on the frame callback asks for redraws, counts the
 * frames down and frees the node with its children at the end.
 */
#include "play/warmup.h"

#include "engine/canvas/canvas.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/text_run.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "engine/scene_tree.h"
#include "engine/text/font.h"
#include "render/fx.h"
#include "render/interactive_layer.h"
#include "render/render_profile.h"
#include "ui/ui_style.h"

#include <cmath>
#include <numbers>

namespace quenlark::play {
using engine::CanvasItem;
using engine::Vec2;

// Shared by all instances and set only when a `lit` warm-up has counted down to its end. One
// without `lit`, or one removed early, leaves it unchanged.
bool Warmup::lit_done = false;

namespace {

// Mixes Cyrillic, Latin, digits and a percent sign, so glyphs of both scripts are drawn at each
// size below.
constexpr const char* SAMPLE_TEXT = "ПОПЫТКА 0123456789% ATTEMPT";
// Each size costs one text run per family and row: five sizes in two families make 10 runs, or 20
// when the light row exists.
constexpr int TEXT_SIZES[] = {18, 26, 30, 46, 72};

/// The glow texture and a circle, drawn additively.
class GlowDot final : public CanvasItem {
public:
    GlowDot() : CanvasItem("GlowDot") { material = render::Fx::add_material(); }

protected:
    // Both draws share the node's additive material, so it is used with a texture and without one.
    // The circle's centre at x = 140 keeps it clear of the glow, which ends at x = 60.
    void draw(engine::Canvas& c) override {
        c.draw_texture_rect(render::Fx::glow(), {-60, -60, 120, 120}, Color(1, 1, 1, 0.5f));
        c.draw_circle({140, 0}, 20, Color(1, 0.5f, 0.2f, 0.5f));
    }
};

/// The light row: the same shapes as the base row, drawn by a node of its own.
class ShapeRow final : public CanvasItem {
public:
    ShapeRow() : CanvasItem("LightRow") {}

protected:
    void draw(engine::Canvas& c) override;
};

// Called by the draw methods of both rows, which keeps their shapes identical. It covers stroked,
// filled and outlined primitives, with antialiasing on the zigzag and the arc.
void draw_shapes(engine::Canvas& c) {
    const Color white(1, 1, 1, 1);
    engine::StrokeStyle thin;
    thin.width = 3;
    thin.antialiased = true;
    const Vec2 zigzag[] = {{0, 0}, {40, 30}, {80, 0}};
    c.draw_polyline(zigzag, white, thin);
    c.draw_arc({0, 150}, 30, 0.0f, float(2.0 * std::numbers::pi), 32, white, 4, true);
    c.draw_rect({100, 120, 64, 64}, Color(0.14f, 0.14f, 0.14f, 1));
    c.draw_rect({100, 120, 64, 64}, white, false, 3);
    const Vec2 tri[] = {{200, 180}, {232, 120}, {264, 180}};
    const Color tri_color[] = {Color(1, 0.42f, 0.24f, 1)};
    c.draw_polygon(tri, tri_color);
    c.draw_line({0, 220}, {300, 220}, Color(1, 1, 1, 0.5f), 1.5f);
}

void ShapeRow::draw(engine::Canvas& c) { draw_shapes(c); }

/// The sample line in both families and every size, below the shapes.
void add_texts(CanvasItem& row) {
    for (const char* family : {"tektur", "exo"}) {
        const engine::Font* font = ui::UiStyle::font(family, 700);
        // A family without a font is skipped and the other one still gets its runs.
        if (!font) continue;
        for (int size : TEXT_SIZES) {
            auto text = std::make_unique<engine::TextRun>();
            text->set_font(font);
            engine::TextLayoutOptions options;
            options.size = size;
            text->set_options(options);
            text->set_text(SAMPLE_TEXT);
            // Its baseline on y = 260 + size; the run is placed by its top.
            text->position = {0, 260.0f + float(size) - font->ascent(size)};
            // Runs start at x = 0 and may overlap: size 18 has its baseline at y = 278, size 26 at
            // 286. They only need to be drawn, not read.
            row.add_child(std::move(text));
        }
    }
}

engine::Gradient fade_gradient() {
    engine::Gradient g;
    g.add(0, Color(1, 1, 1, 0)).add(1, Color(1, 1, 1, 0.4f));
    return g;
}

std::unique_ptr<engine::Sprite> glow_sprite(float x, float scale) {
    auto s = std::make_unique<engine::Sprite>();
    s->set_texture(render::Fx::glow());
    s->position = {x, 0};
    s->scale = {scale, scale};
    return s;
}

std::unique_ptr<engine::QuadBatch> glow_batch(float x, bool custom) {
    auto b = std::make_unique<engine::QuadBatch>();
    b->set_texture(render::Fx::glow());
    // The last two of the instance's four custom values are 1 for the shader samples and 0 for the
    // block sample.
    const float data[4] = {0, 0, custom ? 1.0f : 0.0f, custom ? 1.0f : 0.0f};
    const engine::Transform2D xf = engine::Transform2D::from_parts({x, 0}, 0, {16, 16});
    b->edit_instances().push_back(engine::Instance::of(xf, Color(1, 1, 1, 1), data));
    return b;
}

}  // namespace

void Warmup::enter_tree() {
    // Entering the tree again must not add a second set of children, so the rows are built once
    // per instance.
    if (built_) return;
    built_ = true;
    entered_frame_ = tree()->frame();
    position = {200, 200};
    strip_end_ = build_row(*this);
    add_texts(*this);
    if (lit) {
        auto row = std::make_unique<ShapeRow>();
        row->position = {0, ROW_B_Y};
        // The row joins the tree before it is filled, and the pointer kept here lets `process`
        // redraw it. It stays null without `lit`.
        row_b_ = add_child(std::move(row));
        build_row(*row_b_);
        add_texts(*row_b_);
        auto light = std::make_unique<engine::PointLight>();
        light->set_name("RowLight");
        light->light_texture = render::Fx::glow();
        light->position = {600, 150};
        // The engine's lights are round: the row's wide light (10 × 2.5 of the texture) takes the
        // smaller reach, which still lights the whole row's sample.
        light->texture_scale = 2.5f;
        light->energy = 0.5f;
        row_b_->add_child(std::move(light));
    }
    set_process(true);
}

// Fills `row` from left to right and returns the x after the last sample. A missing material takes
// no room, so the result depends on what is present: with none of the looped materials but both
// spark kinds, x goes 400, 420, 450, 480, 510, 540.
float Warmup::build_row(CanvasItem& row) {
    row.add_child(std::make_unique<GlowDot>());

    auto sparks = std::make_unique<engine::CpuParticles>();
    sparks->amount = 8;
    sparks->lifetime = 0.3f;
    sparks->direction = {0, -1};
    sparks->spread_degrees = 180;
    sparks->speed_min = 100;
    sparks->speed_max = 200;
    sparks->scale_min = 4;
    sparks->scale_max = 6;
    sparks->set_process(true);
    // `add_child` takes ownership, so the restart goes through the pointer it returns, once the
    // emitter is in the row.
    row.add_child(std::move(sparks))->restart();

    const engine::Gradient fade = fade_gradient();
    auto line = std::make_unique<engine::Polyline>();
    const Vec2 line_pts[] = {{0, 80}, {60, 70}, {120, 90}};
    line->set_points(line_pts);
    line->set_width(18);
    line->set_joint(engine::LineJoint::ROUND);
    line->set_gradient(fade);
    row.add_child(std::move(line));

    auto trail = std::make_unique<engine::Polyline>();
    const Vec2 trail_pts[] = {{0, 120}, {60, 110}, {120, 130}};
    trail->set_name("Trail");
    trail->set_points(trail_pts);
    trail->set_width(18);
    trail->set_gradient(fade);
    trail->set_texture(render::Fx::glow());
    trail->set_caps(engine::LineCap::ROUND, engine::LineCap::ROUND);
    trail->material = render::material_if_present("trail");
    row.add_child(std::move(trail));

    auto bg = std::make_unique<engine::MaterialRect>();
    bg->set_name("Bg");
    bg->position = {300, 0};
    bg->set_size({64, 64});
    bg->material = render::material_if_present("bg");
    row.add_child(std::move(bg));

    float x = 400;
    for (const char* name : SHADERS_MM) {
        std::shared_ptr<engine::Material> m = render::material_if_present(name);
        if (!m) continue;
        auto b = glow_batch(x, true);
        b->material = std::move(m);
        row.add_child(std::move(b));
        x += 20;
    }
    {
        // The normal-mapped block path.
        auto b = glow_batch(x, false);
        b->set_canvas_texture({render::Fx::glow(), render::Fx::glow(), render::Fx::glow()});
        // Unlike the looped samples, this batch is added even when its material is absent, as are
        // the trail and the background rectangle above.
        b->material = render::material_if_present("block");
        row.add_child(std::move(b));
        x += 20;
    }
    for (const char* name : {"deco", "deco_add"}) {
        // The unbatched decoration path.
        std::shared_ptr<engine::Material> m = render::material_if_present(name);
        if (!m) continue;
        // A single sprite carries this material, not a batch with per-instance data, so the flag
        // must be off before it is drawn.
        m->set("batched", false);
        auto s = glow_sprite(x, 0.25f);
        s->set_region({0, 0, 64, 64});
        s->set_centered(false);
        s->material = std::move(m);
        row.add_child(std::move(s));
        x += 20;
    }
    for (const char* name : SHADERS_RECT) {
        std::shared_ptr<engine::Material> m = render::material_if_present(name);
        if (!m) continue;
        auto r = std::make_unique<engine::MaterialRect>();
        r->position = {x, 0};
        r->set_size({16, 16});
        r->material = std::move(m);
        row.add_child(std::move(r));
        x += 20;
    }
    for (const char* name : SHADERS_SPRITE) {
        std::shared_ptr<engine::Material> m = render::material_if_present(name);
        if (!m) continue;
        auto s = glow_sprite(x, 0.12f);
        s->material = std::move(m);
        row.add_child(std::move(s));
        x += 20;
    }
    {
        auto s = glow_sprite(x, 0.2f);
        s->set_canvas_texture({render::Fx::glow(), nullptr, nullptr});
        row.add_child(std::move(s));
        // Added whether or not `lit` is set, so even the base row has a light over this sprite.
        auto light = std::make_unique<engine::PointLight>();
        light->light_texture = render::Fx::glow();
        light->position = {x, 0};
        light->energy = 0.5f;
        row.add_child(std::move(light));
        x += 30;
    }
    {
        auto burst = render::RenderProfile::burst(tree() ? tree()->viewport() : nullptr, 4, 0.2, 100,
                                                  Color(1, 1, 1, 0.5f));
        burst->position = {x, 0};
        row.add_child(std::move(burst))->restart();
        x += 30;
    }
    auto* objects = row.add_child(std::make_unique<render::InteractiveLayer>());
    for (auto kind : {render::InteractiveLayer::Kind::ORB, render::InteractiveLayer::Kind::PORTAL}) {
        std::unique_ptr<engine::CpuParticles> s = render::InteractiveLayer::make_sparks(kind);
        // A kind without sparks adds no emitter and leaves x where it was.
        if (!s) continue;
        s->position = {x, 0};
        objects->add_child(std::move(s))->restart();
        x += 30;
    }
    return x;
}

void Warmup::process(double) {
    queue_redraw();
    if (row_b_) row_b_->queue_redraw();
    // The count is of frames drawn: a node that entered before this frame's processing is drawn in
    // it without having counted yet.
    if (tree()->frame() == entered_frame_) return;
    // With `left_` at 3 and entry in frame 10 before processing, frame 10 is not counted, frames
    // 11 and 12 bring it to 2 and 1, and frame 13 reaches 0 and goes on to the removal.
    if (--left_ > 0) return;
    if (lit) lit_done = true;
    queue_free();
    // Removal is only queued above, so processing is switched off to keep the countdown from
    // running past its end.
    set_process(false);
}

void Warmup::draw(engine::Canvas& c) { draw_shapes(c); }

}  // namespace quenlark::play
