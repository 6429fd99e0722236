/*
 * Turns a JSON atlas description into rectangles looked up by neighbour mask or plate key, and
 * loads the textures it names. Loading either finishes with a colour pass and at least one entry
 * for mask 0, or logs the fault and returns null, and the lookups lean on both. To draw a cell, a
 * caller packs eight neighbour flags into a mask, gets a rectangle for it, and converts that into
 * fractions of the colour pass's size.
 */
#include "render/block_atlas.h"

#include "base/json.h"
#include "base/log.h"
#include "base/paths.h"
#include "render/render_profile.h"

#include <algorithm>
#include <optional>

namespace quenlark::render {
namespace {

/// x, y, width, height from an array of exactly four numbers; empty for anything else.
std::optional<engine::Rect2> rect_of(const Json* v) {
    if (!v || !v->is_array() || v->size() != 4) return std::nullopt;
    float r[4];
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<double> d = json_number((*v)[i]);
        if (!d) return std::nullopt;
        r[i] = float(*d);
    }
    return engine::Rect2(r[0], r[1], r[2], r[3]);
}

/// A pass texture named under "passes", relative to the atlas's folder; null when the key is missing
/// or not text, or the file is missing, unreadable, empty or outside the resource tree.
std::shared_ptr<engine::Texture> load_pass(const Json* passes, std::string_view key, const std::string& folder) {
    if (!passes) return nullptr;
    const Json* name = json_get(*passes, key);
    if (!name || !name->is_string() || name->get_ref<const std::string&>().empty()) return nullptr;
    engine::TextureOptions options;
    options.mipmaps = true;
    Result<std::shared_ptr<engine::Texture>> tex =
        engine::Texture::load(folder + name->get_ref<const std::string&>(), options);
    // The ok test comes first because the value is only dereferenced once loading has succeeded.
    if (!tex.ok || tex.value->width() <= 0 || tex.value->height() <= 0) return nullptr;
    return std::move(tex.value);
}

}  // namespace

std::unique_ptr<BlockAtlas> BlockAtlas::load_from(std::string_view path) {
    const std::string where(path);
    std::optional<Json> doc;
    if (const std::optional<std::filesystem::path> file = res_path(path)) {
        Result<std::string> text = read_document(*file);
        if (text.ok) doc = json_parse(text.value);
    }
    // A path that does not resolve and a failed read both leave doc empty, so this one test covers
    // them along with a wrong or absent format.
    if (!doc || !doc->is_object() || json_string(*doc, "format", "") != FORMAT) {
        log_error("BlockAtlas: bad atlas %s", where.c_str());
        return nullptr;
    }

    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<BlockAtlas> atlas(new BlockAtlas());
    atlas->path = where;
    if (const Json* tiles = json_array(*doc, "tiles")) {
        for (const Json& t : *tiles) {
            if (!t.is_object()) continue;
            const engine::Rect2 rect = rect_of(json_get(t, "rect")).value_or(engine::Rect2{});
            if (json_string(t, "kind", "") == "plate") {
                std::string key = json_string(t, "name", "");
                // "plate_end_left" is stored as "end_left", the form plate_rect looks up; a name
                // without the prefix is kept as it is.
                if (key.starts_with("plate_")) key.erase(0, 6);
                // A repeated plate key replaces the earlier rectangle, while tiles of the same
                // mask pile up as variants.
                atlas->plates_[key] = rect_of(json_get(t, "content_rect")).value_or(rect);
            } else {
                atlas->tiles_[json_i32(t, "mask8", 0)].push_back(rect);
            }
        }
    }
    // Without a lone block's tile, every mask that has no tile of its own would draw nothing.
    if (!atlas->tiles_.count(0)) {
        log_error("BlockAtlas: bad atlas %s", where.c_str());
        return nullptr;
    }

    // The folder keeps its slash, so "a/b/atlas.json" gives "a/b/"; a path without a slash gives
    // an empty folder.
    const size_t slash = where.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : where.substr(0, slash + 1);
    const Json* passes = json_object(*doc, "passes");
    atlas->color = load_pass(passes, "color", folder);
    if (!atlas->color) {
        log_error("BlockAtlas: no colour pass for %s", where.c_str());
        return nullptr;
    }
    if (RenderProfile::current().lights > 0) {
        atlas->normal = load_pass(passes, "normal", folder);
        atlas->spec = load_pass(passes, "spec", folder);
    }
    atlas->glow = load_pass(passes, "glow", folder);
    // uv_of divides by this size. It cannot be zero, because load_pass rejects a texture without
    // width or height.
    atlas->size = atlas->color->size();
    atlas->canvas_tex.diffuse = atlas->color;
    atlas->canvas_tex.normal = atlas->normal;
    atlas->canvas_tex.specular = atlas->spec;

    if (const Json* hint = json_object(*doc, "game_hint")) {
        if (const Json* c = json_get(*hint, "glow_color"); c && c->is_string()) {
            if (std::optional<Color> rgb = Color::from_hex(c->get_ref<const std::string&>())) atlas->glow_color = *rgb;
        }
        atlas->glow_energy = json_double(*hint, "glow_energy", atlas->glow_energy);
        if (const Json* lift = json_array(*hint, "body_lift"); lift && lift->size() == 3) {
            std::array<double, 3> v{};
            // The three numbers are gathered in v and copied together, so one bad entry keeps the
            // whole default instead of mixing both.
            bool numbers = true;
            for (size_t i = 0; i < 3 && numbers; ++i) {
                const std::optional<double> d = json_number((*lift)[i]);
                numbers = d.has_value();
                if (numbers) v[i] = *d;
            }
            if (numbers) atlas->body_lift = v;
        }
    }
    return atlas;
}

