/*
 * Paints one mid-distance panorama: paint_mid looks up the palette, seeds a Layer, lets design
 * place the scenery and adds the rim light last. design picks a branch by world id, and the branch
 * walks along x with scatter, builds shapes and hands them to Layer::put or Layer::lamp, which
 * repeat them across the seam. Random sizes and places come from the Layer's one generator in call
 * order, so an extra draw changes the scenery that follows it. The shift moves finished shapes and
 * takes no part in the random sequence, so the same scenery can be painted at another offset.
 */
#include "panorama.h"

#include "canvas.h"
#include "world_palette.h"

#include "base/det_math.h"
#include "base/hash.h"
#include "base/rng.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace quenlark::gen {
namespace {

// Negative because y grows upward from the bottom edge. With its foot out of the picture, a shape
// shows no soft or slanted lower edge in the bottom rows.
constexpr double FOOT = -12.0;  // px below the picture's bottom edge that every silhouette reaches

/// One panorama layer being painted: silhouettes in a vertical gradient of the world's prop colour,
/// lights in its sign and beam colours, everything wrapped so the picture repeats along x.
class Layer {
public:
    // Keeps a reference to pic, so the picture must outlive the Layer. Layer 1 is the far one; any
    // other number gets the near layer's tones, and paint_mid admits just 1 and 2.
    Layer(Picture& pic, const WorldPalette& pal, int layer, uint64_t seed, int shift)
        : pic_(pic), w_(pic.width()), h_(pic.height()), shift_(shift), rng_(seed) {
        const Rgb bg = hex(pal.bg), props = hex(pal.props);
        const Rgb tone = mix(props, bg, 0.3);
        // The far layer is paler (nearer the haze), the near one darker and more lit.
        top_ = at_value(tone, layer == 1 ? 0.34 : 0.22);
        bottom_ = at_value(mix(tone, bg, 0.4), layer == 1 ? 0.2 : 0.11);
        sign_ = hex(pal.signs);
        beam_ = hex(pal.beam);
        lights_ = layer == 1 ? 0.45 : 0.8;
    }

    int width() const { return w_; }
    int height() const { return h_; }
    Rng& rng() { return rng_; }
    Rgb sign() const { return sign_; }
    Rgb beam() const { return beam_; }

    /// A silhouette in the layer's gradient, a little darker or lighter by `shade`.
    void put(const Shape& s, double shade = 1.0) {
        wrapped(s, [&](const Shape& c) {
            pic_.fill_with(c, [&](Vec p) {
                // The gradient follows the height in the picture, not in the shape, so overlapping
                // silhouettes of equal shade merge into one. Copies moved along x keep their
                // colours for the same reason.
                const double t = std::clamp(p.y / h_, 0.0, 1.0);
                return with_alpha(mix(bottom_, top_, t) * shade, 1.0);
            });
        });
    }
    /// A light: added colour with a small halo.
    void lamp(const Shape& s, Rgb c, double strength = 1.0, double halo = 0.0) {
        wrapped(s, [&](const Shape& sh) {
            // The halo gets 0.35 of the light's own strength: at strength 1 that is about 0.16 on
            // the far layer and 0.28 on the near one. A halo of 0 leaves it out.
            if (halo > 0.0) pic_.add_glow(sh, halo, c, strength * lights_ * 0.35);
            pic_.add(sh, c, strength * lights_);
        });
    }
    /// Lit windows in a grid inside a box, each lit by chance.
    void windows(double x0, double y0, double x1, double y1, double cw, double ch, double chance, Rgb c) {
        // The step is twice the window's size, so gaps are as large as windows. A window that
        // would cross the box's far side is left out, and a box smaller than one window stays
        // dark.
        for (double y = y0; y + ch <= y1; y += ch * 2.0) {
            for (double x = x0; x + cw <= x1; x += cw * 2.0) {
                // A dark window takes one draw and a lit one takes two, so changing the chance
                // also changes the random values that later scenery receives.
                if (rng_.next_double() < chance) lamp(rect(x, y, x + cw, y + ch), c, 0.35 + 0.5 * rng_.next_double());
            }
        }
    }
    /// The sky's light on every top edge: a band under the silhouette's upper outline.
    void rim(double width) {
        std::vector<double> above(static_cast<size_t>(w_), 0.0);
        for (int col = 0; col < w_; ++col) {
            // The count starts well above any rim width used here, so a silhouette already solid
            // in row 0 gets no light there. A clear pixel has to come first and reset the count to
            // 0.
            int clear_run = 1000;
            for (int row = 0; row < h_; ++row) {
                Rgba& px = pic_.at(col, row);
                if (px.a < 0.5) {
                    clear_run = 0;
                    continue;
                }
                ++clear_run;
                if (clear_run <= width) {
                    // The light fades linearly over the band: a width of 5 gives 0.35, 0.28, 0.21,
                    // 0.14 and 0.07 going down. The same happens below gaps inside a silhouette,
                    // not just at its topmost outline.
                    const double k = (1.0 - (clear_run - 1) / width) * 0.35;
                    px.r += sign_.r * k * 0.5;
                    px.g += sign_.g * k * 0.5;
                    px.b += sign_.b * k * 0.5;
                }
            }
        }
    }

