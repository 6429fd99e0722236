/*
 * Places the distant panorama pictures by the floor line and bends the screen around the holes
 * painted on the far one. WorldBackdrop::setup() creates the children and update() moves them each
 * frame; far_points() and far_horizon() read that placement back. BlackHoleLens::update() turns
 * those points into shader slots and a screen copy just large enough for them, so it should run
 * after the backdrop's update() in a frame, or it works with the previous placement.
 */
#include "render/world_backdrop.h"

#include "base/paths.h"
#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "render/mask_pass.h"
#include "render/render_profile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace quenlark::render {
namespace {

using engine::Rect2;
using engine::Transform2D;
using engine::Vec2;

// Indices shared by LAYERS, FILES, SCROLL, HEIGHT, UNDER, DIM and pictures_, which must keep the
// same order.
constexpr size_t FAR = 0;
constexpr size_t MID2 = 2;

}  // namespace

// ---- WorldBackdrop -------------------------------------------------------------------------------

WorldBackdrop::WorldBackdrop() : CanvasLayer(-100, "backdrop") {}
WorldBackdrop::~WorldBackdrop() = default;

std::optional<std::string> WorldBackdrop::picture_file(std::string_view world_dir, std::string_view base) {
    for (std::string_view ext : EXTENSIONS) {
        std::string path = std::string(world_dir) + "/" + std::string(base) + std::string(ext);
        const std::optional<std::filesystem::path> file = res_path(path);
        std::error_code ec;
        // With the error code overload a file system failure counts as "no file" instead of
        // throwing, and the next extension is tried. The path returned is the unresolved one.
        if (file && std::filesystem::is_regular_file(*file, ec)) return path;
    }
    return std::nullopt;
}

// Adds children and removes none, so it is meant for one call per backdrop. The calm_bg setting is
// read here and not again in update().
void WorldBackdrop::setup(std::string_view world_dir, int quality) {
    auto sky = std::make_unique<engine::MaterialRect>();
    sky->set_name("sky");
    sky->material = engine::Material::load("shaders/sky");
    sky_ = add_child(std::move(sky));

    material_ = engine::Material::load("shaders/backdrop");
    material_->set("calm", core::Services::get().settings.get_bool("calm_bg") ? 1.0f : 0.0f);
    engine::TextureOptions options;
    options.filter = engine::TextureFilter::LINEAR;
    options.wrap = engine::TextureWrap::REPEAT;
    options.mipmaps = true;
    bool any = false;
    for (size_t i = 0; i < LAYERS.size(); ++i) {
        // At quality 0 this layer is not even loaded; its entry stays null, as for a missing file,
        // and update() passes over it.
        if (i == MID2 && quality <= 0) continue;
        const std::optional<std::string> file = picture_file(world_dir, FILES[i]);
        if (!file) continue;
        // A picture that does not decode is as good as none: the sky and haze follow from what loaded.
        Result<std::shared_ptr<engine::Texture>> tex = engine::Texture::load(*file, options);
        if (!tex.ok || tex.value->width() <= 0 || tex.value->height() <= 0) continue;
        auto picture = std::make_unique<engine::RepeatedPicture>();
        picture->set_name(std::string(LAYERS[i]));
        picture->set_texture(std::move(tex.value));
        picture->material = material_;
        picture->self_modulate = DIM[i];
        picture->add_to_group(MaskPass::GROUP_HIDE);
        pictures_[i] = add_child(std::move(picture));
        any = true;
    }
    sky_->visible = pictures_[FAR] == nullptr;

    auto haze = std::make_unique<engine::MaterialRect>();
    haze->set_name("haze");
    haze->material = engine::Material::load("shaders/haze");
    haze->visible = any;
    haze->add_to_group(MaskPass::GROUP_HIDE);
    haze_ = add_child(std::move(haze));
}

