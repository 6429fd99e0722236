/*
 * Decides which garage items are open, moves met rules into the save's ownership, and turns items
 * and palette indexes into names, pictures, styles and colours. Item and style lookups scan the
 * constant tables from the front and fall back to a default or an empty result for an unknown id.
 * A rule takes one path: condition_met judges it against Progress, sync records the met ones, and
 * is_open also accepts a met rule that is not recorded yet. Ownership stays in Progress; the one
 * value cached here is the palette, built at first use.
 */
#include "core/garage.h"

#include "core/locale/l.h"
#include "core/progress.h"
#include "engine/gfx/texture.h"
#include "engine/text/text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace quenlark::core {
namespace {

// The pointer leads into the constant table, so it stays valid for the whole run; null means the
// id is not listed.
const ItemSpec* find_item(std::string_view item) {
    for (const ItemSpec& s : Garage::ITEMS) {
        if (s.id == item) return &s;
    }
    return nullptr;
}

const LegacySkin* find_skin(std::string_view id) {
    for (const LegacySkin& s : Skins::LIST) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

/// The whole number a rule's argument names; nothing for any other text, so such a rule is never met.
std::optional<int64_t> rule_number(std::string_view arg) {
    int64_t n = 0;
    // from_chars skips no spaces and takes no plus sign, and the end check refuses leftovers: "12"
    // gives 12, "12x" gives nothing. A number beyond int64_t sets ec and is refused too.
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
    if (ec != std::errc() || end != arg.data() + arg.size()) return std::nullopt;
    return n;
}

/// The colour with each component rounded to 8 bits, so the palette shows and saves exactly as its
/// hex form reads.
Color on_byte_grid(const Color& c) {
    // Clamping first keeps the result within 0 to 1. For example 0.5 becomes 127.5, rounds to 128
    // and is stored as 128/255.
    const auto q = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    return Color(q(c.r), q(c.g), q(c.b), 1.0f);
}

// Two fixed colours and 10 + 10 + 10 + 8 generated ones fill the 40 places exactly; more hues
// would write past the array. Players' colours are looked up by index, so reordering changes what
// an existing index shows.
std::array<Color, 40> make_palette() {
    static_assert(std::tuple_size_v<std::array<Color, 40>> == Progress::PALETTE_SIZE);
    struct Tone {
        float s, v;
        int hues;
    };
    // The last tone stops after eight hues, where the palette is full.
    constexpr Tone TONES[] = {{0.75f, 1.0f, 10}, {0.45f, 1.0f, 10}, {0.9f, 0.8f, 10}, {0.15f, 1.0f, 8}};
    std::array<Color, 40> out{};
    out[0] = *Color::from_hex("#2FD070");
    out[1] = *Color::from_hex("#29E6FF");
    size_t n = 2;
    for (const Tone& t : TONES) {
        for (int i = 0; i < t.hues; ++i) {
            // The divisor stays 9 for every tone, so equal i means equal hue across tones. Hues
            // run from 0.14 to 0.96; the short last tone ends at i = 7, about 0.78.
            const float h = 0.14f + (0.96f - 0.14f) * static_cast<float>(i) / 9.0f;
            out[n++] = on_byte_grid(Color::from_hsv(h, t.s, t.v));
        }
    }
    return out;
}

IconTextures load_icon(const std::string& base) {
    engine::TextureOptions options;
    options.mipmaps = true;  // icons are drawn at many sizes, from garage tiles to the code panel
    const std::string stem = std::string(Garage::ICON_DIR) + base;
    Result<std::shared_ptr<engine::Texture>> mask = engine::Texture::load(stem + ".png", options);
    Result<std::shared_ptr<engine::Texture>> glow = engine::Texture::load(stem + ".glow.png", options);
    // A mask without its glow is dropped as well, so a caller can test the mask alone to know that
    // the pair is complete.
    if (!mask.ok || !glow.ok) return {};
    return {std::move(mask.value), std::move(glow.value)};
}

}  // namespace

std::vector<std::string> Garage::ids(std::string_view kind) {
    std::vector<std::string> out;
    for (const ItemSpec& s : ITEMS) {
        if (s.kind == kind) out.emplace_back(s.id);
    }
    return out;
}

std::string Garage::kind_of(std::string_view item) {
    const ItemSpec* s = find_item(item);
    return s ? std::string(s->kind) : std::string();
}

std::string Garage::unlock_of(std::string_view item) {
    const ItemSpec* s = find_item(item);
    return s ? std::string(s->unlock) : std::string();
}

bool Garage::condition_met(const Progress& progress, std::string_view rule) {
    if (rule.empty()) return true;
    const size_t colon = rule.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view prefix = rule.substr(0, colon);
    const std::string_view arg = rule.substr(colon + 1);
    if (prefix == "ach") return progress.has_achievement(arg);
    if (prefix == "badge") return progress.has_badge(arg);
    if (prefix == "clear") {
        const LevelRecord* rec = progress.find_level(arg);
        // A level without a record counts as not completed.
        return rec && rec->completed;
    }
    if (prefix == "coins" || prefix == "stars") {
        const std::optional<int64_t> n = rule_number(arg);
        const GlobalTotals& g = progress.data().global;
        // n is tested before it is read, since a bad argument leaves it empty. The threshold
        // itself counts: "coins:9" is met at 9 coins.
        return n && (prefix == "coins" ? g.coins : g.stars) >= *n;
    }
    return false;  // "gift" and anything unknown
}

std::vector<std::string> Garage::sync(Progress& progress, bool announce) {
    std::vector<std::string> added;
    for (const ItemSpec& s : ITEMS) {
        // Free items pass condition_met through their empty rule, so they are recorded as owned
        // here too.
        if (progress.has_item(s.kind, s.id) || !condition_met(progress, s.unlock)) continue;
        if (progress._add_item(s.kind, s.id, announce)) added.emplace_back(s.id);
    }
    return added;
}

bool Garage::is_open(const Progress& progress, std::string_view kind, std::string_view item) {
    const ItemSpec* s = find_item(item);
    // The kind must match as well, so "ship_01" asked for under "cube" is not open.
    if (!s || s->kind != kind) return false;
    return progress.dev_unlock_all() || progress.has_item(kind, item) || condition_met(progress, s->unlock);
}

std::string Garage::selected(const Progress& progress, std::string_view kind) { return progress.selected_item(kind); }

bool Garage::select(Progress& progress, std::string_view kind, std::string_view item) {
    if (!is_open(progress, kind, item)) return false;
    (void)progress._add_item(kind, item, false);
    // An item can be open through its rule or dev_unlock_all without being owned, so ownership is
    // recorded before the selection.
    return progress.select_item(kind, item);
}

std::string Garage::item_name(std::string_view item) { return L::t("GI_" + std::string(item)); }

std::string Garage::unlock_text(std::string_view item) {
    const std::string rule = unlock_of(item);
    const size_t colon = rule.find(':');
    if (colon == std::string::npos) return "";
    // The view points into rule, which must outlive it; a temporary string here would leave it
    // dangling.
    const std::string_view prefix = std::string_view(rule).substr(0, colon);
    const std::string arg = rule.substr(colon + 1);
    if (prefix == "ach") return engine::format_text(L::t("UNL_ACH"), {L::t("ACH_" + arg)});
    if (prefix == "clear") return engine::format_text(L::t("UNL_CLEAR"), {L::level_title(arg)});
    if (prefix == "coins" || prefix == "stars") {
        const std::optional<int64_t> n = rule_number(arg);
        if (!n) return "";
        return engine::format_text(L::t(prefix == "coins" ? "UNL_COINS" : "UNL_STARS"), {*n});
    }
    if (prefix == "badge") return L::t("UNL_VETERAN");
    if (prefix == "gift") return L::t("UNL_GIFT");
    return "";
}

float Garage::shimmer(std::string_view item) {
    for (const ShimmerRow& r : SHIMMER) {
        if (r.item == item) return r.strength;
    }
    return 0.0f;
}

TrailStyle Garage::trail_style(std::string_view item) {
    for (const TrailRow& r : TRAILS) {
        if (r.item == item) return r.style;
    }
    // The fallback is whatever row stands first, so the table's order matters.
    return TRAILS[0].style;
}

DeathStyle Garage::death_style(std::string_view item) {
    for (const DeathRow& r : DEATHS) {
        if (r.item == item) return r.style;
    }
    return DEATHS[0].style;
}

std::string Garage::icon_base(std::string_view item) {
    const ItemSpec* s = find_item(item);
    if (!s || s->id == "cube_signal") return "cube";
    // The first item of a kind uses the bare kind as its file base: "ship_01" gives "ship", while
    // "ship_02" keeps its own id.
    if (s->id.ends_with("_01")) return std::string(s->kind);
    return std::string(s->id);
}

IconTextures Garage::icon_textures(std::string_view item) {
    const std::string base = icon_base(item);
    IconTextures own = load_icon(base);
    if (own.mask) return own;
    const ItemSpec* s = find_item(item);
    const std::string fallback = icon_base(Progress::default_item(s ? s->kind : std::string_view("cube")));
    // When the item already uses the default's files, loading them again would only repeat the
    // failure, so the empty pair is returned.
    return fallback == base ? IconTextures{} : load_icon(fallback);
}

const std::array<Color, 40>& Garage::palette() {
    static const std::array<Color, 40> colors = make_palette();
    return colors;
}

Color Garage::color(int64_t index) {
    const std::array<Color, 40>& p = palette();
    // Clamping happens while the index is still signed: -1 becomes 0 instead of a huge size_t, and
    // 40 becomes 39.
    return p[static_cast<size_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(p.size()) - 1))];
}

std::array<Color, 3> Garage::player_colors(const Progress& progress) {
    std::array<Color, 3> out{};
    // The result follows the order of COLOR_SLOTS, on which callers rely to tell the three colours
    // apart.
    for (size_t i = 0; i < out.size(); ++i) out[i] = color(progress.color_index(Progress::COLOR_SLOTS[i]));
    return out;
}

std::vector<std::string> Skins::ids() {
    std::vector<std::string> out;
    for (const LegacySkin& s : LIST) out.emplace_back(s.id);
    return out;
}

std::string Skins::unlock_of(std::string_view id) {
    const LegacySkin* s = find_skin(id);
    return s ? std::string(s->unlock) : std::string();
}

bool Skins::is_skin(std::string_view id) { return find_skin(id) != nullptr; }

bool Skins::is_unlocked(const Progress& progress, std::string_view id) {
    const std::string unlock = unlock_of(id);
    // Any one condition is enough: "pulse" opens with the achievement first_signal, even before
    // sync has recorded cube_pulse, or with that item owned.
    return unlock.empty() || progress.has_achievement(unlock) || progress.has_item("cube", "cube_" + std::string(id)) ||
           progress.dev_unlock_all();
}

}  // namespace quenlark::core
