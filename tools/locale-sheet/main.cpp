// Draws one language's text table to a PNG: each key with its text in the body font (Exo 2) and in
// the display font (Unbounded), both with the Chinese fallback, as the interface sets them. A
// character that neither font holds is marked by a red box and named on standard error, and the run
// then exits with 1. Usage:
//   quenlark-locale-sheet <code> [out.png]     (default locale-<code>.png)

#include "base/color.h"
#include "base/log.h"
#include "core/locale/l.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "text_sheet.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace quenlark;

namespace {

// Holds both text columns: 24 + 250 + 18 + 640 + 18 + 640 = 1590, which leaves 50 pixels at the
// right. Widening a column or gap eats into that rest.
constexpr int SHEET_W = 1640;
constexpr int MARGIN = 24;
constexpr int KEY_W = 250;     // the key column
constexpr int COLUMN_W = 640;  // each font's column; long texts wrap inside it
constexpr int GAP = 18;
constexpr int ROW_GAP = 8;

const Color BACKGROUND = *Color::from_hex("#0C1118");
const Color TEXT = *Color::from_hex("#F5F5F7");
const Color DIM = *Color::from_hex("#A9C1DE");
const Color MISSING = *Color::from_hex("#FF3B30");

constexpr const char* USAGE = "usage: quenlark-locale-sheet <code> [out.png]   (default locale-<code>.png)\n";

// Meant to be returned from main: exit code 2 marks a bad command line, while 1 stands for fonts,
// the PNG or missing glyphs.
int refuse(const std::string& what) {
    std::fprintf(stderr, "quenlark-locale-sheet: %s\n%s", what.c_str(), USAGE);
    return 2;
}

// Keeps the finished layouts, so the pass that measures the sheet and the pass that draws it use
// the same line breaks. `height` already includes ROW_GAP.
struct Row {
    std::string_view key;
    engine::TextLayout key_layout, body, display;
    float height = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help counts only as the first argument; anywhere later the loop below refuses it like any
    // other word with a leading dash.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    for (const std::string& a : args) {
        if (a.empty() || a[0] == '-') return refuse("unknown argument \"" + a + "\"");
    }
    if (args.empty()) return refuse("no language code given");
    if (args.size() > 2) return refuse("unknown argument \"" + args[2] + "\"");
    const std::string code = args[0];
    if (std::find(core::L::LANGS.begin(), core::L::LANGS.end(), code) == core::L::LANGS.end()) {
        return refuse("\"" + code + "\" is not a language code");
    }
    const core::TextTable& table = core::L::dict(code);
    // A table whose own code differs from the requested one counts as absent, so another
    // language's texts never appear under this code.
    if (table.code() != code) return refuse("no table for \"" + code + "\" yet");
    const std::string out = args.size() > 1 ? args[1] : "locale-" + code + ".png";

    // Declared ahead of the font pointers, which nothing here frees, so that it outlives every
    // layout and draw that uses them.
    engine::FontLibrary lib;
    // The Chinese font is made first because its pointer goes into the main font's fallback list,
    // at the same weight. Null when either cannot be made.
    const auto font = [&lib](const char* file, double weight) -> const engine::Font* {
        Result<engine::Font*> cjk = lib.make_font({"res://fonts/NotoSansSC-UI.ttf", weight, {}, 0, {}});
        if (!cjk.ok) return nullptr;
        Result<engine::Font*> f = lib.make_font({std::string("res://fonts/") + file, weight, {}, 0, {cjk.value}});
        return f.ok ? f.value : nullptr;
    };
    const engine::Font* key_font = font("Exo2.ttf", 600);
    const engine::Font* body_font = font("Exo2.ttf", 500);
    const engine::Font* display_font = font("Unbounded.ttf", 500);
    if (!key_font || !body_font || !display_font) {
        log_error("LocaleSheet: cannot load the fonts of res/fonts");
        return 1;
    }

