/*
 * Collects level rows from placement calls and turns them into a sorted, flat level document. A
 * collision primitive first appends a visual row, stamped with the current channel and groups, and
 * then an object row that holds the visual's index. Those indices follow placement order until
 * `document_rows` sorts the visuals, merges solids and translates each index to its document
 * position. `to_dict` writes these rows with the speeds, gaps, triggers and decoration, and
 * `build` feeds that document to the level model. Channel and groups are sticky state, so they
 * must be set before the placements they should mark.
 */
#include "level/level_builder.h"

#include "base/assert.h"
#include "base/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

namespace quenlark::level {
namespace {

using sim::LevelData;
using K = LevelData::K;

// The object window's widest object: merged solid runs never grow past it.
constexpr double MAX_W = 1024.0;

using sim::Tune;
// The grid step, 64 px: row n spans y from n * B to (n + 1) * B, so row 0 rests on the floor top.
constexpr double B = Tune::BLOCK;

// A solid lower than this is drawn as a slab (0.75 of a block).
constexpr double SLAB_MAX_H = 48.0;
// A solid joins a run when its left edge is within this of the run's right edge (px).
constexpr double MERGE_EPS = 0.01;
// Mode, size, mirror and dual portals reach over the whole field, so they are met at any height.
constexpr double FULL_Y0 = -1000.0;
constexpr double FULL_Y1 = 3000.0;
// A small spike sits this far inside its cell, on the bottom unturned or under the top otherwise.
constexpr double SMALL_SPIKE_INSET = 6.4;
// These sizes shape the drawn rows only; the hit boxes of pads and portals come from `Tune`, so
// changing them here does not alter play.
constexpr double PAD_VIS_H = 16.0;
constexpr double PORTAL_VIS_W = 64.0;
constexpr double PORTAL_VIS_H = 192.0;
constexpr double GATE_VIS_H = 192.0;
constexpr double FINISH_VIS_H = 720.0;
// Applies to visual rows; decoration sprites carry any number of groups.
constexpr int32_t MAX_VIS_GROUPS = 4;

// Column order of the flat arrays. `to_dict` appends the values by hand in this order and reserves
// 8 and 9 numbers a row, so a new column has to be added in all these places.
constexpr std::string_view OBJ_FIELDS[] = {"kind", "sub", "x0", "y0", "x1", "y1", "aux", "vis"};
constexpr std::string_view VIS_FIELDS[] = {"type", "x", "y", "w", "h", "rot", "param", "ch", "grp"};

// Sort key that keeps the order strict and weak when a coordinate is NaN (such rows sort last).
double order_key(double v) { return std::isnan(v) ? std::numeric_limits<double>::infinity() : v; }

// Position of the first equal name, or -1. Callers treat -1 differently: an unknown layer is
// refused, while an unknown channel is stored as "none".
template <class Range>
int32_t index_of(const Range& names, std::string_view name) {
    int32_t i = 0;
    for (std::string_view n : names) {
        if (n == name) return i;
        ++i;
    }
    return -1;
}

template <class Range>
Json names_array(const Range& names) {
    Json a = Json::array();
    for (std::string_view n : names) a.push_back(std::string(n));
    return a;
}

// Replaces whatever the slot held with an empty array and returns the array itself for direct
// appending. `n` counts single numbers, not rows, hence the factors 2, 8, 9 and 11 at the calls.
Json::array_t& reserved_array(Json& slot, size_t n) {
    slot = Json::array();
    Json::array_t& a = slot.get_ref<Json::array_t&>();
    a.reserve(n);
    return a;
}

// Indices 0..n-1 in stable order of a double key.
template <class KeyOf>
std::vector<size_t> stable_order(size_t n, KeyOf key_of) {
    // Sorts indices instead of rows, so the stored rows stay in placement order and the indices
    // held by other rows stay valid. Rows with equal keys keep their placement order.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return order_key(key_of(a)) < order_key(key_of(b)); });
    return order;
}

}  // namespace

// ---- primitives ---------------------------------------------------------------------------------

void LevelBuilder::add_obj(K kind, int32_t sub, double x0, double y0, double x1, double y1, double aux,
                           int32_t vis) {
    // `vis` is an index into `_vis` as placed, not yet a document position.
    _objs.push_back(ObjectRow{kind, sub, x0, y0, x1, y1, aux, vis});
}

void LevelBuilder::solid(double x0, double y0, double x1, double y1) {
    // The limit is exclusive: a height of 32 gives a slab, exactly 48 gives a block. The type
    // affects the visual row alone; the object is the same kind of solid either way.
    const VT type = (y1 - y0 < SLAB_MAX_H) ? VT::SLAB : VT::BLOCK;
    const int32_t vis = _add_vis(type, x0, y0, x1 - x0, y1 - y0);
    add_obj(K::SOLID, 0, x0, y0, x1, y1, 0.0, vis);
}

void LevelBuilder::block(double x0, int row, int cols, int rows) {
    // `x0` is the left edge in px, while rows and columns count cells: x0 = 100, row 2, 3 columns,
    // 2 rows covers x 100 to 292 and y 128 to 256.
    solid(x0, row * B, x0 + cols * B, (row + rows) * B);
}

void LevelBuilder::slab(double x0, int row, int cols, bool top) {
    // Row 1 with `top` gives y 96 to 128; without it, 64 to 96.
    const double y0 = row * B + (top ? B / 2 : 0.0);
    solid(x0, y0, x0 + cols * B, y0 + B / 2);
}

// `cx` is the middle of the cell, unlike `block`, which takes a left edge. The visual always fills
// the whole cell; the hit box is a smaller box inside it.
void LevelBuilder::spike(double cx, int row, int r, bool small) {
    const double base = row * B;
    double y0 = base + (B - Tune::SPIKE_HIT_H) / 2;
    double y1 = y0 + Tune::SPIKE_HIT_H;
    // In row 1 (y 64 to 128) a small unturned spike has its hit box start at 70.4. With any other
    // turn, 90 degrees included, the box ends at 121.6 instead.
    if (small) {
        if (r == 0) {
            y0 = base + SMALL_SPIKE_INSET;
            y1 = y0 + Tune::SPIKE_SMALL_HIT;
        } else {
            y1 = base + B - SMALL_SPIKE_INSET;
            y0 = y1 - Tune::SPIKE_SMALL_HIT;
        }
    }
    const int32_t vis = _add_vis(small ? VT::SPIKE_SMALL : VT::SPIKE, cx - B / 2, base, B, B, r);
    const double hw = Tune::SPIKE_HIT_W / 2;
    add_obj(K::HAZARD, LevelData::HZ_BOX, cx - hw, y0, cx + hw, y1, 0.0, vis);
}

void LevelBuilder::saw(double cx, double cy, sim::Saw size, bool ccw) {
    // An object row has no radius column, so the box is the square around the hit circle and half
    // its width is the radius. The drawn square is scaled separately by SAW_VIS_MUL.
    const double r = Tune::saw_r(size);
    const double rv = r * Tune::SAW_VIS_MUL;
    const int32_t vis = _add_vis(VT::SAW, cx - rv, cy - rv, 2 * rv, 2 * rv, ccw ? 1 : 0, static_cast<int32_t>(size));
    add_obj(K::HAZARD, LevelData::HZ_SAW, cx - r, cy - r, cx + r, cy + r, 0.0, vis);
}

void LevelBuilder::hazard_box(double x0, double y0, double x1, double y1, VT vis_type) {
    const int32_t vis = _add_vis(vis_type, x0, y0, x1 - x0, y1 - y0);
    add_obj(K::HAZARD, LevelData::HZ_BOX, x0, y0, x1, y1, 0.0, vis);
}

void LevelBuilder::pad(double cx, double surface_y, sim::Pad t, bool ceiling) {
    const int32_t param = static_cast<int32_t>(t);
    const double hw = Tune::PAD_HIT_W / 2;
    int32_t vis;
    // `surface_y` is the face the pad is fixed to. A floor pad grows up from it and a ceiling pad
    // down: with a surface at 448 the ceiling visual spans 432 to 448.
    if (ceiling) {
        vis = _add_vis(VT::PAD, cx - B / 2, surface_y - PAD_VIS_H, B, PAD_VIS_H, 180, param);
        add_obj(K::PAD, param, cx - hw, surface_y - Tune::PAD_HIT_H, cx + hw, surface_y, 0.0, vis);
    } else {
        vis = _add_vis(VT::PAD, cx - B / 2, surface_y, B, PAD_VIS_H, 0, param);
        add_obj(K::PAD, param, cx - hw, surface_y, cx + hw, surface_y + Tune::PAD_HIT_H, 0.0, vis);
    }
}

void LevelBuilder::orb(double cx, double cy, sim::Orb t, double angle) {
    // The clamped angle is stored twice: exactly in the object's aux, and rounded to whole degrees
    // in the visual. An angle of 22.5 inside the limit stays 22.5 in the object and is drawn at
    // 23.
    const double a = std::clamp(angle, -Tune::DASH_MAX_DEG, Tune::DASH_MAX_DEG);
    const int32_t param = static_cast<int32_t>(t);
    const int32_t vis = _add_vis(VT::ORB, cx - B / 2, cy - B / 2, B, B, saturate_i32(std::round(a)), param);
    const double h = Tune::ORB_HIT / 2;
    add_obj(K::ORB, param, cx - h, cy - h, cx + h, cy + h, a, vis);
}

void LevelBuilder::coin(double cx, double cy, int k) {
    // The slot `k` goes into both rows, as the visual's param and the object's sub, and is not
    // range-checked here.
    const int32_t vis = _add_vis(VT::COIN, cx - B / 2, cy - B / 2, B, B, 0, k);
    const double h = Tune::COIN_HIT / 2;
    add_obj(K::COIN, k, cx - h, cy - h, cx + h, cy + h, 0.0, vis);
}

void LevelBuilder::portal_gravity(double cx, double cy, int sub) {
    const int32_t vis = _add_vis(VT::PORTAL_GRAV, cx - PORTAL_VIS_W / 2, cy - PORTAL_VIS_H / 2, PORTAL_VIS_W,
                                 PORTAL_VIS_H, 0, sub);
    // The hit box is bounded around `cy`, so unlike the full-height portals this one can be passed
    // above or below.
    const double hw = Tune::PORTAL_HIT_W / 2, hh = Tune::PORTAL_HIT_H / 2;
    add_obj(K::PORTAL, sub, cx - hw, cy - hh, cx + hw, cy + hh, 0.0, vis);
}

void LevelBuilder::portal_mode(double cx, int sub, double corridor_floor) {
    const int32_t vis =
        _add_vis(VT::PORTAL_MODE, cx - PORTAL_VIS_W / 2, corridor_floor + B, PORTAL_VIS_W, PORTAL_VIS_H, 0, sub);
    const double hw = Tune::PORTAL_HIT_W / 2;
    add_obj(K::PORTAL, sub, cx - hw, FULL_Y0, cx + hw, FULL_Y1, corridor_floor, vis);
}

void LevelBuilder::portal_full(double cx, int sub, double vis_cy, double aux) {
    // Shares the visual type of the mode portals; `sub` in the param column tells them apart.
    const int32_t vis = _add_vis(VT::PORTAL_MODE, cx - PORTAL_VIS_W / 2, vis_cy - PORTAL_VIS_H / 2, PORTAL_VIS_W,
                                 PORTAL_VIS_H, 0, sub);
    const double hw = Tune::PORTAL_HIT_W / 2;
    add_obj(K::PORTAL, sub, cx - hw, FULL_Y0, cx + hw, FULL_Y1, aux, vis);
}

void LevelBuilder::portal_teleport(double cx, double cy, double exit_cy) {
    const double vx = cx - PORTAL_VIS_W / 2;
    const int32_t vis =
        _add_vis(VT::PORTAL_TELE_IN, vx, cy - PORTAL_VIS_H / 2, PORTAL_VIS_W, PORTAL_VIS_H, 0, LevelData::P_TELEPORT);
    // The exit's index is dropped on purpose: the object links to the entry visual and carries the
    // exit height in aux. Both visuals share one x, as there is no field for an exit x.
    _add_vis(VT::PORTAL_TELE_OUT, vx, exit_cy - PORTAL_VIS_H / 2, PORTAL_VIS_W, PORTAL_VIS_H, 0, LevelData::P_TELEPORT);
    const double hw = Tune::PORTAL_HIT_W / 2, hh = Tune::PORTAL_HIT_H / 2;
    add_obj(K::PORTAL, LevelData::P_TELEPORT, cx - hw, cy - hh, cx + hw, cy + hh, exit_cy, vis);
}

void LevelBuilder::speed_at(double px, sim::Speed speed_id) {
    // Speed changes live in their own list and may be placed in any order, since the output sorts
    // them by x. The gate visual is drawing only and has no object.
    _speeds.push_back(SpeedChange{px, speed_id});
    _add_vis(VT::SPEED_GATE, px - B / 2, 0.0, B, GATE_VIS_H, 0, static_cast<int32_t>(speed_id));
}

void LevelBuilder::gap(double x0, double x1) { _gaps.push_back(Gap{x0, x1}); }

void LevelBuilder::set_finish(double px) {
    // A second call replaces the finish but adds another finish visual, so call it once per level.
    // Writing `finish_x` directly draws nothing.
    finish_x = px;
    _add_vis(VT::FINISH, px, 0.0, B, FINISH_VIS_H);
}

void LevelBuilder::deco(int t, double px, double py, double w, double h, int param) {
    _add_vis(VT::DECO, px, py, w, h, t, param);
}

// ---- state and stamping -------------------------------------------------------------------------

void LevelBuilder::set_groups(const std::vector<int32_t>& ids) {
    // Ids 5, 6, 7, 8, 9 leave 5, 6, 7, 8. The choice holds for all later visuals until the next
    // call; an empty list clears it.
    const size_t n = std::min(ids.size(), static_cast<size_t>(MAX_VIS_GROUPS));
    _cur_groups.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(n));
}

