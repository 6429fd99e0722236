// Sample sheet of the game's fonts: every family at several weights and sizes, Cyrillic, Chinese,
// tabular figures, capitals with spacing, wrapping, alignment and clipping. Usage:
//   quenlark-text-demo [out.png]     (default text-demo.png)

#include "base/color.h"
#include "base/log.h"
#include "engine/text/font.h"
#include "engine/text/text_case.h"
#include "engine/text/text_layout.h"
#include "text_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace quenlark;
using namespace quenlark::engine;

namespace {

// The layout in main() is in fixed pixels of this size, so added rows need a taller sheet: what
// falls outside is clipped without an error.
constexpr int SHEET_W = 1280;
constexpr int SHEET_H = 1640;

tools::TextSheet sheet(SHEET_W, SHEET_H);
// from_hex gives an optional-like result that is dereferenced unchecked, so these literals have to
// be valid colours.
const Color TEXT = *Color::from_hex("#F5F5F7");
const Color DIM = *Color::from_hex("#A9C1DE");
const Color ACCENT = *Color::from_hex("#F2C48D");

// Draws a layout with its top-left corner at (x, y); returns its height.
float draw(const Font& font, const std::string& text, float x, float y, TextLayoutOptions opt, const Color& color) {
    return sheet.draw(font, text, x, y, opt, color);
}

// Left-aligned text without wrapping or clipping. The returned height lets callers move their y on
// by what was drawn.
float line(const Font& font, const std::string& text, float x, float y, int size, const Color& color = TEXT) {
    TextLayoutOptions opt;
    opt.size = size;
    return draw(font, text, x, y, opt, color);
}

constexpr const char* USAGE = "usage: quenlark-text-demo [out.png]   (default text-demo.png)\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    // One output path at most, and never an option taken for a file name.
    if (argc > 2 || (argc == 2 && (argv[1][0] == '-' || argv[1][0] == '\0'))) {
        // With too many arguments the second one is named, otherwise the only one: "a.png b.png"
        // complains about b.png, "--foo" about --foo.
        std::fprintf(stderr, "quenlark-text-demo: unknown argument \"%s\"\n%s", argv[argc > 2 ? 2 : 1], USAGE);
        return 2;
    }
    const std::string out = argc > 1 ? argv[1] : "text-demo.png";
    FontLibrary lib;
    // Makes a font with the Chinese face behind it as fallback. A main face that fails to load
    // ends the program with status 1, so callers can use the reference without a check; a missing
    // fallback is tolerated and the font is made without one.
    const auto font = [&lib](const char* file, std::optional<double> weight, float spacing = 0,
                             std::vector<FontFeature> features = {}) -> const Font& {
        static std::vector<const Font*> none;
        // The fallback follows the weight of the main face, held to 300..900. A face with no
        // weight of its own, such as Russo One here, gets it at 700.
        const double cjk_weight = std::clamp(weight.value_or(700.0), 300.0, 900.0);
        Result<Font*> cjk = lib.make_font({"res://fonts/NotoSansSC-UI.ttf", cjk_weight, {}, 0, {}});
        Result<Font*> f = lib.make_font({std::string("res://fonts/") + file, weight, std::move(features), spacing,
                                         cjk.ok ? std::vector<const Font*>{cjk.value} : none});
        if (!f.ok) {
            log_error("TextDemo: cannot load %s (%s)", file, f.error.c_str());
            std::exit(1);
        }
        return *f.value;
    };

    sheet.fill(*Color::from_hex("#0C1118"));
    float y = 24;
    line(font("Unbounded.ttf", 800, 7), "QUENLARK", 40, y, 68, ACCENT);
    line(font("Exo2.ttf", 500), "Exo 2 · Unbounded · Tektur · Russo One · Noto Sans SC", 700, y + 34, 22, DIM);
    y += 100;

    struct Family {
        const char* file;
        const char* name;
        // An empty entry stands for a face made without a weight; its row is labelled 400.
        std::vector<std::optional<double>> weights;
    };
    const Family families[] = {
        {"Exo2.ttf", "Exo 2", {300.0, 500.0, 700.0, 900.0}},
        {"Unbounded.ttf", "Unbounded", {300.0, 500.0, 800.0}},
        {"Tektur.ttf", "Tektur", {400.0, 600.0, 800.0}},
        {"RussoOne.ttf", "Russo One", {std::nullopt}},
    };
    for (const Family& fam : families) {
        line(font("Exo2.ttf", 600, 3), to_upper_text(fam.name), 40, y, 15, DIM);
        y += 24;
        for (const auto& w : fam.weights) {
            const Font& f = font(fam.file, w);
            const std::string label = w ? std::to_string(static_cast<int>(*w)) : "400";
            const int size = std::string(fam.file) == "Unbounded.ttf" ? 24 : 28;  // the widest family
            line(f, label + "  Level complete 97% · Уровень пройден · Рівень пройдено · 关卡完成", 40, y, size);
            // Rows advance by the height of their own font and size, as the families differ in
            // line height.
            y += f.height(size) + 2;
        }
        // The size row uses the middle weight: index 2 of four (700 for Exo 2), index 1 of three
        // (600 for Tektur), index 0 of one.
        const Font& mid = font(fam.file, fam.weights[fam.weights.size() / 2]);
        float x = 40;
        for (int size : {15, 18, 22, 36, 52}) {
            // Puts all five sizes on one baseline, 52 below y. draw() takes the top of the text,
            // so the ascent is subtracted: an ascent of 15 starts the text at y + 37, one of 50 at
            // y + 2.
            line(mid, "Aa Жж 中", x, y + 52 - mid.ascent(size), size);
            x += mid.string_width("Aa Жж 中", size) + 28;
        }
        y += 80;
    }

