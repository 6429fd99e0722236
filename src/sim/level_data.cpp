/*
 * Turns a level document into the parallel arrays of LevelData and answers questions about
 * position, time, floor and speed from them. Files take the strict path: load_text parses, check
 * refuses with a short error code, then build fills the arrays and compute_decoys marks visuals.
 * from_dict skips the check and relies on the fallback values in build. Doc and Numbers hide
 * whether a number array sits in the JSON or was read apart by the text parser, so both paths
 * share the same code. The position and time functions walk speed segments, where segment s starts
 * at speed_x[s] and runs at speed_id[s].
 */
#include "sim/level_data.h"

#include "base/log.h"
#include "base/paths.h"
#include "sim/level_text.h"

#include <algorithm>
#include <cmath>

namespace quenlark::sim {
namespace {

constexpr size_t OBJECT_ROW = 8;
constexpr size_t MIN_VISUAL_ROW = 7;
constexpr size_t DECO_ROW = 11;
constexpr double INF = std::numeric_limits<double>::infinity();

// Visual kinds of the level file that look like collision objects (block, slab, spike, small spike,
// orb, gravity portal, mode portal, saw, teleport entry). Without an object behind them and with a
// group they are decoys.
constexpr int32_t DECOY_TYPES[] = {1, 2, 3, 4, 6, 7, 8, 14, 15};

Color hex(const char* text) { return Color::from_hex(text).value_or(Color()); }

/// Speed of segment s, tolerant of speed lists that are short or hold unknown ids.
Speed segment_speed(std::span<const int32_t> ids, size_t s) {
    // No ids at all means normal speed X1; a segment past the end of the list keeps the last id.
    // With ids {1, 3}, segment 5 uses id 3.
    if (ids.empty()) return Speed::X1;
    const int32_t id = ids[std::min(s, ids.size() - 1)];
    return static_cast<Speed>(std::clamp(id, 0, Tune::SPEED_COUNT - 1));
}

/// Start x of segment s + 1, that is the end of segment s; +infinity for the last.
double segment_end(std::span<const double> starts, std::span<const int32_t> ids, size_t s) {
    // Both lists must reach s + 1, because LevelData's starts carry an extra infinity at the end.
    // With starts {0, 600, inf} and ids {1, 2}, segment 0 ends at 600 and segment 1 at infinity.
    return s + 1 < starts.size() && s + 1 < ids.size() ? starts[s + 1] : INF;
}

/// A number array of a level document: a JSON array (whose elements a reader takes tolerantly) or the
/// doubles that the level-file parser read for it.
struct Numbers {
    // At most one of the two pointers is set; with neither, the array is absent and its size is 0.
    // num and i32 do no range check, so callers stay below size().
    const Json* json = nullptr;
    const std::vector<double>* values = nullptr;

