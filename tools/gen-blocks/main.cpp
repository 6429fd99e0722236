// Paints the block atlas of every world: <res>/art/game/worlds/<world>/blocks.atlas.json with its
// colour, normal, glow and specular passes.
// Usage: quenlark-gen-blocks <res-dir> [--world <id>] [--preview <dir>]
//   --world    only that world
//   --preview  also write <dir>/<world>.blocks.sheet.png and <world>.blocks.wall.png to look at

#include "block_atlas.h"
#include "gen_main.h"
#include "png_writer.h"
#include "preview.h"

#include "base/json.h"
#include "base/log.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenlark;
using namespace quenlark::gen;

namespace {

constexpr const char* WHO = "GenBlocks";

// Paints and writes one world, stopping at the first failure with false; files written before that
// stay on disk. Layout and pictures are local, so calls for different worlds share no pixels.
bool write_world(const BlockStyle& style, const GenOptions& opt) {
    const std::vector<AtlasTile> tiles = atlas_layout();
    const AtlasPasses art = paint_atlas(style, tiles);
    const fs::path dir = opt.res / "art" / "game" / "worlds" / style.world;
    // Same order as PASS_FILES and the Pass enum, since the loop pairs picture and file name by
    // index.
    const Picture* passes[4] = {&art.color, &art.normal, &art.glow, &art.spec};
    size_t bytes = 0;
    for (int i = 0; i < 4; ++i) {
        Result<std::string> png = encode_png(passes[i]->width(), passes[i]->height(), passes[i]->to_rgba());
        if (!png.ok || !write_output(dir / PASS_FILES[i], png.value, WHO)) return false;
        bytes += png.value.size();
    }
    // The description goes out after all four passes, so a failed picture leaves no new JSON
    // naming it.
    Result<std::string> json = json_write(atlas_document(style, tiles), {.indent = 2});
    if (!json.ok || !write_output(dir / ATLAS_FILE, json.value + "\n", WHO)) return false;
    log_info("BLOCKS %s: %zu tiles, %dx%d, %zu bytes", style.world, tiles.size(), art.color.width(), art.color.height(),
             bytes);
    if (!opt.preview.empty()) {
        Result<std::string> sheet = preview_sheet(style, tiles, art);
        Result<std::string> wall = preview_wall(style, tiles, art);
        // The world's name leads the file name because all worlds share one preview directory.
        const std::string base = std::string(style.world) + ".blocks.";
        if (!sheet.ok || !wall.ok || !write_output(opt.preview / (base + "sheet.png"), sheet.value, WHO) ||
            !write_output(opt.preview / (base + "wall.png"), wall.value, WHO)) {
            return false;
        }
    }
    return true;
}

}  // namespace

constexpr const char* USAGE = "usage: quenlark-gen-blocks <res-dir> [--world <id>] [--preview <dir>]\n";

int main(int argc, char** argv) {
    GenOptions opt;
    // A value here means the run ends now, with that value as exit code.
    if (std::optional<int> done = read_gen_options(argc, argv, "quenlark-gen-blocks", USAGE, true, opt)) return *done;
    std::vector<const BlockStyle*> todo;
    for (const BlockStyle& s : block_styles()) {
        // An empty world selects every style. The stored pointers stay valid because
        // block_styles() views a static array.
        if (opt.world.empty() || opt.world == s.world) todo.push_back(&s);
    }
    if (todo.empty()) {
        log_error("GenBlocks: no world %s", opt.world.c_str());
        return 1;
    }
    return run_jobs(todo.size(), GEN_THREADS, [&](size_t i) { return write_world(*todo[i], opt); }) ? 0 : 1;
}
