/*
 * Turns a level's decoration rows into scene nodes and animates them. `build` reads the atlas
 * description and picture, then sends each usable row one of two ways: a row in a trigger group
 * becomes a sprite with its own material, the others are gathered into one batch per layer and
 * blend mode. `take` passes the layer nodes to the owner, while this class keeps raw pointers to
 * them and to the sprites. `update` writes through those pointers each frame, so nodes that were
 * taken must still exist whenever it runs.
 */
#include "render/deco_layers.h"

#include "base/json.h"
#include "base/log.h"
#include "base/paths.h"
#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "level/deco_parallax.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <utility>

namespace quenlark::render {
namespace {

using engine::Vec2;
using sim::LevelData;

constexpr double DEG = std::numbers::pi / 180.0;
constexpr int LAYER_COUNT = int(LevelData::LAYERS.size());

bool in_front(std::string_view name) {
    return std::find(DecoLayers::FRONT.begin(), DecoLayers::FRONT.end(), name) != DecoLayers::FRONT.end();
}

bool skipped_at_low_quality(std::string_view name) {
    return name == "BG_MID2" || name == "B3" || name == "T1" || name == "T2";
}

/// A sprite's rectangle in the atlas picture; empty when an edge is missing, not a number, negative
/// or past the picture, so that a bad entry reads as no sprite instead of sampling outside.
std::optional<engine::Rect2> sprite_rect(const Json& sprites, std::string_view name, int pic_w, int pic_h) {
    const Json* s = json_object(sprites, name);
    if (!s) return std::nullopt;
    double v[4];
    const char* keys[4] = {"x", "y", "w", "h"};
    for (int i = 0; i < 4; ++i) {
        // A missing or non-numeric edge ends up as an empty `d`, so the one test below covers it
        // together with infinite and negative values.
        const Json* field = json_get(*s, keys[i]);
        const std::optional<double> d = field ? json_number(*field) : std::nullopt;
        if (!d || !std::isfinite(*d) || *d < 0.0) return std::nullopt;
        v[i] = *d;
    }
    // Touching the border is allowed: x = 960 with w = 64 fits a picture 1024 wide.
    if (v[0] + v[2] > pic_w || v[1] + v[3] > pic_h) return std::nullopt;
    return engine::Rect2{float(v[0]), float(v[1]), float(v[2]), float(v[3])};
}

/// The atlas picture named by `passes.color`: a plain file name beside the atlas, read through the
/// resource tree only. A name with a separator or "..", or of another type, names nothing.
std::optional<std::string> picture_name(const Json& atlas) {
    const Json* passes = json_get(atlas, "passes");
    if (!passes || !passes->is_object()) return std::string(DecoLayers::DEFAULT_PICTURE);
    const Json* color = json_get(*passes, "color");
    if (!color) return std::string(DecoLayers::DEFAULT_PICTURE);
    // A missing entry falls back to the default picture, but one that is present and not a string
    // is an error that makes `build` give up.
    if (!color->is_string()) return std::nullopt;
    const std::string& name = color->get_ref<const std::string&>();
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return std::nullopt;
    return name;
}

}  // namespace

DecoLayers::DecoLayers() = default;
DecoLayers::~DecoLayers() = default;

// Destroys only the nodes still in `owned_`; those handed out by `take` belong to their new owner
// and survive. The name maps, sprite records and batch pointers have to be emptied with them, as
// they would otherwise point at destroyed nodes.
void DecoLayers::clear() {
    back.clear();
    front.clear();
    owned_.clear();
    layers_ = {};
    batches_.clear();
    materials_.clear();
    grouped_.clear();
    groups_.clear();
    group_of_.clear();
    picture_.reset();
    level_ = nullptr;
    count = 0;
}

// Creates a layer's node on first use, so a layer without placed rows has no node and no entry in
// `back` or `front`.
engine::CanvasItem* DecoLayers::node_of(int layer) {
    LayerNode& l = layers_[size_t(layer)];
    if (l.node) return l.node;
    const std::string_view name = LevelData::LAYERS[size_t(layer)];
    auto node = std::make_unique<engine::CanvasItem>("Deco_" + std::string(name));
    l.node = node.get();
    // A layer without a known factor gets 1.0, which makes it scroll with the level itself.
    l.factor = level::DecoParallax::factor(name).value_or(1.0);
    (in_front(name) ? front : back).emplace(std::string(name), l.node);
    owned_.emplace(std::string(name), std::move(node));
    return l.node;
}

// Calm values differ by layer and `build` adds settings per sprite, so each batch and each grouped
// sprite asks for its own material. With calm on, layer index 6 gets alpha_mul 0.45 and energy
// 1.0.
std::shared_ptr<engine::Material> DecoLayers::make_material(int layer, int blend, bool calm) {
    std::shared_ptr<engine::Material> m = engine::Material::load(blend == 1 ? "shaders/deco_add" : "shaders/deco");
    if (calm) {
        m->set("alpha_mul", float(CALM_ALPHA[size_t(layer)]));
        m->set("energy", float(CALM_ENERGY[size_t(layer)]));
    }
    // Being in this list is what gets a material its channel colours and beat each frame.
    materials_.push_back(m);
    return m;
}

// Every early return leaves the layers cleared with `count` at 0, which turns `update` into a
// no-op.
bool DecoLayers::build(const LevelData& level, std::string_view world_dir, int quality) {
    clear();
    level_ = &level;
    // Tested before the atlas is looked for, so a level without decoration logs no warning about a
    // missing one.
    if (level.deco_layer.empty()) return false;

    const std::string dir = std::string(world_dir);
    const std::string atlas_path = dir + "/" + ATLAS;
    const std::optional<std::filesystem::path> atlas_file = res_path(atlas_path);
    if (!atlas_file || !std::filesystem::is_regular_file(*atlas_file)) {
        log_warn("DecoLayers: %s has decor but no %s", json_string(level.meta, "id", "").c_str(), atlas_path.c_str());
        return false;
    }
    std::optional<Json> atlas;
    // A failed read leaves `atlas` empty, and the next test rejects it like a document that is not
    // an object.
    if (Result<std::string> text = read_document(*atlas_file); text.ok) atlas = json_parse(text.value);
    if (!atlas || !atlas->is_object()) return false;

    const std::optional<std::string> pic_name = picture_name(*atlas);
    if (!pic_name) {
        log_warn("DecoLayers: bad picture name in %s", atlas_path.c_str());
        return false;
    }
    engine::TextureOptions options;
    options.filter = engine::TextureFilter::LINEAR;
    options.mipmaps = true;
    Result<std::shared_ptr<engine::Texture>> pic = engine::Texture::load(dir + "/" + *pic_name, options);
    // The size must be positive because the texture coordinates are divided by it further down.
    if (!pic.ok || pic.value->width() <= 0 || pic.value->height() <= 0) return false;
    picture_ = std::move(pic.value);
    const int pic_w = picture_->width(), pic_h = picture_->height();

    static const Json NO_SPRITES = Json::object();
    const Json* sprites_json = json_object(*atlas, "sprites");
    const Json& sprites = sprites_json ? *sprites_json : NO_SPRITES;
    // The sprites' rectangles by name index, looked up once per build; a name warns once.
    std::vector<std::optional<engine::Rect2>> rects(level.deco_sprites.size());
    // Kept apart from `rects` because an empty rectangle may mean either not looked up yet or
    // looked up and not found.
    std::vector<uint8_t> looked(level.deco_sprites.size(), 0);

    // Read once per build, so a change of the setting takes effect with the next build.
    const bool calm = core::Services::get().settings.get_bool("calm_bg");
    std::set<int32_t> group_ids;
    std::map<std::pair<int, int>, std::vector<engine::Instance>> rows_of;

    for (size_t r = 0; r < level.deco_layer.size(); ++r) {
        const int32_t layer = level.deco_layer[r];
        const int32_t sprite = r < level.deco_sprite.size() ? level.deco_sprite[r] : -1;
        // Rows with an unknown layer or sprite are dropped without being counted; a level left
        // with none makes the build return false.
        if (layer < 0 || layer >= LAYER_COUNT || sprite < 0 || size_t(sprite) >= level.deco_sprites.size()) continue;
        const std::string_view layer_name = LevelData::LAYERS[size_t(layer)];
        if (quality <= 0 && skipped_at_low_quality(layer_name)) continue;
        if (!looked[size_t(sprite)]) {
            looked[size_t(sprite)] = 1;
            rects[size_t(sprite)] = sprite_rect(sprites, level.deco_sprites[size_t(sprite)], pic_w, pic_h);
            if (!rects[size_t(sprite)])
                log_warn("DecoLayers: no sprite %s in %s", level.deco_sprites[size_t(sprite)].c_str(),
                         atlas_path.c_str());
        }
        const std::optional<engine::Rect2>& rect = rects[size_t(sprite)];
        if (!rect) continue;

        const float sx = level.deco_sx[r], sy = level.deco_sy[r];
        const float w = rect->size.x * sx, h = rect->size.y * sy;
        // The row gives the middle of the bottom edge, while drawing needs the top-left corner
        // with y down. A 100 x 50 sprite at scale 2 with x = 300 and y = 40 has w = 200 and h =
        // 100, so its corner is (200, -140).
        const Vec2 corner{float(level.deco_x[r] - w / 2.0), float(-(level.deco_y[r] + h))};
        const float rot = float(level.deco_rot[r] * DEG);
        const int ch = std::clamp(level.deco_ch[r], 0, LevelData::CHANNEL_COUNT - 1);
        const float alpha = level.deco_alpha[r];
        const int blend = level.deco_blend[r];
        const int32_t grp = level.deco_grp[r];
        // A group index that is out of range or names an empty set leaves the row in a batch,
        // where no trigger moves it.
        const bool grouped =
            grp >= 0 && size_t(grp) < level.group_sets.size() && !level.group_sets[size_t(grp)].empty();

        if (grouped) {
            auto node = std::make_unique<engine::Sprite>();
            node->set_name("deco_sprite");
            node->set_texture(picture_);
            node->set_region(*rect);
            node->set_centered(false);
            // The region already supplies the pixel size, so only the row's scale goes here; the
            // batch path below passes the full w and h instead.
            node->scale = {sx, sy};
            node->position = corner;
            node->rotation = rot;
            // The colour carries data rather than a tint: red is the channel index over 32, so
            // channel 4 becomes 0.125, and green is the row's alpha.
            node->self_modulate = Color(float(ch) / 32.0f, alpha, 1, 1);
            std::shared_ptr<engine::Material> m = make_material(layer, blend, calm);
            m->set("batched", false);
            node->material = m;
            Grouped g;
            g.sprite = node_of(layer)->add_child(std::move(node));
            // Only the first group of the set drives the sprite: a row with the set {7, 9} follows
            // group 7.
            g.group = level.group_sets[size_t(grp)][0];
            g.layer = layer;
            g.base_position = corner;
            g.base_rotation = rot;
            g.channel = ch;
            g.alpha = alpha;
            g.material = std::move(m);
            group_ids.insert(g.group);
            grouped_.push_back(std::move(g));
        } else {
            node_of(layer);
            // Offset and size as fractions of the picture: x = 256 and w = 128 in a 1024 px wide
            // picture give 0.25 and 0.125.
            const float uv[4] = {rect->position.x / pic_w, rect->position.y / pic_h, rect->size.x / pic_w,
                                 rect->size.y / pic_h};
            rows_of[{layer, blend}].push_back(engine::Instance::of(engine::Transform2D::from_parts(corner, rot, {w, h}),
                                                                   Color(float(ch) / 32.0f, alpha, 1, 0), uv));
        }
        ++count;
    }

    // Batches join their layer's node after the grouped sprites, which the row loop has already
    // added, and in ascending order of blend.
    for (auto& [key, rows] : rows_of) {
        auto batch = std::make_unique<engine::QuadBatch>();
        batch->set_name("deco_batch");
        batch->set_texture(picture_);
        batch->edit_instances() = std::move(rows);
        batch->material = make_material(key.first, key.second, calm);
        batches_[key] = node_of(key.first)->add_child(std::move(batch));
    }
    groups_.reserve(group_ids.size());
    // The set iterates in ascending order, which leaves `groups_` sorted as the binary search
    // below requires.
    for (int32_t id : group_ids) {
        GroupState g;
        g.group = id;
        groups_.push_back(g);
    }
    group_of_.reserve(grouped_.size());
    for (const Grouped& g : grouped_) {
        // The search finds an exact match, since every sprite's group was put into the set. With
        // groups 3, 7 and 9, a sprite of group 7 stores index 1, which saves a search per sprite
        // in each frame.
        const auto it = std::lower_bound(groups_.begin(), groups_.end(), g.group,
                                         [](const GroupState& s, int32_t id) { return s.group < id; });
        group_of_.push_back(uint32_t(it - groups_.begin()));
    }
    return count > 0;
}

const engine::QuadBatch* DecoLayers::batch(std::string_view layer, int blend) const {
    const auto at = std::find(LevelData::LAYERS.begin(), LevelData::LAYERS.end(), layer);
    if (at == LevelData::LAYERS.end()) return nullptr;
    const auto it = batches_.find({int(at - LevelData::LAYERS.begin()), blend});
    return it == batches_.end() ? nullptr : it->second;
}

void DecoLayers::update(double left, double tau, double beat) {
    if (!level_ || count == 0) return;
    // The shift makes a layer lag behind the view: with factor 0.25 and left = 1000 the node sits
    // at 750, so its content has moved 250 px on screen while the level moved 1000. Factor 1
    // leaves the node at 0.
    for (const LayerNode& l : layers_)
        if (l.node) l.node->position.x = float(left * (1.0 - l.factor));

    const sim::TriggerTrack& track = level_->triggers;
    for (int c = 0; c < LevelData::CHANNEL_COUNT; ++c) colors_[size_t(c)] = track.channel_color(c, tau);
    for (const std::shared_ptr<engine::Material>& m : materials_) {
        m->set_array("ch_colors", colors_);
        m->set("beat", float(beat));
    }

    // Each group is evaluated once per frame, however many sprites share it. A hidden group keeps
    // its old values, which are not read because its sprites are skipped below.
    for (GroupState& g : groups_) {
        g.visible = track.group_visible(g.group, tau);
        if (!g.visible) continue;
        const sim::Vec2 off = track.group_offset(g.group, tau);
        const sim::TriggerTrack::GroupRotation turn = track.group_rotation(g.group, tau);
        g.offset = {float(off.x), float(-off.y)};
        g.angle = turn.angle;
        g.pivot = {float(turn.pivot.x), float(-turn.pivot.y)};
        g.alpha = track.group_alpha(g.group, tau);
        // Pulsing over black leaves only what the pulse adds, and its largest component becomes
        // the flash strength: (0.2, 0.6, 0.1) gives 0.6.
        const Color p = track.group_pulse(g.group, Color(0, 0, 0, 1), tau);
        g.pulse = std::max({p.r, p.g, p.b});
    }
    for (size_t i = 0; i < grouped_.size(); ++i) {
        const Grouped& s = grouped_[i];
        const GroupState& g = groups_[group_of_[i]];
        s.sprite->visible = g.visible;
        if (!g.visible) continue;
        // Starts from the built position each frame, so movement does not accumulate. The offset
        // is applied before the turn, hence the pivot itself is not shifted by it.
        Vec2 pos = s.base_position + g.offset;
        if (g.angle != 0.0) {
            // Minus the angle on screen: y is flipped, so a counter-clockwise level turn is a
            // counter-clockwise turn on screen too.
            const double c = std::cos(-g.angle), sn = std::sin(-g.angle);
            // With a turn of 90 degrees, c is 0 and sn is -1, so a point 10 px right of the pivot
            // lands 10 px above it on screen.
            const Vec2 d = pos - g.pivot;
            pos = g.pivot + Vec2{float(d.x * c - d.y * sn), float(d.x * sn + d.y * c)};
        }
        s.sprite->position = pos;
        s.sprite->rotation = float(s.base_rotation - g.angle);
        // Only green is written; red still holds the channel index from the build.
        s.sprite->self_modulate.g = float(s.alpha * g.alpha);
        s.material->set("flash", float(g.pulse));
    }
}

// Each layer can be taken once; a second call returns null. A node that is not taken stays owned
// here until the next build or destruction.
std::unique_ptr<engine::CanvasItem> DecoLayers::take(std::string_view layer) {
    const auto it = owned_.find(layer);
    if (it == owned_.end()) return nullptr;
    std::unique_ptr<engine::CanvasItem> node = std::move(it->second);
    owned_.erase(it);
    return node;
}

}  // namespace quenlark::render
