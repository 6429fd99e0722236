/*
 * Paints a difficulty tier as a hexagon with a symbol inside. A static step first turns tier and
 * lock state into a plain description of colours and symbol, without touching a canvas; drawing
 * then only carries that description out, scaled to the control's size. Theme colours are read
 * afresh at each draw, so a theme change needs no more than a redraw.
 */
#include "ui/tier_emblem.h"

#include "engine/canvas/canvas.h"
#include "ui/ui_theme.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenlark::ui {

TierEmblem::TierEmblem(int tier_, bool locked_) : Control("TierEmblem"), tier(tier_), locked(locked_) {
    mouse_filter = engine::MouseFilter::IGNORE;
    set_custom_minimum_size({52, 52});
}

TierEmblem::Look TierEmblem::look_of(int tier, bool locked) {
    Look l;
    Color a = locked ? UiTheme::text_faint() : UiTheme::accent;
    const bool demon = tier >= FIRST_DEMON;
    if (demon && !locked) a = a.lerp(UiTheme::DANGER, 0.7f);
    if (!locked) {
        Color fill = a;
        // The fill is the outline's colour at low opacity, copied after the demon tint so that
        // both match.
        fill.a = 0.18f;
        l.hex_fill = fill;
    }
    l.hex_line = a;
    l.ink = locked ? UiTheme::text_faint() : UiTheme::text();
    if (demon) {
        l.crown = true;
        // Tier 6 gets one dot, 7 two, and 8 or above three.
        l.dots = std::min(tier, 8) - 5;
    } else {
        // A negative tier counts as 0 and shows the ring; 1 to 5 give that many bars.
        const int n = std::clamp(tier, 0, 5);
        l.ring = n == 0;
        l.bars = n;
    }
    return l;
}

void TierEmblem::draw(engine::Canvas& canvas) {
    constexpr float PI = 3.14159265358979f;
    const Look look = look_of(tier, locked);
    const engine::Vec2 c = size() * 0.5f;
    const float r = 0.48f * std::min(size().x, size().y);

    std::vector<engine::Vec2> hex;
    for (int k = 0; k < 6; ++k) {
        // Starting at 30 degrees puts corners at 90 and 270, so the hexagon points up and down and
        // has upright sides.
        const float a = (30.0f + 60.0f * k) * PI / 180.0f;
        hex.push_back(c + engine::Vec2{std::cos(a), std::sin(a)} * r);
    }
    if (look.hex_fill) {
        const Color fill[1] = {*look.hex_fill};
        canvas.draw_polygon(hex, fill);
    }
    engine::StrokeStyle line;
    line.width = 2.5f;
    line.closed = true;
    line.antialiased = true;
    line.joint = engine::LineJoint::ROUND;
    canvas.draw_polyline(hex, look.hex_line, line);

    if (look.crown) {
        const float w = 0.9f * r;
        const engine::Vec2 pts[7] = {{-w / 2, 0.3f * r},  {-w / 2, -0.25f * r}, {-0.2f * w, 0.02f * r}, {0, -0.4f * r},
                                     {0.2f * w, 0.02f * r}, {w / 2, -0.25f * r},  {w / 2, 0.3f * r}};
        std::vector<engine::Vec2> crown;
        for (const engine::Vec2& p : pts) crown.push_back(c + p);
        // The stroke style is closed, which joins the last point to the first and draws the
        // crown's base.
        canvas.draw_polyline(crown, look.ink, line);
        for (int i = 0; i < look.dots; ++i) {
            // Centres the row whatever its count: two dots stand at -4 and +4 px, three at -8, 0
            // and +8.
            const float x = c.x + (i - (look.dots - 1) * 0.5f) * 8.0f;
            canvas.draw_circle({x, c.y + 0.55f * r}, 2.5f, look.ink, true, 1, true, 16);
        }
    } else if (look.ring) {
        canvas.draw_circle(c, 0.3f * r, look.ink, false, 2.5f, true);
    } else {
        for (int k = 0; k < look.bars; ++k) {
            const float x = c.x + (k - (look.bars - 1) * 0.5f) * 0.32f * r;
            const float bottom = c.y + 0.32f * r;
            // Each bar is 0.1 r taller than the one to its left, from 0.28 r for the first to 0.68
            // r for a fifth.
            const float h = r * (0.28f + 0.1f * k);
            canvas.draw_line({x, bottom}, {x, bottom - h}, look.ink, 3, true);
        }
    }
}

void TierEmblem::tree_entered() {
    // The connection lasts only while the control is in the tree; tree_exiting drops it.
    theme_changed_ = UiTheme::notifier().changed.connect(this, [this] { queue_redraw(); });
}

void TierEmblem::tree_exiting() { theme_changed_.disconnect(); }

}  // namespace quenlark::ui
