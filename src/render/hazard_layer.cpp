/*
 * Draws a level's spikes and saws as batches of quads, grouped by horizontal chunk so that distant
 * ones can be hidden whole. Building sorts the level's visuals into maps from chunk to instances
 * and turns each entry into one child batch with its material. Batches start hidden, so nothing
 * shows until the view update has run; that same update passes the time to the shaders. Saws are
 * built first and don't depend on the atlas, whereas spikes and decoys need it.
 */
#include "render/hazard_layer.h"

#include "base/json.h"
#include "base/log.h"
#include "base/paths.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "level/level_builder.h"
#include "sim/level_data.h"
#include "sim/tune.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

namespace quenlark::render {
namespace {

using engine::Instance;
using engine::QuadBatch;
using level::VT;

// floor rather than truncation keeps centres just left of zero in chunk -1 instead of merging them
// into chunk 0.
int64_t chunk_of(double centre_x) { return saturate_i64(std::floor(centre_x / HazardLayer::CHUNK)); }

/// The common atlas's passes and the texture rectangles of the tiles the level needs.
struct Atlas {
    std::shared_ptr<engine::Texture> color, glow;
    // Not colours but texture rectangles: r, g, b and a hold left, top, width and height as
    // fractions of the texture.
    Color spike, spike_small;
};

/// A pass named under "passes", relative to the atlas's folder and inside the resource tree; null
/// when missing, not text, unreadable or empty.
std::shared_ptr<engine::Texture> load_pass(const Json& passes, std::string_view key, const std::string& folder) {
    const Json* name = json_get(passes, key);
    if (!name || !name->is_string() || name->get_ref<const std::string&>().empty()) return nullptr;
    const std::string path = folder + name->get_ref<const std::string&>();
    if (!res_path(path)) return nullptr;
    engine::TextureOptions options;
    options.mipmaps = true;
    Result<std::shared_ptr<engine::Texture>> tex = engine::Texture::load(path, options);
    if (!tex.ok || tex.value->width() <= 0 || tex.value->height() <= 0) return nullptr;
    return std::move(tex.value);
}

/// The named tile's rectangle shrunk by 1 px on every side over the texture's size (left, top,
/// width, height); a side under 2 px packs to 0. Empty when the tile is missing or its rect is not
/// four numbers.
std::optional<Color> tile_uv(const Json& tiles, std::string_view name, const engine::Texture& tex) {
    for (const Json& t : tiles) {
        // The first tile of that name decides; a bad rect there ends the search even if a later
        // tile has the same name.
        if (!t.is_object() || json_string(t, "name", "") != name) continue;
        const Json* rect = json_get(t, "rect");
        if (!rect || !rect->is_array() || rect->size() != 4) return std::nullopt;
        double r[4];
        for (size_t i = 0; i < 4; ++i) {
            const std::optional<double> d = json_number((*rect)[i]);
            if (!d || !std::isfinite(*d)) return std::nullopt;
            r[i] = *d;
        }
        const double tw = tex.width(), th = tex.height();
        // A rect of 0, 0, 64, 64 in a 256 px texture gives left and top 1/256 and width and height
        // 62/256. The inset keeps sampling at the rim away from the neighbouring tile.
        return Color(float((r[0] + 1.0) / tw), float((r[1] + 1.0) / th), float(std::max(0.0, r[2] - 2.0) / tw),
                     float(std::max(0.0, r[3] - 2.0) / th));
    }
    return std::nullopt;
}

/// The atlas with both passes and every tile the level's spikes need, or empty.
std::optional<Atlas> load_atlas(bool need_spike, bool need_small) {
    const std::string where = HazardLayer::ATLAS;
    std::optional<Json> doc;
    if (const std::optional<std::filesystem::path> file = res_path(where)) {
        Result<std::string> text = read_document(*file);
        if (text.ok) doc = json_parse(text.value);
    }
    if (!doc || !doc->is_object()) return std::nullopt;
    const Json* passes = json_object(*doc, "passes");
    const Json* tiles = json_array(*doc, "tiles");
    if (!passes || !tiles) return std::nullopt;
    // Keeps the slash. Without one, rfind's npos plus 1 wraps to 0 and the folder is empty.
    const std::string folder = where.substr(0, where.rfind('/') + 1);
    Atlas a;
    a.color = load_pass(*passes, "color", folder);
    a.glow = load_pass(*passes, "glow", folder);
    if (!a.color || !a.glow) return std::nullopt;
    // Measured on the colour pass alone, since an instance carries a single rectangle.
    const std::optional<Color> spike = tile_uv(*tiles, "spike", *a.color);
    const std::optional<Color> small = tile_uv(*tiles, "spike_small", *a.color);
    // A missing tile matters only if the level uses it; otherwise a default value fills its place
    // and goes unread.
    if ((need_spike && !spike) || (need_small && !small)) return std::nullopt;
    a.spike = spike.value_or(Color());
    a.spike_small = small.value_or(Color());
    return a;
}

std::unique_ptr<QuadBatch> make_batch(std::string name, std::vector<Instance> instances) {
    auto b = std::make_unique<QuadBatch>();
    b->set_name(std::move(name));
    b->edit_instances() = std::move(instances);
    b->visible = false;
    return b;
}

}  // namespace

HazardLayer::~HazardLayer() = default;

// Turns the tile about the centre of its box; w and h are its sizes before the turn, and a rot
// other than 90, 180 or 270 counts as 0. For x 100, y 0, w 40, h 60 and rot 90 the centre is (120,
// -30), the axes are (0, 40) and (-60, 0) and the origin is (150, -50), so the quad covers x 90 to
// 150 and y -50 to -10.
Instance HazardLayer::spike_instance(double x, double y, double w, double h, int rot, const Color& uv) {
    // Drawing space has y down, so a positive angle turns clockwise on screen.
    const double a = rot == 90 ? std::numbers::pi / 2 : rot == 180 ? std::numbers::pi : rot == 270 ? -std::numbers::pi / 2 : 0.0;
    // Quarter turns have only 0 and ±1 here; rounding removes the tiny remainder of cos(π/2) that
    // would tilt the quad.
    const double c = std::round(std::cos(a)), s = std::round(std::sin(a));
    const double cx = x + w / 2, cy = -(y + h / 2);
    const engine::Vec2 ax{float(w * c), float(w * s)};
    const engine::Vec2 ay{float(-h * s), float(h * c)};
    const engine::Vec2 origin{float(cx - (w / 2) * c + (h / 2) * s), float(cy - (w / 2) * s - (h / 2) * c)};
    const float custom[4] = {uv.r, uv.g, uv.b, uv.a};
    return Instance::of(engine::Transform2D(ax, ay, origin), Color(1, 1, 1, 1), custom);
}

std::array<float, 4> HazardLayer::saw_custom(int32_t size, bool ccw, int32_t vis_index) {
    const int teeth = SAW_TEETH[size_t(std::clamp(size, 0, 2))];
    // Gives neighbouring saws different starting angles that stay the same on each build: index 3
    // gives 7.197 - 2π, about 0.914.
    const double phase = std::fmod(double(vis_index) * 2.399, 2.0 * std::numbers::pi);
    return {float(teeth), ccw ? 1.0f : -1.0f, float(phase), 0.0f};
}

void HazardLayer::clear() {
    // The children go before the list that refers to them is emptied.
    for (const Batch& b : batches_) remove_child(b.batch);
    batches_.clear();
    count_ = 0;
    spikes_ = 0;
    spike_mat_.reset();
    decoy_mat_.reset();
    saw_mat_.reset();
}

void HazardLayer::build(const sim::LevelData& level) {
    clear();
    // The shortest array sets the count, so arrays of unequal length are not read past their end.
    const size_t n = std::min({level.vis_type.size(), level.vis_x.size(), level.vis_y.size(), level.vis_w.size(),
                               level.vis_h.size(), level.vis_rot.size(), level.vis_param.size()});
    const std::vector<uint8_t>& decoys = level.decoys();

    const auto add_batches = [this](Kind kind, const char* prefix, std::map<int64_t, std::vector<Instance>>& by_chunk,
                                    const std::shared_ptr<engine::Material>& mat,
                                    const std::shared_ptr<engine::Texture>& tex) {
        for (auto& [chunk, instances] : by_chunk) {
            // Taken before the move, which leaves the source vector without a dependable size.
            const int made = int(instances.size());
            std::unique_ptr<QuadBatch> b = make_batch(prefix + std::to_string(chunk), std::move(instances));
            b->material = mat;
            if (tex) b->set_texture(tex);
            batches_.push_back({chunk, kind, add_child(std::move(b))});
            count_ += made;
        }
    };

    // Saws, decoys among them drawn as real ones.
    std::map<int64_t, std::vector<Instance>> saws;
    bool need_spike = false, need_small = false;
    for (size_t i = 0; i < n; ++i) {
        const auto type = static_cast<VT>(level.vis_type[i]);
        // Noted in this pass because the atlas check below must know which tiles the level uses.
        need_spike |= type == VT::SPIKE;
        need_small |= type == VT::SPIKE_SMALL;
        if (type != VT::SAW) continue;
        const double x = level.vis_x[i], y = level.vis_y[i], w = level.vis_w[i], h = level.vis_h[i];
        // For a saw, vis_param selects the tooth count and a vis_rot of 1 means counter-clockwise.
        const std::array<float, 4> custom = saw_custom(level.vis_param[i], level.vis_rot[i] == 1, int32_t(i));
        const float c[4] = {custom[0], custom[1], custom[2], custom[3]};
        // The origin is the upper left corner: y is the lower edge in the level, so the top lies
        // at -(y + h).
        const engine::Transform2D xf({float(w), 0}, {0, float(h)}, {float(x), float(-(y + h))});
        saws[chunk_of(x + w / 2)].push_back(Instance::of(xf, Color(1, 1, 1, 1), c));
    }
    if (!saws.empty()) {
        saw_mat_ = engine::Material::load("shaders/saw");
        saw_mat_->set("vis_mul", float(sim::Tune::SAW_VIS_MUL));
        saw_mat_->set("spin", float(sim::Tune::SAW_SPIN_DEG_PER_S * std::numbers::pi / 180.0));
        add_batches(Kind::SAW, "saws_", saws, saw_mat_, nullptr);
    }

    // Spikes from the atlas; without a usable one the saws stay and no spike is drawn here.
    const std::optional<Atlas> atlas = load_atlas(need_spike, need_small);
    if (!atlas) {
        log_error("HazardLayer: no atlas %s", ATLAS);
        return;
    }
    spike_mat_ = engine::Material::load("shaders/hazard");
    spike_mat_->set("glow_tex", atlas->glow);
    std::map<int64_t, std::vector<Instance>> real, decoy;
    for (size_t i = 0; i < n; ++i) {
        const auto type = static_cast<VT>(level.vis_type[i]);
        if (type != VT::SPIKE && type != VT::SPIKE_SMALL) continue;
        const double x = level.vis_x[i], w = level.vis_w[i];
        const Color& uv = type == VT::SPIKE_SMALL ? atlas->spike_small : atlas->spike;
        const Instance in = spike_instance(x, level.vis_y[i], w, level.vis_h[i], level.vis_rot[i], uv);
        (i < decoys.size() && decoys[i] ? decoy : real)[chunk_of(x + w / 2)].push_back(in);
        ++spikes_;
    }
    if (!decoy.empty()) {
        // A material of its own, so that the holo setting and the flash touch decoys and not real
        // spikes.
        decoy_mat_ = spike_mat_->duplicate();
        decoy_mat_->set("holo", 1.0f);
    }
    add_batches(Kind::SPIKE, "spikes_", real, spike_mat_, atlas->color);
    // With no decoys the map is empty and no batch is made, so the null material goes unused.
    add_batches(Kind::DECOY, "decoys_", decoy, decoy_mat_, atlas->color);
}

void HazardLayer::update_view(double left, double right, double t) {
    // If left - 256 falls in chunk 5 and right + 256 in chunk 7, chunks 4 to 7 show. The margin is
    // needed because hazards are filed by centre and can reach over a chunk's border. The bounds
    // stay doubles, so a huge view range needs no integer conversion.
    const double c0 = std::floor((left - 256.0) / CHUNK) - 1.0;
    const double c1 = std::floor((right + 256.0) / CHUNK);
    for (const Batch& b : batches_) b.batch->visible = double(b.chunk) >= c0 && double(b.chunk) <= c1;
    for (engine::Material* m : {spike_mat_.get(), decoy_mat_.get(), saw_mat_.get()}) {
        // A material is null when the level has no hazard of its kind or the atlas failed.
        if (m) m->set("t", float(t));
    }
}

void HazardLayer::set_decoy_flash(const Color& flash) {
    // Without decoys this does nothing. A rebuild makes a new material, so the flash must be set
    // again after it.
    if (decoy_mat_) decoy_mat_->set("holo_flash", flash);
}

}  // namespace quenlark::render
