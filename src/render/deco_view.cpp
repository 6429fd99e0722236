/*
 * Lays out a themed background once and paints it from the camera and music values each time it is
 * drawn. The setup step seeds one generator from the theme id and fills the lists for all the
 * themes; the draw step then picks by theme id which of them to paint over the optional far
 * picture. The drawing helpers are const: movement comes from public fields such as cam_left, env,
 * beat_pulse and t, which the owner sets before a redraw. Each helper scrolls by a fraction of
 * cam_left and wraps the result into a fixed period, so a finite list repeats endlessly.
 */
#include "render/deco_view.h"

#include "base/hash.h"
#include "base/rng.h"
#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/canvas.h"
#include "engine/files/res_tree.h"
#include "engine/gfx/texture.h"
#include "render/fx.h"

#include <cmath>
#include <numbers>

namespace quenlark::render {
namespace {

using engine::Vec2;

constexpr double TAU = 2.0 * std::numbers::pi;

/// x modulo m into 0 .. m.
double wrap(double x, double m) {
    // fmod keeps the sign of x, so a negative remainder is lifted by m: wrap(-50, 3000) gives
    // 2950, which keeps scrolling continuous to the left of zero.
    const double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

Color white(double alpha) { return Color(1, 1, 1, float(alpha)); }
Vec2 vec(double x, double y) { return {float(x), float(y)}; }

// Places buildings from left to right until one would start at or beyond `until`; the last may
// reach past it. Width, height, seed and gap are drawn in this order for each building, so
// reordering the calls changes every layout.
std::vector<DecoView::Building> skyline(Rng& rng, double until, double w0, double w1, double h0, double h1,
                                        double gap0, double gap1) {
    std::vector<DecoView::Building> out;
    for (double x = 0; x < until;) {
        DecoView::Building b;
        b.x = x;
        b.w = rng.range(w0, w1);
        b.h = rng.range(h0, h1);
        b.seed = rng.next_u32();
        out.push_back(b);
        x += b.w + rng.range(gap0, gap1);
    }
    return out;
}

}  // namespace

std::string DecoView::far_key(std::string_view id) {
    // "l3_digital_void" gives "l3", while "lab" gives an empty key because its second character is
    // no digit. A bare "l3" is too short and is empty as well.
    if (id.size() > 2 && id[0] == 'l' && id[1] >= '0' && id[1] <= '9') return std::string(id.substr(0, 2));
    return {};
}

void DecoView::setup(std::string_view id) {
    theme_id = std::string(id);
    // Dropped first, so that a theme without a picture, or one whose picture fails to load,
    // doesn't keep the previous theme's.
    far_tex.reset();
    if (const std::string key = far_key(id); !key.empty()) {
        const std::string path = "art/bg/far_" + key + ".webp";
        if (engine::ResTree::exists(path)) {
            engine::TextureOptions options;
            options.wrap = engine::TextureWrap::REPEAT;
            Result<std::shared_ptr<engine::Texture>> tex = engine::Texture::load(path, options);
            if (tex.ok) far_tex = std::move(tex.value);
        }
    }

    // One generator feeds all the lists below in turn. An extra draw, or a changed count, in an
    // early list shifts every list after it.
    Rng rng(fnv1a64(id));
    far_buildings = skyline(rng, 3000, 90, 220, 140, 380, 10, 60);
    near_buildings = skyline(rng, 4000, 120, 260, 220, 520, 160, 520);
    traces.assign(10, {});
    for (Trace& tr : traces) {
        // Separate initialisers run in order, x before y. As two arguments of one call their order
        // would be unspecified, and the layout could differ between compilers.
        double x = rng.range(0, 2600), y = rng.range(60, 420);
        tr.points[0] = vec(x, y);
        for (size_t k = 1; k < tr.points.size(); ++k) {
            // Odd steps go right and even steps go up or down, which gives a path of right angles.
            if (k % 2 == 1)
                x += rng.range(80, 260);
            else
                y += rng.range(-120, 120);
            tr.points[k] = vec(x, y);
        }
    }
    cubes.assign(12, {});
    for (Cube& c : cubes) {
        c.x = rng.range(0, 2800);
        c.y = rng.range(80, 520);
        c.side = rng.range(40, 140);
        c.depth = rng.range(0.08, 0.3);
        c.angle = rng.range(0, TAU);
    }
    streaks.assign(14, {});
    for (size_t i = 0; i < streaks.size(); ++i) {
        Streak& s = streaks[i];
        s.x = rng.range(0, 3200);
        s.y = rng.range(60, 560);
        s.length = rng.range(160, 460);
        s.rises = i % 2 == 0;
        s.depth = i < 7 ? 0.12 : 0.3;
    }
    queue_redraw();
}

// Without services the defaults hold: animated, full effects, quality 3. A quality below 1 drops
// the near skyline, and a theme id that matches no branch gets the far picture at most.
void DecoView::draw(engine::Canvas& c) {
    bool anim = true;
    double fx = 1.0;
    int64_t quality = 3;
    if (core::Services::exists()) {
        const core::Settings& s = core::Services::get().settings;
        anim = s.get_bool("anim_bg");
        fx = s.fx();
        quality = Fx::quality();
    }
    draw_far(c);
    if (theme_id == "l1_neon_city") {
        draw_skyline(c, far_buildings, 0.12, 3000, 0.45, false);
        if (quality >= 1) draw_skyline(c, near_buildings, 0.35, 4000, 0.75, true);
    } else if (theme_id == "l2_cyber_pulse") {
        draw_circuits(c, anim, fx);
    } else if (theme_id == "l3_digital_void") {
        draw_cubes(c, anim);
    } else if (theme_id == "l4_hyper_wave") {
        draw_streaks(c, anim, fx);
    }
}

void DecoView::draw_far(engine::Canvas& c) const {
    if (!far_tex || far_tex->height() <= 0 || view.y <= 0) return;
    const double h = 0.85 * view.y;
    // The tile keeps the picture's proportions: 1000 × 500 px in a view 720 high becomes 1224 ×
    // 612. Widths under 1 are refused below, since the loop advances by this value.
    const double tile = far_tex->width() * h / far_tex->height();
    if (tile < 1.0) return;
    for (double x = -wrap(cam_left * 0.06, tile); x < view.x; x += tile)
        c.draw_texture_rect(far_tex, {vec(x, 0.08 * view.y), vec(tile, h)}, white(0.55));
}

void DecoView::draw_skyline(engine::Canvas& c, const std::vector<Building>& list, double parallax, double period,
                            double a, bool lit) const {
    const double o = wrap(cam_left * parallax, period);
    const double base = 0.8 * view.y;
    const double window_alpha = lit ? a * (0.55 + 0.45 * beat_pulse) : a * 0.45;
    for (const Building& b : list) {
        // The offset of 260 is the greatest building width, so a building jumps from one end of
        // the period to the other only once it has left the view on the left.
        const double x = wrap(b.x - o, period) - 260.0;
        if (x + b.w < 0.0 || x > view.x) continue;
        const double top = base - b.h;
        const engine::Rect2 body{vec(x, top), vec(b.w, b.h)};
        c.draw_rect(body, white(0.1 * a));
        c.draw_rect(body, white(0.38 * a), false, 1.5f);
        // Reseeded on each draw, so a building keeps the same windows from frame to frame without
        // storing them.
        Rng windows(b.seed);
        const int rows = int(std::floor(b.h / 26.0)), cols = int(std::floor(b.w / 22.0));
        for (int row = 1; row < rows; ++row) {
            for (int col = 1; col < cols; ++col) {
                bool on = windows.next_double() < 0.18;
                if (lit) {
                    // Which windows the bar lights changes with every bar, column by column.
                    const double chance = 0.08 * double(1 + ((bar_index + col) % 3 + 3) % 3);
                    // The generator is called before `on` is tested. The other way round, || would
                    // skip the call for windows already on and shift the pattern of those after
                    // them. With bar_index 4 and col 1 the remainder is 2 and the chance 0.24; the
                    // second % 3 keeps negative bars in range.
                    on = windows.next_double() < chance || on;
                }
                if (on) c.draw_rect({vec(x + 22.0 * col - 6.0, top + 26.0 * row - 4.0), vec(10, 6)}, white(window_alpha));
            }
        }
    }
}

void DecoView::draw_circuits(engine::Canvas& c, bool anim, double fx) const {
    const double o = wrap(cam_left * 0.25, 2800.0);
    engine::StrokeStyle line;
    line.width = 2;
    std::array<Vec2, 5> pts;
    for (const Trace& tr : traces) {
        bool wraps = false;
        for (size_t k = 0; k < pts.size(); ++k) {
            pts[k] = vec(wrap(tr.points[k].x - o, 2800.0) - 200.0, tr.points[k].y);
            // Neighbouring points lie at most 260 apart, so a distance over 600 means that the
            // period's seam runs between them. Such a trace is left out, as its line would cross
            // the whole view.
            if (k > 0 && std::abs(pts[k].x - pts[k - 1].x) > 600.0) wraps = true;
        }
        if (wraps) continue;
        c.draw_polyline(pts, white(0.32), line);
        c.draw_circle(pts.back(), 5, white(0.42));
    }
    const double mid = 0.42 * view.y;
    // With env 0.5 and fx 1 the wave swings by 110; fx 0 leaves 40 % of that. Without animation
    // the swing is a fixed 60.
    const double amp = anim ? (40.0 + 140.0 * env) * (0.4 + 0.6 * fx) : 60.0;
    std::array<Vec2, 65> wave;
    for (size_t i = 0; i < wave.size(); ++i) {
        // Dividing by size - 1 puts the last of the 65 points exactly on the right edge.
        const double x = view.x * double(i) / double(wave.size() - 1);
        const double ph = (x + cam_left * 0.3) * 0.012 + (anim ? 3.0 * t : 0.0);
        wave[i] = vec(x, mid + std::sin(ph) * amp * (0.6 + 0.4 * std::sin(0.37 * ph)));
    }
    engine::StrokeStyle smooth = line;
    smooth.antialiased = true;
    smooth.joint = engine::LineJoint::ROUND;
    c.draw_polyline(wave, white(0.38), smooth);
}

void DecoView::draw_cubes(engine::Canvas& c, bool anim) const {
    engine::StrokeStyle square;
    square.width = 2;
    square.closed = true;
    for (const Cube& cube : cubes) {
        // The largest cube reaches 70 + 49 = 119 from its centre, so the offset of 200 hides its
        // jump at the seam.
        const double x = wrap(cube.x - cam_left * cube.depth, 2800.0) - 200.0;
        const double angle = cube.angle + (anim ? 0.15 * t : 0.0);
        const double half = cube.side / 2.0;
        const Vec2 shift = vec(std::cos(angle) * 0.35 * cube.side, std::sin(angle) * 0.35 * cube.side);
        const std::array<Vec2, 4> front{vec(x - half, cube.y - half), vec(x + half, cube.y - half),
                                        vec(x + half, cube.y + half), vec(x - half, cube.y + half)};
        std::array<Vec2, 4> back;
        for (size_t k = 0; k < 4; ++k) back[k] = front[k] + shift;
        const double alpha = 0.18 + 0.22 * cube.depth;
        c.draw_polyline(front, white(alpha), square);
        c.draw_polyline(back, white(0.8 * alpha), square);
        for (size_t k = 0; k < 4; ++k) c.draw_line(front[k], back[k], white(0.7 * alpha), 1.5f);
    }
    // The seed changes only when 12 × t passes a whole number, so the specks hold still in between
    // and then jump together. Without animation the seed stays 1 and they don't move.
    Rng specks(anim ? uint64_t(int64_t(12.0 * t)) : 1);
    for (int i = 0; i < 40; ++i) {
        const double x = specks.range(0, view.x), y = specks.range(0, 0.8 * view.y);
        c.draw_rect({vec(x, y), vec(3, 3)}, white(0.25));
    }
}

void DecoView::draw_streaks(engine::Canvas& c, bool anim, double fx) const {
    for (const Streak& s : streaks) {
        const double x = wrap(s.x - cam_left * s.depth, 3200.0) - 300.0;
        const double rise = s.rises ? -s.length / 2.0 : s.length / 2.0;
        const double alpha = 0.16 + 0.5 * s.depth + (anim ? 0.12 * beat_pulse : 0.0);
        c.draw_line(vec(x, s.y), vec(x + s.length, s.y + rise), white(alpha), 2, true);
    }
    const double w = view.x / 40.0;
    // Each bar is 6 narrower than its slot, so a slot of 6 or less leaves nothing to draw.
    if (w <= 6.0) return;
    const double scroll = cam_left * 0.1;
    const double shift = wrap(scroll, w);
    // Counts the slots already scrolled past, so that a bar keeps its phase when shift starts
    // again at 0. At view.x 1280 and cam_left 400 the slot is 32 and the scroll 40: shift is 8,
    // first is 1, and bar 0 takes over the phase that bar 1 had at the start.
    const double first = std::trunc(scroll / w);
    const double e = anim ? (0.25 + 0.75 * env) * (0.5 + 0.5 * fx) : 0.4;
    // One bar more than the 40 slots fills the strip that shift opens on the right.
    for (int k = 0; k < 41; ++k) {
        const double ph = (k + first) * 0.7;
        const double h = (36.0 + 120.0 * e * (0.55 + 0.45 * std::sin(ph + (anim ? 4.0 * t : 0.0)))) *
                         (0.6 + 0.4 * std::abs(std::sin(0.31 * ph)));
        c.draw_rect({vec(k * w - shift + 3.0, view.y - h), vec(w - 6.0, h)}, white(0.16));
    }
}

}  // namespace quenlark::render