    /// Walks x across the picture; place returns how far to step.
    void scatter(double start, const std::function<double(double)>& place) {
        // The minimum step of 8 px guarantees that the walk ends, even if place returns zero or a
        // negative number. The last item may overhang the right edge; wrapped brings that part
        // back in on the left.
        for (double x = start; x < w_;) x += std::max(8.0, place(x));
    }

private:
    template <class F>
    void wrapped(const Shape& s, F&& f) {
        // For a shift from 0 up to the width, these four copies cover shapes that overhang either
        // side by up to a full width. With w_ = 2048 and a shift of 1024, a shape at x = 1500
        // shows through k = -1, at 1500 - 2048 + 1024 = 476.
        for (int k = -2; k <= 1; ++k) {
            const double dx = static_cast<double>(k * w_ + shift_);
            // Copies whose bounds lie more than 2 px outside the picture are skipped before any
            // pixel work.
            if (s.bounds.x1 + dx < -2 || s.bounds.x0 + dx > w_ + 2) continue;
            f(dx == 0.0 ? s : moved(s, dx, 0));
        }
    }

    Picture& pic_;
    int w_, h_, shift_;
    Rng rng_;
    Rgb top_, bottom_, sign_, beam_;
    // Scales the strength of every lamp and its halo, so the far layer's lights stay dimmer than
    // the near layer's.
    double lights_;
};

double rnd(Rng& r, double lo, double hi) { return r.range(lo, hi); }

// Building blocks, in picture space (x from the left, y up from the floor line).

Shape mountain(Rng& r, double x, double w, double h) {
    // Six ridge points stand between two feet. They are w / 7 apart and move at most 3 % of w
    // sideways, so they keep their order and the outline does not cross itself. The two middle
    // ones reach at most 0.25 + 0.75 * 6 / 7 = 0.89 of h, so h is a ceiling that the peak stays
    // under.
    std::vector<Vec> pts{{x - w / 2, FOOT}};
    const int n = 7;
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double peak = 1.0 - std::abs(t - 0.5) * 2.0;
        pts.push_back({x - w / 2 + w * t + rnd(r, -w * 0.03, w * 0.03), h * (0.25 + 0.75 * peak) * rnd(r, 0.82, 1.0)});
    }
    pts.push_back({x + w / 2, FOOT});
    return polygon(pts);
}

// The foot stays put while the shoulders move by 0.6 of lean and the tip by all of it. The
// shoulders sit at slightly different heights, 0.78 and 0.8 of h, which makes the top uneven.
Shape crystal(double x, double w, double h, double lean) {
    return polygon({{x - w / 2, FOOT}, {x - w / 2 + lean * 0.6, h * 0.78}, {x + lean, h}, {x + w / 2 + lean * 0.6, h * 0.8},
                    {x + w / 2, FOOT}});
}

Shape pine(double x, double h, double w) {
    std::vector<Shape> tiers;
    for (int k = 0; k < 3; ++k) {
        // The tiers start at 0.18, 0.43 and 0.68 of h and are 0.42 h tall, so each overlaps the
        // one below. The top one ends at 1.10 h, so a pine stands a tenth taller than the height
        // asked for.
        const double y0 = h * (0.18 + 0.25 * k), tw = w * (1.0 - 0.25 * k);
        tiers.push_back(polygon({{x - tw / 2, y0}, {x + tw / 2, y0}, {x, y0 + h * 0.42}}));
    }
    tiers.push_back(rect(x - w * 0.06, FOOT, x + w * 0.06, h * 0.25));
    return unite(tiers);
}

Shape cooling_tower(double x, double w, double h) {
    std::vector<Vec> left, right;
    for (int i = 0; i <= 12; ++i) {
        const double t = i / 12.0;
        // The half width starts at 0.5 w, narrows to 0.3 w at about 0.59 of the height and opens
        // again to about 0.41 w at the top, since the sine stops at 0.85 of its half turn.
        const double half = w * (0.5 - 0.2 * det_sin(t * 3.14159265358979 * 0.85));
        left.push_back({x - half, FOOT + (h - FOOT) * t});
        right.push_back({x + half, FOOT + (h - FOOT) * t});
    }
    std::vector<Vec> pts = left;
    // The right side is appended from top to bottom, so that the points run once around the
    // outline instead of jumping back to the foot.
    for (auto it = right.rbegin(); it != right.rend(); ++it) pts.push_back(*it);
    return polygon(pts);
}

