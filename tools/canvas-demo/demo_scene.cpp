/*
 * Builds a canvas scene out of pictures computed in code, a few loaded shaders and a font, then
 * steps its moving parts. build_demo_scene fills three layers, at -100, 0 and 40, and moves each
 * node into its parent. DemoScene keeps plain pointers to the skyline, the trail and the
 * particles, so that advance reaches them without searching the tree; they are good only while the
 * layers live. advance works out the skyline and the trail head from the summed time and hands the
 * particles the step itself, so the same steps give the same positions.
 */
#include "demo_scene.h"

#include "engine/canvas/text_run.h"
#include "engine/gfx/material.h"
#include "engine/text/font.h"

#include <cmath>
#include <numbers>

namespace quenlark::demo {
namespace {

using namespace engine;
constexpr float PI = std::numbers::pi_v<float>;

// Eight by eight cells of 8 pixels: x / 8 + y / 8 changes parity at each cell border. The even
// number of cells on both axes lets REPEAT join the edges without two cells of one colour meeting.
std::shared_ptr<Texture> checker() {
    Image img = Image::blank(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.set_pixel(x, y, ((x / 8 + y / 8) % 2) ? Color{0.95f, 0.9f, 0.3f, 1} : Color{0.2f, 0.25f, 0.5f, 1});
    return Texture::from_image(std::move(img), {TextureFilter::NEAREST, TextureWrap::REPEAT, false, false});
}

// A bevelled plate: colour, a normal map tilting outward within 10 px of the edges, and a specular
// map that shines on the flat face.
CanvasTexture plate() {
    const int n = 64, bevel = 10;
    Image color = Image::blank(n, n), normal = Image::blank(n, n), spec = Image::blank(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float nx = 0, ny = 0;
            // The x and y tests are independent, so a corner gets both tilts: pixel (0, 0) ends up
            // as (-1, 1, 1) before scaling and leans diagonally.
            if (x < bevel) nx = -1;
            if (x >= n - bevel) nx = 1;
            if (y < bevel) ny = 1;  // green up: the top edge faces up
            if (y >= n - bevel) ny = -1;
            // The 1 is the z part, so an edge pixel leans by 45 degrees. The * 0.5 + 0.5 below
            // moves -1..1 into the 0..1 a colour can hold: nx = -1 gives a length of 1.414 and a
            // red of 0.146, while the flat face becomes (0.5, 0.5, 1).
            float len = std::sqrt(nx * nx + ny * ny + 1);
            normal.set_pixel(x, y, {(nx / len) * 0.5f + 0.5f, (ny / len) * 0.5f + 0.5f, (1 / len) * 0.5f + 0.5f, 1});
            // Grain taken from the pixel position instead of random numbers, so each run paints
            // the same plate. The remainder 0..4 puts g between 0.35 and 0.45.
            float g = 0.35f + 0.1f * float((x * 7 + y * 13) % 5) / 4.0f;
            color.set_pixel(x, y, {g * 0.6f, g * 0.7f, g, 1});
            bool face = nx == 0 && ny == 0;
            spec.set_pixel(x, y, face ? Color{1, 1, 1, 0.5f} : Color{0.2f, 0.2f, 0.2f, 0.1f});
        }
    }
    TextureOptions o{TextureFilter::LINEAR, TextureWrap::CLAMP, true, false};
    CanvasTexture t;
    t.diffuse = Texture::from_image(std::move(color), o);
    t.normal = Texture::from_image(std::move(normal), o);
    t.specular = Texture::from_image(std::move(spec), o);
    t.shininess = 0.3f;
    return t;
}

std::shared_ptr<Texture> glow() {
    Gradient g;
    // White throughout with only alpha falling, so one texture can serve the point lights and the
    // sparks, each bringing its own colour.
    g.add(0, {1, 1, 1, 0.9f}).add(0.25f, {1, 1, 1, 0.45f}).add(0.6f, {1, 1, 1, 0.1f}).add(1, {1, 1, 1, 0});
    return Texture::from_image(gradient_image_radial(g, 128, 128, {0.5f, 0.5f}, {1, 0.5f}),
                               {TextureFilter::LINEAR, TextureWrap::CLAMP, true, false});
}

std::shared_ptr<Texture> skyline_picture() {
    const int w = 256, h = 128;
    Image img = Image::blank(w, h);
    for (int x = 0; x < w; ++x) {
        int tower = (x / 16) % 5;
        // Each block of 16 pixels is one building with a roof height worked out from its number:
        // block 3 gives 40 + 111 % 60 - 12 = 79. The roofs stay between 29 and 84, inside the
        // picture, and 256 is 16 whole blocks, so the repeat falls between two buildings.
        int top = 40 + ((x / 16) * 37 % 60) - tower * 4;
        for (int y = 0; y < h; ++y) {
            if (y < top) continue;
            // Windows take columns 4 to 11 of a block and rows 4 to 6 of each 10 below the roof.
            // The last test darkens a third of them in steps of 4 pixels across, so one half of a
            // window can be lit and the other dark.
            bool window = (x % 16 > 3 && x % 16 < 12) && ((y - top) % 10 > 3 && (y - top) % 10 < 7) &&
                          ((x / 4 + y / 10) % 3 != 0);
            img.set_pixel(x, y, window ? Color{1.0f, 0.85f, 0.4f, 1} : Color{0.12f, 0.1f, 0.22f, 1});
        }
    }
    return Texture::from_image(std::move(img), {TextureFilter::LINEAR, TextureWrap::REPEAT, true, false});
}

constexpr const char* SVG_BADGE = R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">
<circle cx="48" cy="48" r="44" fill="#1d2b53" stroke="#29e6ff" stroke-width="6"/>
<polygon points="48,14 57,38 83,38 62,54 70,80 48,64 26,80 34,54 13,38 39,38" fill="#ffd21f"/>
</svg>)";

// A 5 x 7 dot font for a few capitals, as a coverage atlas: enough to show a glyph run.
constexpr const char* GLYPHS = "CANVS";
// Letters stand in the order of GLYPHS, because the index found there also picks the row here and
// the cell in the atlas. Adding a letter means changing both, the loop bounds and the atlas width.
constexpr const char* GLYPH_ROWS[5][7] = {
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},
    {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"},
    {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."},
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},
};

std::shared_ptr<Texture> glyph_atlas() {
    // Cells are 6 wide for letters of 5, and the image is 8 high for 7 rows, which leaves a spare
    // column and row beside each letter. Primitives::draw divides by the same 30 and 8, so the
    // sizes have to change together.
    Image img = Image::blank(6 * 5, 8, ImageFormat::R8);
    for (int g = 0; g < 5; ++g)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (GLYPH_ROWS[g][y][x] == '#') img.set_pixel(g * 6 + x, y, {1, 1, 1, 1});
    return Texture::from_image(std::move(img), {TextureFilter::NEAREST, TextureWrap::CLAMP, false, true});
}

// Every primitive of the retained draw list, in one item.
class Primitives : public CanvasItem {
public:
    // The textures are members so that they are made once with the item and not again at each
    // draw.
    std::shared_ptr<Texture> checker_tex = checker();
    std::shared_ptr<Texture> bar = [] {
        Gradient g;
        g.add(0, {1, 0.2f, 0.3f, 1}).add(0.5f, {1, 0.9f, 0.2f, 1}).add(1, {0.2f, 0.8f, 1, 1});
        return Texture::from_image(gradient_image_1d(g, 256));
    }();
    std::shared_ptr<Texture> atlas = glyph_atlas();

protected:
    void draw(Canvas& c) override {
        c.draw_rect({20, 20, 90, 60}, {0.9f, 0.3f, 0.3f, 1});
        c.draw_rect({130, 20, 90, 60}, {0.3f, 0.9f, 0.5f, 1}, false, 4);
        c.draw_line({240, 20}, {330, 80}, {1, 1, 1, 1}, 1, true);
        c.draw_line({240, 80}, {330, 20}, {0.4f, 0.8f, 1, 1}, 6, true);
        const Vec2 zig[] = {{350, 80}, {370, 20}, {390, 80}, {410, 20}, {430, 80}};
        StrokeStyle round;
        round.width = 8;
        round.joint = LineJoint::ROUND;
        round.begin_cap = round.end_cap = LineCap::ROUND;
        round.antialiased = true;
        c.draw_polyline(zig, {1, 0.6f, 0.2f, 1}, round);
        Vec2 star[10];
        for (int i = 0; i < 10; ++i) {
            // Starts at -90 degrees, which is up because y grows downward, and turns 36 degrees
            // per point. Even points lie at radius 34 and odd ones at 14, so point 0 is (490, 16)
            // and ten points make five spikes.
            float a = -PI / 2 + i * PI / 5;
            float r = i % 2 ? 14.0f : 34.0f;
            star[i] = Vec2{490, 50} + Vec2{std::cos(a), std::sin(a)} * r;
        }
        const Color gold[] = {{1, 0.85f, 0.2f, 1}};
        c.draw_polygon(star, gold);
        c.draw_circle({580, 50}, 30, {0.6f, 0.4f, 1, 1}, true, 1, true);
        c.draw_circle({660, 50}, 30, {1, 1, 1, 1}, false, 3, true);
        c.draw_arc({740, 55}, 30, PI, 2 * PI, 24, {0.2f, 1, 0.8f, 1}, 6, true);
        c.draw_texture_rect(checker_tex, {800, 20, 60, 60});
        c.draw_texture_rect(checker_tex, {870, 20, 90, 60}, {1, 1, 1, 1}, true);
        c.draw_texture_rect_region(checker_tex, {970, 20, 60, 60}, {8, 8, 24, 24}, {1, 0.7f, 0.7f, 1});
        const Vec2 q[4] = {{1050, 20}, {1130, 25}, {1120, 80}, {1055, 75}};
        const Color qc[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
        c.draw_quad_colors(q, qc);
        c.draw_texture_rect(bar, {1150, 20, 110, 24});
        // Colours above 1 reach the shader and clip only at the target.
        c.draw_rect({1150, 52, 110, 24}, {0.5f, 0.5f, 2.0f, 1});

        StyleBox box;
        box.bg_color = {0.16f, 0.18f, 0.3f, 1};
        box.border_color = {0.3f, 0.8f, 1, 1};
        for (float& w : box.border_width) w = 3;
        for (float& r : box.corner_radius) r = 14;
        box.shadow_size = 8;
        box.shadow_offset = {4, 6};
        c.draw_style_box(box, {20, 110, 180, 70});
        // Copied once box is complete, so it takes over the border and colours; a later change to
        // box would not reach it.
        StyleBox outline = box;
        outline.draw_center = false;
        outline.shadow_size = 0;
        outline.shadow_color.a = 0;
        // Corners 0 and 2 keep the radius of 14 from box, so one outline shows both round and
        // square corners.
        outline.corner_radius[1] = outline.corner_radius[3] = 0;
        c.draw_style_box(outline, {220, 110, 180, 70});

        // A glyph run: 5 x 7 cells scaled 4 times.
        GlyphRect run[6];
        const char* text = "CANVAS";
        for (int i = 0; i < 6; ++i) {
            // Both letters A find cell 1 and share it. Each letter of text has to occur in GLYPHS,
            // since a miss would turn into -1 and point to the left of the atlas.
            int g = int(std::string_view(GLYPHS).find(text[i]));
            // The step of 24 is a whole 6-dot cell at 4 times its size and the width of 20 only
            // the 5 dots of the letter, so one dot of space stays between letters.
            run[i].dst = {430.0f + i * 24, 122, 20, 28};
            // Fractions of the atlas size: S is cell 4, so it starts at 24 / 30 = 0.8 and takes 5
            // / 30 of the width, which leaves out the spare column.
            run[i].uv = {g * 6 / 30.0f, 0, 5 / 30.0f, 7 / 8.0f};
        }
        c.draw_glyphs(atlas, run, {1, 1, 1, 1});
    }
};

// Its origin is the top left corner, unlike Disc, which is drawn around its origin; positions of
// the two are not interchangeable.
class Panel : public CanvasItem {
public:
    Vec2 size{200, 120};
    Color color{0.2f, 0.2f, 0.2f, 1};

protected:
    void draw(Canvas& c) override { c.draw_rect({{0, 0}, size}, color); }
};

class Disc : public CanvasItem {
public:
    float radius = 50;
    Color color{1, 1, 1, 1};

protected:
    void draw(Canvas& c) override { c.draw_circle({0, 0}, radius, color, true, 1, true); }
};

}  // namespace

void DemoScene::advance(double dt) {
    time += dt;
    // Taken from the total time, not added to the last offset, and only x is written, so the y set
    // by build_demo_scene stays. After 30 steps of 1/60 s the offset is -60.
    if (skyline) skyline->offset.x = float(-time * 120.0);
    if (trail) {
        float t = float(time);
        // The y angle runs twice as fast as the x angle, which draws a figure of eight around
        // (860, 560), 160 to each side and 60 up and down. One round takes 2 * PI / 2.2, about 2.9
        // s.
        Vec2 head{860 + 160 * std::cos(t * 2.2f), 560 + 60 * std::sin(t * 4.4f)};
        trail->add_point(head);
        // Only the newest 24 points stay. They are copied into a vector of their own first, so
        // set_points does not read from the storage it is replacing. The limit counts calls and
        // not seconds: at 60 steps a second the trail covers about 0.4 s.
        if (trail->points().size() > 24) {
            std::vector<Vec2> kept(trail->points().end() - 24, trail->points().end());
            trail->set_points(kept);
        }
    }
    for (CpuParticles* p : particles) p->advance(dt);
}

DemoScene build_demo_scene() {
    DemoScene s;
    // layers owns the new layer and layer_list holds the plain pointer the renderer is given, in
    // the same order. The returned pointer survives later additions and the return of the scene,
    // since only the unique_ptr moves and not the layer itself.
    auto add_layer = [&](int index) {
        s.layers.push_back(std::make_unique<CanvasLayer>(index));
        s.layer_list.push_back(s.layers.back().get());
        return s.layers.back().get();
    };
    auto glow_tex = glow();
    auto additive = std::make_shared<Material>();
    additive->set_blend(BlendMode::ADD);

    // Behind everything: a sky gradient and a skyline that scrolls and repeats.
    CanvasLayer* back = add_layer(-100);
    {
        Gradient sky;
        sky.add(0, {0.05f, 0.05f, 0.15f, 1}).add(1, {0.25f, 0.1f, 0.3f, 1});
        auto sky_tex =
            Texture::from_image(gradient_image_1d(sky, 64), {TextureFilter::LINEAR, TextureWrap::CLAMP, false, false});
        auto sky_sprite = std::make_unique<Sprite>();
        sky_sprite->set_texture(sky_tex);
        sky_sprite->set_centered(false);
        // Turning by 90 degrees sends the picture's length down and its height to the left, which
        // is why the sprite starts at the top right corner and is not centred. The far corner,
        // scaled to (720, 1280), turns into (-1280, 720) and lands on (0, 720), so the whole view
        // is covered.
        sky_sprite->rotation = PI / 2;  // the 1D gradient runs top to bottom
        sky_sprite->position = {1280, 0};
        sky_sprite->scale = {720.0f / 64.0f, 1280.0f};
        back->add_child(std::move(sky_sprite));
        auto sky_line = std::make_unique<RepeatedPicture>();
        sky_line->set_texture(skyline_picture());
        sky_line->picture_scale = 1.5f;
        // 192 is the picture's height of 128 times the scale of 1.5, which stands it on the bottom
        // edge of the 720-high view. A new scale or picture height needs a new offset.
        sky_line->offset = {0, 720 - 192};
        sky_line->modulate = {0.8f, 0.8f, 1, 1};
        s.skyline = back->add_child(std::move(sky_line));
    }

    CanvasLayer* world = add_layer(0);
    world->add_child(std::make_unique<Primitives>());

    // A lit batch of normal-mapped plates: one draw for all of them, shaded by two point lights.
    {
        auto batch = std::make_unique<QuadBatch>();
        batch->set_canvas_texture(plate());
        batch->position = {20, 210};
        auto& inst = batch->edit_instances();
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 10; ++col)
                inst.push_back(Instance::of(Transform2D::from_parts({col * 40.0f, row * 40.0f}, 0, {40, 40})));
        world->add_child(std::move(batch));
        const std::pair<Vec2, Color> lights[] = {{{120, 260}, {1, 0.6f, 0.2f, 1}}, {{330, 330}, {0.2f, 0.8f, 1, 1}}};
        for (const auto& [at, color] : lights) {
            auto light = std::make_unique<PointLight>();
            light->light_texture = glow_tex;
            light->texture_scale = 2.5f;
            light->color = color;
            light->energy = 1.4f;
            light->height = 40;
            // The lights are children of the layer and not of the batch, so these are layer
            // coordinates, without the batch's offset of (20, 210).
            light->position = at;
            world->add_child(std::move(light));
        }
    }

