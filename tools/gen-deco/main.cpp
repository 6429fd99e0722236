// Writes the decoration atlas of every world: <res>/art/game/worlds/<world>/deco_atlas.json and
// deco_atlas.png.
// Usage: quenlark-gen-deco <res-dir> [--world <id>] [--preview <dir>]
//   --world    only that world
//   --preview  also write <dir>/<world>.sheet.png and <world>.scene.png, tinted pictures to look at

#include "atlas.h"
#include "gen_main.h"
#include "png_writer.h"
#include "preview.h"
#include "worlds.h"

#include "base/json.h"
#include "base/log.h"
#include "base/paths.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace quenlark;
using namespace quenlark::gen;

namespace {

constexpr int ATLAS_WIDTH = 1024;
constexpr int PAD = 8;             // transparent px around every sprite: enough for four mipmap levels
constexpr double EDGE_ALPHA_LIMIT = 4.0 / 255.0;
const char* const PICTURE = "deco_atlas.png";

bool write_file(const fs::path& path, const std::string& bytes) { return write_output(path, bytes, "GenDeco"); }

bool write_world(const World& world, const fs::path& res, const fs::path& preview_dir) {
    for (const Sprite& s : world.sprites) {
        // A sprite that is cut at its edge shows a hard line in the level; fade out inside it.
        const double edge =
            s.art.edge_alpha(!(s.open_edges & TOP_EDGE), !(s.open_edges & BOTTOM_EDGE), !(s.open_edges & SIDE_EDGES));
        if (edge > EDGE_ALPHA_LIMIT) {
            log_warn("GenDeco: %s/%s is cut at its edge (alpha %.3f)", world.id.c_str(), s.name.c_str(), edge);
        }
    }
    // The narrower of the two widths unless the wider one needs less picture.
    Result<PackedAtlas> packed = pack_sprites(world.sprites, ATLAS_WIDTH, PAD);
    Result<PackedAtlas> wide = pack_sprites(world.sprites, ATLAS_WIDTH * 2, PAD);
    if (wide.ok && (!packed.ok || static_cast<long>(wide.value.width) * wide.value.height <
                                      static_cast<long>(packed.value.width) * packed.value.height)) {
        packed = std::move(wide);
    }
    if (!packed.ok) {
        log_error("GenDeco: %s does not pack (%s)", world.id.c_str(), packed.error.c_str());
        return false;
    }
    Result<std::string> png =
        encode_png(packed.value.width, packed.value.height, compose_atlas(world.sprites, packed.value));
    Result<std::string> json = json_write(atlas_document(world, packed.value, PICTURE), {.indent = 2});
    if (!png.ok || !json.ok) {
        log_error("GenDeco: cannot encode %s (%s%s)", world.id.c_str(), png.error.c_str(), json.error.c_str());
        return false;
    }
    const fs::path dir = res / "art" / "game" / "worlds" / world.id;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        log_error("GenDeco: cannot create %s (%s)", dir.c_str(), ec.message().c_str());
        return false;
    }
    if (!write_file(dir / PICTURE, png.value) || !write_file(dir / "deco_atlas.json", json.value + "\n")) return false;
    log_info("DECO %s: %zu sprites, %dx%d, %zu bytes", world.id.c_str(), world.sprites.size(), packed.value.width,
             packed.value.height, png.value.size());

    if (!preview_dir.empty()) {
        Result<std::string> sheet = preview_sheet(world, packed.value);
        Result<std::string> scene = preview_scene(world);
        fs::create_directories(preview_dir, ec);
        if (!sheet.ok || !scene.ok || !write_file(preview_dir / (world.id + ".sheet.png"), sheet.value) ||
            !write_file(preview_dir / (world.id + ".scene.png"), scene.value)) {
            log_error("GenDeco: cannot write the previews of %s", world.id.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

constexpr const char* USAGE = "usage: quenlark-gen-deco <res-dir> [--world <id>] [--preview <dir>]\n";

int main(int argc, char** argv) {
    GenOptions opt;
    if (std::optional<int> done = read_gen_options(argc, argv, "quenlark-gen-deco", USAGE, true, opt)) return *done;
    std::vector<const WorldBuilder*> todo;
    for (const WorldBuilder& b : world_builders()) {
        if (opt.world.empty() || opt.world == b.id) todo.push_back(&b);
    }
    if (todo.empty()) {
        log_error("GenDeco: no world %s", opt.world.c_str());
        return 1;
    }
    // Worlds are independent, so they are painted side by side; each file's bytes stay the same.
    const bool ok = run_jobs(todo.size(), GEN_THREADS, [&](size_t i) { return write_world(todo[i]->build(), opt.res, opt.preview); });
    return ok ? 0 : 1;
}
