/*
 * Composes one PNG from finished model pictures and the trail's pixels. preview_models sizes a
 * single Sheet from the model count, has draw_model blend each model into it in two colourings and
 * once more at a smaller size, and then adds two trail strips below the last row. Everything
 * accumulates in that Sheet, so later drawing lands on top of earlier drawing. Each entry needs a
 * valid model pointer, and the trail buffer must have the layout that trail_rgba produces.
 */
#include "preview.h"

#include "sheet.h"
#include "trail_art.h"

#include "base/det_math.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

constexpr int CELL = 150;       // px per model in the sheet
constexpr int SHOWN = 128;      // px the model is drawn at in its cell
constexpr int COLUMNS = 8;
constexpr Rgb BACKGROUND{0.035, 0.04, 0.07};

struct Colouring {
    Rgb primary, secondary;
};

// Draws a model centred at (cx, cy), `size` px wide, as the player shader would.
void draw_model(Sheet& s, const PaintedModel& m, const Colouring& c, double cx, double cy, double size) {
    const int n = FigureArt::SIZE;
    for (int y = static_cast<int>(cy - size / 2); y < static_cast<int>(cy + size / 2); ++y) {
        for (int x = static_cast<int>(cx - size / 2); x < static_cast<int>(cx + size / 2); ++x) {
            if (x < 0 || y < 0 || x >= s.width() || y >= s.height()) continue;
            // Samples at pixel centres, scaled from the drawn size to the art's size: at 128 px
            // the first pixel reads at 0.5 / 128 of the art's width.
            const double u = (x + 0.5 - (cx - size / 2)) / size * n, v = (y + 0.5 - (cy - size / 2)) / size * n;
            const Rgba mk = sample_rgba(m.mask, n, n, u, v), gl = sample_rgba(m.glow, n, n, u, v);
            Rgb& d = s.at(x, y);
            const Rgb base = (c.primary * mk.r + c.secondary * mk.g) * (1.0 - 0.85 * mk.b);
            d = mix(d, base, mk.a);
            // The glow is added after the blend and does not depend on the mask's alpha, so it can
            // show outside the figure's outline.
            d = d + c.primary * (gl.r * gl.a * 0.5) + mix(c.secondary, Rgb{1, 1, 1}, 0.4) * (gl.g * gl.a * 0.8);
        }
    }
}

}  // namespace

Result<std::string> preview_models(const std::vector<PaintedModel>& painted, const std::vector<uint8_t>& trail) {
    const Colouring standard{hex("#2FD070"), hex("#29E6FF")};
    const Colouring other{hex("#FFE040"), hex("#FF406E")};
    // Rounds up with four models to a row, as each takes two cells: five models give (5 + 3) / 4 =
    // 2 rows.
    const int rows = static_cast<int>((painted.size() + COLUMNS / 2 - 1) / (COLUMNS / 2));
    Sheet s(COLUMNS * CELL, rows * CELL + 220, BACKGROUND);
    for (size_t i = 0; i < painted.size(); ++i) {
        const int col = static_cast<int>(i % (COLUMNS / 2)) * 2, row = static_cast<int>(i / (COLUMNS / 2));
        const double cy = row * CELL + CELL / 2.0 - 6;
        draw_model(s, painted[i], standard, col * CELL + CELL / 2.0, cy, SHOWN);
        draw_model(s, painted[i], other, (col + 1) * CELL + CELL / 2.0, cy, SHOWN);
        // At its size in play, bottom right of the first cell.
        const double w = painted[i].model->drawn_width;
        draw_model(s, painted[i], standard, col * CELL + CELL - w / 2 + 24, cy + 40, w * 0.5);
        s.text(col * CELL + 6, row * CELL + CELL - 14, painted[i].model->name, {0.85, 0.85, 0.9}, 2);
    }
    // The trail: its cross-section swept along a wave, oldest end clear, in both colourings.
    const int top = rows * CELL + 20;
    for (int k = 0; k < 2; ++k) {
        const Colouring& c = k ? other : standard;
        for (int x = 40; x < s.width() - 40; ++x) {
            const double t = (x - 40.0) / (s.width() - 80.0);
            const double centre = top + 50 + 100 * k + 24 * det_sin(t * 9.0);
            const Rgb col = mix(c.secondary, c.primary, t);
            for (int dy = -9; dy <= 9; ++dy) {
                const int row = std::clamp(static_cast<int>((dy + 9.5) / 19.0 * TRAIL_H), 0, TRAIL_H - 1);
                const uint8_t* p = &trail[static_cast<size_t>(row) * TRAIL_W * 4];
                // Nothing clips here. The strips stay between 37 and 203 px below the model rows,
                // within the 220 px reserved when the sheet was made; a larger swing or spacing
                // needs more.
                Rgb& d = s.at(x, static_cast<int>(centre) + dy);
                d = d + col * (p[0] / 255.0) * (p[3] / 255.0 * 0.45 * t * 0.9 * 2.0);
            }
        }
    }
    return s.png();
}

}  // namespace quenlark::gen