    bool present() const { return json || values; }
    size_t size() const { return values ? values->size() : json ? json->size() : 0; }
    double num(size_t i, double def) const { return values ? (*values)[i] : as_double((*json)[i], def); }
    int32_t i32(size_t i, int32_t def) const {
        return values ? saturate_i32((*values)[i], def) : as_i32((*json)[i], def);
    }
    bool all_numbers() const {
        // Values from the text parser are doubles already and an absent array has nothing to
        // object to, so only the JSON form is searched.
        return values || !json || std::all_of(json->begin(), json->end(), [](const Json& v) { return v.is_number(); });
    }
    std::vector<double> doubles() const {
        std::vector<double> out(size());
        for (size_t i = 0; i < out.size(); ++i) out[i] = num(i, 0.0);
        return out;
    }
    std::vector<int32_t> ints() const {
        std::vector<int32_t> out(size());
        for (size_t i = 0; i < out.size(); ++i) out[i] = i32(i, 0);
        return out;
    }
};

/// A level document as the reader sees it: JSON, with the long number arrays perhaps read apart.
class Doc {
public:
    explicit Doc(const Json& json, const LevelText* text = nullptr) : json_(json), text_(text) {}
    const Json& json() const { return json_; }
    const Json* get(std::string_view key) const { return json_get(json_, key); }
    /// The key's number array; absent when the key is missing or holds no array.
    Numbers numbers(std::string_view key) const {
        // The parser's array wins over the JSON. A key may be known to just one of the two
        // sources, which is why has() asks both.
        if (text_) {
            if (const std::vector<double>* values = text_->numbers(key)) return Numbers{nullptr, values};
        }
        return Numbers{json_array(json_, key), nullptr};
    }
    bool has(std::string_view key) const { return get(key) || (text_ && text_->numbers(key)); }

private:
    const Json& json_;
    const LevelText* text_;
};

std::vector<int32_t> read_ints(const Json* arr) {
    std::vector<int32_t> out;
    if (!arr) return out;
    out.reserve(arr->size());
    for (const Json& v : *arr) out.push_back(as_i32(v, 0));
    return out;
}

// For n = 3, index 2 stays 2, while 3 and -5 both become -1, the value that stands for "none"
// throughout the level arrays.
int32_t index_or_none(int32_t i, size_t n) { return i >= 0 && static_cast<size_t>(i) < n ? i : -1; }

template <size_t N>
int name_index(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// --- checks of a level file from outside ---------------------------------------------------------

bool is_finite_number(const Json& v) { return v.is_number() && std::isfinite(as_double(v, 0.0)); }

bool all_numbers(const Json& arr) {
    return std::all_of(arr.begin(), arr.end(), [](const Json& v) { return v.is_number(); });
}

bool all_strings(const Json& arr) {
    return std::all_of(arr.begin(), arr.end(), [](const Json& v) { return v.is_string(); });
}

bool is_colour_text(const Json& v) {
    return v.is_string() && Color::from_hex(v.get_ref<const std::string&>()).has_value();
}

bool is_known_portal(int32_t code) {
    // Codes outside these three ranges are refused by check_rows, so a new portal code must fall
    // inside one of them or be added here before files can use it.
    return (code >= LevelData::P_GRAV_DOWN && code <= LevelData::P_GRAV_TOGGLE) ||
           (code >= LevelData::P_MODE_CUBE && code <= LevelData::P_MODE_SWING) ||
           (code >= LevelData::P_SIZE_NORMAL && code <= LevelData::P_TELEPORT);
}

constexpr const char* NUMBER_ARRAY_KEYS[] = {"speed_x", "speed_id", "gaps", "objects", "visuals", "deco"};

/// The keys whose value must be an array or an object, and what their elements must be.
Status check_types(const Doc& doc) {
    for (const char* key : {"start", "channels", "meta"}) {
        const Json* v = doc.get(key);
        if (v && !v->is_object()) return Status::failure(std::string("wrong_type_") + key);
    }
    for (const char* key : NUMBER_ARRAY_KEYS) {
        // A key that is there but yields no array has the wrong type. A missing key is fine, since
        // build has a default for it.
        if (doc.has(key) && (!doc.numbers(key).present() || !doc.numbers(key).all_numbers())) {
            return Status::failure(std::string("wrong_type_") + key);
        }
    }
    for (const char* key : {"obj_fields", "vis_fields", "deco_fields", "deco_sprites"}) {
        const Json* v = doc.get(key);
        if (v && (!v->is_array() || !all_strings(*v))) return Status::failure(std::string("wrong_type_") + key);
    }
    if (const Json* v = doc.get("group_sets")) {
        const bool ok = v->is_array() && std::all_of(v->begin(), v->end(), [](const Json& set) {
                            return set.is_array() && all_numbers(set);
                        });
        if (!ok) return Status::failure("wrong_type_group_sets");
    }
    if (const Json* v = doc.get("triggers")) {
        const bool ok = v->is_array() && std::all_of(v->begin(), v->end(), [](const Json& r) { return r.is_object(); });
        if (!ok) return Status::failure("wrong_type_triggers");
    }
    return Status::success();
}

// The row width follows the number of names in vis_fields, but is never below 7: no list gives 7,
// nine names give 9. The checks and build must all use this same width, or they would cut the flat
// array into different rows.
size_t visual_row_length(const Doc& doc) {
    const Json* fields = json_array(doc.json(), "vis_fields");
    return std::max(MIN_VISUAL_ROW, fields ? fields->size() : 0);
}

// Before any check that walks or copies the rows, so a file past the limits costs no more than its
// parse.
Status check_extents(const Doc& doc) {
    for (const char* key : {"start_x", "finish_x"}) {
        const Json* v = doc.get(key);
        const double x = v ? as_double(*v, 0.0) : 0.0;
        // An infinite or NaN value is let through here on purpose of order: check_start_and_speeds
        // reports it later as "non_finite" rather than "too_long".
        if (std::isfinite(x) && std::abs(x) > LevelData::MAX_LEVEL_X) return Status::failure("too_long");
    }
    struct Rows {
        const char* key;
        size_t row;
        size_t limit;
        const char* error;
    };
    const Rows rows[] = {
        {"objects", OBJECT_ROW, LevelData::MAX_ROWS, "too_many_objects"},
        {"visuals", visual_row_length(doc), LevelData::MAX_ROWS, "too_many_visuals"},
        {"deco", DECO_ROW, LevelData::MAX_ROWS, "too_many_deco"},
        {"speed_x", 1, LevelData::MAX_MARKS, "too_many_speeds"},
        {"speed_id", 1, LevelData::MAX_MARKS, "too_many_speeds"},
        {"gaps", 1, LevelData::MAX_MARKS, "too_many_gaps"},
    };
    for (const Rows& r : rows) {
        // The division drops an incomplete last row, as build does: 17 numbers in "objects" are 2
        // rows of 8. The limit itself is still allowed.
        if (doc.numbers(r.key).size() / r.row > r.limit) return Status::failure(r.error);
    }
    const Json* triggers = json_array(doc.json(), "triggers");
    if (triggers && triggers->size() > LevelData::MAX_TRIGGERS) return Status::failure("too_many_triggers");
    return Status::success();
}

Status check_start_and_speeds(const Doc& doc) {
    if (const Json* start = doc.get("start")) {
        if (const Json* m = json_get(*start, "mode"); m) {
            // The fallback -1 lies outside the valid modes, so a value that cannot be read fails
            // the range test. A missing mode is accepted and build uses 0.
            const int32_t mode = as_i32(*m, -1);
            if (!m->is_number() || mode < 0 || mode >= Tune::MODE_COUNT) return Status::failure("start_mode");
        }
        if (const Json* g = json_get(*start, "grav"); g) {
            const int32_t grav = as_i32(*g, 0);
            if (!g->is_number() || (grav != 1 && grav != -1)) return Status::failure("start_grav");
        }
        if (const Json* f = json_get(*start, "floor"); f && !is_finite_number(*f)) return Status::failure("non_finite");
    }
    const Json* sx0 = doc.get("start_x");
    if (sx0 && !is_finite_number(*sx0)) return Status::failure("non_finite");
    const Json* fx = doc.get("finish_x");
    if (!fx || !fx->is_number()) return Status::failure("finish_x");
    if (!std::isfinite(as_double(*fx, 0.0))) return Status::failure("non_finite");
    // A finish at or behind the start would end the run in its first tick and count as a clear.
    const double start_x = sx0 ? as_double(*sx0, 0.0) : 0.0;
    // The finish must also lie beyond 0 when the start is negative: with start_x -300, a finish at
    // -100 is refused although it is ahead of the start.
    if (!(as_double(*fx, 0.0) > std::max(0.0, start_x))) return Status::failure("finish_x");

    const Numbers sx = doc.numbers("speed_x");
    const Numbers sid = doc.numbers("speed_id");
    // A missing list counts as a single mark. A file with only speed_id [2] therefore passes the
    // length test, while speed_id [2, 3] without speed_x fails with "speed_lengths".
    const std::vector<double> xs = sx.present() ? sx.doubles() : std::vector<double>{0.0};
    const std::vector<int32_t> ids = sid.present() ? sid.ints() : std::vector<int32_t>{1};
    if (ids.empty()) return Status::failure("speed_empty");
    if (xs.size() != ids.size()) return Status::failure("speed_lengths");
    for (size_t i = 0; i < xs.size(); ++i) {
        if (!std::isfinite(xs[i])) return Status::failure("non_finite");
        // Equal neighbours are allowed and make a segment of no length, which x_after and
        // time_at_x cross in no time.
        if (i > 0 && xs[i] < xs[i - 1]) return Status::failure("speed_order");
        if (ids[i] < 0 || ids[i] >= Tune::SPEED_COUNT) return Status::failure("speed_id");
    }
    // Reading xs[0] relies on the two tests above: ids is not empty and xs has the same length.
    if (xs[0] != 0.0) return Status::failure("speed_start");
    const Numbers gaps = doc.numbers("gaps");
    for (size_t i = 0; i < gaps.size(); ++i) {
        if (!std::isfinite(gaps.num(i, 0.0))) return Status::failure("non_finite");
    }
    return Status::success();
}

// Checks columns first to last, both included, of every whole row; numbers left over after the
// last whole row are ignored, as in build.
bool finite_fields(const Numbers& rows, size_t row_len, size_t first, size_t last) {
    const size_t n = rows.size() / row_len;
    for (size_t r = 0; r < n; ++r) {
        for (size_t f = first; f <= last; ++f) {
            if (!std::isfinite(rows.num(r * row_len + f, 0.0))) return false;
        }
    }
    return true;
}

Status check_rows(const Doc& doc) {
    const size_t vis_w = visual_row_length(doc);
    const Numbers visuals = doc.numbers("visuals");
    const size_t vis_rows = visuals.size() / vis_w;
    // The column ranges match what build reads: 1 to 4 are a visual's position and size, 2 and 3 a
    // decoration's position, 2 to 6 an object's box and its aux value.
    if (!finite_fields(visuals, vis_w, 1, 4)) return Status::failure("non_finite");
    if (!finite_fields(doc.numbers("deco"), DECO_ROW, 2, 3)) return Status::failure("non_finite");
    const Numbers objects = doc.numbers("objects");
    if (!finite_fields(objects, OBJECT_ROW, 2, 6)) return Status::failure("non_finite");
    double last_x0 = -INF;
    for (size_t r = 0; r < objects.size() / OBJECT_ROW; ++r) {
        const size_t at = r * OBJECT_ROW;
        const double x0 = objects.num(at + 2, 0.0), y0 = objects.num(at + 3, 0.0);
        const double x1 = objects.num(at + 4, 0.0), y1 = objects.num(at + 5, 0.0);
        // Rows must come in ascending x0, with ties allowed. build keeps the file's order, so the
        // object arrays of a checked level are sorted by x0.
        if (x0 < last_x0) return Status::failure("object_order");
        last_x0 = x0;
        // A box may have no width or height, but its corners must not be swapped.
        if (x0 > x1 || y0 > y1) return Status::failure("object_box");
        const int32_t sub = objects.i32(at + 1, 0);
        // sub is checked only for these four kinds, each against its own range; for any other kind
        // the value passes as it is.
        switch (static_cast<LevelData::K>(objects.i32(at, 0))) {
            case LevelData::K::PAD:
                if (sub < 0 || sub >= Tune::PAD_COUNT) return Status::failure("object_sub");
                break;
            case LevelData::K::ORB:
                if (sub < 0 || sub >= Tune::ORB_COUNT) return Status::failure("object_sub");
                break;
            case LevelData::K::COIN:
                if (sub < 0 || sub >= LevelData::COIN_SLOTS) return Status::failure("coin_slot");
                break;
            case LevelData::K::PORTAL:
                if (!is_known_portal(sub)) return Status::failure("portal_code");
                break;
            default: break;
        }
        const int32_t vis = objects.i32(at + 7, 0);
        // -1 means that no visual belongs to the object. Otherwise it is a row number in
        // "visuals": with 5 rows, 4 is the last one accepted.
        if (vis < -1 || (vis >= 0 && static_cast<size_t>(vis) >= vis_rows)) return Status::failure("object_vis");
    }
    return Status::success();
}

Status check_colours_and_triggers(const Doc& doc) {
    if (const Json* channels = json_object(doc.json(), "channels")) {
        for (auto it = channels->begin(); it != channels->end(); ++it) {
            // Only channels with a known name need a readable colour. Unknown names pass, and
            // build skips them as well.
            if (name_index(LevelData::CHANNELS, it.key()) >= 0 && !is_colour_text(it.value())) {
                return Status::failure("bad_color");
            }
        }
    }
    const Json* triggers = json_array(doc.json(), "triggers");
    if (!triggers) return Status::success();
    for (const Json& r : *triggers) {
        const Json* t = json_get(r, "t");
        if (!t || !t->is_number()) return Status::failure("trigger_time");
        const std::string type = json_string(r, "type", "");
        // These four types must name a group; a trigger of another type, or with no type, passes
        // without one.
        if (type == "move" || type == "rotate" || type == "alpha" || type == "toggle") {
            const Json* g = json_get(r, "group");
            if (!g || !g->is_number()) return Status::failure("trigger_group");
        }
        if (type == "color" || type == "pulse") {
            if (const Json* c = json_get(r, "color"); c && !is_colour_text(*c)) return Status::failure("bad_color");
        }
        if (type == "color") {
            if (const Json* hsv = json_get(r, "hsv")) {
                if (!hsv->is_array() || hsv->size() != 3 || !all_numbers(*hsv)) return Status::failure("trigger_hsv");
            }
        }
    }
    return Status::success();
}

Status check(const Doc& doc) {
    if (!doc.json().is_object()) return Status::failure("not_object");
    // The first failure ends the check and its code is what the caller sees. check_types has to
    // come before the later steps, which take it for granted that "start" and each trigger are
    // objects and that the rows hold numbers.
    for (auto step : {check_extents, check_types, check_start_and_speeds, check_rows, check_colours_and_triggers}) {
        Status st = step(doc);
        if (!st.ok) return st;
    }
    return Status::success();
}

// Copies the document into the level and reports no errors: missing or unreadable values take the
// fallback given at each read. Everything is copied, so the level does not depend on the document
// afterwards. The order matters where one part is measured against another, such as decorations
// against sprites and group sets.
LevelData build(const Doc& doc) {
    using K = LevelData::K;
    const Json& json = doc.json();
    LevelData lv;
    lv.format = json_i32(json, "format", 1);
    lv.id = json_string(json, "id", "");
    lv.title_key = json_string(json, "title_key", "");
    lv.difficulty = json_i32(json, "difficulty", 1);
    lv.start_x = json_double(json, "start_x", 0.0);
    lv.finish_x = json_double(json, "finish_x", 0.0);

    if (const Json* start = json_object(json, "start")) {
        lv.start_mode = static_cast<Mode>(json_i32(*start, "mode", 0));
        lv.start_grav = json_i32(*start, "grav", 1);
        lv.start_floor = json_double(*start, "floor", 0.0);
        lv.start_mini = json_bool(*start, "mini", false);
    }

    const Numbers sx = doc.numbers("speed_x");
    lv.speed_x = sx.present() ? sx.doubles() : std::vector<double>{0.0};
    // The infinity closes the last segment, so speed_x is one longer than speed_id in a checked
    // level, and a finite position always stops the search in speed_index_at.
    lv.speed_x.push_back(INF);
    const Numbers sid = doc.numbers("speed_id");
    lv.speed_id = sid.present() ? sid.ints() : std::vector<int32_t>{static_cast<int32_t>(Speed::X1)};
    lv.gaps = doc.numbers("gaps").doubles();

    const Numbers objects = doc.numbers("objects");
    const size_t n_obj = objects.size() / OBJECT_ROW;
    // All object arrays get the same length; index r means the same object in each of them, so
    // they must be resized and reordered together.
    for (auto* v : {&lv.x0, &lv.y0, &lv.x1, &lv.y1, &lv.aux}) v->resize(n_obj);
    lv.kind.resize(n_obj);
    lv.sub.resize(n_obj);
    lv.vis_of.resize(n_obj);
    for (size_t r = 0; r < n_obj; ++r) {
        const size_t at = r * OBJECT_ROW;
        lv.kind[r] = static_cast<K>(objects.i32(at, 0));
        lv.sub[r] = objects.i32(at + 1, 0);
        lv.x0[r] = objects.num(at + 2, 0.0);
        lv.y0[r] = objects.num(at + 3, 0.0);
        lv.x1[r] = objects.num(at + 4, 0.0);
        lv.y1[r] = objects.num(at + 5, 0.0);
        lv.aux[r] = objects.num(at + 6, 0.0);
        lv.vis_of[r] = objects.i32(at + 7, -1);
    }

    const Numbers visuals = doc.numbers("visuals");
    const size_t w = visual_row_length(doc);
    const size_t n_vis = visuals.size() / w;
    for (auto* v : {&lv.vis_type, &lv.vis_rot, &lv.vis_param, &lv.vis_ch, &lv.vis_grp}) v->resize(n_vis);
    for (auto* v : {&lv.vis_x, &lv.vis_y, &lv.vis_w, &lv.vis_h}) v->resize(n_vis);
    for (size_t r = 0; r < n_vis; ++r) {
        const size_t at = r * w;
        lv.vis_type[r] = visuals.i32(at, 0);
        lv.vis_x[r] = visuals.num(at + 1, 0.0);
        lv.vis_y[r] = visuals.num(at + 2, 0.0);
        lv.vis_w[r] = visuals.num(at + 3, 0.0);
        lv.vis_h[r] = visuals.num(at + 4, 0.0);
        lv.vis_rot[r] = visuals.i32(at + 5, 0);
        lv.vis_param[r] = visuals.i32(at + 6, 0);
        // Columns 7 and 8 exist only when the file declares wider rows. Reading them from a row of
        // 7 would take numbers from the next row, so narrower rows get -1.
        lv.vis_ch[r] = w > 7 ? visuals.i32(at + 7, -1) : -1;
        lv.vis_grp[r] = w > 8 ? visuals.i32(at + 8, -1) : -1;
    }

    if (const Json* sets = json_array(json, "group_sets")) {
        lv.group_sets.reserve(sets->size());
        // An element that is no array becomes an empty set instead of being dropped, because
        // visuals and decorations refer to sets by position.
        for (const Json& set : *sets) lv.group_sets.push_back(read_ints(set.is_array() ? &set : nullptr));
    }

    if (const Json* channels = json_object(json, "channels")) {
        for (auto it = channels->begin(); it != channels->end(); ++it) {
            const int c = name_index(LevelData::CHANNELS, it.key());
            // An unknown channel or a value that is no colour leaves the entry of ch_init
            // untouched.
            if (c < 0 || !it.value().is_string()) continue;
            if (auto colour = Color::from_hex(it.value().get_ref<const std::string&>())) {
                lv.ch_init[static_cast<size_t>(c)] = *colour;
            }
        }
    }
    const Json* triggers = json_array(json, "triggers");
    // The trigger track is given the initial colours, so this has to stay after the loop that
    // reads the channels.
    lv.triggers = TriggerTrack(LevelData::channel_names(), {lv.ch_init.begin(), lv.ch_init.end()},
                               triggers ? *triggers : Json::array());

    if (const Json* sprites = json_array(json, "deco_sprites")) {
        // A name that is no string becomes "", which keeps the later sprites at their index. The
        // list must be complete before the decorations are read, since their sprite numbers are
        // checked against its size.
        for (const Json& name : *sprites) lv.deco_sprites.push_back(as_string(name, ""));
    }
    const Numbers deco = doc.numbers("deco");
    const size_t n_deco = deco.size() / DECO_ROW;
    for (auto* v : {&lv.deco_layer, &lv.deco_sprite, &lv.deco_ch, &lv.deco_blend, &lv.deco_grp}) v->resize(n_deco);
    for (auto* v : {&lv.deco_sx, &lv.deco_sy, &lv.deco_rot, &lv.deco_alpha}) v->resize(n_deco);
    lv.deco_x.resize(n_deco);
    lv.deco_y.resize(n_deco);
    for (size_t r = 0; r < n_deco; ++r) {
        const size_t at = r * DECO_ROW;
        lv.deco_layer[r] = index_or_none(deco.i32(at, -1), LevelData::LAYERS.size());
        lv.deco_sprite[r] = index_or_none(deco.i32(at + 1, -1), lv.deco_sprites.size());
        lv.deco_x[r] = deco.num(at + 2, 0.0);
        lv.deco_y[r] = deco.num(at + 3, 0.0);
        lv.deco_sx[r] = static_cast<float>(deco.num(at + 4, 1.0));
        lv.deco_sy[r] = static_cast<float>(deco.num(at + 5, 1.0));
        lv.deco_rot[r] = static_cast<float>(deco.num(at + 6, 0.0));
        lv.deco_ch[r] = index_or_none(deco.i32(at + 7, -1), LevelData::CHANNEL_COUNT);
        lv.deco_blend[r] = deco.i32(at + 8, 0);
        lv.deco_grp[r] = index_or_none(deco.i32(at + 9, -1), lv.group_sets.size());
        lv.deco_alpha[r] = static_cast<float>(deco.num(at + 10, 1.0));
    }

    // Drawing indices that point nowhere would have every renderer check them; make them "none".
    for (int32_t& c : lv.vis_ch) c = index_or_none(c, LevelData::CHANNEL_COUNT);
    // compute_decoys and groups_of_vis test only for a negative number before they index
    // group_sets, so they depend on this upper bound.
    for (int32_t& g : lv.vis_grp) g = index_or_none(g, lv.group_sets.size());

    if (const Json* meta = json_object(json, "meta")) lv.meta = *meta;
    return lv;
}

}  // namespace

// Every channel starts as opaque white and the first five then get their own colours; channels
// from index 5 on stay white.
std::array<Color, LevelData::CHANNEL_COUNT> LevelData::default_channels() {
    std::array<Color, CHANNEL_COUNT> out;
    out.fill(Color(1.0f, 1.0f, 1.0f, 1.0f));
    out[0] = hex("#050A1A");
    out[1] = hex("#0A1430");
    out[2] = hex("#29E6FF");
    out[3] = hex("#0A1838");
    out[4] = hex("#BFF6FF");
    return out;
}

std::vector<std::string> LevelData::channel_names() { return {CHANNELS.begin(), CHANNELS.end()}; }

LevelData LevelData::from_dict(const Json& doc) {
    LevelData lv = build(Doc(doc));
    lv.compute_decoys();
    return lv;
}

Status LevelData::check_file(const Json& doc) { return check(Doc(doc)); }

Result<LevelData> LevelData::load_json(const std::filesystem::path& path) {
    const std::string name = path.string();
    // A file past the size limit is refused before it is read.
    const Result<std::string> text = read_document(path);
    // The error text is compared to tell a file that cannot be opened from all other read
    // failures, which end as "bad_json". A changed wording in read_document would move this case
    // there too.
    if (!text.ok && text.error == "cannot open") {
        log_error("LevelData: cannot open %s", name.c_str());
        return Result<LevelData>::failure("cannot_open");
    }
    if (!text.ok) {
        log_error("LevelData: bad json %s (%s)", name.c_str(), text.error.c_str());
        return Result<LevelData>::failure("bad_json");
    }
    return load_text(text.value, name);
}

Result<LevelData> LevelData::load_text(std::string_view text, const std::string& name) {
    Result<LevelText> parsed = parse_level_text_checked(text);
    // Valid JSON whose top level is, for example, an array is turned into a parse failure, so it
    // gives "bad_json" and not the "not_object" of check.
    if (parsed.ok && !parsed.value.doc.is_object()) parsed = Result<LevelText>::failure("not an object");
    if (!parsed.ok) {
        log_error("LevelData: bad json %s (%s)", name.c_str(), parsed.error.c_str());
        return Result<LevelData>::failure("bad_json");
    }
    // Doc only refers to parsed, which must stay alive and unchanged until build has returned.
    const Doc doc(parsed.value.doc, &parsed.value);
    Status st = check(doc);
    if (!st.ok) {
        log_error("LevelData: bad level %s (%s)", name.c_str(), st.error.c_str());
        return Result<LevelData>::failure(st.error);
    }
    LevelData lv = build(doc);
    lv.compute_decoys();
    return Result<LevelData>::success(std::move(lv));
}

int32_t LevelData::coin_count() const { return static_cast<int32_t>(std::count(kind.begin(), kind.end(), K::COIN)); }

// Finds the last segment that starts at or before px. With speed_x {0, 600, inf}, 599 gives 0 and
// 600 gives 1; a position before 0 also gives 0.
int32_t LevelData::speed_index_at(double px) const {
    size_t s = 0;
    while (s + 1 < speed_x.size() && px >= speed_x[s + 1]) ++s;
    // Caps the result when speed_x has more starts than there are ids, or when px is itself
    // infinite.
    const size_t last = speed_id.empty() ? 0 : speed_id.size() - 1;
    return static_cast<int32_t>(std::min(s, last));
}

bool LevelData::floor_at(double px) const {
    // gaps holds pairs of start and end, and an odd last number is ignored. The edges still have
    // floor: for the gap 300 to 420, both 300 and 420 return true and 301 returns false.
    for (size_t i = 0; i + 1 < gaps.size(); i += 2) {
        if (gaps[i] < px && px < gaps[i + 1]) return false;
    }
    return true;
}

double LevelData::percent_at(double px) const {
    const double span = finish_x - start_x;
    // Written as a negation so that a NaN span gives 0 as well, besides avoiding a division by
    // zero. From 100 to 1100, position 350 is 25 percent.
    if (!(span > 0.0)) return 0.0;
    return std::clamp((px - start_x) / span * 100.0, 0.0, 100.0);
}

// Moves x forward by t seconds, using up the time segment by segment; s must be the segment that
// holds x. With speeds of 300 and 400, a change at 600 and t = 3, it spends 2 s reaching 600 and
// the last second reaching 1000. The endless last segment makes the loop stop, and t of 0 or less
// returns x unchanged.
double x_after(std::span<const double> starts, std::span<const int32_t> ids, size_t s, double x, double t) {
    double remaining = t;
    while (remaining > 0.0) {
        const double v = Tune::vx(segment_speed(ids, s));
        const double end = segment_end(starts, ids, s);
        const double to_end = (end - x) / v;
        if (to_end >= remaining) return x + v * remaining;
        x = end;
        remaining -= to_end;
        ++s;
    }
    return x;
}

double LevelData::x_at_time(double t) const {
    if (!(t > 0.0)) return start_x;
    return x_after(speed_x, speed_id, static_cast<size_t>(speed_index_at(start_x)), start_x, t);
}

double LevelData::time_at_x(double px) const {
    double t = 0.0;
    double x = start_x;
    auto s = static_cast<size_t>(speed_index_at(x));
    while (x < px) {
        // The inverse of x_at_time, cut off at px so that x lands exactly on it and the loop ends.
        // With the speeds 300 and 400 and a change at 600, px = 1000 from 0 takes 2 s + 1 s. A px
        // at or before the start gives 0.
        const double end = std::min(segment_end(speed_x, speed_id, s), px);
        t += (end - x) / Tune::vx(segment_speed(speed_id, s));
        x = end;
        ++s;
    }
    return t;
}

// A decoy is a visual of a solid-looking type that no object refers to and that has a group.
// Results of an earlier call are cleared first, so it can run again after the arrays change, but
// group numbers must already be in range.
void LevelData::compute_decoys() {
    const size_t n = vis_type.size();
    std::vector<uint8_t> named(n, 0);
    for (int32_t v : vis_of) {
        if (v >= 0 && static_cast<size_t>(v) < n) named[static_cast<size_t>(v)] = 1;
    }
    decoys_.assign(n, 0);
    decoy_group_ = -1;
    bool found = false;
    for (size_t i = 0; i < n; ++i) {
        const bool looks_solid =
            std::find(std::begin(DECOY_TYPES), std::end(DECOY_TYPES), vis_type[i]) != std::end(DECOY_TYPES);
        if (!looks_solid || named[i] || vis_grp[i] < 0) continue;
        decoys_[i] = 1;
        // The first decoy alone decides decoy_group_, by the first number of its set. If that set
        // is empty the value stays -1, even when later decoys have groups.
        if (!found) {
            found = true;
            const auto& set = group_sets[static_cast<size_t>(vis_grp[i])];
            decoy_group_ = set.empty() ? -1 : set[0];
        }
    }
}

const std::vector<int32_t>& LevelData::groups_of_vis(int32_t vis) const {
    // Having one lasting empty list lets the method return a reference in every case. Otherwise
    // the reference points into group_sets and holds only while those are unchanged.
    static const std::vector<int32_t> none;
    if (vis < 0 || static_cast<size_t>(vis) >= vis_grp.size() || vis_grp[static_cast<size_t>(vis)] < 0) return none;
    return group_sets[static_cast<size_t>(vis_grp[static_cast<size_t>(vis)])];
}

// Replaces the level's colours and its whole trigger track: the first phase sets the opening
// colours, and each mark [time, phase] adds a change to that phase. Without phases the default
// colours remain and the track gets no records.
void LevelData::channels_from_phases(const std::vector<PhaseColors>& phases, const Json& marks) {
    ch_init = default_channels();
    Json records = Json::array();
    if (!phases.empty()) {
        ch_init[0] = phases[0].bg;
        ch_init[2] = phases[0].line;
        ch_init[3] = phases[0].fill;
        ch_init[5] = phases[0].deco;
        const int last = static_cast<int>(phases.size()) - 1;
        // When marks is no array, the loop runs over records, which is still empty at this point,
        // and so does nothing.
        for (const Json& mark : marks.is_array() ? marks : records) {
            if (!mark.is_array() || mark.size() < 2) continue;
            const double t = as_double(mark[0], 0.0);
            // Marks at time 0 or earlier are skipped, because the opening colours come from phase
            // 0 whatever such a mark names.
            if (!(t > 0.0)) continue;
            // A phase number out of range takes the nearest one: with 3 phases, 7 uses index 2 and
            // -1 uses index 0.
            const PhaseColors& p = phases[static_cast<size_t>(std::clamp(as_i32(mark[1], 0), 0, last))];
            const std::pair<const char*, const Color*> targets[] = {
                {"BG", &p.bg}, {"LINE", &p.line}, {"OBJ", &p.fill}, {"C1", &p.deco}};
            // One mark becomes four records with the same time, one per channel, so 3 usable marks
            // make 12 records.
            for (const auto& [ch, colour] : targets) {
                records.push_back(
                    Json{{"t", t}, {"type", "color"}, {"ch", ch}, {"color", colour->to_hex()}, {"dur", 0.4}});
            }
        }
    }
    triggers = TriggerTrack(channel_names(), {ch_init.begin(), ch_init.end()}, records);
}

}  // namespace quenlark::sim