/// A leaf along the curve a, m, b, widest near its base and pointed at b.
Shape leaf(Vec a, Vec m, Vec b, double width) {
    // Samples the quadratic curve and steps out to both sides at right angles to its direction.
    // Both width formulas give exactly width at t = 0.25, so the edge has no jump there. The value
    // is a half width: the 9 used by palm makes a leaf 18 px across at its widest.
    std::vector<Vec> left, right;
    constexpr int STEPS = 12;
    for (int i = 0; i <= STEPS; ++i) {
        const double t = static_cast<double>(i) / STEPS;
        const Vec p = lerp(lerp(a, m, t), lerp(m, b, t), t);
        const Vec d{(m.x - a.x) * (1 - t) + (b.x - m.x) * t, (m.y - a.y) * (1 - t) + (b.y - m.y) * t};
        // The tiny addend keeps the division defined where the curve's direction vanishes, as when
        // a and m coincide.
        const double len = std::sqrt(d.x * d.x + d.y * d.y) + 1e-9;
        const double half = width * (t < 0.25 ? 0.5 + 2.0 * t : (1.0 - t) / 0.75);
        left.push_back({p.x - d.y / len * half, p.y + d.x / len * half});
        right.push_back({p.x + d.y / len * half, p.y - d.x / len * half});
    }
    std::vector<Vec> pts = left;
    for (auto it = right.rbegin(); it != right.rend(); ++it) pts.push_back(*it);
    return polygon(pts);
}

Shape palm(double x, double h, double lean) {
    std::vector<Shape> parts{curve({x, FOOT}, {x + lean * 0.3, h * 0.5}, {x + lean, h}, 5)};
    const Vec top{x + lean, h};
    for (int k = 0; k < 7; ++k) {
        const double a = 180.0 - 30.0 * k;
        const Vec tip = polar(top, h * 0.4, a);
        // Turning the middle point 12 degrees toward upright, then raising it and lowering the
        // tip, makes the fronds arch and droop. The upright one ends at h + 0.4 h - 0.14 h = 1.26
        // h, which callers must leave room for: a palm of 0.68 H has that tip at about 0.86 H.
        const Vec mid = polar(top, h * 0.28, a + (a > 90 ? -12 : a < 90 ? 12 : 0));
        parts.push_back(leaf(top, {mid.x, mid.y + h * 0.08}, {tip.x, tip.y - h * 0.14}, 9));
    }
    return unite(parts);
}

Shape turbine(double x, double h, double turn) {
    std::vector<Shape> parts{polygon({{x - 5, FOOT}, {x + 5, FOOT}, {x + 2, h}, {x - 2, h}}), circle({x, h}, 6)};
    // A blade pointing straight up reaches 1.42 h, so the caller's limit of 0.62 H keeps it at
    // about 0.88 H.
    for (int k = 0; k < 3; ++k) parts.push_back(segment({x, h}, polar({x, h}, h * 0.42, turn + 120.0 * k), 3.5));
    return unite(parts);
}

Shape dish(double x, double h, double r) {
    // The bowl is the lower half of an ellipse, cut off at its centre line and then tipped about
    // the top of the mast. The cutting box is 1 px wider on either side, so it leaves the
    // ellipse's ends whole.
    return unite({rect(x - 5, FOOT, x + 5, h), polygon({{x - r * 0.5, FOOT}, {x + r * 0.5, FOOT}, {x, h * 0.6}}),
                  rotated(intersect(ellipse({x, h + r * 0.25}, r, r * 0.55), rect(x - r - 1, FOOT, x + r + 1, h + r * 0.25)), 24,
                          {x, h})});
}

Shape gear_shape(double x, double y, double r, int teeth, double turn) {
    return subtract(polygon(gear_points({x, y}, teeth, r * 0.86, r, turn)), circle({x, y}, r * 0.3));
}

Shape shard(double x, double y, double s, double turn) {
    // No corner lies farther than about 0.71 s from the centre, so that is the shard's reach at
    // any turn.
    return rotated(polygon({{x - s * 0.5, y - s * 0.3}, {x + s * 0.1, y - s * 0.6}, {x + s * 0.55, y + s * 0.2}, {x - s * 0.1, y + s * 0.7}}),
                   turn, {x, y});
}

Shape clouds(Rng& r, double x, double w, double h) {
    std::vector<Shape> puffs{rect(x - w / 2, FOOT, x + w / 2, h * 0.35)};
    for (int k = 0; k < 6; ++k) {
        const double t = (k + 0.5) / 6.0;
        // Puffs are largest in the middle of the bank. A middle one may have a radius of about
        // 0.81 h around a centre at 0.35 h, so the bank can rise to about 1.16 h; callers need to
        // allow for that.
        const double peak = 1.0 - std::abs(t - 0.5) * 1.6;
        puffs.push_back(circle({x - w / 2 + w * t, h * 0.35 * rnd(r, 0.6, 1.0)}, h * (0.3 + 0.5 * peak) * rnd(r, 0.8, 1.1)));
    }
    return unite(puffs);
}