void LevelBuilder::set_channel(std::string_view name) { _cur_ch = index_of(LevelData::CHANNELS, name); }

void LevelBuilder::set_channel_color(const std::string& name, const std::string& hex) { channels[name] = hex; }

void LevelBuilder::trigger(double t, const Json& record) {
    QL_ASSERT(record.is_object());
    // Should the assertion let execution go on, the record is dropped here; setting a string key
    // on an array or a number is a type error in the JSON library.
    if (!record.is_object()) return;
    Json copy = record;
    // The argument wins over a "t" already in the record. The caller's record is not changed.
    copy["t"] = t;
    _triggers.push_back(std::move(copy));
}

void LevelBuilder::deco_sprite(std::string_view layer, const std::string& sprite, double x, double y,
                               const DecoOpts& opts) {
    // Checked before anything is registered, so a refused sprite leaves no unused name or group
    // set behind.
    const int32_t layer_index = index_of(LevelData::LAYERS, layer);
    if (layer_index < 0) {
        log_error("deco_sprite: unknown layer %.*s", static_cast<int>(layer.size()), layer.data());
        return;
    }
    // Rows store a position in `_deco_names`, so each distinct sprite name is written once however
    // often it is placed.
    int32_t sprite_index = index_of(_deco_names, sprite);
    if (sprite_index < 0) {
        sprite_index = static_cast<int32_t>(_deco_names.size());
        _deco_names.push_back(sprite);
    }
    // Channel and groups come from `opts` alone; the sticky `set_channel` and `set_groups` state
    // does not reach decoration sprites.
    const int32_t ch = index_of(LevelData::CHANNELS, opts.ch);
    const int32_t blend = opts.blend == "add" ? 1 : 0;
    _deco_rows.push_back(DecoRow{layer_index, sprite_index, x, y, opts.sx, opts.sy, opts.rot, ch, blend,
                                 intern_groups(opts.groups), opts.alpha});
}

