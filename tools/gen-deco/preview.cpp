/*
 * Renders two tinted pictures of a world's decoration: the packed atlas in its own layout, and a
 * mock level view with props, signs and a floor. Both start from a backdrop that sets each pixel,
 * then draw sprites through Image, which blends in floating point and converts to bytes at the
 * end. In the scene the order of calls is the depth order, with the floor painted last.
 */
#include "preview.h"

#include "png_writer.h"

#include "base/color.h"
#include "base/hash.h"
#include "base/rng.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

constexpr int VIEW_W = 1280;
constexpr int VIEW_H = 720;
constexpr int GROUND_ROW = 630;  // screen row of the floor's top
// The same value as NATURAL_SCALE in atlas.cpp but a separate constant, so change both to keep the
// scene true to the level.
constexpr double K = 0.6667;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb rgb_of(const char* hex) {
    // A colour that does not parse shows as white.
    const Color c = Color::from_hex(hex).value_or(Color(1, 1, 1));
    return {c.r, c.g, c.b};
}

// A small picture buffer, stored row by row from the top. Added light may push a channel above 1;
// it is cut off in png() and not before, so overlapping glows keep their sum while drawing goes
// on. at() does no range check, and draw() clips for itself.
class Image {
public:
    Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
    int w() const { return w_; }
    int h() const { return h_; }
    Rgb& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }

    // Draws a sprite picture scaled, its bottom centre at (cx, bottom) in image pixels.
    void draw(const std::vector<uint8_t>& rgba, int sw, int sh, double cx, double bottom, double sx, double sy,
              Rgb tint, double alpha, Blend blend) {
        const double dw = sw * sx, dh = sh * sy;
        // Clipping to the picture lets sprites hang over the edges; one that lies wholly outside
        // gives an empty range and draws nothing.
        const int x0 = std::max(0, static_cast<int>(std::floor(cx - dw / 2)));
        const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(cx + dw / 2)));
        const int y0 = std::max(0, static_cast<int>(std::floor(bottom - dh)));
        const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(bottom)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Maps the pixel's centre back into the sprite. The two halves cancel at scale 1:
                // with the left edge at 100, pixel 103 gives exactly 3, so an aligned sprite is
                // copied without blur.
                const double u = (x + 0.5 - (cx - dw / 2)) / sx - 0.5;
                const double v = (y + 0.5 - (bottom - dh)) / sy - 0.5;
                double lum = 0, a = 0;
                sample(rgba, sw, sh, u, v, lum, a);
                if (a <= 0) continue;
                a *= alpha;
                Rgb& d = at(x, y);
                if (blend == Blend::ADD) {
                    // Adds light and leaves what is behind undimmed, so black parts of a glowing
                    // sprite do not show.
                    d.r += tint.r * lum * a;
                    d.g += tint.g * lum * a;
                    d.b += tint.b * lum * a;
                } else {
                    // Ordinary layering: at an opacity of 0.25, three quarters of the old colour
                    // remain.
                    d.r = d.r * (1 - a) + tint.r * lum * a;
                    d.g = d.g * (1 - a) + tint.g * lum * a;
                    d.b = d.b * (1 - a) + tint.b * lum * a;
                }
            }
        }
    }

    Result<std::string> png() const {
        std::vector<uint8_t> out(px_.size() * 4);
        // Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128 and not 127.
        auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
        for (size_t i = 0; i < px_.size(); ++i) {
            out[i * 4] = byte(px_[i].r);
            out[i * 4 + 1] = byte(px_[i].g);
            out[i * 4 + 2] = byte(px_[i].b);
            out[i * 4 + 3] = 255;
        }
        return encode_png(w_, h_, out);
    }

private:
    // Blends the four nearest texels: u = 2.25 takes columns 2 and 3 with weights 0.75 and 0.25.
    // Brightness is read from the red channel alone, so sprites are treated as grey. Texels
    // outside the sprite add nothing, which softens its border.
    static void sample(const std::vector<uint8_t>& rgba, int sw, int sh, double u, double v, double& lum, double& a) {
        const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
        const double fu = u - iu, fv = v - iv;
        lum = 0;
        a = 0;
        for (int dy = 0; dy <= 1; ++dy) {
            for (int dx = 0; dx <= 1; ++dx) {
                const int x = iu + dx, y = iv + dy;
                if (x < 0 || y < 0 || x >= sw || y >= sh) continue;
                const double wgt = (dx ? fu : 1 - fu) * (dy ? fv : 1 - fv);
                const size_t i = (static_cast<size_t>(y) * sw + x) * 4;
                lum += wgt * rgba[i] / 255.0;
                a += wgt * rgba[i + 3] / 255.0;
            }
        }
    }

    int w_, h_;
    std::vector<Rgb> px_;
};

void backdrop(Image& img, Rgb bg) {
    for (int y = 0; y < img.h(); ++y) {
        // The background brightens from 0.6 of its colour at the top to almost 1.2 at the bottom.
        const double t = static_cast<double>(y) / img.h();
        for (int x = 0; x < img.w(); ++x) img.at(x, y) = {bg.r * (0.6 + 0.6 * t), bg.g * (0.6 + 0.6 * t), bg.b * (0.6 + 0.6 * t)};
    }
}

// Gives the first sprite of that name, or null. The pointer refers into the world's own list and
// lasts no longer than it.
const Sprite* find(const World& w, const std::string& name) {
    for (const Sprite& s : w.sprites) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

}  // namespace

