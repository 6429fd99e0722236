/*
 * Looks up a colour theme by id and turns its phases from hex texts into colours. The table is
 * built once and only read afterwards. Each lookup parses the chosen theme's texts again into a
 * list that belongs to the caller.
 */
#include "render/level_theme.h"

namespace quenlark::render {
namespace {

// A text that does not parse becomes opaque black, so a bad entry costs one colour and not the
// whole theme.
Color hex(std::string_view text) { return Color::from_hex(text).value_or(Color(0, 0, 0, 1)); }

}  // namespace

const std::vector<LevelTheme::Theme>& LevelTheme::themes() {
    // The views in the entries point at string literals, so they stay valid for the whole run.
    // "lab" has to remain the last entry, because phases_of falls back to whatever stands at the
    // end.
    static const std::vector<Theme> table = {
        {"l1_neon_city",
         "Neon City",
         {{"#050A1A", "#4D9BFF", "#0A1838", "#16204A"},
          {"#07102A", "#6FB2FF", "#0C1D44", "#1A2758"},
          {"#040817", "#3C7FD6", "#08142E", "#121A3C"},
          {"#08122E", "#8CC4FF", "#0E2250", "#1F2D60"}}},
        {"l2_cyber_pulse",
         "Cyber Pulse",
         {{"#04100E", "#36D6F2", "#0B2A30", "#0D2B26"},
          {"#051613", "#6BE8FF", "#0E3439", "#10332D"},
          {"#030C0B", "#2AAFC7", "#082226", "#0B241F"},
          {"#061A17", "#9AF3FF", "#123C42", "#12392F"}}},
        {"l3_digital_void",
         "Digital Void",
         {{"#0A0A0C", "#9FB2D6", "#15171D", "#1E2026"},
          {"#0E0F13", "#B8C8EA", "#181A21", "#23262E"},
          {"#060607", "#8796B4", "#101116", "#17181D"},
          {"#101218", "#C9D6F0", "#1B1E27", "#262A35"}}},
        {"l4_hyper_wave",
         "Hyper Wave",
         {{"#03110E", "#4DF5C4", "#082A22", "#0E2C25"},
          {"#041712", "#5CFFC8", "#0B352B", "#12362D"},
          {"#020C0A", "#3ADBB0", "#06221B", "#0B231D"},
          {"#051A15", "#8CFFE0", "#0F3D32", "#163E34"}}},
        {"lab", "Lab", {{"#04100E", "#36D6F2", "#0B2A30", "#123A33"}}},
    };
    return table;
}

std::vector<sim::PhaseColors> LevelTheme::phases_of(std::string_view theme_id) {
    const std::vector<Theme>& table = themes();
    const Theme* found = &table.back();
    for (const Theme& t : table) {
        // The search does not stop at a match, so of two entries with the same id the later one
        // would win.
        if (t.id == theme_id) found = &t;
    }
    std::vector<sim::PhaseColors> out;
    out.reserve(found->phases.size());
    for (const PhaseHex& p : found->phases) out.push_back({hex(p[0]), hex(p[1]), hex(p[2]), hex(p[3])});
    return out;
}

}  // namespace quenlark::render
