/*
 * Builds each world's view at full size by painting back to front, first the sky or far picture,
 * then both panoramas, then the floor and its line, and scales the finished views into a grid of
 * three columns. The order matters because each layer covers parts of the ones before it.
 */
#include "preview.h"

#include "panorama.h"
#include "sheet.h"
#include "world_palette.h"

#include <algorithm>

namespace quenlark::gen {
namespace {

constexpr int VIEW_W = 1280, VIEW_H = 720, FLOOR = 600;
constexpr double SCALE = 0.5;  // of each view in the sheet
constexpr int COLUMNS = 3;

// One panorama repeated across the view with its seam at `seam` px, standing on the floor line.
void panorama(Sheet& s, const std::vector<uint8_t>& px, int pw, int ph, double height, double under, Rgb tint, double seam) {
    const double k = height / ph, step = pw * k;
    const double top = FLOOR - height * (1.0 - under);
    // Starting one step left of the seam covers the view's left edge as long as step is at least
    // seam. The far picture is 1500 px wide here, so its copies start at -1200 and 300.
    for (double x = seam - step; x < VIEW_W; x += step) s.draw(px, pw, ph, 0, 0, pw, ph, x, top, step, height, tint);
}

Sheet view(const WorldPanoramas& w) {
    Sheet s(VIEW_W, VIEW_H, {0, 0, 0});
    const WorldPalette* pal = world_palette(w.world);
    const Rgb top = hex(pal->bg), horizon = mix(top, hex(pal->signs), 0.22);
    // The far picture keeps its lower fifth under the floor line, so a height of 600 / 0.8 = 750
    // px puts its top at y = 0.
    const double band = FLOOR / (1.0 - 0.2);
    if (w.far.empty()) {
        for (int y = 0; y < FLOOR; ++y) {
            const double t = static_cast<double>(y) / FLOOR;
            s.fill_rect(0, y, VIEW_W, 1, mix(top, horizon, t * t));
        }
    } else {
        panorama(s, w.far, FAR_W, FAR_H, band, 0.2, {0.74, 0.72, 0.8}, 300);
    }
    panorama(s, w.mid1, MID1_W, MID1_H, band * 0.62, 0.0, {0.6, 0.57, 0.68}, 640);
    panorama(s, w.mid2, MID2_W, MID2_H, band * 0.45, 0.0, {0.5, 0.47, 0.6}, 420);
    s.fill_rect(0, FLOOR, VIEW_W, VIEW_H - FLOOR, {0.03, 0.03, 0.05});
    s.fill_rect(0, FLOOR, VIEW_W, 3, hex(pal->signs));
    s.text(10, 10, w.world, {1, 1, 1}, 3);
    return s;
}

}  // namespace

Result<std::string> preview_backdrops(const std::vector<WorldPanoramas>& worlds) {
    const int cw = static_cast<int>(VIEW_W * SCALE), ch = static_cast<int>(VIEW_H * SCALE);
    // Rounds up, so four worlds take two rows.
    const int rows = static_cast<int>((worlds.size() + COLUMNS - 1) / COLUMNS);
    Sheet s(cw * COLUMNS, ch * rows, {0, 0, 0});
    for (size_t i = 0; i < worlds.size(); ++i) {
        const std::vector<uint8_t> px = view(worlds[i]).rgba();
        s.draw(px, VIEW_W, VIEW_H, 0, 0, VIEW_W, VIEW_H, static_cast<double>((i % COLUMNS) * cw),
               static_cast<double>((i / COLUMNS) * ch), cw, ch);
    }
    return s.png();
}

}  // namespace quenlark::gen