    // Instanced quads whose vertex stage sways each instance by its custom value.
    {
        auto waves = std::make_unique<QuadBatch>();
        waves->material = Material::load("shaders/demo/wave_quads");
        waves->position = {460, 220};
        auto& inst = waves->edit_instances();
        for (int i = 0; i < 24; ++i) {
            // One value serves as the tint and as the first custom number, so colour and sway
            // change together along the row. It ends at 23 / 24, so the last quad does not repeat
            // the hue of the first.
            float hue = i / 24.0f;
            const float custom[4] = {hue, 1.0f, 0, 0};
            inst.push_back(Instance::of(Transform2D::from_parts({i * 14.0f, 0}, 0.3f, {10, 30}),
                                        Color::from_hsv(hue, 0.8f, 1.0f), custom));
        }
        world->add_child(std::move(waves));
    }

    // Sprites: an SVG badge, its rotated and over-bright copy, and a child drawn behind its parent.
    {
        auto badge = Texture::from_svg(SVG_BADGE, 96, 96, {TextureFilter::LINEAR, TextureWrap::CLAMP, true, false});
        auto a = std::make_unique<Sprite>();
        a->set_texture(badge.value);
        a->position = {840, 260};
        // The move leaves a empty, so the returned pointer is the way to reach the badge; the next
        // two nodes go under it and their positions count from it.
        auto* sprite = world->add_child(std::move(a));
        auto b = std::make_unique<Sprite>();
        b->set_texture(badge.value);
        b->position = {70, 20};
        b->rotation = 0.5f;
        b->scale = {0.7f, 0.7f};
        b->self_modulate = {1.6f, 1.6f, 1.6f, 1};
        sprite->add_child(std::move(b));
        auto behind = std::make_unique<Disc>();
        behind->radius = 40;
        behind->color = {1, 0.3f, 0.5f, 1};
        behind->position = {-45, 30};
        behind->show_behind_parent = true;
        sprite->add_child(std::move(behind));
        // z order: drawn later in the tree but below the badge.
        auto under = std::make_unique<Disc>();
        under->radius = 24;
        under->color = {0.3f, 1, 0.4f, 1};
        under->position = {930, 320};
        under->z_index = -1;
        world->add_child(std::move(under));
    }

