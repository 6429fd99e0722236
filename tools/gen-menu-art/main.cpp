// Paints the menu art: <res>/art/bg/menu_v4.webp, the painting behind every menu screen, and
// <res>/art/ui/posters/<id>.webp, one poster for each level of the catalogue.
// Usage: quenlark-gen-menu-art <res-dir> [--preview <dir>]
//   --preview  also write <dir>/menu.png and <dir>/posters.sheet.png to look at

#include "gen_main.h"
#include "menu_painting.h"
#include "png_writer.h"
#include "poster.h"
#include "sheet.h"
#include "webp_writer.h"

#include "base/log.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenlark;
using namespace quenlark::gen;

constexpr const char* USAGE = "usage: quenlark-gen-menu-art <res-dir> [--preview <dir>]\n";
constexpr const char* WHO = "GenMenuArt";
constexpr float MENU_QUALITY = 90.0f;    // the painting fills the screen behind the menus
constexpr float POSTER_QUALITY = 88.0f;

namespace {

// Encodes one picture and writes it. Either failure comes back as false, which the job passes on
// as its own result; an encoding error is logged here with the path.
bool write_webp(const fs::path& path, int w, int h, const std::vector<uint8_t>& rgba, float quality) {
    Result<std::string> webp = encode_webp(w, h, rgba, quality);
    if (!webp.ok) {
        log_error("GenMenuArt: cannot encode %s (%s)", path.c_str(), webp.error.c_str());
        return false;
    }
    log_info("MENU_ART %s: %dx%d, %zu bytes", path.filename().c_str(), w, h, webp.value.size());
    return write_output(path, webp.value, WHO);
}

}  // namespace

int main(int argc, char** argv) {
    GenOptions opt;
    if (std::optional<int> done = read_gen_options(argc, argv, "quenlark-gen-menu-art", USAGE, false, opt)) return *done;
    const std::span<const PosterLevel> levels = poster_levels();
    // Sized before the jobs start, so the vector never grows while they run and each job fills
    // only its own slot.
    std::vector<std::vector<uint8_t>> posters(levels.size());
    std::vector<uint8_t> menu;
    // Job 0 paints the menu, the rest one poster each.
    const bool ok = run_jobs(levels.size() + 1, GEN_THREADS, [&](size_t j) {
        if (j == 0) {
            Picture pic(MENU_W, MENU_H);
            paint_menu(pic);
            menu = pic.to_rgba();
            return write_webp(opt.res / "art/bg/menu_v4.webp", MENU_W, MENU_H, menu, MENU_QUALITY);
        }
        // Job 0 is taken by the menu, so job j paints level j - 1: job 3 paints levels[2].
        const PosterLevel& level = levels[j - 1];
        // The pixels are kept after the file is written because the preview sheet is put together
        // from them.
        posters[j - 1] = paint_poster(level);
        return write_webp(opt.res / "art/ui/posters" / (std::string(level.id) + ".webp"), POSTER_W, POSTER_H,
                          posters[j - 1], POSTER_QUALITY);
    });
    if (!ok) return 1;
    if (!opt.preview.empty()) {
        // Uses the pixels kept by job 0, so the preview neither paints again nor reads the WebP
        // back.
        Result<std::string> menu_png = encode_png(MENU_W, MENU_H, menu);
        constexpr int COLUMNS = 3;
        // Rounds up so that a part-filled last row still gets its space: 7 posters give (7 + 2) /
        // 3 = 3 rows.
        const int rows = static_cast<int>((levels.size() + COLUMNS - 1) / COLUMNS);
        Sheet sheet(COLUMNS * POSTER_W / 2, rows * POSTER_H / 2, {0, 0, 0});
        for (size_t i = 0; i < levels.size(); ++i) {
            // Posters are drawn at half size, row by row: i = 4 lands in column 1, row 1.
            sheet.draw(posters[i], POSTER_W, POSTER_H, 0, 0, POSTER_W, POSTER_H, (i % COLUMNS) * POSTER_W / 2.0,
                       (i / COLUMNS) * POSTER_H / 2.0, POSTER_W / 2.0, POSTER_H / 2.0);
        }
        Result<std::string> sheet_png = sheet.png();
        // Both PNGs must be encoded before either is written. The WebP files are already in place
        // by now, so a failure here affects only the preview and the exit code.
        if (!menu_png.ok || !sheet_png.ok || !write_output(opt.preview / "menu.png", menu_png.value, WHO) ||
            !write_output(opt.preview / "posters.sheet.png", sheet_png.value, WHO)) {
            return 1;
        }
    }
    return 0;
}
