/*
 * Lays out and paints one row: caption at the left, track in the middle, figures at the right. The
 * track takes the width the two text columns leave, and the fill and marker are both measured from
 * it, so they stay aligned at any size. Text is recorded during drawing and kept, because
 * rendering has to check it for staleness before the canvas goes out.
 */
#include "ui/ui_bar.h"

#include "core/locale/l.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "ui/ui_theme.h"

#include <algorithm>
#include <cmath>

namespace quenlark::ui {

UiBar::UiBar(std::string caption_, double value_, float width) : Control("UiBar"), caption(std::move(caption_)) {
    mouse_filter = engine::MouseFilter::IGNORE;
    set_value(value_);
    set_custom_minimum_size({width, 30});
}

void UiBar::set_value(double v) {
    // Clamping lets NaN through, since its comparisons are all false, and converting it to int
    // later would be undefined; it becomes 0 here.
    value = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 100.0);
    queue_redraw();
}

std::string UiBar::figures() const {
    // The field is public and may be written without set_value, hence the second clamp. The cast
    // drops the fraction: 99.9 reads 99.
    const std::string whole = std::to_string(int(std::clamp(value, 0.0, 100.0)));
    return core::L::lang() == "ru" ? whole + " %" : whole + "%";
}

engine::Rect2 UiBar::track() const {
    const float cw = caption.empty() ? 0.0f : caption_w;
    // At the default 420 px with a caption the track gets 420 - 64 - 10 - 150 = 196 px; a control
    // too narrow for its columns gets 0.
    const float w = std::max(0.0f, size().x - FIGURES_W - GAP - cw);
    return {{cw, (size().y - bar_h) * 0.5f}, {w, bar_h}};
}

engine::Rect2 UiBar::fill() const {
    const engine::Rect2 t = track();
    const float w = t.size.x * float(std::clamp(value, 0.0, 100.0) / 100.0);
    if (w <= 1) return {t.position, {0, 0}};
    // On a 196 px track 2 % is 3.92 px, widened to 8 so the rounded ends have room; 0.5 % is 0.98
    // px and shows nothing.
    return {t.position, {std::max(w, bar_h), bar_h}};
}

engine::Rect2 UiBar::marker_rect() const {
    if (marker < 0) return {};
    const engine::Rect2 t = track();
    const float x = t.position.x + t.size.x * float(std::clamp(marker, 0.0, 100.0) / 100.0);
    // The tick is centred on its percentage and stands 5 px out above and below the track.
    return {{x - 1.5f, t.position.y - 5}, {3, bar_h + 10}};
}

void UiBar::draw(engine::Canvas& canvas) {
    drawing_.clear();
    const engine::Font* cap_font = UiTheme::font("text", 600);
    const engine::Font* num_font = UiTheme::font("num", 700);
    const int fs = UiTheme::FS_SMALL;
    // Caption and figures share this baseline, taken from the caption font's metrics, so they sit
    // on one line despite their different fonts.
    const float baseline =
        size().y * 0.5f + (cap_font ? (cap_font->ascent(fs) - cap_font->descent(fs)) * 0.5f : 0.0f);

    auto text_at = [&](const engine::Font* f, const std::string& s, float x, float clip, const Color& c) {
        engine::TextLayoutOptions o;
        o.size = fs;
        o.clip_width = clip;
        const engine::TextLayout l = engine::layout_text(*f, s, o);
        const float top = l.lines.empty() ? 0.0f : l.lines[0].baseline;
        // The layout is placed by its top, so the first line's own baseline offset is taken off;
        // rounding keeps the text on whole pixels.
        drawing_.record(canvas, l, {std::round(x), std::round(baseline - top)}, c);
    };
    if (!caption.empty() && cap_font) text_at(cap_font, caption, 0, std::max(1.0f, caption_w - GAP), UiTheme::text_dim());
    if (num_font) {
        const std::string fig = figures();
        text_at(num_font, fig, size().x - num_font->string_width(fig, fs), 0, UiTheme::text());
    }

    const float radius = float(int(bar_h / 2));
    canvas.draw_style_box(UiTheme::box({1, 1, 1, 0.1f}, radius), track());
    const engine::Rect2 f = fill();
    if (f.size.x > 0) canvas.draw_style_box(UiTheme::box(color.a > 0 ? color : UiTheme::accent, radius), f);
    if (marker >= 0) {
        Color m = UiTheme::text();
        m.a = 0.8f;
        canvas.draw_rect(marker_rect(), m);
    }
}

void UiBar::render(engine::RenderContext& ctx) const {
    // render is const, but stale text can only be recorded again by a new draw, hence the cast.
    if (drawing_.stale()) const_cast<UiBar*>(this)->queue_redraw();
    const engine::Canvas& recorded = canvas();
    drawing_.refresh_textures();
    ctx.draw_canvas(recorded);
}

void UiBar::tree_entered() {
    theme_changed_ = UiTheme::notifier().changed.connect(this, [this] { queue_redraw(); });
}

void UiBar::tree_exiting() { theme_changed_.disconnect(); }

}  // namespace quenlark::ui