    // Clipping: a panel that cuts its big child, with a half-transparent parent modulate.
    {
        auto clip = std::make_unique<Panel>();
        clip->size = {140, 100};
        clip->color = {0.15f, 0.3f, 0.2f, 1};
        clip->position = {1000, 210};
        clip->clip_children = true;
        clip->modulate = {1, 1, 1, 0.85f};
        auto disc = std::make_unique<Disc>();
        disc->radius = 70;
        disc->color = {1, 0.8f, 0.2f, 1};
        // With a radius of 70 the disc reaches x = 190 and y = 160, past the panel's 140 by 100,
        // so the clip has something to cut off.
        disc->position = {120, 90};
        clip->add_child(std::move(disc));
        world->add_child(std::move(clip));
    }

    // Polylines: a gradient trail with round caps and joints, and a textured one with sharp joints.
    {
        auto trail = std::make_unique<Polyline>();
        trail->set_width(18);
        trail->set_joint(LineJoint::ROUND);
        trail->set_caps(LineCap::ROUND, LineCap::ROUND);
        Gradient g;
        // Transparent at 0 and solid at 1: advance appends the newest point last, so the old end
        // fades out and the head stays solid. The trail has no points until advance first runs.
        g.add(0, {0.16f, 0.9f, 1, 0}).add(1, {0.2f, 0.8f, 0.45f, 1});
        trail->set_gradient(g);
        s.trail = world->add_child(std::move(trail));
        auto zig = std::make_unique<Polyline>();
        const Vec2 pts[] = {{40, 420}, {120, 470}, {200, 420}, {280, 480}, {360, 430}};
        zig->set_points(pts);
        zig->set_width(22);
        zig->set_texture(checker());
        zig->set_joint(LineJoint::SHARP);
        world->add_child(std::move(zig));
    }