Shape coral(Rng& r, double x, double h) {
    std::vector<Shape> parts;
    // A std::function lets the lambda call itself through the captured reference, which stays
    // valid because the calls end within coral. Depth 3 gives 1 + 2 + 4 + 8 = 15 segments, with a
    // round bud on the last eight.
    std::function<void(Vec, double, double, int)> branch = [&](Vec a, double len, double deg, int depth) {
        const Vec b = polar(a, len, deg);
        parts.push_back(segment(a, b, 3.0 + depth * 2.2));
        if (depth == 0) {
            parts.push_back(circle(b, 5.0));
            return;
        }
        // Lengths along one path add up to 0.38 h * (1 + 0.72 + 0.52 + 0.37), about 0.99 h,
        // measured from below the floor, so the coral stays under h. The first side is grown
        // completely before the second side's angle is drawn.
        branch(b, len * 0.72, deg + rnd(r, 14, 34), depth - 1);
        branch(b, len * 0.72, deg - rnd(r, 14, 34), depth - 1);
    };
    branch({x, FOOT}, h * 0.38, 90 + rnd(r, -8, 8), 3);
    return unite(parts);
}

// One design per world and layer.
void design(const std::string& w, int layer, Layer& L) {
    // Taken by reference, so the branches advance the Layer's own generator, the one that windows
    // uses as well. A world id without a branch leaves the layer empty.
    Rng& r = L.rng();
    const double H = L.height();
    const bool far = layer == 1;
    if (w == "w1") {
        // Neon City: towers with lit windows, antennas and spires; lower blocks in front.
        L.scatter(0, [&](double x) {
            const double bw = rnd(r, far ? 70 : 90, far ? 150 : 190), bh = H * rnd(r, far ? 0.35 : 0.25, far ? 0.8 : 0.6);
            L.put(rect(x, FOOT, x + bw, bh), rnd(r, 0.85, 1.05));
            // A roof of 0 stays flat. The tallest addition is the spire at 0.12 H, which on a far
            // tower of 0.8 H ends at 0.92 H.
            const int roof = static_cast<int>(r.below(4));
            if (roof == 1) {
                L.put(rect(x + bw * 0.45, bh, x + bw * 0.5, bh + H * 0.08));
                L.lamp(circle({x + bw * 0.475, bh + H * 0.08}, 3), L.beam(), 1.0, 6);
            } else if (roof == 2) {
                L.put(rect(x + bw * 0.2, bh, x + bw * 0.8, bh + H * 0.05));
            } else if (roof == 3) {
                L.put(polygon({{x + bw * 0.25, bh}, {x + bw * 0.75, bh}, {x + bw * 0.5, bh + H * 0.12}}));
            }
            // The colour is drawn before the windows are, and two draws in three choose the beam
            // colour.
            L.windows(x + 8, H * 0.04, x + bw - 8, bh - 10, 6, 7, far ? 0.22 : 0.3, r.below(3) ? L.beam() : L.sign());
            if (!far && r.below(3) == 0) L.lamp(rect(x + 10, bh - 28, x + bw - 10, bh - 18), L.sign(), 0.8, 10);
            // The step can fall up to 10 px short of the tower's width, so some neighbours overlap
            // instead of leaving a gap.
            return bw + rnd(r, -10, far ? 30 : 60);
        });
    } else if (w == "w2") {
        // Cyber Pulse: stepped server towers with trace lines and blinking racks.
        L.scatter(0, [&](double x) {
            const double bw = rnd(r, 60, 130), bh = H * rnd(r, far ? 0.4 : 0.25, far ? 0.85 : 0.55);
            L.put(rect(x, FOOT, x + bw, bh));
            L.put(rect(x + bw * 0.15, bh, x + bw * 0.85, bh + H * 0.05));
            L.put(rect(x + bw * 0.35, bh + H * 0.05, x + bw * 0.65, bh + H * 0.09));
            // Rows are 18 px apart and stop 12 px below the roof, which keeps the 10 px of a row
            // inside the tower.
            for (double y = H * 0.05; y < bh - 12; y += 18) {
                if (r.below(2)) L.lamp(rect(x + 8, y, x + bw - 8, y + 2), L.sign(), 0.7);
                if (r.below(4) == 0) L.lamp(rect(x + 10, y + 6, x + 16, y + 10), L.beam(), 1.0, 4);
            }
            return bw + rnd(r, 10, 70);
        });
    } else if (w == "w3") {
        // Crystal Mines: jagged ranges far, crystal clusters near.
        L.scatter(0, [&](double x) {
            if (far) {
                const double mw = rnd(r, 260, 520);
                L.put(mountain(r, x + mw / 2, mw, H * rnd(r, 0.5, 0.95)));
                for (int k = 0; k < 3; ++k) {
                    const double cx = x + mw * rnd(r, 0.2, 0.8);
                    L.put(crystal(cx, 18, H * rnd(r, 0.3, 0.55), rnd(r, -12, 12)), 1.15);
                }
                // The next mountain starts after 60 % of this one, so their slopes overlap into an
                // unbroken range: a width of 500 px gives a step of 300.
                return mw * 0.6;
            }
            // A cluster: a tall crystal with smaller ones leaning out of its foot.
            const double ch = H * rnd(r, 0.35, 0.75);
            for (int k = -1; k <= 1; ++k) {
                const double kh = k == 0 ? ch : ch * rnd(r, 0.35, 0.6);
                // The side crystals lean outward by at least 18 - 6 = 12 px, while the middle one
                // stays within 6 px of upright. For k = 0 the first draw is multiplied away but
                // still taken.
                const double lean = k * rnd(r, 18, 40) + rnd(r, -6, 6);
                L.put(crystal(x + k * 22.0, k == 0 ? rnd(r, 36, 56) : rnd(r, 22, 34), kh, lean), k == 0 ? 1.15 : 0.95);
                L.lamp(segment({x + k * 22.0 + lean * 0.3, kh * 0.45}, {x + k * 22.0 + lean * 0.9, kh * 0.92}, 1.3), L.sign(), 0.55, 8);
            }
            if (r.below(4) == 0) {
                // A mine trestle.
                const double tx = x + rnd(r, 90, 130), th = H * rnd(r, 0.25, 0.4);
                L.put(unite({polyline({{tx - 40, FOOT}, {tx - 20, th}, {tx + 20, th}, {tx + 40, FOOT}}, 3),
                             segment({tx - 30, th * 0.5}, {tx + 30, th * 0.5}, 2.5), rect(tx - 46, th, tx + 46, th + 6)}));
                L.lamp(circle({tx, th + 12}, 3), L.beam(), 1.0, 8);
                // The trestle's deck ends at most 130 + 46 = 176 px from x, so a step of at least
                // 200 clears it.
                return rnd(r, 200, 280);
            }
            return rnd(r, 110, 230);
        });
    } else if (w == "w4") {
        // Abyss: ridges and coral trees, kelp swaying, a few glowing polyps.
        L.scatter(0, [&](double x) {
            if (far) {
                const double mw = rnd(r, 300, 600);
                L.put(mountain(r, x + mw / 2, mw, H * rnd(r, 0.3, 0.65)));
                return mw * 0.55;
            }
            if (r.below(3)) {
                L.put(coral(r, x, H * rnd(r, 0.5, 0.9)));
                L.lamp(circle({x + rnd(r, -20, 20), H * rnd(r, 0.15, 0.45)}, 3), L.beam(), 1.0, 8);
            } else {
                std::vector<Vec> pts;
                const double kh = H * rnd(r, 0.4, 0.8), ph = rnd(r, 0, 6);
                // Ten steps of 0.7 radians make a little over one full wave, and the random phase
                // keeps the stalks from swaying alike.
                for (int i = 0; i <= 10; ++i) pts.push_back({x + 12 * det_sin(i * 0.7 + ph), FOOT + (kh - FOOT) * i / 10});
                L.put(polyline(pts, 4));
            }
            // The mound is 120 px wide, so after a step of up to 120 the next one touches or
            // overlaps it and the sea floor runs on.
            L.put(rect(x - 60, FOOT, x + 60, H * 0.06, 20));
            return rnd(r, 50, 130);
        });
    } else if (w == "w5") {
        // Solar Wind: mesas far; solar arrays and dishes near.
        L.scatter(0, [&](double x) {
            if (far) {
                const double mw = rnd(r, 220, 460), mh = H * rnd(r, 0.3, 0.6);
                L.put(polygon({{x, FOOT}, {x + mw * 0.15, mh}, {x + mw * 0.85, mh}, {x + mw, FOOT}}));
                return mw + rnd(r, 20, 160);
            }
            if (r.below(3)) {
                const double aw = rnd(r, 120, 220);
                for (double ax = x; ax < x + aw; ax += 34) {
                    L.put(rect(ax + 14, FOOT, ax + 18, H * 0.12));
                    // Panel and light strip turn by the same angle about the same point above the
                    // post, so the strip stays near the panel's upper edge. Panels 32 px wide at
                    // steps of 34 leave a narrow gap.
                    L.put(rotated(rect(ax, H * 0.12, ax + 32, H * 0.12 + 6), -18, {ax + 16, H * 0.12}));
                    L.lamp(rotated(rect(ax + 2, H * 0.12 + 4, ax + 30, H * 0.12 + 5), -18, {ax + 16, H * 0.12}), L.sign(), 0.6);
                }
                return aw + rnd(r, 30, 80);
            }
            L.put(dish(x, H * rnd(r, 0.3, 0.5), rnd(r, 40, 70)));
            return rnd(r, 100, 180);
        });
    } else if (w == "w6") {
        // Clockwork: great gears half sunk far; clock towers and smaller gears near.
        L.scatter(0, [&](double x) {
            if (far) {
                const double gr = rnd(r, 90, 200);
                L.put(gear_shape(x, H * rnd(r, 0.05, 0.45), gr, 12 + static_cast<int>(r.below(8)), rnd(r, 0, 30)));
                L.put(rect(x - gr * 0.2, FOOT, x + gr * 0.2, H * 0.1));
                // The step is shorter than the gear's diameter of 2 * gr, so neighbouring gears
                // can overlap as if they meshed.
                return gr * rnd(r, 1.1, 1.8);
            }
            if (r.below(2)) {
                const double tw = rnd(r, 50, 80), th = H * rnd(r, 0.45, 0.8);
                L.put(rect(x, FOOT, x + tw, th));
                L.put(polygon({{x - 6, th}, {x + tw + 6, th}, {x + tw / 2, th + tw * 0.9}}));
                // The dial's top lies at th - 0.19 * tw, just under the eaves. It needs a lighter
                // shade to show, since at equal shade it would merge with the tower.
                L.put(circle({x + tw / 2, th - tw * 0.55}, tw * 0.36), 1.25);
                L.lamp(ring({x + tw / 2, th - tw * 0.55}, tw * 0.3, 1.4), L.sign(), 0.8, 6);
                return tw + rnd(r, 40, 120);
            }
            L.put(gear_shape(x, H * rnd(r, 0.1, 0.3), rnd(r, 30, 70), 10, rnd(r, 0, 30)));
            return rnd(r, 60, 120);
        });
    } else if (w == "w7") {
        // Frost Spire: icy peaks and needles far; pines and ice spires near.
        L.scatter(0, [&](double x) {
            if (far) {
                const double mw = rnd(r, 200, 420);
                L.put(mountain(r, x + mw / 2, mw, H * rnd(r, 0.45, 0.9)));
                // The needle stands at the mountain's middle and may reach 0.98 H, close to the
                // top edge; there is hardly any room to make it taller.
                L.put(crystal(x + mw * 0.5, 26, H * rnd(r, 0.7, 0.98), 0), 1.2);
                return mw * 0.6;
            }
            if (r.below(4) == 0) {
                L.put(crystal(x, rnd(r, 24, 40), H * rnd(r, 0.5, 0.85), rnd(r, -6, 6)), 1.2);
                return rnd(r, 30, 60);
            }
            L.put(pine(x, H * rnd(r, 0.3, 0.6), rnd(r, 40, 70)));
            return rnd(r, 26, 60);
        });
    } else if (w == "w8") {
        // Reactor Core: cooling towers and domes far; stacks with warning lamps near.
        L.scatter(0, [&](double x) {
            if (far) {
                if (r.below(2)) {
                    const double tw = rnd(r, 110, 170);
                    L.put(cooling_tower(x, tw, H * rnd(r, 0.5, 0.8)));
                    return tw + rnd(r, 10, 80);
                }
                const double dr = rnd(r, 70, 130);
                // The circle is centred on the floor line, so what shows is a half dome; the ring
                // lamp is cut by the picture's bottom edge in the same way.
                L.put(intersect(circle({x, 0}, dr), rect(x - dr, FOOT, x + dr, dr)));
                L.lamp(ring({x, 0}, dr * 0.7, 1.5), L.sign(), 0.5);
                return dr * 2 + rnd(r, 10, 60);
            }
            const double sw = rnd(r, 18, 30), sh = H * rnd(r, 0.4, 0.9);
            L.put(rect(x, FOOT, x + sw, sh));
            L.lamp(circle({x + sw / 2, sh + 4}, 3.5), L.sign(), 1.0, 8);
            L.put(rect(x - 30, FOOT, x + sw + 40, H * rnd(r, 0.1, 0.25)));
            return rnd(r, 80, 170);
        });
    } else if (w == "w9") {
        // Mirage: dunes and pyramids far; palms and broken columns near.
        L.scatter(0, [&](double x) {
            if (far) {
                if (r.below(3) == 0) {
                    const double pw = rnd(r, 200, 340);
                    // The height follows from the width, so pyramids keep their proportions: 200
                    // px wide gives 110 px high, 340 gives 187.
                    L.put(polygon({{x, FOOT}, {x + pw / 2, pw * 0.55}, {x + pw, FOOT}}), 1.1);
                    return pw + rnd(r, 40, 120);
                }
                const double dw = rnd(r, 300, 600);
                L.put(ellipse({x + dw / 2, 0}, dw / 2, H * rnd(r, 0.15, 0.35)));
                return dw * 0.6;
            }
            if (r.below(2)) {
                L.put(palm(x, H * rnd(r, 0.4, 0.68), rnd(r, -30, 30)));
                return rnd(r, 110, 240);
            }
            const double cw = 16, ch = H * rnd(r, 0.25, 0.55);
            L.put(unite(rect(x, FOOT, x + cw, ch), rect(x - 4, ch, x + cw + 4, ch + 6)));
            return rnd(r, 40, 90);
        });
    } else if (w == "w10") {
        // Storm Front: storm cloud banks far; lightning rods and wind turbines near.
        L.scatter(0, [&](double x) {
            if (far) {
                const double cw = rnd(r, 300, 560);
                L.put(clouds(r, x + cw / 2, cw, H * rnd(r, 0.4, 0.8)));
                if (r.below(3) == 0) {
                    const double lx = x + cw * rnd(r, 0.3, 0.7);
                    // The bolt starts inside the cloud bank at 0.3 H and zigzags down past the
                    // floor. It is added light, so it has to follow the clouds; painted earlier,
                    // it would be covered by their opaque fill.
                    L.lamp(polyline({{lx, H * 0.3}, {lx + 14, H * 0.2}, {lx - 6, H * 0.12}, {lx + 10, FOOT}}, 1.6), L.beam(), 0.9, 12);
                }
                return cw * 0.55;
            }
            if (r.below(2)) {
                const double th = H * rnd(r, 0.35, 0.62);
                // A turn of 0 to 120 degrees covers every position, because three evenly spaced
                // blades look the same after a third of a turn.
                L.put(turbine(x, th, rnd(r, 0, 120)));
                L.lamp(circle({x, th}, 3), L.sign(), 1.0, 6);
                return rnd(r, 90, 170);
            }
            const double rh = H * rnd(r, 0.5, 0.9);
            L.put(polygon({{x - 14, FOOT}, {x + 14, FOOT}, {x + 3, rh}, {x - 3, rh}}));
            L.lamp(circle({x, rh + 3}, 3), L.beam(), 1.0, 8);
            return rnd(r, 70, 150);
        });
    } else if (w == "w11") {
        // Eclipse: mountains far; monoliths and stone circles near, glowing runes on a few.
        L.scatter(0, [&](double x) {
            if (far) {
                const double mw = rnd(r, 300, 560);
                L.put(mountain(r, x + mw / 2, mw, H * rnd(r, 0.35, 0.75)));
                return mw * 0.6;
            }
            const double mw = rnd(r, 26, 50), mh = H * rnd(r, 0.3, 0.7);
            L.put(polygon({{x, FOOT}, {x + mw, FOOT}, {x + mw * 0.92, mh}, {x + mw * 0.1, mh * 0.96}}));
            if (r.below(3) == 0) L.lamp(segment({x + mw / 2, mh * 0.4}, {x + mw / 2, mh * 0.7}, 1.5), L.beam(), 0.9, 6);
            if (r.below(3) == 0) {
                L.put(unite({rect(x + 70, FOOT, x + 90, H * 0.28), rect(x + 130, FOOT, x + 150, H * 0.28),
                             rect(x + 62, H * 0.28, x + 158, H * 0.33)}));
                // The lintel ends at x + 158, so a step of at least 190 keeps the next monolith
                // clear of the stones.
                return rnd(r, 190, 260);
            }
            return rnd(r, 60, 160);
        });
    } else if (w == "w12") {
        // Singularity: drifting shards and broken cubes, pulled toward the far holes.
        L.scatter(0, [&](double x) {
            const double s = far ? rnd(r, 40, 120) : rnd(r, 30, 80);
            const double y = H * rnd(r, far ? 0.2 : 0.1, far ? 0.85 : 0.6);
            const double turn = rnd(r, 0, 360);
            L.put(shard(x, y, s, turn), rnd(r, 0.8, 1.2));
            // The outline is built from the same x, y, s and turn as the silhouette, which is why
            // those values are drawn into variables first.
            if (r.below(3) == 0) L.lamp(shell(shard(x, y, s, turn), 0.8), L.beam(), 0.5, 6);
            if (!far && r.below(3) == 0) {
                const double bs = rnd(r, 50, 90);
                L.put(rotated(rect(x + 40, FOOT, x + 40 + bs, bs * 0.8), rnd(r, -8, 8), {x + 40, 0}));
            }
            return rnd(r, far ? 60 : 50, far ? 200 : 160);
        });
        // Laid once after the walk, across the whole width, so it covers the lower parts of blocks
        // and shards with unbroken ground.
        if (!far) L.put(rect(0, FOOT, L.width(), H * 0.05));
    } else if (w == "b1") {
        // Hyper Wave: an equaliser skyline far; speaker stacks and palms near.
        L.scatter(0, [&](double x) {
            if (far) {
                // Heights follow x through two waves instead of the generator and stay between 0.2
                // H and 0.9 H. Bars start every 30 px; in a picture 2048 px wide the last starts
                // at 2040, and its end wraps onto the first bar.
                const double bw = 22, bh = H * (0.2 + 0.7 * std::abs(det_sin(x * 0.013) * det_cos(x * 0.0051)));
                L.put(rect(x, FOOT, x + bw, bh));
                L.lamp(rect(x, bh - 5, x + bw, bh - 2), L.sign(), 0.9, 6);
                return bw + 8;
            }
            if (r.below(2)) {
                const double sw = rnd(r, 60, 100), sh = H * rnd(r, 0.3, 0.6);
                L.put(rect(x, FOOT, x + sw, sh, 4));
                // Speakers are stacked downward while there is room: sw = 80 and sh = 200 give
                // rings at y = 168, 104 and 40. Their radius of 0.28 sw is less than half the
                // spacing, so they do not touch.
                for (double y = sh - sw * 0.4; y > sw * 0.3; y -= sw * 0.8) {
                    L.lamp(ring({x + sw / 2, y}, sw * 0.28, 2), L.sign(), 0.8, 6);
                }
                return sw + rnd(r, 30, 90);
            }
            L.put(palm(x, H * rnd(r, 0.4, 0.65), rnd(r, -25, 25)));
            return rnd(r, 70, 140);
        });
    } else if (w == "b2") {
        // Pulsar: alien rock spires far; radio telescopes and landers near.
        L.scatter(0, [&](double x) {
            if (far) {
                const double sw = rnd(r, 60, 160), sh = H * rnd(r, 0.35, 0.9);
                L.put(polygon({{x, FOOT}, {x + sw * 0.3, sh * 0.6}, {x + sw * 0.45, sh}, {x + sw * 0.6, sh * 0.7}, {x + sw, FOOT}}));
                return sw * rnd(r, 0.7, 1.4);
            }
            if (r.below(2)) {
                L.put(dish(x, H * rnd(r, 0.35, 0.55), rnd(r, 60, 90)));
                L.lamp(circle({x, H * 0.5}, 3), L.beam(), 1.0, 8);
                return rnd(r, 140, 220);
            }
            // The box is wider than the largest half axis of 120, so it trims the hull just below
            // the floor and not at its sides.
            L.put(intersect(ellipse({x, 0}, rnd(r, 60, 120), H * rnd(r, 0.1, 0.2)), rect(x - 130, FOOT, x + 130, H)));
            return rnd(r, 80, 160);
        });
    } else if (w == "b3") {
        // Overclock: a circuit-board skyline: chips, heat sinks and capacitors, traces alight.
        L.scatter(0, [&](double x) {
            const int kind = static_cast<int>(r.below(3));
            if (kind == 0) {
                const double cw = rnd(r, 90, 170), ch = H * rnd(r, far ? 0.3 : 0.15, far ? 0.7 : 0.35);
                L.put(rect(x, FOOT, x + cw, ch));
                for (double px = x + 8; px < x + cw - 8; px += 14) L.put(rect(px, ch, px + 5, ch + 10));
                L.lamp(rect(x + 10, ch * 0.5, x + cw - 10, ch * 0.5 + 2), L.sign(), 0.8, 6);
                return cw + rnd(r, 10, 50);
            }
            if (kind == 1) {
                const double hw = rnd(r, 70, 120), hh = H * rnd(r, far ? 0.4 : 0.2, far ? 0.9 : 0.5);
                // Fins 7 px wide at steps of 12 leave gaps of 5 px; the plate across the lowest
                // fifth joins them into one heat sink.
                for (double fx = x; fx < x + hw; fx += 12) L.put(rect(fx, FOOT, fx + 7, hh));
                L.put(rect(x, FOOT, x + hw, hh * 0.2));
                return hw + rnd(r, 20, 60);
            }
            const double cw = rnd(r, 30, 50), ch = H * rnd(r, 0.2, 0.45);
            L.put(rect(x, FOOT, x + cw, ch, cw * 0.2));
            L.lamp(rect(x + 4, ch - 10, x + cw - 4, ch - 7), L.beam(), 0.9, 6);
            return cw + rnd(r, 20, 70);
        });
    }
}

}  // namespace

// Returns false, with the picture untouched, for an unknown world or a layer other than 1 or 2.
// The multiplication binds before the xor, so the layer number is spread over the seed and a
// world's two layers get different sequences. The shift is not part of the seed, so it moves the
// scenery without changing it.
bool paint_mid(const std::string& world, int layer, Picture& out, int shift) {
    const WorldPalette* pal = world_palette(world);
    if (!pal || (layer != 1 && layer != 2)) return false;
    Layer L(out, *pal, layer, fnv1a64(world) ^ static_cast<uint64_t>(layer) * 0x9E3779B97F4A7C15ULL, shift);
    design(world, layer, L);
    // Has to come after design, because rim finds the outlines by reading the finished alpha; on
    // an empty picture it would add nothing.
    L.rim(layer == 1 ? 5.0 : 3.0);
    return true;
}

}  // namespace quenlark::gen
