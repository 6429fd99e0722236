#include "core/locale/l.h"

#include "base/json.h"
#include "core/launch_options.h"
#include "core/level_catalog.h"
#include "core/settings.h"
#include "core/web_host.h"
#include "engine/platform/os_locale.h"

#include <charconv>

namespace quenlark::core {
namespace {

L::Sources& current_sources() {
    static L::Sources sources;
    return sources;
}

struct FormerLevel {
    std::string_view id;
    std::string_view key;
};
// The former edition's levels are not in the catalogue; their titles are texts of their own.
constexpr std::array<FormerLevel, 4> FORMER_LEVELS{{
    {"l1_neon_city", "LVL_L1"},
    {"l2_cyber_pulse", "LVL_L2"},
    {"l3_digital_void", "LVL_L3"},
    {"l4_hyper_wave", "LVL_L4"},
}};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Each later language's table is the D of lang/<code>.cpp; a language stays on English until its
// table is registered here.
const std::array<L::MoreTable, 8> L::MORE{{
    {"es", nullptr},
    {"pt", nullptr},
    {"de", nullptr},
    {"fr", nullptr},
    {"tr", nullptr},
    {"uk", nullptr},
    {"pl", nullptr},
    {"zh", nullptr},
}};

std::string_view L::native(std::string_view code) {
    for (const NativeName& n : NATIVE) {
        if (n.code == code) return n.name;
    }
    return {};
}

void L::set_sources(const Sources& sources) { current_sources() = sources; }

const L::Sources& L::sources() { return current_sources(); }

std::string_view L::known_code(std::string_view text) {
    for (const std::string_view code : LANGS) {
        if (code == text) return code;
    }
    return {};
}

std::string_view L::lang() {
    const Sources& s = current_sources();
    if (s.options) {
        // Exactly as given: "DE" and "de-DE" are not codes here.
        const auto& values = s.options->values();
        if (const auto it = values.find("lang"); it != values.end()) {
            if (const std::string_view code = known_code(it->second); !code.empty()) return code;
        }
    }
    if (s.settings) {
        // The stored value itself, not a copy: this runs on every lookup. A missing value is the
        // default "auto", which is no code.
        const Json* v = json_get(s.settings->data(), "language");
        if (v && v->is_string()) {
            if (const std::string_view code = known_code(v->get_ref<const std::string&>()); !code.empty()) return code;
        }
    }
    // A page's hint decides on its own, even when it names no language of ours.
    if (const std::string* hl = WebHost::query_value("hl"); hl && !hl->empty()) return match_code(*hl);
    if (const std::string_view code = known_code(engine::os_language()); !code.empty()) return code;
    return "en";
}

std::string_view L::match_code(std::string_view code) {
    // With "_" read as "-", the whole text is a code exactly when its part before the first "-" is
    // (no code holds a "-"), so one comparison of that part covers both.
    const std::string_view part = code.substr(0, code.find_first_of("-_"));
    for (const std::string_view known : LANGS) {
        if (part.size() != known.size()) continue;
        bool same = true;
        for (size_t i = 0; i < part.size() && same; ++i) same = ascii_lower(part[i]) == known[i];
        if (same) return known;
    }
    return "en";
}

const TextTable& L::dict(std::string_view code) {
    if (code == "ru") return RU;
    if (code == "en") return EN;
    for (const MoreTable& m : MORE) {
        if (m.code == code) return m.table ? *m.table : EN;
    }
    return EN;
}

std::string L::t(std::string_view key) { return std::string(lookup_text(key, {&dict(lang()), &EN, &RU})); }

std::string L::dec(double v, int digits) {
    digits = std::clamp(digits, 0, 9);
    char buf[512];  // fixed notation of the largest double with 9 decimals is about 320 characters
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, digits);
    std::string out(buf, res.ec == std::errc() ? res.ptr : buf);
    const std::string_view code = lang();
    if (code != "en" && code != "zh") {
        for (char& c : out) {
            if (c == '.') c = ',';
        }
    }
    return out;
}

std::string L::level_title(std::string_view id) {
    for (const FormerLevel& f : FORMER_LEVELS) {
        if (f.id == id) return t(f.key);
    }
    if (const LevelCatalog* catalog = current_sources().catalog) {
        if (const CatalogEntry* entry = catalog->find(id)) return entry->title(lang());
    }
    return std::string(id);
}

std::string_view lookup_text(std::string_view key, std::initializer_list<const TextTable*> chain) {
    for (const TextTable* table : chain) {
        if (!table) continue;
        if (const std::string_view* text = table->find(key)) return *text;
    }
    return key;
}

}  // namespace quenlark::core
