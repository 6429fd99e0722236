/*
 * Turns a finished block atlas into two PNG pictures for looking at: a labelled sheet of its
 * passes and a mock wall built from its tiles. Both functions unpack the passes into byte buffers,
 * paint a Sheet from back to front and place tiles through draw_tile, so trimming and glow are the
 * same in both. The wall also relies on the tile list holding the masks and plate names that its
 * map asks for.
 */
#include "preview.h"

#include "blob.h"
#include "sheet.h"
#include "world_palette.h"

#include "base/hash.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace quenlark::gen {
namespace {

struct Rgba8 {
    std::vector<uint8_t> px;
    int w, h;
};

Rgba8 bytes(const Picture& p) { return {p.to_rgba(), p.width(), p.height()}; }

Rgb background(const BlockStyle& style) {
    const WorldPalette* pal = world_palette(style.world);
    // A world without a palette still gets a picture, on a nearly black blue.
    return pal ? hex(pal->bg) : Rgb{0.02, 0.02, 0.05};
}

// Draws one tile as the block shader would at rest: colour, then the glow pass added in the rim.
void draw_tile(Sheet& s, const Rgba8& color, const Rgba8& glow, const AtlasTile& t, Rgb rim, double x, double y,
               double w, double h) {
    // The source is trimmed on all four sides but the target keeps its full size, so the tile is
    // stretched slightly and its outermost texels are not drawn.
    const double in = RENDER_INSET;
    s.draw(color.px, color.w, color.h, t.rect.x + in, t.rect.y + in, t.rect.w - 2 * in, t.rect.h - 2 * in, x, y, w, h);
    s.draw(glow.px, glow.w, glow.h, t.rect.x + in, t.rect.y + in, t.rect.w - 2 * in, t.rect.h - 2 * in, x, y, w, h, rim,
           0.45, Sheet::Blend::ADD);
}

}  // namespace

Result<std::string> preview_sheet(const BlockStyle& style, const std::vector<AtlasTile>& tiles, const AtlasPasses& art) {
    const Rgba8 color = bytes(art.color), normal = bytes(art.normal), glow = bytes(art.glow), spec = bytes(art.spec);
    // The colour pass gives the size used for the other passes below, so all four must have the
    // same dimensions.
    const int w = color.w, h = color.h;
    // Two columns and two rows with margins: 8 + w + 8 + w + 8 across and 24 + h + 24 + h + 8
    // down. A 256 px square atlas gives a sheet of 536 by 568.
    Sheet s(w * 2 + 24, h * 2 + 56, background(style));
    const Rgb rim = hex(style.rim);
    // Top left: the tiles as drawn (trimmed) with glow, and their names.
    for (const AtlasTile& t : tiles) {
        draw_tile(s, color, glow, t, rim, 8 + t.rect.x, 24 + t.rect.y, t.rect.w, t.rect.h);
        // A plate's label drops six characters, so plate_mid reads mid; other names drop five. A
        // name shorter than its prefix would make substr throw.
        s.text(8 + t.rect.x, 24 + t.rect.y + t.rect.h + 1, t.plate ? t.name.substr(6) : t.name.substr(5), {0.8, 0.8, 0.85}, 1);
    }
    s.text(8, 6, std::string(style.world) + " color and glow", {1, 1, 1});
    // Top right: the colour pass itself, gutters included.
    s.draw(color.px, w, h, 0, 0, w, h, w + 16, 24, w, h);
    s.text(w + 16, 6, "color", {1, 1, 1});
    s.draw(normal.px, w, h, 0, 0, w, h, 8, h + 48, w, h);
    s.text(8, h + 30, "normal", {1, 1, 1});
    // Spec and glow are judged on black, so the world's background does not tint them.
    s.fill_rect(w + 16, h + 48, w, h, {0, 0, 0});
    s.draw(spec.px, w, h, 0, 0, w, h, w + 16, h + 48, w, h, {0.5, 0.5, 0.5});
    s.draw(glow.px, w, h, 0, 0, w, h, w + 16, h + 48, w, h, rim, 1.0, Sheet::Blend::ADD);
    s.text(w + 16, h + 30, "glow over spec", {1, 1, 1});
    return s.png();
}