    // Particles: a one-shot burst falling under gravity, and a ring of sparks pulled inward.
    {
        auto burst = std::make_unique<CpuParticles>();
        burst->amount = 40;
        // The burst runs once, so a picture taken after its 1.2 s would miss it; the 30 default
        // frames end at 0.5 s.
        burst->lifetime = 1.2f;
        burst->one_shot = true;
        burst->explosiveness = 1;
        burst->direction = {0, -1};
        burst->spread_degrees = 180;
        burst->speed_min = 0.4f * 420;
        burst->speed_max = 420;
        burst->gravity = {0, 900};
        burst->scale_min = 6;
        burst->scale_max = 12;
        burst->color = {1, 0.4f, 0.3f, 1};
        burst->color_ramp.add(0, {1, 1, 1, 1}).add(1, {1, 1, 1, 0});
        burst->position = {560, 470};
        // A fixed seed keeps the burst the same from run to run, which comparing a frame with a
        // stored image depends on. restart follows once the settings are in place.
        burst->seed = 7;
        burst->restart();
        s.particles.push_back(world->add_child(std::move(burst)));

        auto sparks = std::make_unique<CpuParticles>();
        sparks->amount = 28;
        sparks->lifetime = 0.9f;
        // Longer than the lifetime of 0.9 s, so the ring is already filled at the first frame.
        sparks->preprocess = 1.5f;
        sparks->local_coords = true;
        sparks->emission = CpuParticles::Emission::RING;
        sparks->ring_inner = 48;
        sparks->ring_radius = 64;
        sparks->ring_scale = {0.75f, 1.7f};
        sparks->direction = {0, -1};
        sparks->spread_degrees = 30;
        sparks->speed_min = 0;
        sparks->speed_max = 4;
        sparks->gravity = {0, 0};
        // Start speeds of at most 4 and no gravity leave nearly all the motion to this inward
        // pull.
        sparks->radial_accel_min = -150;
        sparks->radial_accel_max = -90;
        // These scale the 128-pixel glow texture, giving sparks of about 6 to 14 pixels; the burst
        // has no texture and states its sizes directly.
        sparks->scale_min = 0.05f;
        sparks->scale_max = 0.11f;
        sparks->texture = glow_tex;
        sparks->material = additive;
        sparks->color = {0.3f, 0.9f, 1, 1};
        sparks->color_ramp.add(0, {1, 1, 1, 0}).add(0.25f, {1, 1, 1, 1}).add(1, {1, 1, 1, 0});
        sparks->position = {720, 520};
        sparks->seed = 11;
        sparks->restart();
        s.particles.push_back(world->add_child(std::move(sparks)));
    }

