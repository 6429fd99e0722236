// Paints the common hazard atlas: <res>/art/game/common/hazards.atlas.json with its colour and glow
// passes, the tiles "spike" and "spike_small".
// Usage: quenlark-gen-hazards <res-dir> [--preview <dir>]
//   --preview  also write <dir>/hazards.sheet.png to look at

#include "gen_main.h"
#include "hazard_atlas.h"
#include "png_writer.h"
#include "preview.h"

#include "base/json.h"
#include "base/log.h"

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace quenlark;
using namespace quenlark::gen;

constexpr const char* USAGE = "usage: quenlark-gen-hazards <res-dir> [--preview <dir>]\n";
constexpr const char* WHO = "GenHazards";

int main(int argc, char** argv) {
    GenOptions opt;
    // A value here is the exit code of a run that ends at once; an empty optional means opt is
    // filled in and the work goes on.
    if (std::optional<int> done = read_gen_options(argc, argv, "quenlark-gen-hazards", USAGE, false, opt)) return *done;
    const std::vector<HazardTile> tiles = hazard_layout();
    const HazardPasses art = paint_hazards(tiles);
    const fs::path dir = opt.res / HAZARD_DIR;
    // All three outputs are encoded in memory before the first write, so a failed encoding leaves
    // the files on disk as they were.
    Result<std::string> color = encode_png(art.color.width(), art.color.height(), art.color.to_rgba());
    Result<std::string> glow = encode_png(art.glow.width(), art.glow.height(), art.glow.to_rgba());
    Result<std::string> json = json_write(hazard_document(tiles), {.indent = 2});
    // The || chain stops at the first failure. The JSON goes last, so it is not written when one
    // of the pictures it names could not be.
    if (!color.ok || !glow.ok || !json.ok || !write_output(dir / HAZARD_COLOR, color.value, WHO) ||
        !write_output(dir / HAZARD_GLOW, glow.value, WHO) || !write_output(dir / HAZARD_ATLAS, json.value + "\n", WHO)) {
        return 1;
    }
    log_info("HAZARDS: %zu tiles, %dx%d, %zu bytes", tiles.size(), art.color.width(), art.color.height(),
             color.value.size() + glow.value.size());
    // The preview comes after the real outputs: if it fails, the exit code is 1 although the atlas
    // files are already written.
    if (!opt.preview.empty()) {
        Result<std::string> sheet = preview_hazards(tiles, art);
        if (!sheet.ok || !write_output(opt.preview / "hazards.sheet.png", sheet.value, WHO)) return 1;
    }
    return 0;
}