int32_t LevelBuilder::_add_vis(VT type, double x, double y, double w, double h, int32_t rot, int32_t param) {
    int32_t grp = -1;
    if (!_cur_groups.empty()) {
        // `_cur_groups` is public and can be filled without `set_groups`, so the limit of four is
        // applied again.
        if (_cur_groups.size() <= static_cast<size_t>(MAX_VIS_GROUPS)) {
            grp = intern_groups(_cur_groups);
        } else {
            grp = intern_groups(std::vector<int32_t>(_cur_groups.begin(), _cur_groups.begin() + MAX_VIS_GROUPS));
        }
    }
    _vis.push_back(VisualRow{static_cast<int32_t>(type), x, y, w, h, rot, param, _cur_ch, grp});
    return static_cast<int32_t>(_vis.size() - 1);
}

int32_t LevelBuilder::intern_groups(const std::vector<int32_t>& ids) {
    if (ids.empty()) return -1;
    // The size is read before the push below, so it is the index the new set will get. Order
    // counts: {1, 2} and {2, 1} are two sets, while a second {1, 2} returns the first one's index.
    const auto [it, inserted] = _group_key.try_emplace(ids, static_cast<int32_t>(_group_sets.size()));
    if (inserted) _group_sets.push_back(ids);
    return it->second;
}

