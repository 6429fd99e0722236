// Paints the player's models: <res>/art/game/common/player/<name>.png (the mask the player shader
// colours) and <name>.glow.png for every model, and trail.png, the trail's cross-section.
// Usage: quenlark-gen-player <res-dir> [--preview <dir>]
//   --preview  also write <dir>/player.sheet.png to look at

#include "figure_art.h"
#include "gen_main.h"
#include "models.h"
#include "png_writer.h"
#include "preview.h"
#include "trail_art.h"

#include "base/log.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenlark;
using namespace quenlark::gen;

constexpr const char* USAGE = "usage: quenlark-gen-player <res-dir> [--preview <dir>]\n";
constexpr const char* WHO = "GenPlayer";

int main(int argc, char** argv) {
    GenOptions opt;
    // A value here means the run ends now, with that value as the exit code.
    if (std::optional<int> done = read_gen_options(argc, argv, "quenlark-gen-player", USAGE, false, opt)) return *done;
    const fs::path dir = opt.res / "art" / "game" / "common" / "player";
    const std::span<const Model> all = models();
    // Sized before the jobs start, so each job fills its own slot without a lock and the preview
    // keeps the table's order.
    std::vector<PaintedModel> painted(all.size());
    const bool ok = run_jobs(all.size(), GEN_THREADS, [&](size_t i) {
        FigureArt art;
        all[i].paint(art);
        // The planes are kept as well as encoded, since the preview is built from them after the
        // jobs.
        painted[i] = {&all[i], art.mask_rgba(), art.glow_rgba()};
        Result<std::string> mask = encode_png(FigureArt::SIZE, FigureArt::SIZE, painted[i].mask);
        Result<std::string> glow = encode_png(FigureArt::SIZE, FigureArt::SIZE, painted[i].glow);
        const std::string name = all[i].name;
        // Neither file of a model is written unless both pictures were encoded.
        return mask.ok && glow.ok && write_output(dir / (name + ".png"), mask.value, WHO) &&
               write_output(dir / (name + ".glow.png"), glow.value, WHO);
    });
    const std::vector<uint8_t> trail = trail_rgba();
    Result<std::string> trail_png = encode_png(TRAIL_W, TRAIL_H, trail);
    // A failed job also stops the trail from being written, and the run ends with 1 before the log
    // line and the preview.
    if (!ok || !trail_png.ok || !write_output(dir / "trail.png", trail_png.value, WHO)) return 1;
    log_info("PLAYER: %zu models and the trail", all.size());
    // The preview comes last, so a failure here returns 1 but leaves the finished pictures in
    // place.
    if (!opt.preview.empty()) {
        Result<std::string> sheet = preview_models(painted, trail);
        if (!sheet.ok || !write_output(opt.preview / "player.sheet.png", sheet.value, WHO)) return 1;
    }
    return 0;
}