    line(font("Exo2.ttf", 600, 3), "CYRILLIC, LATIN EXTENDED, CASING", 40, y, 15, DIM);
    y += 24;
    // From here y grows by the returned height, so a change of size or font moves the rows below
    // along with it.
    y += line(font("Exo2.ttf", 500), "Съешь же ещё этих мягких французских булок, да выпей чаю.", 40, y, 22);
    y += line(font("Exo2.ttf", 500), "Чуєш їх, доцю, га? Кумедна ж ти, прощайся без ґольфів!", 40, y, 22);
    y += line(font("Exo2.ttf", 500), "Zażółć gęślą jaźń · Pijamalı hasta yağız şoföre çabucak güvendi · Straße", 40, y,
              22);
    // Upper-casing beyond ASCII: accented Latin, Cyrillic, and ß, which has no one-letter capital
    // in ordinary use. The text sits 4 lower than y, and the 8 added afterwards covers that shift
    // and leaves a gap.
    y += line(font("Exo2.ttf", 600, 3), to_upper_text("éłї · zażółć gęślą jaźń · їжак · straße"), 40, y + 4, 15) + 8;
    y += line(font("Exo2.ttf", 500), to_title_text("neon city · уровень пройден · don't stop"), 40, y, 22) + 16;

    line(font("Exo2.ttf", 600, 3), "CHINESE FALLBACK AT 300, 500, 900", 40, y, 15, DIM);
    y += 24;
    // These weights lie within the fallback's clamp, so the Chinese glyphs are asked for at the
    // same weight as the Latin face.
    for (double w : {300.0, 500.0, 900.0}) {
        y += line(font("Exo2.ttf", w), "开始游戏 · 成就与统计 · 设置 · 简体中文 · 第 3 关：霓虹城市！", 40, y, 30);
    }
    y += 16;

    line(font("Exo2.ttf", 600, 3), "TABULAR FIGURES (RIGHT-ALIGNED), WRAPPING, CLIPPING", 40, y, 15, DIM);
    y += 24;
    // "tnum" gives the digits one common width, so that the columns of 1111 and 8888 line up.
    const Font& num = font("Exo2.ttf", 700, 0, {{"tnum", 1}});
    TextLayoutOptions right;
    right.size = 30;
    right.box_width = 200;
    right.align = TextAlign::RIGHT;
    // The samples from here to the end share this y and stand side by side at x 40, 290, 720 and
    // 1060, so y is no longer advanced. Thin rules drawn around them show the width each was
    // given, which makes a misplaced edge visible.
    draw(num, "1111\n8888\n40474\n0", 40, y, right, TEXT);
    sheet.rect(40, static_cast<int>(y), 200, 1, DIM);
    // The right edge of the 200 wide box, at x 240; the last digit of each number should end
    // against it.
    sheet.rect(40 + 200, static_cast<int>(y), 1, 160, DIM);

    TextLayoutOptions wrap;
    wrap.size = 20;
    wrap.wrap_width = 380;
    wrap.align = TextAlign::CENTER;
    const Font& body = font("Exo2.ttf", 500);
    sheet.rect(290, static_cast<int>(y), 380, 1, DIM);
    // The text mixes ordinary words with one very long one, so both breaking at spaces and
    // breaking inside a word can occur.
    draw(body,
         "Press in time with the song to jump, fly and flip gravity past blocks, spikes and saws. "
         "Supercalifragilisticexpialidociously long words break too.",
         290, y + 4, wrap, TEXT);
    // The same options are used again: the size stays 20, and only alignment and width change. The
    // Chinese text has no spaces, so its lines must break between characters.
    wrap.align = TextAlign::LEFT;
    wrap.wrap_width = 300;
    sheet.rect(720, static_cast<int>(y), 300, 1, DIM);
    draw(body, "在歌曲的节拍中按下按键，跳跃、飞行、翻转重力，越过方块、尖刺和锯片。（每一关都藏着三枚硬币。）", 720,
         y + 4, wrap, TEXT);
    TextLayoutOptions clip;
    clip.size = 22;
    clip.clip_width = 160;
    // Marks x 1220, where the clip of 160 from x 1060 ends; no glyph should pass it.
    sheet.rect(1060 + 160, static_cast<int>(y), 1, 40, ACCENT);
    draw(body, "Clipped at 160 pixels wide", 1060, y + 4, clip, TEXT);

    std::string error;
    if (!sheet.save_png(out, error)) {
        log_error("TextDemo: cannot write %s (%s)", out.c_str(), error.c_str());
        return 1;
    }
    log_info("TEXT_DEMO wrote %s", out.c_str());
    return 0;
}
