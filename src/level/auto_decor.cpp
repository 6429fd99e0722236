#include "level/auto_decor.h"

#include "base/hash.h"
#include "base/json.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/rng.h"
#include "level/chart_builder.h"
#include "level/level_builder.h"
#include "sim/tune.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace quenlark::level {
namespace {

using sim::Tune;
constexpr double B = Tune::BLOCK;

// The decor runs this far past the finish, so the view never shows its end.
constexpr double TAIL = 2400.0;
// Parallax rows run until this far right of where the finish passes on their layer.
constexpr double PARALLAX_TAIL = 2200.0;
// Signs on one layer stand at least this far apart (px).
constexpr double SIGN_SPACING = 700.0;
// Spacing of rows on the far layer "B3" relative to "B2".
constexpr double FAR_SPREAD = 1.3;
// Beams: from 600 px until this far past where the level's end passes on "B3".
constexpr double BEAM_X0 = 600.0;
constexpr double BEAM_TAIL = 2000.0;
constexpr double BEAM_FACTOR = 0.4;
// Arches stop this far before the finish; wires stop at it.
constexpr double ARCH_X0 = 1800.0;
constexpr double ARCH_END_MARGIN = 600.0;
constexpr double WIRE_X0 = 2400.0;
constexpr double WIRE_Y = 9 * B;
// A block whose bottom lies in this band hovers about one row above the floor and gets pillars.
constexpr double PILLAR_Y_MIN = 0.5 * B;
constexpr double PILLAR_Y_MAX = 1.01 * B;
constexpr int PILLAR_EVERY_COLS = 3;

/// The one seeded stream of the scatter; every draw goes through here in the order of placement.
class Draws {
public:
    explicit Draws(uint64_t seed) : rng_(seed) {}
    double r(double a, double b) { return rng_.range(a, b); }
    double u() { return rng_.next_double(); }
    template <class T>
    const T& pick(const std::vector<T>& list) {
        return list[rng_.next_u32() % list.size()];
    }

private:
    Rng rng_;
};

struct Atlas {
    const Json* sprites = nullptr;
    const Json* roles = nullptr;
    double k = AutoDecor::DEFAULT_NATURAL_SCALE;