    // The rows in the order of KEYS, laid out first so that the sheet gets its height.
    engine::TextLayoutOptions key_opt, body_opt, display_opt;
    key_opt.size = 14;
    key_opt.wrap_width = KEY_W;
    body_opt.size = 20;
    body_opt.wrap_width = COLUMN_W;
    display_opt.size = 17;
    display_opt.wrap_width = COLUMN_W;
    std::vector<Row> rows;
    // Two margins and a 40 pixel title band, 88 in all. Rows start at 64, which leaves 24 below
    // the last one.
    float height = MARGIN * 2 + 40;
    for (const std::string_view key : core::L::KEYS) {
        const std::string_view* text = table.find(key);
        Row row{key, engine::layout_text(*key_font, key, key_opt), {}, {}};
        row.body = engine::layout_text(*body_font, text ? *text : "", body_opt);
        row.display = engine::layout_text(*display_font, text ? *text : "", display_opt);
        // The tallest of the three cells sets the row: heights of 20, 52 and 25 give 52 + 8 = 60.
        row.height = std::max({row.key_layout.height, row.body.height, row.display.height}) + ROW_GAP;
        height += row.height;
        rows.push_back(std::move(row));
    }

    tools::TextSheet sheet(SHEET_W, static_cast<int>(height));
    sheet.fill(BACKGROUND);
    engine::TextLayoutOptions title_opt;
    title_opt.size = 22;
    sheet.draw(*body_font, std::string(table.code()) + " · " + std::string(core::L::native(code)) + " · " +
                               std::to_string(table.entries().size()) + " texts · Exo 2 · Unbounded",
               MARGIN, MARGIN, title_opt, DIM);

    // Counts glyphs per font, so one character missing from both columns adds two.
    int missing = 0;
    // A red box where a glyph falls back to the missing-glyph shape, under the drawn text.
    const auto mark_missing = [&](const engine::TextLayout& layout, std::string_view text, float x, float y,
                                  std::string_view key, const char* font_name) {
        for (const engine::LaidGlyph& g : layout.glyphs) {
            // Glyph 0 is the font's missing-glyph shape.
            if (g.glyph != 0) continue;
            ++missing;
            const int size = layout.size;
            // The box starts 0.8 of the size above the glyph's y: at size 20 it is 12 wide and 20
            // high, from 16 above. Multiplying before dividing keeps the integer width from
            // becoming 0.
            sheet.rect(static_cast<int>(x + g.x), static_cast<int>(y + g.y - size * 0.8f), size * 6 / 10, size, MISSING);
            std::fprintf(stderr, "LOCALE_SHEET missing glyph in %s: %.*s at byte %u of \"%.*s\"\n", font_name,
                         static_cast<int>(key.size()), key.data(), g.cluster, static_cast<int>(text.size()),
                         text.data());
        }
    };
    float y = MARGIN + 40;
    const float body_x = MARGIN + KEY_W + GAP;
    const float display_x = body_x + COLUMN_W + GAP;
    for (const Row& row : rows) {
        const std::string_view* text = table.find(row.key);
        // Tells an absent key from an empty text, since both lay out as nothing.
        if (!text) sheet.rect(static_cast<int>(body_x), static_cast<int>(y), COLUMN_W, 18, MISSING);
        const std::string_view shown = text ? *text : std::string_view();
        // Marking comes before drawing, or the boxes would cover the text.
        mark_missing(row.body, shown, body_x, y, row.key, "Exo 2");
        mark_missing(row.display, shown, display_x, y, row.key, "Unbounded");
        sheet.draw(row.key_layout, MARGIN, y, DIM);
        sheet.draw(row.body, body_x, y, TEXT);
        sheet.draw(row.display, display_x, y, TEXT);
        y += row.height;
        // `y` is already at the next row, so the line falls in the middle of the gap: 4 pixels
        // above it.
        sheet.rect(MARGIN, static_cast<int>(y) - ROW_GAP / 2, SHEET_W - 2 * MARGIN, 1, Color{1, 1, 1, 0.06f});
    }

    std::string error;
    if (!sheet.save_png(out, error)) {
        log_error("LocaleSheet: cannot write %s (%s)", out.c_str(), error.c_str());
        return 1;
    }
    log_info("LOCALE_SHEET wrote %s (%zu texts, %d missing glyphs)", out.c_str(), rows.size(), missing);
    // The sheet is saved even with glyphs missing, so the red boxes can be looked at after a
    // failing run.
    return missing == 0 ? 0 : 1;
}