int BlockAtlas::blob_mask(bool n, bool ne, bool e, bool se, bool s, bool sw, bool w, bool nw) {
    int m = 0;
    if (n) m |= N;
    if (e) m |= E;
    if (s) m |= S;
    if (w) m |= W;
    // A corner counts only when both sides next to it are filled. With n and ne set but e clear
    // the mask is 1, not 3, which cuts the 256 combinations to 47 distinct masks.
    if (ne && n && e) m |= NE;
    if (se && s && e) m |= SE;
    if (sw && s && w) m |= SW;
    if (nw && n && w) m |= NW;
    return m;
}

engine::Rect2 BlockAtlas::block_rect(int mask, int variant) const {
    auto it = tiles_.find(mask);
    // SIDES is 85, so mask 7 (N, NE, E) without tiles of its own is tried as 5 and then as 0.
    if (it == tiles_.end()) it = tiles_.find(mask & SIDES);
    if (it == tiles_.end()) it = tiles_.find(0);
    if (it == tiles_.end() || it->second.empty()) return {};
    const int n = int(it->second.size());
    // The second modulo brings negative variants into range: with three tiles, -1 gives (-1 + 3) %
    // 3 = 2.
    return it->second[size_t(((variant % n) + n) % n)];
}

engine::Rect2 BlockAtlas::plate_rect(bool left, bool right) const {
    // The key names the end being drawn, not the side that continues: a slab that goes on to the
    // left only needs its right end.
    const char* key = left && right ? "mid" : left ? "end_right" : right ? "end_left" : "single";
    auto it = plates_.find(key);
    if (it == plates_.end()) it = plates_.find("single");
    return it != plates_.end() ? it->second : block_rect(0);
}

Color BlockAtlas::uv_of(const engine::Rect2& rect) const {
    // A rectangle 3 px wide would come out at 3 - 4 = -1, so it is held at 0; one 64 px wide keeps
    // 60.
    const double w = std::max(0.0, double(rect.size.x) - 2.0 * INSET);
    const double h = std::max(0.0, double(rect.size.y) - 2.0 * INSET);
    return Color(float((rect.position.x + INSET) / size.x), float((rect.position.y + INSET) / size.y),
                 float(w / size.x), float(h / size.y));
}

}  // namespace quenlark::render