    bool has(const std::string& name) const { return sprites->contains(name); }
};

/// Adds rows through the builder and counts them.
class Placer {
public:
    explicit Placer(LevelBuilder& b) : b_(b), before_(b._deco_rows.size()) {}
    void put(std::string_view layer, const std::string& sprite, double x, double y, double sx, double sy,
             const char* ch, bool add, double alpha) {
        DecoOpts o;
        o.sx = sx;
        o.sy = sy;
        o.ch = ch;
        o.blend = add ? "add" : "mix";
        o.alpha = alpha;
        b_.deco_sprite(layer, sprite, x, y, o);
    }
    int count() const { return static_cast<int>(b_._deco_rows.size() - before_); }

private:
    LevelBuilder& b_;
    size_t before_;
};

class Notes {
public:
    explicit Notes(std::vector<std::string>* out) : out_(out) {}
    void add(const std::string& line) {
        if (out_ != nullptr) {
            out_->push_back(line);
        } else {
            log_warn("%s", line.c_str());
        }
    }

private:
    std::vector<std::string>* out_;
};

/// The names of a role list that the atlas has, in the list's order.
std::vector<std::string> present_names(const Atlas& atlas, std::string_view role) {
    std::vector<std::string> out;
    const Json* list = json_array(*atlas.roles, role);
    if (list == nullptr) return out;
    for (const Json& v : *list) {
        if (v.is_string() && atlas.has(v.get<std::string>())) out.push_back(v.get<std::string>());
    }
    return out;
}

/// The sprite a single-name role names, when the atlas has it.
std::optional<std::string> present_name(const Atlas& atlas, std::string_view role) {
    const Json* v = json_get(*atlas.roles, role);
    if (v == nullptr || !v->is_string() || !atlas.has(v->get<std::string>())) return std::nullopt;
    return v->get<std::string>();
}

struct ParallaxLayer {
    const char* name;
    double factor;  // scroll factor of the layer
    double alpha;
    double size;    // scale relative to the atlas's natural scale (role scatter)
    double spread;  // step multiplier
};
constexpr std::array<ParallaxLayer, 2> PARALLAX = {{
    {"B3", 0.4, 0.55, 0.72, FAR_SPREAD},
    {"B2", 0.6, 0.75, 0.86, 1.0},
}};

void role_scatter(const Atlas& a, double finish_x, Draws& d, Placer& out) {
    const double k = a.k;
    const double end = finish_x + TAIL;
    const std::vector<std::string> props = present_names(a, "props");
    const std::vector<std::string> signs = present_names(a, "signs");
    for (const ParallaxLayer& layer : PARALLAX) {
        const double s = k * layer.size;
        double x = d.r(80, 300);
        double last_sign = -10000;
        while (x < end * layer.factor + PARALLAX_TAIL) {
            if (!props.empty()) out.put(layer.name, d.pick(props), x, 0, s, s, "C5", false, layer.alpha);
            if (!signs.empty() && d.u() < 0.4 && x - last_sign > SIGN_SPACING) {
                last_sign = x;
                const std::string& sign = d.pick(signs);
                const double sx = x + d.r(-90, 90);
                const double sy = d.r(3.5, 7.0) * B;
                out.put(layer.name, sign, sx, sy, s, s, "C6", true, layer.alpha * 0.95);
            }
            x += d.r(300, 560) * layer.spread;
        }
    }
    if (const auto beam = present_name(a, "beam")) {
        for (double x = BEAM_X0; x < end * BEAM_FACTOR + BEAM_TAIL; x += d.r(1200, 2200)) {
            out.put("B3", *beam, x, 0, k, k * 1.15, "C7", true, 0.32);
        }
    }
    if (const auto arch = present_name(a, "arch")) {
        for (double x = ARCH_X0; x < finish_x - ARCH_END_MARGIN; x += d.r(13, 19) * B) {
            out.put("B1", *arch, x, 0, k * 1.2, k * 1.2, "C6", true, 0.3);
        }
    }
    if (const auto fg = present_name(a, "fg")) {
        for (double x = WIRE_X0; x < finish_x; x += d.r(30, 45) * B) {
            out.put("T1", *fg, x, WIRE_Y, k * 1.3, k, "C6", true, 0.2);
        }
    }
}

void named_pillars(const Atlas& a, const LevelBuilder& b, Notes& notes, Placer& out) {
    const std::string pillar = "pillar";
    if (!a.has(pillar)) return;
    const double h = json_double((*a.sprites)[pillar], "h", 0.0);
    const double ph = h * a.k;
    if (!(ph > 0.0) || !std::isfinite(ph)) {
        notes.add("AutoDecor: sprite \"pillar\" has no positive height; no pillars placed");
        return;
    }
    // Copied first: placing never touches the visual rows, but the scan should not depend on that.
    const std::vector<LevelBuilder::VisualRow> vis = b._vis;
    for (const LevelBuilder::VisualRow& v : vis) {
        if (v.type != static_cast<int32_t>(VT::BLOCK) || !(v.y >= PILLAR_Y_MIN && v.y <= PILLAR_Y_MAX)) continue;
        const int64_t cols = std::max<int64_t>(1, saturate_i64(std::round(v.w / B)));
        for (int64_t c = 0; c < cols; c += PILLAR_EVERY_COLS) {
            out.put("B1", pillar, v.x + (static_cast<double>(c) + 0.5) * B, 0, a.k, v.y / ph * a.k, "C3", false, 0.9);
        }
    }
}

void named_scatter(const Atlas& a, const LevelBuilder& b, Draws& d, Notes& notes, Placer& out) {
    const double k = a.k;
    const double finish_x = b.finish_x;
    const double end = finish_x + TAIL;
    named_pillars(a, b, notes, out);

    static const std::vector<std::string> PROPS = {"antenna", "water_tank", "billboard", "pipes"};
    static const std::vector<std::string> SIGNS = {"sign_rect", "sign_tall", "sign_round"};
    for (const ParallaxLayer& layer : PARALLAX) {
        double x = 200;
        double last_sign = -10000;
        while (x < end * layer.factor + PARALLAX_TAIL) {
            // The picks and the sign chance are drawn whether or not the atlas has the sprite, so an
            // atlas missing some sprites keeps the others where the full atlas puts them.
            const std::string& prop = d.pick(PROPS);
            if (a.has(prop)) out.put(layer.name, prop, x, 0, k, k, "C3", false, layer.alpha);
            if (d.u() < 0.35 && x - last_sign > SIGN_SPACING) {
                last_sign = x;
                const std::string& sign = d.pick(SIGNS);
                if (a.has(sign)) {
                    const double sx = x + d.r(-80, 80);
                    const double sy = d.r(3.5, 6.5) * B;
                    out.put(layer.name, sign, sx, sy, k, k, "C1", true, layer.alpha * 0.9);
                }
            }
            x += d.r(260, 520) * layer.spread;
        }
    }
    if (a.has("spot_beam")) {
        for (double x = BEAM_X0; x < end * BEAM_FACTOR + BEAM_TAIL; x += d.r(1200, 2200)) {
            out.put("B3", "spot_beam", x, 0, k * 1.2, k * 1.4, "C4", true, 0.35);
        }
    }
    if (a.has("neon_arch")) {
        for (double x = ARCH_X0; x < finish_x - ARCH_END_MARGIN; x += d.r(12, 18) * B) {
            out.put("B1", "neon_arch", x, 0, k * 1.4, k * 1.4, "C1", true, 0.35);
        }
    }
    if (a.has("neon_wires")) {
        for (double x = WIRE_X0; x < finish_x; x += d.r(30, 45) * B) {
            out.put("T1", "neon_wires", x, WIRE_Y, k * 1.6, k, "C1", true, 0.22);
        }
    }
}

std::string trimmed_folder(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    return std::string(folder);
}

}  // namespace