Result<std::string> preview_sheet(const World& world, const PackedAtlas& packed) {
    Image img(packed.width, packed.height);
    backdrop(img, rgb_of(world.palette.bg));
    for (size_t i = 0; i < world.sprites.size(); ++i) {
        const Sprite& s = world.sprites[i];
        const Placement& p = packed.places[i];
        const Rgb tint = rgb_of(s.blend == Blend::ADD ? world.palette.signs : world.palette.props);
        // Lifts dark tints so that the shapes stay readable: a channel of 0.2 becomes 0.42, and
        // bright ones stop at 1.
        const Rgb lifted{std::min(1.0, tint.r * 1.6 + 0.1), std::min(1.0, tint.g * 1.6 + 0.1), std::min(1.0, tint.b * 1.6 + 0.1)};
        // draw() anchors at the bottom centre, so the place's top-left corner is converted; at
        // scale 1 the sprite lands exactly on its atlas rectangle.
        img.draw(s.art.to_rgba(), p.w, p.h, p.x + p.w / 2.0, p.y + p.h, 1.0, 1.0, lifted, 1.0, s.blend);
    }
    return img.png();
}

Result<std::string> preview_scene(const World& world) {
    Image img(VIEW_W, VIEW_H);
    backdrop(img, rgb_of(world.palette.bg));
    // Seeded by the world's id, so the scene does not change from run to run. One more draw from
    // rng anywhere below shifts the choices after it.
    Rng rng(fnv1a64(world.id));
    // Places a sprite by name with y counted upward from the floor. A name the world does not have
    // is skipped, which lets the calls below go unchecked.
    auto put = [&](const std::string& name, double x, double y, double sx, double sy, const char* tint, double alpha,
                   Blend blend) {
        const Sprite* s = find(world, name);
        if (!s) return;
        img.draw(s->art.to_rgba(), s->art.width(), s->art.height(), x, GROUND_ROW - y, sx, sy, rgb_of(tint), alpha, blend);
    };
    const WorldPalette& pal = world.palette;
    std::vector<std::string> props, signs;
    std::string beam, arch, fg;
    // Sign heights in units of 64 px above the floor: 3.5 to 7 means 224 to 448 px. Worlds without
    // roles stop at 6.5.
    double sign_lo = 3.5, sign_hi = 7.0;
    if (world.roles) {
        props = world.roles->props;
        signs = world.roles->signs;
        beam = world.roles->beam;
        arch = world.roles->arch;
        fg = world.roles->fg;
    } else {
        props = {"antenna", "water_tank", "billboard", "pipes"};
        signs = {"sign_rect", "sign_tall", "sign_round"};
        beam = "spot_beam";
        arch = "neon_arch";
        fg = "neon_wires";
        sign_hi = 6.5;
    }
    if (const Sprite* b = find(world, beam)) {
        (void)b;
        put(beam, 380, 0, K * 1.2, K * 1.4, pal.beam, 0.35, Blend::ADD);
    }
    struct Layer {
        double q, alpha, spacing;
    };
    // The first layer is fainter and sparser, with steps of 390 to 728 px, and the second is drawn
    // over it. Worlds without roles use the same sprite size in both.
    for (const Layer& layer : {Layer{0.72, 0.55, 1.3}, Layer{0.86, 0.75, 1.0}}) {
        const double s = world.roles ? K * layer.q : K;
        // Far enough to the left that the first position of each layer may already carry a sign.
        double last_sign = -10000;
        for (double x = rng.range(40, 200); x < VIEW_W + 200; x += rng.range(300, 560) * layer.spacing) {
            if (!props.empty()) put(props[rng.below(props.size())], x, 0, s, s, pal.props, layer.alpha, Blend::NORMAL);
            // The random number is drawn before the distance is tested, so a sign refused for
            // being too close still uses one up.
            if (!signs.empty() && rng.next_double() < 0.4 && x - last_sign > 700) {
                last_sign = x;
                put(signs[rng.below(signs.size())], x + rng.range(-90, 90), rng.range(sign_lo, sign_hi) * 64, s, s,
                    pal.signs, layer.alpha * 0.95, Blend::ADD);
            }
        }
    }
    put(arch, 900, 0, K * 1.3, K * 1.3, pal.signs, 0.35, Blend::ADD);
    // Gives three copies, at x = 150, 710 and 1270, with their lower edge at row 54, so tall ones
    // are cut by the top of the view.
    for (double x = 150; x < VIEW_W; x += 560) put(fg, x, 9 * 64, K * 1.3, K, pal.signs, 0.25, Blend::ADD);
    put("pillar", 620, 0, K, K * 0.5, pal.props, 0.9, Blend::NORMAL);
    // The floor, so the ground line reads as in play.
    const Rgb line = rgb_of(pal.signs);
    // Overwrites whatever was drawn below the ground line. The top three rows add the sign colour,
    // and sums above 1 are cut off in png().
    for (int y = GROUND_ROW; y < VIEW_H; ++y) {
        for (int x = 0; x < VIEW_W; ++x) {
            const double edge = y < GROUND_ROW + 3 ? 1.0 : 0.0;
            img.at(x, y) = {0.05 + line.r * edge, 0.05 + line.g * edge, 0.07 + line.b * edge};
        }
    }
    return img.png();
}

}  // namespace quenlark::gen
