/*
 * Renders the painted atlas into one PNG sheet, to judge the spikes by eye. Both passes are turned
 * into byte buffers once, and each spike is then drawn by walking its sheet pixels, turning them
 * back into the upright spike cell and sampling the two passes there. Walking the target pixels
 * leaves no holes at any size or angle. The enlarged tiles come first, then the level mock-up.
 */
#include "preview.h"

#include "sheet.h"
#include "spike_art.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

constexpr Rgb BACKGROUND{0.035, 0.03, 0.07};

struct Pass {
    std::vector<uint8_t> px;
    int w, h;
    Rgba sample(double x, double y) const { return sample_rgba(px, w, h, x, y); }
};

// Draws a tile into a cell of the sheet (left, top, size) turned as the hazard layer turns spikes:
// 0 up, 90 right, 180 down, 270 left.
void draw_spike(Sheet& s, const Pass& color, const Pass& glow, const HazardTile& t, int deg, double left, double top,
                double size) {
    for (int y = static_cast<int>(top); y < static_cast<int>(top + size); ++y) {
        for (int x = static_cast<int>(left); x < static_cast<int>(left + size); ++x) {
            if (x < 0 || y < 0 || x >= s.width() || y >= s.height()) continue;
            // Takes the pixel's centre into the 64 px cell and flips y, since sheet rows run down
            // while the spike's v runs up.
            const double lx = (x + 0.5 - left) / size * SPIKE_CELL, ly = SPIKE_CELL - (y + 0.5 - top) / size * SPIKE_CELL;
            double u = lx, v = ly;
            // These are inverse turns, from the sheet back to the upright spike. At 90 degrees the
            // tip (u 32, v 56) is found at lx = 56, ly = 32, so it points right.
            if (deg == 90) u = SPIKE_CELL - ly, v = lx;
            if (deg == 180) u = SPIKE_CELL - lx, v = SPIKE_CELL - ly;
            if (deg == 270) u = ly, v = SPIKE_CELL - lx;
            // 64 - 2 * 1 = 62 px of the tile are stretched over the whole cell, leaving out the
            // trimmed border as the renderer does.
            const double span = t.rect.w - 2 * HAZARD_INSET;
            const double tx = t.rect.x + HAZARD_INSET + u / SPIKE_CELL * span;
            const double ty = t.rect.y + HAZARD_INSET + (SPIKE_CELL - v) / SPIKE_CELL * span;
            const Rgba g = glow.sample(tx, ty), c = color.sample(tx, ty);
            Rgb& d = s.at(x, y);
            // The glow is added before the body is mixed over it, so an opaque body hides the glow
            // beneath.
            d = d + g.rgb() * (g.a * 0.45);
            d = mix(d, c.rgb(), c.a);
        }
    }
}

}  // namespace

Result<std::string> preview_hazards(const std::vector<HazardTile>& tiles, const HazardPasses& art) {
    const Pass color{art.color.to_rgba(), art.color.width(), art.color.height()};
    const Pass glow{art.glow.to_rgba(), art.glow.width(), art.glow.height()};
    Sheet s(1280, 640, BACKGROUND);
    // Each tile at four times its size.
    for (size_t i = 0; i < tiles.size(); ++i) {
        draw_spike(s, color, glow, tiles[i], 0, 32 + 300.0 * i, 40, 256);
        s.text(32 + 300 * static_cast<int>(i), 304, tiles[i].name, {1, 1, 1});
    }
    // A stretch of level: floor at row 600, a ceiling band, a wall; cells of 64 px.
    const Rgb line = hex("#4D9BFF");
    s.fill_rect(0, 600, 1280, 40, {0.05, 0.06, 0.1});
    s.fill_rect(0, 600, 1280, 3, line);
    s.fill_rect(640, 340, 640, 40, {0.05, 0.06, 0.1});
    s.fill_rect(640, 377, 640, 3, line);
    s.fill_rect(1180, 380, 40, 220, {0.05, 0.06, 0.1});
    s.fill_rect(1180, 380, 3, 220, line);
    // Relies on the order and length of hazard_layout(): the big spike first, the small one
    // second.
    const HazardTile& big = tiles[0];
    const HazardTile& small = tiles[1];
    // Each cell's base side touches its surface: 536 + 64 = 600 is the floor, 380 the underside of
    // the ceiling, 1116 + 64 = 1180 the right wall and 640 the face of the left one.
    for (int k = 0; k < 3; ++k) draw_spike(s, color, glow, big, 0, 660 + 64 * k, 536, 64);
    for (int k = 0; k < 4; ++k) draw_spike(s, color, glow, small, 0, 900 + 64 * k, 536, 64);
    for (int k = 0; k < 4; ++k) draw_spike(s, color, glow, k % 2 ? small : big, 180, 700 + 64 * k, 380, 64);
    draw_spike(s, color, glow, big, 270, 1116, 440, 64);
    draw_spike(s, color, glow, small, 270, 1116, 504, 64);
    for (int k = 0; k < 2; ++k) draw_spike(s, color, glow, big, 90, 640 + 0, 440 + 64 * k, 64);
    s.fill_rect(600, 440, 40, 128, {0.05, 0.06, 0.1});
    s.fill_rect(637, 440, 3, 128, line);
    s.text(660, 16, "floor ceiling and wall spikes", {1, 1, 1});
    return s.png();
}

}  // namespace quenlark::gen
