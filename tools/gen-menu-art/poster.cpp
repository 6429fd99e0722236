/*
 * Paints one level's poster from back to front on a single Sheet: sky, panoramas, floor, blocks,
 * spikes, trail, figure and a closing vignette. The helpers first render a block, a spike or a
 * player model at its own size into byte buffers, and draw then scales those into place. One Rng,
 * seeded from the level's id, supplies the panorama offsets, the layout and the player's mode in
 * turn, so the order of its calls is part of the picture. Later layers cover, brighten or darken
 * the pixels already there, so the painting order matters as well.
 */
#include "poster.h"

#include "blob.h"
#include "block_art.h"
#include "block_style.h"
#include "figure_art.h"
#include "models.h"
#include "panorama.h"
#include "picture.h"
#include "sheet.h"
#include "spike_art.h"
#include "world_palette.h"

#include "base/det_math.h"
#include "base/hash.h"
#include "base/rng.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace quenlark::gen {
namespace {

// The id seeds the layout, so renaming a level gives it different draws. Levels that share a
// world, such as l01_neon_city and l1_neon_city, share the art but not the seed.
constexpr PosterLevel LEVELS[] = {
    {"l01_neon_city", "w1"},   {"l02_cyber_pulse", "w2"}, {"l03_crystal_mines", "w3"}, {"l04_abyss", "w4"},
    {"l05_solar_wind", "w5"},  {"l06_clockwork", "w6"},   {"l07_frost_spire", "w7"},   {"l08_reactor_core", "w8"},
    {"l09_mirage", "w9"},      {"l10_storm_front", "w10"}, {"l11_eclipse", "w11"},     {"l12_singularity", "w12"},
    {"b1_hyper_wave", "b1"},   {"b2_pulsar", "b2"},       {"b3_overclock", "b3"},
    // The former edition's levels, drawn in the first world's art.
    {"l1_neon_city", "w1"},    {"l2_cyber_pulse", "w1"},  {"l3_digital_void", "w1"},   {"l4_hyper_wave", "w1"},
};

constexpr int FLOOR = 440;   // poster row of the floor line
constexpr int CELL = 60;     // px of poster per 64 px block cell: the view is a 1024 px stretch
constexpr int COLS = POSTER_W / CELL;
// Eight rows of 60 px come to 480 px, more than the 440 above the floor; the layout fills row 3 at
// the highest, whose top edge is at y = 200.
constexpr int ROWS = 8;

struct Rgba8 {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
};

Rgba8 bytes_of(const Picture& p) { return {p.to_rgba(), p.width(), p.height()}; }

// One 64 px block cell as the block layer draws it: colour and glow passes.
std::array<Rgba8, 2> block_cell(const BlockStyle& style, int mask, int variant) {
    Picture color(64, 64), glow(64, 64);
    for (int row = 0; row < 64; ++row) {
        for (int col = 0; col < 64; ++col) {
            // Two by two samples a pixel, as the atlas paints.
            Rgba c, g;
            for (int s = 0; s < 4; ++s) {
                // Picture rows run down while the painter's y runs up, hence 64 minus the row. For
                // the top left pixel the samples fall at x 0.25 and 0.75, y 63.75 and 63.25.
                const Vec p{col + 0.25 + 0.5 * (s % 2), 64.0 - (row + 0.25 + 0.5 * (s / 2))};
                const TexelPasses t = paint_piece(style, edges_of_mask(mask), 64, 64, variant, p, 1.0);
                c.r += t[COLOR].r / 4, c.g += t[COLOR].g / 4, c.b += t[COLOR].b / 4;
                g.a += t[GLOW].a / 4;
            }
            color.at(col, row) = {c.r, c.g, c.b, 1.0};
            // The glow is kept as alpha over white, so the drawing step can tint it with the
            // world's rim colour.
            glow.at(col, row) = {1.0, 1.0, 1.0, g.a};
        }
    }
    return {bytes_of(color), bytes_of(glow)};
}

std::array<Rgba8, 2> spike_cell() {
    Picture color(64, 64), glow(64, 64);
    for (int row = 0; row < 64; ++row) {
        for (int col = 0; col < 64; ++col) {
            // Both passes keep the colours the spike painter gives them, which is why the glow is
            // later drawn with a white tint.
            const std::array<Rgba, 2> t = paint_spike(false, {col + 0.5, 64.0 - (row + 0.5)}, 1.0);
            color.at(col, row) = t[0];
            glow.at(col, row) = t[1];
        }
    }
    return {bytes_of(color), bytes_of(glow)};
}

// A model coloured as the player shader colours it, in the standard player colours.
Rgba8 figure(const Model& m) {
    FigureArt art;
    m.paint(art);
    const std::vector<uint8_t> mask = art.mask_rgba(), glow = art.glow_rgba();
    const Rgb primary = hex("#2FD070"), secondary = hex("#29E6FF");
    Rgba8 out{std::vector<uint8_t>(mask.size()), FigureArt::SIZE, FigureArt::SIZE};
    for (size_t i = 0; i < mask.size(); i += 4) {
        const double r = mask[i] / 255.0, g = mask[i + 1] / 255.0, b = mask[i + 2] / 255.0;
        // Full dark detail still leaves 15 % of the mixed colour. The rim then adds up to 35 % of
        // the primary colour and the inner glow up to 40 % white.
        Rgb c = (primary * r + secondary * g) * (1.0 - 0.85 * b);
        c = c + primary * (glow[i] / 255.0 * 0.35) + Rgb{1, 1, 1} * (glow[i + 1] / 255.0 * 0.4);
        out.px[i] = to_byte(c.r);
        out.px[i + 1] = to_byte(c.g);
        out.px[i + 2] = to_byte(c.b);
        out.px[i + 3] = mask[i + 3];
    }
    return out;
}

void draw(Sheet& s, const Rgba8& src, double x, double y, double w, double h, Rgb tint = {1, 1, 1}, double alpha = 1.0,
          Sheet::Blend blend = Sheet::Blend::OVER) {
    s.draw(src.px, src.w, src.h, 0, 0, src.w, src.h, x, y, w, h, tint, alpha, blend);
}

// A panorama repeated across the poster, standing on the floor line.
void panorama(Sheet& s, const Picture& pic, double height, double under, Rgb tint, double offset) {
    const Rgba8 px = bytes_of(pic);
    const double step = pic.width() * height / pic.height();
    // The share of the height given by under sinks below the floor line. With height 550 and under
    // 0.2 the top is 440 - 550 * 0.8 = 0 and the bottom lies 110 px below the line, where the
    // floor later covers it.
    const double top = FLOOR - height * (1.0 - under);
    for (double x = -std::fmod(offset, step); x < POSTER_W; x += step) draw(s, px, x, top, step, height, tint);
    if (offset > 0) draw(s, px, -std::fmod(offset, step) - step, top, step, height, tint);
}

}  // namespace