// ---- output -------------------------------------------------------------------------------------

LevelBuilder::DocumentRows LevelBuilder::document_rows() const {
    // Works on copies in three steps: order the visuals, merge and sort the objects, then point
    // each object at its visual's new position.
    DocumentRows out;
    const size_t nv = _vis.size();
    out.vis_order = stable_order(nv, [&](size_t i) { return _vis[i].x; });
    std::vector<int32_t> vis_pos(nv);
    // Inverts `vis_order`. Visuals at x 300, 100, 200 give the order {1, 2, 0} and the positions
    // {2, 0, 1}: the first one placed ends up third.
    for (size_t pos = 0; pos < nv; ++pos) vis_pos[out.vis_order[pos]] = static_cast<int32_t>(pos);

    std::vector<ObjectRow> solids;
    for (const ObjectRow& o : _objs) {
        if (o.kind == K::SOLID) solids.push_back(o);
    }
    // Sorting by bottom, then top, then left edge puts solids of one height band next to each
    // other from left to right, so the merge below need only compare with the last run.
    std::stable_sort(solids.begin(), solids.end(), [](const ObjectRow& a, const ObjectRow& b) {
        const double ay0 = order_key(a.y0), by0 = order_key(b.y0);
        if (ay0 != by0) return ay0 < by0;
        const double ay1 = order_key(a.y1), by1 = order_key(b.y1);
        if (ay1 != by1) return ay1 < by1;
        return order_key(a.x0) < order_key(b.x0);
    });

    // Runs of equal-height solids that touch end to end become one object, so the simulation tests
    // one box per stretch of floor; a run stops before it would outgrow what the object window finds.
    out.objects.reserve(_objs.size());
    for (const ObjectRow& s : solids) {
        if (!out.objects.empty()) {
            ObjectRow& run = out.objects.back();
            // Blocks 0 to 512, 512 to 1024 and 1024 to 1088 give two runs, 0 to 1024 and 1024 to
            // 1088, because the third would make the first 1088 wide. A single solid wider than
            // the limit is kept whole. A NaN coordinate fails the comparisons and so never merges.
            if (s.y0 == run.y0 && s.y1 == run.y1 && std::abs(s.x0 - run.x1) < MERGE_EPS && s.x1 - run.x0 <= MAX_W) {
                // The run keeps the visual index of its first solid. The visuals are not merged,
                // so each placed block is still drawn.
                run.x1 = s.x1;
                continue;
            }
        }
        out.objects.push_back(s);
    }
    // Added only after merging, because the loop above takes the last object to be a solid run. At
    // equal x0 the stable sort then leaves solids ahead of other objects.
    for (const ObjectRow& o : _objs) {
        if (o.kind != K::SOLID) out.objects.push_back(o);
    }
    std::stable_sort(out.objects.begin(), out.objects.end(),
                     [](const ObjectRow& a, const ObjectRow& b) { return order_key(a.x0) < order_key(b.x0); });
    for (ObjectRow& o : out.objects) {
        // An index outside `_vis` becomes -1, no visual, instead of reading past `vis_pos`.
        o.vis = (o.vis >= 0 && static_cast<size_t>(o.vis) < nv) ? vis_pos[static_cast<size_t>(o.vis)] : -1;
    }
    return out;
}

