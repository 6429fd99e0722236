/*
 * Packs sprites into shelves, copies their pixels into one picture and describes the result as
 * JSON. The places are indexed by sprite position, so the packing, the picture and the document
 * must all be given the same sprites in the same order. Sorting is done on index lists, which
 * leaves the sprites themselves where they are.
 */
#include "atlas.h"

#include <algorithm>
#include <numeric>

namespace quenlark::gen {
namespace {

// The scale at which sprites are drawn in a level. Sprites are painted at 1.5 times their size in
// the level, so they stay sharp under camera zoom and bloom.
constexpr double NATURAL_SCALE = 0.6667;

// Integer division does the rounding: 130 with step 64 gives 193 / 64 = 3, so 192, while 128 stays
// 128. Meant for values of zero or more.
int round_up(int v, int step) { return (v + step - 1) / step * step; }

}  // namespace

Result<PackedAtlas> pack_sprites(const std::vector<Sprite>& sprites, int width, int pad) {
    std::vector<size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sprites[a].art.height() != sprites[b].art.height()) return sprites[a].art.height() > sprites[b].art.height();
        return sprites[a].name < sprites[b].name;
    });
    PackedAtlas out;
    out.width = width;
    out.places.resize(sprites.size());
    int x = pad, y = pad, shelf = 0;
    for (size_t i : order) {
        const int w = sprites[i].art.width(), h = sprites[i].art.height();
        // Has to come before the wrap below, which would otherwise put an oversized sprite on a
        // new shelf and let it run past the right edge.
        if (w + 2 * pad > width) return Result<PackedAtlas>::failure("too_wide");
        // With width 1024 and pad 8, a 320 px sprite at x = 700 would need 1028 px, so it opens a
        // new shelf below the tallest sprite of this one.
        if (x + w + pad > width) {
            y += shelf + pad;
            x = pad;
            shelf = 0;
        }
        out.places[i] = {x, y, w, h};
        x += w + pad;
        shelf = std::max(shelf, h);
    }
    // An empty list still gives a picture 64 px high, from the two pads alone.
    out.height = round_up(y + shelf + pad, 64);
    return Result<PackedAtlas>::success(std::move(out));
}

std::vector<uint8_t> compose_atlas(const std::vector<Sprite>& sprites, const PackedAtlas& packed) {
    // Starts fully transparent, which is what the gaps between sprites stay.
    std::vector<uint8_t> pixels(static_cast<size_t>(packed.width) * packed.height * 4, 0);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Placement& p = packed.places[i];
        const std::vector<uint8_t> art = sprites[i].art.to_rgba();
        for (int row = 0; row < p.h; ++row) {
            std::copy_n(art.begin() + static_cast<ptrdiff_t>(row) * p.w * 4, p.w * 4,
                        pixels.begin() + (static_cast<ptrdiff_t>(p.y + row) * packed.width + p.x) * 4);
        }
    }
    return pixels;
}

Json atlas_document(const World& world, const PackedAtlas& packed, const std::string& picture_name) {
    Json doc = Json::object();
    doc["natural_scale"] = NATURAL_SCALE;
    doc["passes"] = Json{{"color", picture_name}};
    if (world.roles) {
        const Roles& r = *world.roles;
        doc["roles"] = Json{{"props", r.props}, {"signs", r.signs}, {"beam", r.beam}, {"arch", r.arch}, {"fg", r.fg}};
    }
    std::vector<size_t> order(world.sprites.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return world.sprites[a].name < world.sprites[b].name; });
    Json sprites = Json::object();
    for (size_t i : order) {
        const Placement& p = packed.places[i];
        // Names must be unique within a world, as a repeated one would replace the earlier
        // rectangle.
        sprites[world.sprites[i].name] = Json{{"x", p.x}, {"y", p.y}, {"w", p.w}, {"h", p.h}};
    }
    doc["sprites"] = sprites;
    return doc;
}

}  // namespace quenlark::gen