void WorldBackdrop::update(double left, double floor_y, Vec2 view, const Color& top, const Color& horizon, double time,
                           double pulse) {
    view_ = view;
    // A height of 0 or less becomes 1, because the floor line is divided by it below.
    const double vh = view.y > 0 ? view.y : 1.0;
    if (haze_) {
        haze_->set_size(view);
        if (haze_->visible) {
            engine::Material& m = *haze_->material;
            m.set("tint", Color(top.r * 0.65f, top.g * 0.65f, top.b * 0.65f, top.a));
            // With the floor line at 576 in a view 720 high, band is (576 - 416) / 720, about
            // 0.22, and floor_y is 0.8.
            m.set("band", float(std::clamp((floor_y - 6.5 * 64.0) / vh, 0.0, 1.0)));
            m.set("floor_y", float(std::clamp(floor_y / vh, 0.0, 1.0)));
        }
    }
    for (size_t i = 0; i < LAYERS.size(); ++i) {
        engine::RepeatedPicture* p = pictures_[i];
        if (!p) continue;
        // A floor line at 576 makes the full band 576 / 0.8 = 720 px; the three layers are then
        // 720, 446.4 and 324 px tall.
        const double h = floor_y / (1.0 - UNDER_GROUND) * HEIGHT[i];
        // Under a pixel tall (a floor line at or above the top) there is nothing to draw, and a
        // scale of 0 or less would turn the picture over or divide by nothing.
        const bool shown = std::isfinite(h) && h >= 1.0;
        // The pictures belong to MaskPass::GROUP_HIDE, so their visibility is not written while a
        // mask pass is on.
        if (!MaskPass::on()) p->visible = shown;
        if (!shown) continue;
        const double k = h / p->texture()->height();
        p->picture_scale = float(k);
        // The share UNDER of a picture hangs below the floor line: the far one, 720 px tall,
        // starts at 576 - 720 × 0.8 = 0, while the others end on the line. At left = 1000 the far
        // picture has moved 50 px and the nearest 200 px.
        p->offset = {float(-left * SCROLL[i]), float(floor_y - h * (1.0 - UNDER[i]))};
    }
    if (sky_) {
        sky_->set_size(view);
        if (sky_->visible) {
            engine::Material& m = *sky_->material;
            m.set("top_color", top);
            m.set("horizon_color", horizon);
            m.set("horizon", float(std::clamp(floor_y / vh - 0.22, 0.25, 0.85)));
            m.set("time", float(time));
            m.set("scroll", float(left * 0.03));
            m.set("view", view);
            m.set("pulse", float(pulse));
        }
    }
}

// Needs the far picture to exist; both callers test for it first.
Transform2D WorldBackdrop::far_transform() const {
    const engine::RepeatedPicture* p = pictures_[FAR];
    const Transform2D local{{p->picture_scale, 0}, {0, p->picture_scale}, p->offset};
    return transform() * local;
}

// The picture repeats sideways, so one point of it appears many times. This returns the two copies
// on either side of the view's centre, each with the picture's height on screen.
std::vector<std::pair<Vec2, double>> WorldBackdrop::far_points(double u, double v) const {
    const engine::RepeatedPicture* p = pictures_[FAR];
    if (!p) return {};
    const Transform2D t = far_transform();
    const float w = float(p->texture()->width()), h = float(p->texture()->height());
    const Vec2 point = t.xform({float(u) * w, float(v) * h});
    const Vec2 step = t.basis_xform({w, 0});
    const double drawn = t.basis_xform({0, h}).length();
    // With repeats under a pixel apart the division below would blow up or divide by zero, so the
    // point is returned once.
    if (step.length() < 1.0f) return {{point, drawn}};
    const Vec2 centre = view_ * 0.5f;
    // Counts whole repeats from the point to the centre, measured along the repeat direction so
    // that a turned layer works too. With a centre at 640, a step of 800 and a point at -1500, n
    // is 2 and the copies lie at 100 and 900.
    const float n = std::floor((centre - point).dot(step) / step.dot(step));
    return {{point + step * n, drawn}, {point + step * (n + 1), drawn}};
}

