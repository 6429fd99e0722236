/*
 * Converts tile pixels to design coordinates and pads a tile's surroundings with its own border
 * colours.
 */
#include "tiles.h"

#include <algorithm>

namespace quenlark::gen {

Vec TileMapping::design_of(double px, double py) const {
    // With rect.w 68, inset 2 and design_w 64, px 2 gives 0, px 66 gives 64 and px 0 gives -2.
    const double u = (px - inset) * design_w / (rect.w - 2.0 * inset);
    const double v = design_h - (py - inset) * design_h / (rect.h - 2.0 * inset);
    return {u, v};
}

void repeat_edges(Picture& p, const TileRect& r, int gutter) {
    for (int row = r.y - gutter; row < r.y + r.h + gutter; ++row) {
        for (int col = r.x - gutter; col < r.x + r.w + gutter; ++col) {
            if (row < 0 || col < 0 || row >= p.height() || col >= p.width()) continue;
            // The tile's own pixels stay unwritten, so the copy can read from the picture it
            // changes.
            if (row >= r.y && row < r.y + r.h && col >= r.x && col < r.x + r.w) continue;
            const int sr = std::clamp(row, r.y, r.y + r.h - 1), sc = std::clamp(col, r.x, r.x + r.w - 1);
            p.at(col, row) = p.at(sc, sr);
        }
    }
}

}  // namespace quenlark::gen