int AutoDecor::apply(LevelBuilder& builder, std::string_view world_folder, std::vector<std::string>* warnings) {
    Notes notes(warnings);
    const std::string folder = trimmed_folder(world_folder);
    const std::string file = folder + "/deco_atlas.json";
    const std::optional<std::filesystem::path> path = res_path(file);
    Result<std::string> text = Result<std::string>::failure("cannot open");
    if (path) text = read_document(*path);
    if (!text.ok && text.error == "cannot open") {
        notes.add("AutoDecor: no deco_atlas.json in " + folder + "; no decor");
        return 0;
    }
    // One past the JSON limits reads as a malformed atlas.
    const std::optional<Json> doc = text.ok ? json_parse(text.value) : std::nullopt;
    Atlas atlas;
    if (doc && doc->is_object()) atlas.sprites = json_object(*doc, "sprites");
    if (atlas.sprites == nullptr) {
        notes.add("AutoDecor: " + file + " is not a JSON object with \"sprites\"; no decor");
        return 0;
    }
    atlas.roles = json_object(*doc, "roles");
    if (const Json* k = json_get(*doc, "natural_scale")) {
        // Every size and the pillars' height are scaled by it: only a positive number will do.
        const std::optional<double> v = json_number(*k);
        if (v && *v > 0.0 && std::isfinite(*v)) {
            atlas.k = *v;
        } else {
            notes.add("AutoDecor: " + file + ": natural_scale is not a positive number; " +
                      format_double(DEFAULT_NATURAL_SCALE) + " used");
        }
    }

    Draws draws(fnv1a64(builder.id + ":decor"));
    Placer out(builder);
    if (atlas.roles != nullptr) {
        role_scatter(atlas, builder.finish_x, draws, out);
    } else {
        named_scatter(atlas, builder, draws, notes, out);
    }
    return out.count();
}

int AutoDecor::apply(ChartBuilder& chart, std::string_view world_folder) {
    return apply(static_cast<LevelBuilder&>(chart), world_folder, &chart.warnings);
}

}  // namespace quenlark::level