std::optional<std::pair<Vec2, Vec2>> WorldBackdrop::far_horizon() const {
    const engine::RepeatedPicture* p = pictures_[FAR];
    if (!p) return std::nullopt;
    const Transform2D t = far_transform();
    const float h = float(p->texture()->height());
    const Vec2 point = t.xform({0, h * float(1.0 - UNDER[FAR])});
    // A direction, so the offset is left out; a zero length is not divided by.
    Vec2 up = t.basis_xform({0, -1});
    const float len = up.length();
    if (len > 0) up = up / len;
    return std::pair{point, up};
}

// ---- BlackHoleLens -------------------------------------------------------------------------------

std::vector<BlackHoleLens::Hole> BlackHoleLens::holes_of(std::string_view world_id) {
    // u and v are fractions of the far picture's width and height, r a fraction of its drawn
    // height: 0.15 of 720 px is a radius of 108 px.
    if (world_id == "w12") return {{0.579, 0.435, 0.15}, {0.011, 0.39, 0.11}};
    return {};
}

BlackHoleLens::BlackHoleLens() : CanvasItem("BlackHoleLens") {
    visible = false;
    add_to_group(MaskPass::GROUP_HIDE);
    auto copy = std::make_unique<engine::ScreenCopy>();
    copy->set_name("lens_copy");
    copy->full_screen = false;
    copy->mipmaps = false;  // the lens samples at full detail only
    copy_ = add_child(std::move(copy));
    material_ = engine::Material::load("shaders/lens");
    auto rect = std::make_unique<engine::MaterialRect>();
    rect->set_name("lens_rect");
    rect->material = material_;
    rect_ = add_child(std::move(rect));
    // Not added as a child like the other two: it waits here for take_floor_copy().
    floor_copy_owned_ = std::make_unique<engine::ScreenCopy>();
    floor_copy_owned_->set_name("lens_floor_copy");
    floor_copy_owned_->visible = false;  // a copy costs a frame's fill; none is needed before the lens draws
    floor_copy_ = floor_copy_owned_.get();
    candidates_.reserve(8);
}

BlackHoleLens::~BlackHoleLens() = default;

void BlackHoleLens::setup(std::string_view world_id) { holes_ = holes_of(world_id); }

void BlackHoleLens::hide() {
    visible = false;
    if (floor_copy_) floor_copy_->visible = false;
}

Rect2 BlackHoleLens::copy_rect(const Rect2& area, Vec2 view) {
    const Rect2 screen{{0, 0}, view};
    const Rect2 cut = area.intersection(screen);
    // Flooring the corner can pull the far edge in, which the extra pixel makes up for: 10.9 with
    // size 20 ends at 30.9, and 10 with size 21 still covers it.
    const Rect2 rounded{{std::floor(cut.position.x), std::floor(cut.position.y)},
                        {std::ceil(cut.size.x) + 1, std::ceil(cut.size.y) + 1}};
    return rounded.intersection(screen);
}

