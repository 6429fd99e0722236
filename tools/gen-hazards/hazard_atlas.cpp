/*
 * Lays out the spike tiles, paints them and describes them as JSON. One tile list feeds both the
 * painter and the document, so the rects in the JSON match the painted pixels. Colour and glow are
 * separate pictures with the same layout, and one rect addresses both.
 */
#include "hazard_atlas.h"

#include "spike_art.h"

namespace quenlark::gen {
namespace {

// 64 + 2 * 8 = 80 px, so the second tile starts at x = 8 + 80 = 88.
constexpr int PITCH = HAZARD_TILE + 2 * HAZARD_GUTTER;
constexpr int WIDTH = 256, HEIGHT = 128;  // room for a few more hazards at the same pitch
constexpr int SAMPLES = 4;

}  // namespace

std::vector<HazardTile> hazard_layout() {
    return {{"spike", false, {HAZARD_GUTTER, HAZARD_GUTTER, HAZARD_TILE, HAZARD_TILE}},
            {"spike_small", true, {HAZARD_GUTTER + PITCH, HAZARD_GUTTER, HAZARD_TILE, HAZARD_TILE}}};
}

HazardPasses paint_hazards(const std::vector<HazardTile>& tiles) {
    HazardPasses out{Picture(WIDTH, HEIGHT), Picture(WIDTH, HEIGHT)};
    for (const HazardTile& t : tiles) {
        const TileMapping m{t.rect, HAZARD_INSET, SPIKE_CELL, SPIKE_CELL};
        const double texel = m.texel();
        paint_tile<2>({&out.color, &out.glow}, m, SAMPLES, [&](Vec p) { return paint_spike(t.small, p, texel); });
        // The gutter copies the tile's border pixels, so this has to follow the painting of that
        // tile.
        repeat_edges(out.color, t.rect, HAZARD_GUTTER);
        repeat_edges(out.glow, t.rect, HAZARD_GUTTER);
    }
    return out;
}

Json hazard_document(const std::vector<HazardTile>& tiles) {
    Json doc = Json::object();
    doc["passes"] = Json{{"color", HAZARD_COLOR}, {"glow", HAZARD_GLOW}};
    Json list = Json::array();
    for (const HazardTile& t : tiles) {
        list.push_back(Json{{"name", t.name}, {"rect", Json::array({t.rect.x, t.rect.y, t.rect.w, t.rect.h})}});
    }
    doc["tiles"] = list;
    return doc;
}

}  // namespace quenlark::gen
