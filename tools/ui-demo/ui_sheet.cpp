/*
 * Composes a grid of labelled cells in a TextSheet and returns it as an image. The constants fix
 * the cell sizes, and build_ui_sheet() derives the height from the symbol counts, then draws the
 * icon grid and below it the flag grid, with label() centring a name in each cell.
 */
#include "ui_sheet.h"

#include "engine/gfx/texture.h"
#include "engine/text/font.h"
#include "text_sheet.h"
#include "ui/ui_flags.h"
#include "ui/ui_icons.h"
#include "ui/ui_theme.h"

#include <string>

namespace quenlark::demo {
namespace {

constexpr int ICON_SIZES[3] = {24, 48, 96};
constexpr int FLAG_WIDTHS[3] = {30, 60, 120};
constexpr int PAD = 16;
constexpr int GAP = 10;
constexpr int ICON_COLUMNS = 6;
constexpr int ICON_CELL_W = 24 + 48 + 96 + 2 * GAP + 2 * 12;  // 212
constexpr int ICON_CELL_H = 96 * 2 + GAP + 28 + 12;           // two rows, the name, margins
constexpr int FLAG_COLUMNS = 5;
constexpr int FLAG_CELL_W = 30 + 60 + 120 + 2 * GAP + 2 * 12;
constexpr int FLAG_CELL_H = 80 + 28 + 16;
// Comes to 32 + 1272 + 50 = 1354. Only the icon grid sets it; the flag grid, 32 + 5 * 254 + 4 * 10
// = 1342, has to stay within it.
constexpr int WIDTH = PAD * 2 + ICON_COLUMNS * ICON_CELL_W + (ICON_COLUMNS - 1) * GAP;

// Rounds up, so that a part-filled row counts: 13 items in 6 columns give 18 / 6 = 3 rows.
int rows(int n, int columns) { return (n + columns - 1) / columns; }

// The reference lasts only as long as the texture, so callers use it within the expression that
// fetches the texture.
const engine::Image& pixels_of(const std::shared_ptr<engine::Texture>& t) { return t->image(); }

void label(tools::TextSheet& sheet, const std::string& text, int x, int y, int w) {
    const engine::Font* f = ui::UiTheme::font("text", 600);
    // Without the font the names are left out and the symbols are still drawn.
    if (!f) return;
    engine::TextLayoutOptions o;
    o.size = 15;
    o.box_width = float(w);
    o.align = engine::TextAlign::CENTER;
    sheet.draw(*f, text, float(x), float(y), o, ui::UiTheme::text_dim());
}

}  // namespace

engine::Image build_ui_sheet() {
    const int icon_rows = rows(ui::UiIcons::COUNT, ICON_COLUMNS);
    const int flag_count = ui::UiFlags::COUNT + 1;  // and one unknown code
    const int flag_rows = rows(flag_count, FLAG_COLUMNS);
    const int height = PAD * 3 + icon_rows * (ICON_CELL_H + GAP) + flag_rows * (FLAG_CELL_H + GAP);
    tools::TextSheet sheet(WIDTH, height);
    sheet.fill(ui::UiTheme::UI_BASE);
    const Color cell{1, 1, 1, 0.04f};

    for (int i = 0; i < ui::UiIcons::COUNT; ++i) {
        const std::string name(ui::UiIcons::NAMES[size_t(i)]);
        const int cx = PAD + (i % ICON_COLUMNS) * (ICON_CELL_W + GAP);
        const int cy = PAD + (i / ICON_COLUMNS) * (ICON_CELL_H + GAP);
        sheet.rect(cx, cy, ICON_CELL_W, ICON_CELL_H, cell);
        for (int row = 0; row < 2; ++row) {
            const Color tint = row == 0 ? ui::UiTheme::text() : ui::UiTheme::accent;
            int x = cx + 12;
            const int base_y = cy + 8 + row * (96 + GAP);
            for (int s : ICON_SIZES) {
                // Centres each size in a row 96 high: 24 starts 36 down, 48 starts 24 down and 96
                // at the top.
                sheet.image(pixels_of(ui::UiIcons::tex(name, s)), x, base_y + (96 - s) / 2, tint);
                x += s + GAP;
            }
        }
        label(sheet, name, cx, cy + 8 + 2 * 96 + GAP + 6, ICON_CELL_W);
    }

    const int flags_top = PAD * 2 + icon_rows * (ICON_CELL_H + GAP);
    for (int i = 0; i < flag_count; ++i) {
        // The last index is one past the end of CODES and must not reach the array.
        const std::string code = i < ui::UiFlags::COUNT ? std::string(ui::UiFlags::CODES[size_t(i)]) : "xx";
        const int cx = PAD + (i % FLAG_COLUMNS) * (FLAG_CELL_W + GAP);
        const int cy = flags_top + (i / FLAG_COLUMNS) * (FLAG_CELL_H + GAP);
        sheet.rect(cx, cy, FLAG_CELL_W, FLAG_CELL_H, cell);
        int x = cx + 12;
        for (int w : FLAG_WIDTHS) {
            const int h = w * 2 / 3;
            sheet.image(pixels_of(ui::UiFlags::tex(code, w)), x, cy + 8 + (80 - h) / 2);
            x += w + GAP;
        }
        label(sheet, i < ui::UiFlags::COUNT ? code : code + " (unknown)", cx, cy + 8 + 80 + 6, FLAG_CELL_W);
    }
    return sheet.to_image();
}

}  // namespace quenlark::demo