void BlackHoleLens::update(double s, double bar_pulse, const WorldBackdrop* backdrop, Vec2 view) {
    strength = s;
    pulse = bar_pulse;
    // Written as a negated test so that a strength that is not a number hides the lens as well.
    if (!(s > MIN_STRENGTH) || MaskPass::on()) {
        hide();
        return;
    }

    // Work in the view's canvas units whatever the world's zoom, turn and mirroring.
    if (const engine::CanvasItem* parent = parent_item()) {
        const Transform2D inv = parent->global_transform().affine_inverse();
        const float rot = std::atan2(inv.x.y, inv.x.x);
        const Vec2 across{-std::sin(rot), std::cos(rot)};
        pivot = {};
        position = inv.origin;
        rotation = rot;
        // The second factor is measured along the turned y axis and keeps its sign, so a mirrored
        // parent gives a negative scale that a plain length would lose. A parent zoomed by 2 gives
        // 0.5. Shear has no place in these fields and would be dropped.
        scale = {inv.x.length(), inv.y.dot(across)};
    }

    candidates_.clear();
    const Vec2 centre = view * 0.5f;
    double panorama_h = 0.0;
    if (backdrop) {
        for (const Hole& hole : holes_) {
            for (const auto& [point, drawn] : backdrop->far_points(hole.u, hole.v)) {
                candidates_.push_back({point, hole.r * drawn, (point - centre).length()});
                panorama_h = drawn;
            }
        }
    }
    // Without a backdrop, a far picture or listed holes, one hole is fixed to the view: in 1280 ×
    // 720 it sits at about (742, 259) with a radius of 100.8 px.
    if (candidates_.empty()) {
        const Vec2 p{float(FALLBACK.u * view.x), float(FALLBACK.v * view.y)};
        candidates_.push_back({p, FALLBACK.r * view.y, (p - centre).length()});
    }

    std::optional<std::pair<Vec2, Vec2>> line;
    if (backdrop && panorama_h > 0.0) line = backdrop->far_horizon();
    if (line) {
        const auto& [p, n] = *line;
        // The line is packed so that x·n.x + y·n.y + the third value is the height above it in px.
        // A floor line at 576 with up (0, -1) gives (0, -1, 576), so y = 500 is 76 above.
        material_->set("horizon", n.x, n.y, -n.dot(p));
        material_->set("calm", float(CALM * panorama_h));
    } else {
        material_->set("horizon", 0.0f, 0.0f, 0.0f);
        material_->set("calm", 0.0f);
    }

    const int limit = RenderProfile::current().quality >= 2 ? MAX_HOLES : 1;
    if (int(candidates_.size()) > limit) {
        // The candidates nearest the centre get the slots. The stable sort keeps equal distances
        // in their listed order, so the choice does not flicker between them.
        std::stable_sort(candidates_.begin(), candidates_.end(),
                         [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    }
    const Rect2 screen{{0, 0}, view};
    slots_ = {};
    int filled = 0;
    Vec2 lo, hi;
    for (const Candidate& c : candidates_) {
        if (filled >= limit) break;
        const double e = s * c.radius * bar_pulse;
        // The reach grows with strength from 1.5 to 8 radii and leaves the pulse out, so the
        // copied area does not throb with the beat. Radius 100, strength 0.5 and pulse 1.2 give e
        // = 60 and f = 475.
        const double f = c.radius * (1.5 + 6.5 * s);
        const Rect2 box{{float(c.point.x - f), float(c.point.y - f)}, {float(2 * f), float(2 * f)}};
        // An unseen candidate uses up no slot, so a farther one on screen can take its place.
        if (!box.intersects(screen)) continue;
        slots_[size_t(filled)] = {c.point.x, c.point.y, float(e), float(f)};
        // The first box starts the union, so the default corners never enter it.
        if (filled == 0) {
            lo = box.position;
            hi = box.end();
        } else {
            lo = {std::min(lo.x, box.position.x), std::min(lo.y, box.position.y)};
            hi = {std::max(hi.x, box.end().x), std::max(hi.y, box.end().y)};
        }
        ++filled;
    }
    const Rect2 area = Rect2{lo, hi - lo}.intersection(screen);
    if (filled == 0 || area.size.x < 1 || area.size.y < 1) {
        hide();
        return;
    }
    const Rect2 r = copy_rect(area, view);
    visible = true;
    if (floor_copy_) floor_copy_->visible = floor_reflect;
    copy_->rect = r;
    rect_->position = r.position;
    rect_->set_size(r.size);
    // All four slots are sent, so the zeros of unused ones overwrite holes left from an earlier
    // frame.
    std::array<float, MAX_HOLES * 4> flat{};
    for (size_t i = 0; i < slots_.size(); ++i)
        for (size_t k = 0; k < 4; ++k) flat[i * 4 + k] = slots_[i][k];
    material_->set_array("holes", flat);
    material_->set("view", view);
    material_->set("swirl", float(0.9 * s));
}

// Ownership moves to the caller and a second call returns null. floor_copy_ still points at the
// copy, and update() and hide() write to it, so the new owner must keep it alive as long as the
// lens is in use.
std::unique_ptr<engine::ScreenCopy> BlackHoleLens::take_floor_copy() { return std::move(floor_copy_owned_); }

}  // namespace quenlark::render