std::span<const PosterLevel> poster_levels() { return LEVELS; }

std::vector<uint8_t> paint_poster(const PosterLevel& level) {
    // Precondition: both tables know level.world, as the results are dereferenced directly.
    const WorldPalette& pal = *world_palette(level.world);
    const BlockStyle& style = *block_style(level.world);
    // Each draw advances this one sequence, so adding, removing or moving a call changes what
    // follows it in existing posters.
    Rng rng(fnv1a64(level.id));
    const Rgb bg = hex(pal.bg), signs = hex(pal.signs), rim = hex(style.rim);
    Sheet s(POSTER_W, POSTER_H, bg);

    // Sky, the far painting where the world has one, the two panoramas.
    for (int y = 0; y < FLOOR; ++y) {
        const double t = static_cast<double>(y) / FLOOR;
        // Squaring t holds the glow of the signs near the horizon: halfway down, the blend has
        // gone only a quarter of the way.
        s.fill_rect(0, y, POSTER_W, 1, mix(bg * 1.15, mix(bg, signs, 0.32), t * t));
    }
    // 550 px, the height at which a painting with a fifth of it under the floor line just reaches
    // the poster's top.
    const double band = FLOOR / 0.8;
    if (std::string(level.world) == "w12") {
        Picture far(FAR_W, FAR_H);
        paint_singularity_far(far);
        // Centre the larger hole in the poster.
        const double k = band / FAR_H;
        // The offset is in poster px: the hole's place in the scaled painting less 595.2, which
        // brings it to 62 % of the poster's width.
        panorama(s, far, band, 0.2, {0.8, 0.78, 0.86}, SINGULARITY_HOLES[0].u * FAR_W * k - POSTER_W * 0.62);
    }
    for (int layer = 1; layer <= 2; ++layer) {
        Picture pic(layer == 1 ? MID1_W : MID2_W, layer == 1 ? MID1_H : MID2_H);
        paint_mid(level.world, layer, pic);
        // Layer 1 stands 341 px tall and layer 2 about 248, so the nearer, darker band leaves the
        // top of the one behind it in view.
        panorama(s, pic, band * (layer == 1 ? 0.62 : 0.45), 0.0, layer == 1 ? Rgb{0.66, 0.63, 0.74} : Rgb{0.56, 0.53, 0.66},
                 rng.range(0, 1500));
    }

    // The floor.
    s.fill_rect(0, FLOOR, POSTER_W, POSTER_H - FLOOR, bg * 0.5);
    for (int k = 0; k < 18; ++k) s.fill_rect(0, FLOOR - k, POSTER_W, 1, s.at(0, FLOOR - k) + rim * (0.16 * (1.0 - k / 18.0)));
    // Drawn after the glow above it, so the bright line stays crisp.
    s.fill_rect(0, FLOOR, POSTER_W, 3, mix(rim, {1, 1, 1}, 0.3));

    // Blocks: a stack, a step and a floating platform, placed from the seed; spikes between them.
    std::vector<std::vector<bool>> solid(COLS, std::vector<bool>(ROWS, false));
    std::vector<int> spikes;
    // a is 5 or 6 and b is 9 or 10. A platform of two or three cells therefore ends at column 12
    // at the latest, clear of the steps that begin at 13.
    const int a = 5 + static_cast<int>(rng.below(2)), b = 9 + static_cast<int>(rng.below(2));
    for (int c = a; c < a + 2; ++c) {
        for (int r = 0; r < 1 + static_cast<int>(rng.below(2)) + (c == a + 1 ? 1 : 0); ++r) solid[c][r] = true;
    }
    const int platform = 2 + static_cast<int>(rng.below(2));
    for (int c = b; c < b + 2 + static_cast<int>(rng.below(2)); ++c) solid[c][platform] = true;
    for (int c = 13; c < COLS; ++c) {
        // Integer division gives columns 13, 14 and 15 heights of 1, 2 and 2.
        for (int r = 0; r < (c - 12) / 2 + 1; ++r) solid[c][r] = true;
    }
    // One spike before the stack, one past it with a free column between, and one on the floor
    // beneath the platform's first cell.
    for (int c : {a - 2, a + 3, b}) {
        if (c >= 0 && c < COLS && !solid[c][0]) spikes.push_back(c);
    }
    // Anything off the grid counts as empty, row -1 included, so blocks resting on the floor still
    // get a lower edge. The bounds are tested before solid is indexed.
    auto at = [&](int c, int r) { return c >= 0 && r >= 0 && c < COLS && r < ROWS && solid[c][r]; };
    std::map<std::pair<int, int>, std::array<Rgba8, 2>> cells;
    for (int c = 0; c < COLS; ++c) {
        for (int r = 0; r < ROWS; ++r) {
            if (!solid[c][r]) continue;
            // The neighbours go in clockwise from the one above; their position in the list is
            // what tells them apart.
            const int mask = blob_mask({at(c, r + 1), at(c + 1, r + 1), at(c + 1, r), at(c + 1, r - 1), at(c, r - 1),
                                        at(c - 1, r - 1), at(c - 1, r), at(c - 1, r + 1)});
            const int variant = static_cast<int>(std::llabs(static_cast<long long>(hash_pair(c * 64 + 32, r * 64 + 32) >> 1)) % 3);
            const bool has_variants = mask == 0 || mask == 17 || mask == 68 || mask == 124 || mask == 255;
            // Masks without variants share variant 0, so a cell picture is painted once for each
            // distinct look and reused.
            const std::pair<int, int> key{mask, has_variants ? variant : 0};
            if (!cells.count(key)) cells[key] = block_cell(style, key.first, key.second);
            const double x = c * CELL, y = FLOOR - (r + 1) * CELL;
            // The halo spreads 6 px past the cell and goes under its colour; the second glow pass
            // at cell size goes on top.
            draw(s, cells[key][1], x - 6, y - 6, CELL + 12, CELL + 12, rim, 0.25, Sheet::Blend::ADD);
            draw(s, cells[key][0], x, y, CELL, CELL);
            draw(s, cells[key][1], x, y, CELL, CELL, rim, 0.4, Sheet::Blend::ADD);
        }
    }
    const std::array<Rgba8, 2> spike = spike_cell();
    for (int c : spikes) {
        draw(s, spike[1], c * CELL, FLOOR - CELL, CELL, CELL, {1, 1, 1}, 0.5, Sheet::Blend::ADD);
        draw(s, spike[0], c * CELL, FLOOR - CELL, CELL, CELL);
    }

    // The player, in a mode of the seed's choosing, on the way over the first spike.
    static const char* const MODES[] = {"cube", "cube", "ship", "ball", "ufo", "wave", "robot", "spider", "swing"};
    // Cube is listed twice and so comes up in two of nine draws. The bound of below must match the
    // length of this list.
    const std::string mode = MODES[rng.below(9)];
    const Model* model = &models()[0];
    for (const Model& m : models()) {
        // The first model of a mode wins, so the table's order decides which variant appears on
        // posters.
        if (mode == m.mode) {
            model = &m;
            break;
        }
    }
    // Level px to poster px: a ship drawn 80 wide becomes 75, a cube of 64 becomes 60.
    const double size = model->drawn_width * CELL / 64.0;
    // The centre of the column where the first spike stands, 156 px above the floor line.
    const double px = (a - 2) * CELL + CELL * 0.5, py = FLOOR - CELL * 2.6;
    for (int i = 0; i < 26; ++i) {
        const double t = i / 26.0;
        const double x = px - (1.0 - t) * CELL * 4.5;
        // The trail starts 270 px to the left and 96 px lower, then flattens out as it nears the
        // figure.
        const double y = py + CELL * 1.6 * (1.0 - t) * (1.0 - t);
        const double r = size * 0.12 * (0.4 + 0.6 * t);
        const Rgb c = mix(hex("#29E6FF"), hex("#2FD070"), t);
        for (int dy = static_cast<int>(-r); dy <= static_cast<int>(r); ++dy) {
            for (int dx = static_cast<int>(-r); dx <= static_cast<int>(r); ++dx) {
                const double d = std::sqrt(dx * dx + dy * dy) / r;
                const int X = static_cast<int>(x) + dx, Y = static_cast<int>(y) + dy;
                // Strength grows with t from zero, so the tail fades in, and the bounds test drops
                // the parts that start left of the poster.
                if (d < 1.0 && X >= 0 && Y >= 0 && X < POSTER_W && Y < POSTER_H) s.at(X, Y) = s.at(X, Y) + c * (0.12 * t * (1 - d));
            }
        }
    }
    const Rgba8 fig = figure(*model);
    draw(s, fig, px - size / 2, py - size / 2, size, size);

    // A soft darkening toward the corners, as a poster frame would.
    for (int y = 0; y < POSTER_H; ++y) {
        for (int x = 0; x < POSTER_W; ++x) {
            // u and v run from -0.5 to 0.5, so a corner reaches 0.5 * 1.6 = 0.8 and keeps 64 % of
            // its light, while the centre keeps nearly all.
            const double u = (x + 0.5) / POSTER_W - 0.5, v = (y + 0.5) / POSTER_H - 0.5;
            s.at(x, y) = s.at(x, y) * (1.0 - 0.45 * std::min(1.0, (u * u + v * v) * 1.6));
        }
    }
    return s.rgba();
}

}  // namespace quenlark::gen
