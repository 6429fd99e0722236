/*
 * Turns the header's tokens into finished things: fonts, labels, boxes, entrance tweens and
 * answers about the platform. The label builders go through font(), which shares one cache with
 * the fallback font, so asking for the same look twice gives the same font object. Colours and
 * durations are worked out at the call from the viewport and the settings, so a label already
 * built keeps the colour it was given. Function statics hold the font cache, the world id and the
 * notifier between calls; no lock guards them, so callers must stay on one thread.
 */
#include "ui/ui_theme.h"

#include "base/json.h"
#include "base/log.h"
#include "core/level_catalog.h"
#include "core/platform_facts.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/web_host.h"
#include "engine/canvas/viewport.h"
#include "engine/gui/label.h"
#include "engine/scene_tree.h"
#include "engine/text/font.h"
#include "engine/text/text_case.h"
#include "engine/tween.h"
#include "ui/ui_style.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace quenlark::ui {
namespace {

// The cache holds plain pointers to fonts the library made, so the two share one lifetime.
struct Fonts {
    engine::FontLibrary library;
    std::map<std::string, const engine::Font*, std::less<>> cache;  // null for a font that failed
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

// On a hit the spec is ignored, so the key must name everything that shapes the font. A failed
// load is stored as null as well, which keeps the warning to one per key and stops later calls
// from trying the file again.
const engine::Font* cached(std::string key, const engine::FontSpec& spec) {
    Fonts& f = fonts();
    if (auto it = f.cache.find(key); it != f.cache.end()) return it->second;
    Result<engine::Font*> made = f.library.make_font(spec);
    if (!made.ok) log_warn("UiTheme: cannot load %s (%s)", spec.path.c_str(), made.error.c_str());
    const engine::Font* font = made.ok ? made.value : nullptr;
    f.cache.emplace(std::move(key), font);
    return font;
}

std::string& world() {
    static std::string w = "w1";
    return w;
}

// Null until the services exist, so each caller brings its own default: reduced_motion answers 0,
// glass_blur takes quality 2.
const core::Settings* settings() {
    return core::Services::exists() ? &core::Services::get().settings : nullptr;
}

bool hdr_2d() {
    if (!core::Services::exists()) return false;
    const engine::Viewport* vp = core::Services::get().app->tree().viewport();
    return vp && vp->hdr_2d;
}

Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

// ---- Colours ---------------------------------------------------------------------------------

float UiTheme::light_alpha(float a) {
    // With HDR 2D on, a goes back as it came, not kept to 0..1. Otherwise low values are lifted:
    // 0.4 becomes about 0.66 and 0.68 about 0.84. The clamp comes first because a negative base
    // with this exponent gives NaN.
    if (hdr_2d()) return a;
    return std::pow(std::clamp(a, 0.0f, 1.0f), 1.0f / 2.2f);
}

Color UiTheme::text_dim() { return with_alpha(UI_TEXT, light_alpha(0.68f)); }
Color UiTheme::text_faint() { return with_alpha(UI_TEXT, light_alpha(0.4f)); }

// ---- Fonts -----------------------------------------------------------------------------------

engine::FontLibrary& UiTheme::font_library() { return fonts().library; }

const engine::Font* UiTheme::cjk(int weight) {
    // The key holds the weight before clamping, so 200 and 300 make two entries from the same
    // spec.
    const std::string key = "cjk:" + std::to_string(weight);
    if (auto it = fonts().cache.find(key); it != fonts().cache.end()) return it->second;
    engine::FontSpec spec;
    spec.path = CJK_FONT;
    spec.weight = std::clamp(weight, 300, 900);
    return cached(key, spec);
}

const engine::Font* UiTheme::font(std::string_view role, int weight, float spacing) {
    // The role goes in as asked, so an unknown role uses the text face's file but gets an entry of
    // its own. A spacing of 3 at weight 600 reads "text:600:3.000000"; spacings that differ beyond
    // the sixth decimal share one font.
    std::string key = std::string(role) + ":" + std::to_string(weight) + ":" + std::to_string(spacing);
    if (auto it = fonts().cache.find(key); it != fonts().cache.end()) return it->second;
    const bool alt = role == "display_alt";
    engine::FontSpec spec;
    spec.path = role == "display" ? "fonts/Unbounded.ttf" : alt ? "fonts/RussoOne.ttf" : "fonts/Exo2.ttf";
    if (!alt) spec.weight = weight;
    if (role == "num") spec.features.push_back({"tnum", 1});
    spec.spacing = spacing;
    // The fallback is cached under its own key before the font that refers to it. If it cannot be
    // loaded, the font is still made, without a fallback.
    if (const engine::Font* fallback = cjk(alt ? 700 : weight)) spec.fallbacks.push_back(fallback);
    return cached(std::move(key), spec);
}

// ---- Labels ----------------------------------------------------------------------------------

std::unique_ptr<engine::Label> UiTheme::label(std::string txt, int size, std::string_view role, int weight,
                                              std::optional<Color> color) {
    auto l = std::make_unique<engine::Label>(std::move(txt));
    l->mouse_filter = engine::MouseFilter::IGNORE;
    l->set_font(font(role, weight));
    l->set_font_size(size);
    l->set_font_color(color.value_or(text()));
    return l;
}

std::unique_ptr<engine::Label> UiTheme::title(std::string txt, int size) {
    auto l = label(std::move(txt), size, "display", 500, text());
    chrome(*l, 1.0f);
    return l;
}

std::unique_ptr<engine::Label> UiTheme::neon(std::string txt, int size, std::optional<Color> color) {
    return caps(std::move(txt), size, color ? color->lerp(text(), 0.35f) : text_dim());
}

std::unique_ptr<engine::Label> UiTheme::caps(std::string txt, int size, std::optional<Color> color) {
    auto l = label(engine::to_upper_text(txt), size, "text", 600, color.value_or(text_dim()));
    // Replaces the unspaced font label() has just set. The spacing is 22 % of the size, cut to
    // whole pixels and at least 2: size 15 gives 3, size 9 gives 1 and so 2.
    l->set_font(font("text", 600, float(std::max(2, int(size * 0.22f)))));
    return l;
}

std::unique_ptr<engine::Label> UiTheme::wordmark(std::string txt, float size) {
    auto l = std::make_unique<engine::Label>(std::move(txt));
    l->mouse_filter = engine::MouseFilter::IGNORE;
    // Spacing and shadow follow the size, cut to whole pixels: size 90 gives 10 pixels between
    // glyphs and a shadow of 22.
    l->set_font(font("display", 500, float(int(size * 0.12f))));
    l->set_font_size(int(size));
    l->set_font_color(text());
    l->set_shadow({0, 0, 0, 0.4f}, {0, 3}, int(size * 0.25f));
    return l;
}

void UiTheme::chrome(engine::Label& l, float glow) {
    l.material = nullptr;
    l.set_font_color(text());
    // Glow scales the shadow's opacity, not its size, which is 18 % of the font size and at least
    // 4: 52 gives 9, 20 gives 4. The font size must therefore be set before this call.
    if (glow > 0) l.set_shadow({0, 0, 0, 0.35f * glow}, {0, 2}, std::max(4, int(l.font_size() * 0.18f)));
}

void UiTheme::fit(engine::Label& l, float max_w, int min_size) {
    const engine::Font* f = l.font();
    if (!f) return;
    // A label already at or below min_size keeps its size, however wide it is.
    int size = l.font_size();
    while (size > min_size && f->string_width(l.text(), size) > max_w) --size;
    l.set_font_size(size);
}

// ---- Boxes -----------------------------------------------------------------------------------

engine::StyleBox UiTheme::box(const Color& fill, float radius, const Color& border, float bw) {
    engine::StyleBox b;
    b.bg_color = fill;
    b.set_corner_radius_all(radius);
    b.corner_detail = 10;
    b.antialiased = true;
    b.shadow_size = 0;
    if (bw > 0) {
        b.set_border_width_all(bw);
        b.border_color = border;
    }
    return b;
}

engine::StyleBox UiTheme::tile(bool on, float pad) {
    engine::StyleBox b = box({1, 1, 1, on ? 0.07f : 0.035f}, R_MD, {1, 1, 1, on ? 0.2f : 0.08f}, 1);
    b.content_margin[0] = b.content_margin[2] = pad;
    // The default pad of 14 gives 10 here; a pad under 4 would turn these margins negative.
    b.content_margin[1] = b.content_margin[3] = pad - 4;
    return b;
}

// ---- Motion ----------------------------------------------------------------------------------

int UiTheme::reduced_motion() {
    const core::Settings* s = settings();
    if (!s) return 0;
    // Tested before flashes, so an intensity near zero gives level 2 whatever flashes says.
    if (s->get_real("effects_intensity") <= 0.01) return 2;
    if (s->get_int("flashes") == 0) return 1;
    return 0;
}

double UiTheme::dur(double seconds) {
    switch (reduced_motion()) {
        case 2: return 0.0;
        case 1: return seconds * 0.5;
        default: return seconds;
    }
}

void UiTheme::slide_in(engine::Control& c, engine::Vec2 from, double delay, double d) {
    const double t = dur(d);
    if (t <= 0 || !c.tree()) {
        c.modulate.a = 1;
        return;
    }
    c.modulate.a = 0;
    // The resting place is read before the control is moved, so the layout must have placed it by
    // now. A second call in the middle of a slide would take the halfway position as the target.
    const engine::Vec2 target = c.position;
    c.set_position(target + from);
    engine::TweenRef tw = c.tree()->create_tween(&c);
    if (delay > 0) tw.interval(dur(delay));
    engine::Control* ctl = &c;
    // The fade ends before the movement: the default 0.32 s gives 0.19 s of fading. At reduced
    // motion level 1 both are halved, and so is the delay.
    tw.property(&c.modulate.a, 1.0f, t * 0.6);
    tw.parallel().method<engine::Vec2>([ctl](engine::Vec2 p) { ctl->set_position(p); }, target + from, target, t,
                                       engine::Curve::BACK_OUT);
}

void UiTheme::pop_in(engine::Control& c, double delay, double d) {
    const double t = dur(d);
    // Leaves before the scale is touched, so a control that cannot animate stays at the size it
    // had.
    if (t <= 0 || !c.tree()) {
        c.modulate.a = 1;
        return;
    }
    c.modulate.a = 0;
    c.scale = {0.92f, 0.92f};
    engine::TweenRef tw = c.tree()->create_tween(&c);
    if (delay > 0) tw.interval(dur(delay));
    engine::Control* ctl = &c;
    // The pivot is taken when the wait ends: the control's size is final by then.
    tw.callback([ctl] { ctl->pivot = ctl->size() * 0.5f; });
    tw.property(&c.modulate.a, 1.0f, t * 0.6);
    tw.parallel().property(&c.scale, engine::Vec2{1, 1}, t, engine::Curve::BACK_OUT);
}

// ---- Platform --------------------------------------------------------------------------------

engine::Rect2 UiTheme::safe_rect(const engine::Viewport& vp) { return UiStyle::safe_rect(vp); }

bool UiTheme::has_quit() { return !core::PlatformFacts::get().native_phone && !core::WebHost::is_web(); }

bool UiTheme::glass_blur() {
    const core::Settings* s = settings();
    // Without services the quality counts as 2, which turns the blur on everywhere. At quality 1 a
    // phone goes without it and other devices have it.
    const int64_t quality = s ? s->get_int("quality") : 2;
    return quality >= (core::Settings::is_phone() ? 2 : 1);
}

// ---- Level world -----------------------------------------------------------------------------

std::string_view UiTheme::level_world(std::string_view id) {
    if (id == "l1_neon_city" || id == "l01_neon_city") return "w1";
    return {};
}

void UiTheme::set_level(std::string_view id) {
    std::string w;
    if (core::Services::exists()) {
        // The entry as written: the catalogue reader fills an absent world in with "w1".
        if (const core::CatalogEntry* e = core::Services::get().game.level_info(id))
            w = json_string(e->raw, "world", "");
    }
    if (w.empty()) w = std::string(level_world(id));
    // Keeps the id from being empty for a level neither source knows: "lab" without a world
    // becomes "lvl:lab".
    if (w.empty()) w = "lvl:" + std::string(id);
    world() = std::move(w);
}

void UiTheme::blend_to_level(std::string_view id, engine::Node* owner, double duration) {
    (void)owner;
    (void)duration;
    set_level(id);
}

// The reference is to the stored string itself, so a later set_level changes what the caller sees
// through it; copy it to compare before and after.
const std::string& UiTheme::world_id() { return world(); }

UiTheme::Notifier& UiTheme::notifier() {
    static Notifier n;
    return n;
}

}  // namespace quenlark::ui
