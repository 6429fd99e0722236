/*
 * Lays out, paints and describes one world's block atlas. The tile list from atlas_layout drives
 * the rest: atlas_height sizes the pictures from it, paint_atlas fills its rects in four passes,
 * and atlas_document writes the same rects to JSON. Painting and description must get the same
 * list, or the rects no longer match the pixels.
 */
#include "block_atlas.h"

#include "blob.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quenlark::gen {
namespace {

// 64 + 2 * 8 = 80 px per slot, so 1024 / 80 gives 12 columns and leaves 64 px unused at the right.
constexpr int PITCH = TILE + 2 * GUTTER;
constexpr int COLUMNS = ATLAS_W / PITCH;
constexpr int SAMPLES = 3;  // per pixel and axis: the patterns' fine lines stay smooth

bool has_variants(int mask) { return std::find(std::begin(VARIANT_MASKS), std::end(VARIANT_MASKS), mask) != std::end(VARIANT_MASKS); }

double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

std::vector<AtlasTile> atlas_layout() {
    std::vector<AtlasTile> tiles;
    // The slot index is the number of tiles already stored, so this must run before the tile's own
    // push_back. Index 13 lands in column 1, row 1, at x = 88, y = 88.
    auto slot = [&](int h) {
        const int i = static_cast<int>(tiles.size());
        return TileRect{GUTTER + (i % COLUMNS) * PITCH, GUTTER + (i / COLUMNS) * PITCH, TILE, h};
    };
    for (int mask : all_masks()) {
        const int n = has_variants(mask) ? VARIANTS : 1;
        for (int v = 0; v < n; ++v) {
            AtlasTile t;
            char name[24];
            // Variant 0 keeps the bare name and later ones count from 2: blob_255, blob_255_2,
            // blob_255_3. The short format ignores the extra argument.
            std::snprintf(name, sizeof name, v ? "blob_%d_%d" : "blob_%d", mask, v + 1);
            t.name = name;
            t.mask = mask;
            t.variant = v;
            t.rect = slot(TILE);
            t.edges = edges_of_mask(mask);
            tiles.push_back(t);
        }
    }
    struct Plate {
        const char* name;
        bool left, right;
    };
    for (const Plate& p : {Plate{"plate_single", false, false}, Plate{"plate_mid", true, true},
                           Plate{"plate_end_left", false, true}, Plate{"plate_end_right", true, false}}) {
        AtlasTile t;
        t.name = p.name;
        t.plate = true;
        t.rect = slot(PLATE_H);
        t.edges = edges_of_plate(p.left, p.right);
        t.design_h = PLATE_H;
        tiles.push_back(t);
    }
    return tiles;
}

int atlas_height(const std::vector<AtlasTile>& tiles) {
    int bottom = 0;
    // Counts TILE rather than rect.h, since a plate takes a whole slot too. 61 tiles fill six
    // rows: 408 + 64 + 8 = 480, rounded up to 512.
    for (const AtlasTile& t : tiles) bottom = std::max(bottom, t.rect.y + TILE + GUTTER);
    return (bottom + 63) / 64 * 64;
}

AtlasPasses paint_atlas(const BlockStyle& style, const std::vector<AtlasTile>& tiles) {
    const int h = atlas_height(tiles);
    AtlasPasses out{Picture(ATLAS_W, h), Picture(ATLAS_W, h), Picture(ATLAS_W, h), Picture(ATLAS_W, h)};
    for (const AtlasTile& t : tiles) {
        const TileMapping m{t.rect, RENDER_INSET, static_cast<double>(TILE), t.design_h};
        const double texel = m.texel();
        paint_tile<4>({&out.color, &out.normal, &out.glow, &out.spec}, m, SAMPLES, [&](Vec p) {
            return paint_piece(style, t.edges, TILE, t.design_h, t.variant, p, texel);
        });
        // Must follow the painting, because the gutter is filled from the tile's finished edge
        // pixels.
        for (Picture* pass : {&out.color, &out.normal, &out.glow, &out.spec}) repeat_edges(*pass, t.rect, GUTTER);
    }
    return out;
}

Json atlas_document(const BlockStyle& style, const std::vector<AtlasTile>& tiles) {
    const Rgb rim = hex(style.rim);
    Json doc = Json::object();
    doc["format"] = "quenlark-block-atlas";
    doc["passes"] = Json{{"color", PASS_FILES[COLOR]}, {"normal", PASS_FILES[NORMAL]}, {"glow", PASS_FILES[GLOW]},
                         {"spec", PASS_FILES[SPEC]}};
    // The body lifts a little toward the rim's hue.
    doc["game_hint"] = Json{{"glow_color", style.rim},
                            {"glow_energy", 0.5},
                            {"body_lift", Json::array({round3(0.02 + 0.05 * rim.r), round3(0.02 + 0.05 * rim.g),
                                                       round3(0.03 + 0.05 * rim.b)})}};
    Json list = Json::array();
    for (const AtlasTile& t : tiles) {
        Json tile = Json{{"name", t.name}, {"rect", Json::array({t.rect.x, t.rect.y, t.rect.w, t.rect.h})}};
        if (t.plate) {
            tile["kind"] = "plate";
        } else {
            // Variants of a mask repeat the same mask8 and differ in name and rect.
            tile["mask8"] = t.mask;
        }
        list.push_back(tile);
    }
    doc["tiles"] = list;
    return doc;
}

}  // namespace quenlark::gen
