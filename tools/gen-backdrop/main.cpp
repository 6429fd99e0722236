// Paints every world's backdrop panoramas: <res>/art/game/worlds/<world>/bg_mid_1.png and
// bg_mid_2.png, and the singularity's far painting w12/bg_far.png.
// Usage: quenlark-gen-backdrop <res-dir> [--preview <dir>]
//   --preview  also write <dir>/backdrops.sheet.png to look at

#include "gen_main.h"
#include "panorama.h"
#include "png_writer.h"
#include "preview.h"
#include "world_palette.h"

#include "base/log.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenlark;
using namespace quenlark::gen;

constexpr const char* USAGE = "usage: quenlark-gen-backdrop <res-dir> [--preview <dir>]\n";
constexpr const char* WHO = "GenBackdrop";

namespace {

// Encodes and writes one picture. The raw RGBA stays in keep, which the caller holds for the
// preview sheet, and the encoder reads that same buffer. The log line precedes the write, so it
// reports an encoded picture, not yet a stored one.
bool write_png(const fs::path& path, const Picture& pic, std::vector<uint8_t>& keep) {
    keep = pic.to_rgba();
    Result<std::string> png = encode_png(pic.width(), pic.height(), keep);
    if (!png.ok) return false;
    log_info("BACKDROP %s: %dx%d, %zu bytes", path.filename().c_str(), pic.width(), pic.height(), png.value.size());
    return write_output(path, png.value, WHO);
}

}  // namespace

int main(int argc, char** argv) {
    GenOptions opt;
    // A value here is an exit code to leave with, even when it is 0; an empty optional means that
    // painting goes on.
    if (std::optional<int> done = read_gen_options(argc, argv, "quenlark-gen-backdrop", USAGE, false, opt)) return *done;
    const std::span<const WorldPalette> worlds = world_palettes();
    // One job per picture: the far painting is the slowest, so it starts first.
    std::vector<WorldPanoramas> out(worlds.size());
    const size_t jobs = 1 + worlds.size() * 2;
    const bool ok = run_jobs(jobs, GEN_THREADS, [&](size_t j) {
        if (j == 0) {
            Picture far(FAR_W, FAR_H);
            paint_singularity_far(far);
            // The search relies on the palette table holding w12, since the loop ends only on
            // finding it.
            size_t w12 = 0;
            while (std::string(worlds[w12].id) != "w12") ++w12;
            return write_png(opt.res / "art/game/worlds/w12/bg_far.png", far, out[w12].far);
        }
        // Jobs from 1 up go in pairs, one per layer: j = 4 gives world index (4 - 1) / 2 = 1 and
        // layer 3 % 2 + 1 = 2.
        const size_t w = (j - 1) / 2;
        const int layer = static_cast<int>((j - 1) % 2) + 1;
        out[w].world = worlds[w].id;
        Picture pic(layer == 1 ? MID1_W : MID2_W, layer == 1 ? MID1_H : MID2_H);
        if (!paint_mid(worlds[w].id, layer, pic)) return false;
        const fs::path path = opt.res / "art/game/worlds" / worlds[w].id / (layer == 1 ? "bg_mid_1.png" : "bg_mid_2.png");
        return write_png(path, pic, layer == 1 ? out[w].mid1 : out[w].mid2);
    });
    // The sheet is built from the pixels the jobs kept, so a failed job ends the run before the
    // preview.
    if (!ok) return 1;
    if (!opt.preview.empty()) {
        Result<std::string> sheet = preview_backdrops(out);
        if (!sheet.ok || !write_output(opt.preview / "backdrops.sheet.png", sheet.value, WHO)) return 1;
    }
    return 0;
}
