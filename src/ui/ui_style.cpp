/*
 * Supplies fonts by family and weight, the part of the canvas that is free of display cutouts, and
 * a short squash for pressed controls. Fonts are kept in a map for the whole run, failures
 * included. The safe area is worked out by a function of plain values, which the viewport version
 * feeds from the window and the platform. Without the services the whole visible rectangle is
 * returned, while the squash still plays.
 */
#include "ui/ui_style.h"

#include "base/log.h"
#include "core/platform_facts.h"
#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/viewport.h"
#include "engine/gui/control.h"
#include "engine/app.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "engine/text/font.h"
#include "engine/tween.h"
#include "ui/ui_theme.h"

#include <algorithm>
#include <map>
#include <string>

namespace quenlark::ui {
namespace {

std::map<std::string, const engine::Font*, std::less<>>& cache() {
    static std::map<std::string, const engine::Font*, std::less<>> c;  // "tektur:800"; null when it failed
    return c;
}

}  // namespace

const engine::Font* UiStyle::font(std::string_view family, int weight) {
    std::string key = std::string(family) + ":" + std::to_string(weight);
    // A stored null counts as a hit, so a font that failed is neither loaded nor warned about
    // again.
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    engine::FontSpec spec;
    spec.path = family == "tektur" ? "fonts/Tektur.ttf" : "fonts/Exo2.ttf";
    spec.weight = weight;
    if (const engine::Font* fallback = UiTheme::cjk(weight)) spec.fallbacks.push_back(fallback);
    Result<engine::Font*> made = UiTheme::font_library().make_font(spec);
    if (!made.ok) log_warn("UiStyle: cannot load %s (%s)", spec.path.c_str(), made.error.c_str());
    const engine::Font* f = made.ok ? made.value : nullptr;
    // The map holds plain pointers and deletes nothing; the fonts are made by the theme's font
    // library, which has to outlive their use.
    cache().emplace(std::move(key), f);
    return f;
}

engine::Rect2 UiStyle::safe_rect(const engine::Rect2& full, const engine::Rect2& safe_area, engine::Vec2 window,
                                 bool android) {
    // Heights are checked as well as widths: a zero height would divide by zero below.
    if (!android || safe_area.size.x <= 0 || safe_area.size.y <= 0 || window.x <= 0 || window.y <= 0) return full;
    // Canvas units per window pixel. With a 1000 x 500 canvas at the origin and a 2000 x 1000
    // window k is 0.5, so a safe area from x = 100, 1800 x 1000 large, becomes x = 50 and 900 x
    // 500.
    const engine::Vec2 k{full.size.x / window.x, full.size.y / window.y};
    const engine::Vec2 lo{full.position.x + safe_area.position.x * k.x, full.position.y + safe_area.position.y * k.y};
    const engine::Vec2 hi{lo.x + safe_area.size.x * k.x, lo.y + safe_area.size.y * k.y};
    const engine::Vec2 a{std::max(lo.x, full.position.x), std::max(lo.y, full.position.y)};
    const engine::Vec2 b{std::min(hi.x, full.end().x), std::min(hi.y, full.end().y)};
    // When the safe area misses the canvas, b lies before a; the size then becomes 0 instead of
    // negative.
    return {a, {std::max(0.0f, b.x - a.x), std::max(0.0f, b.y - a.y)}};
}

engine::Rect2 UiStyle::safe_rect(const engine::Viewport& vp) {
    const engine::Rect2 full = vp.visible_rect();
    if (!core::Services::exists()) return full;
    const engine::Window& window = core::Services::get().app->window();
    const engine::Vec2 size{float(window.size().x), float(window.size().y)};
    return safe_rect(full, window.safe_area(), size, core::PlatformFacts::get().android);
}

void UiStyle::press_anim(engine::Control& c) {
    if (core::Services::exists() && core::Services::get().settings.fx() <= 0.01) return;
    if (!c.tree()) return;
    // Set at each press because the size may have changed since the last one; the scale would
    // otherwise pull towards an old centre.
    c.pivot = c.size() * 0.5f;
    engine::TweenRef tw = c.tree()->create_tween(&c);
    tw.property(&c.scale, engine::Vec2{0.95f, 0.95f}, 0.06);
    tw.property(&c.scale, engine::Vec2{1, 1}, 0.12);
}

}  // namespace quenlark::ui