Result<std::string> preview_wall(const BlockStyle& style, const std::vector<AtlasTile>& tiles, const AtlasPasses& art) {
    // A mock stretch of level, row 0 on the floor: '#' blocks, '=' slabs in the upper half of a row.
    static const char* const MAP[] = {
        "......................",
        "..====....=...........",
        "...............#####..",
        "..........#....#...#..",
        ".........##....#.#.#..",
        "......###..#...#...#..",
        "......#.#..#...#####..",
        "..##..###.##..........",
        "#.##..###.##...===.#..",
    };
    constexpr int ROWS = static_cast<int>(sizeof(MAP) / sizeof(MAP[0]));
    // Must equal the length of the map strings, because the lookup checks columns against this
    // number alone.
    constexpr int COLS = 22;
    constexpr int FLOOR = 640;  // sheet row of the floor line
    const Rgba8 color = bytes(art.color), glow = bytes(art.glow);
    Sheet s(COLS * TILE, 720, background(style));
    for (int y = 0; y < FLOOR; ++y) s.fill_rect(0, y, s.width(), 1, background(style) * (0.7 + 0.6 * y / FLOOR));
    const Rgb rim = hex(style.rim);
    s.fill_rect(0, FLOOR, s.width(), 720 - FLOOR, {0.03, 0.03, 0.05});
    s.fill_rect(0, FLOOR, s.width(), 3, rim);

    std::map<std::pair<int, int>, const AtlasTile*> by_mask;
    std::map<std::string, const AtlasTile*> plates;
    for (const AtlasTile& t : tiles) {
        if (t.plate) {
            plates[t.name] = &t;
        } else {
            by_mask[{t.mask, t.variant}] = &t;
        }
    }
    // Cells outside the map count as empty, the floor included, so blocks in row 0 get an open
    // lower edge. Row 0 is the last string of MAP.
    auto at = [&](int col, int row, char what) {
        if (col < 0 || row < 0 || col >= COLS || row >= ROWS) return false;
        return MAP[ROWS - 1 - row][col] == what;
    };
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) {
            const double x = col * TILE, y = FLOOR - (row + 1) * TILE;
            if (at(col, row, '#')) {
                // The neighbours go clockwise from the cell above; row + 1 is up. Keep this order,
                // since the mask depends on it.
                const int mask = blob_mask({at(col, row + 1, '#'), at(col + 1, row + 1, '#'), at(col + 1, row, '#'),
                                            at(col + 1, row - 1, '#'), at(col, row - 1, '#'), at(col - 1, row - 1, '#'),
                                            at(col - 1, row, '#'), at(col - 1, row + 1, '#')});
                // The block layer's rule: a hash of the cell centre picks the variant.
                const int variant = static_cast<int>(
                    std::llabs(static_cast<long long>(hash_pair(col * TILE + 32, row * TILE + 32) >> 1)) % VARIANTS);
                // Falls back to variant 0 when the hashed variant was not made for this mask, so
                // variant 0 must exist for each mask the map yields.
                const AtlasTile* t = by_mask.count({mask, variant}) ? by_mask[{mask, variant}] : by_mask[{mask, 0}];
                draw_tile(s, color, glow, *t, rim, x, y, TILE, TILE);
            } else if (at(col, row, '=')) {
                const bool left = at(col - 1, row, '='), right = at(col + 1, row, '=');
                // The piece follows from the neighbours in the row: in a run of three the cells
                // become plate_end_left, plate_mid and plate_end_right, and a lone cell becomes
                // plate_single.
                const char* key = left && right ? "plate_mid" : left ? "plate_end_right" : right ? "plate_end_left" : "plate_single";
                draw_tile(s, color, glow, *plates[key], rim, x, y, TILE, PLATE_H);
            }
        }
    }
    s.text(8, 8, std::string(style.world) + " wall", {1, 1, 1});
    return s.png();
}

}  // namespace quenlark::gen