std::vector<LevelBuilder::SpeedChange> LevelBuilder::sorted_speeds() const {
    std::vector<SpeedChange> speeds = _speeds;
    std::stable_sort(speeds.begin(), speeds.end(),
                     [](const SpeedChange& a, const SpeedChange& b) { return order_key(a.x) < order_key(b.x); });
    return speeds;
}

std::vector<LevelBuilder::Gap> LevelBuilder::sorted_gaps() const {
    std::vector<Gap> gaps = _gaps;
    std::stable_sort(gaps.begin(), gaps.end(),
                     [](const Gap& a, const Gap& b) { return order_key(a.x0) < order_key(b.x0); });
    return gaps;
}

Json LevelBuilder::to_dict() {
    // Object indices and the visual order must come from the same `rows`; the visuals loop below
    // follows `rows.vis_order` for that reason.
    const DocumentRows rows = document_rows();
    Json doc = Json::object();
    doc["format"] = LevelData::FORMAT;
    doc["id"] = id;
    doc["title_key"] = title_key;
    doc["difficulty"] = difficulty;
    doc["start_x"] = 0.0;
    doc["finish_x"] = finish_x;

    Json start = Json::object();
    start["mode"] = static_cast<int32_t>(start_mode);
    start["grav"] = start_grav;
    start["floor"] = start_floor;
    // The key is left out for a normal-sized start.
    if (start_mini) start["mini"] = true;
    doc["start"] = std::move(start);

    const std::vector<SpeedChange> speeds = sorted_speeds();
    Json::array_t& speed_x = reserved_array(doc["speed_x"], speeds.size() + 1);
    // Entry 0 is the start speed at x 0. A start at X1 with one X2 gate at 11800 gives speed_x [0,
    // 11800] and ids for [X1, X2]; both arrays come from one sorted list, so equal positions
    // belong together.
    speed_x.emplace_back(0.0);
    for (const SpeedChange& s : speeds) speed_x.emplace_back(s.x);
    Json::array_t& speed_id = reserved_array(doc["speed_id"], speeds.size() + 1);
    speed_id.emplace_back(static_cast<int32_t>(start_speed));
    for (const SpeedChange& s : speeds) speed_id.emplace_back(static_cast<int32_t>(s.speed));

    Json::array_t& gaps = reserved_array(doc["gaps"], _gaps.size() * 2);
    // Flattened to pairs: gap n is at positions 2n and 2n + 1. Touching or overlapping gaps are
    // written as they were placed.
    for (const Gap& g : sorted_gaps()) {
        gaps.emplace_back(g.x0);
        gaps.emplace_back(g.x1);
    }

    doc["obj_fields"] = names_array(OBJ_FIELDS);
    Json::array_t& objects = reserved_array(doc["objects"], rows.objects.size() * 8);
    // One flat array without nesting: object r starts at position 8r.
    for (const ObjectRow& o : rows.objects) {
        objects.emplace_back(static_cast<int32_t>(o.kind));
        objects.emplace_back(o.sub);
        objects.emplace_back(o.x0);
        objects.emplace_back(o.y0);
        objects.emplace_back(o.x1);
        objects.emplace_back(o.y1);
        objects.emplace_back(o.aux);
        objects.emplace_back(o.vis);
    }

    doc["vis_fields"] = names_array(VIS_FIELDS);
    Json::array_t& visuals = reserved_array(doc["visuals"], rows.vis_order.size() * 9);
    for (size_t i : rows.vis_order) {
        const VisualRow& v = _vis[i];
        visuals.emplace_back(v.type);
        visuals.emplace_back(v.x);
        visuals.emplace_back(v.y);
        visuals.emplace_back(v.w);
        visuals.emplace_back(v.h);
        visuals.emplace_back(v.rot);
        visuals.emplace_back(v.param);
        visuals.emplace_back(v.ch);
        visuals.emplace_back(v.grp);
    }

    Json::array_t& group_sets = reserved_array(doc["group_sets"], _group_sets.size());
    // Written in index order and never sorted, since `grp` in visual and decoration rows is a
    // position in this list. The same holds for `deco_sprites`.
    for (const std::vector<int32_t>& set : _group_sets) group_sets.emplace_back(set);

    doc["channels"] = channels;

    Json::array_t& triggers = reserved_array(doc["triggers"], _triggers.size());
    // A record without a usable "t" sorts as time 0; `trigger` sets it, but `_triggers` can also
    // be filled directly.
    for (size_t i : stable_order(_triggers.size(), [&](size_t r) { return json_double(_triggers[r], "t", 0.0); })) {
        triggers.push_back(_triggers[i]);
    }

    doc["deco_fields"] = names_array(LevelData::DECO_FIELDS);
    doc["deco_sprites"] = _deco_names;
    Json::array_t& deco = reserved_array(doc["deco"], _deco_rows.size() * 11);
    // The eleven values have to follow the order of `LevelData::DECO_FIELDS`, which is written
    // just above as the column names.
    for (size_t i : stable_order(_deco_rows.size(), [&](size_t r) { return _deco_rows[r].x; })) {
        const DecoRow& d = _deco_rows[i];
        deco.emplace_back(d.layer);
        deco.emplace_back(d.sprite);
        deco.emplace_back(d.x);
        deco.emplace_back(d.y);
        deco.emplace_back(d.sx);
        deco.emplace_back(d.sy);
        deco.emplace_back(d.rot);
        deco.emplace_back(d.ch);
        deco.emplace_back(d.blend);
        deco.emplace_back(d.grp);
        deco.emplace_back(d.alpha);
    }

    doc["meta"] = meta;
    return doc;
}