    // A frosted glass panel over the lit plates: a screen copy with mipmaps, then a shader reading it.
    {
        auto copy = std::make_unique<ScreenCopy>();
        copy->full_screen = false;
        copy->rect = {0, 0, 1280, 720};
        // The copy has to come before the glass, whose shader reads it, and after the plates that
        // should show through. Nodes added further down, such as the text, are not in it.
        world->add_child(std::move(copy));
        auto glass = std::make_unique<MaterialRect>();
        glass->set_size({200, 110});
        glass->position = {240, 330};
        auto mat = Material::load("shaders/demo/glass");
        // The shader learns the size only from this value, so it has to match set_size above.
        mat->set("size", Vec2{200, 110});
        glass->material = mat;
        world->add_child(std::move(glass));
    }

    // A text run through the text service: a shaped line of the game's font from its glyph atlas.
    {
        static FontLibrary fonts;  // fonts live as long as their library: here, the process
        auto font = fonts.make_font({"res://fonts/Exo2.ttf", 700, {}, 1.5f, {}});
        // A font that fails to load costs only this line of text; the rest of the scene is still
        // built.
        if (font.ok) {
            auto text = std::make_unique<TextRun>();
            text->set_font(font.value);
            text->set_text("Quenlark canvas: text runs");
            TextLayoutOptions opts;
            opts.size = 30;
            text->set_options(opts);
            text->set_color({0.9f, 0.95f, 1, 1});
            text->position = {620, 120};
            world->add_child(std::move(text));
        }
    }

    // Effects layer: a full-rect material animated by time.
    CanvasLayer* fx = add_layer(40);
    {
        auto rings = std::make_unique<MaterialRect>();
        rings->set_size({220, 220});
        rings->position = {1040, 470};
        auto mat = Material::load("shaders/demo/rings");
        // Only the colour is set here; the time comes in with each render call, so advance has
        // nothing to do for the rings.
        mat->set("ring_color", Color{1.0f, 0.5f, 1.0f, 0.9f});
        rings->material = mat;
        fx->add_child(std::move(rings));
    }
    return s;
}

}  // namespace quenlark::demo