// Goes through the virtual `to_dict`, so an override's document is what gets built.
LevelData LevelBuilder::build() { return LevelData::from_dict(to_dict()); }

std::vector<std::string> LevelBuilder::trigger_errors() const {
    std::vector<int32_t> moving;
    for (const Json& rec : _triggers) {
        const std::string type = json_string(rec, "type", "");
        if (type != "move" && type != "rotate") continue;
        const Json* group = json_get(rec, "group");
        // A move or rotate record with a missing or non-numeric group is passed over without a
        // line.
        if (group != nullptr && json_number(*group)) moving.push_back(as_i32(*group, -1));
    }
    std::vector<std::string> lines;
    if (moving.empty()) return lines;
    // Sorted for the binary search below; duplicates go because several triggers may name one
    // group.
    std::sort(moving.begin(), moving.end());
    moving.erase(std::unique(moving.begin(), moving.end()), moving.end());

    for (const ObjectRow& o : _objs) {
        if (o.vis < 0 || static_cast<size_t>(o.vis) >= _vis.size()) continue;
        // Objects carry no groups of their own, so they are found through their visual. `o.vis`
        // still follows placement order in `_objs`, so it indexes `_vis` directly.
        const int32_t grp = _vis[static_cast<size_t>(o.vis)].grp;
        if (grp < 0 || static_cast<size_t>(grp) >= _group_sets.size()) continue;
        const std::vector<int32_t>& ids = _group_sets[static_cast<size_t>(grp)];
        // A set {3, 3, 5} with triggers on 3 and 5 gives two lines for the object.
        for (size_t i = 0; i < ids.size(); ++i) {
            if (std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(i), ids[i]) !=
                ids.begin() + static_cast<std::ptrdiff_t>(i)) {
                continue;  // a repeated id in one set is reported once
            }
            if (!std::binary_search(moving.begin(), moving.end(), ids[i])) continue;
            char line[512];  // fits any %.0f of a double
            std::snprintf(line, sizeof line,
                          "group %d moves but contains a collision object (kind %d at x=%.0f): moving solids "
                          "come in phase 2",
                          ids[i], static_cast<int>(o.kind), o.x0);
            lines.emplace_back(line);
        }
    }
    return lines;
}

}  // namespace quenlark::level
