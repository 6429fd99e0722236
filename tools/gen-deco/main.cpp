// Writes the decoration atlas of every world: <res>/art/game/worlds/<world>/deco_atlas.json and
// deco_atlas.png.
// Usage: quenlark-gen-deco <res-dir> [--world <id>] [--preview <dir>]
//   --world    only that world
//   --preview  also write <dir>/<world>.sheet.png and <world>.scene.png, tinted pictures to look at

#include "atlas.h"
#include "png_writer.h"
#include "preview.h"
#include "worlds.h"

#include "base/json.h"
#include "base/log.h"
#include "base/paths.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace quenlark;
using namespace quenlark::gen;

namespace {

constexpr int ATLAS_WIDTH = 1024;
constexpr size_t MAX_THREADS = 4;  // the machine is shared; four cores keep a full run to seconds
constexpr int PAD = 8;             // transparent px around every sprite: enough for four mipmap levels
constexpr double EDGE_ALPHA_LIMIT = 4.0 / 255.0;
const char* const PICTURE = "deco_atlas.png";

bool write_file(const fs::path& path, const std::string& bytes) {
    if (!write_text_file(path, bytes)) {
        log_error("GenDeco: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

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
    fs::path res, preview_dir;
    std::string only;
    // A clear refusal; an option is never taken for the folder.
    const auto refuse = [](const char* what, const char* arg) {
        std::fprintf(stderr, "quenlark-gen-deco: %s \"%s\"\n%s", what, arg, USAGE);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--world" || arg == "--preview") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || argv[i + 1][0] == '-')
                return refuse("missing value for", argv[i]);
            if (arg == "--world") {
                only = argv[++i];
            } else {
                preview_dir = argv[++i];
            }
        } else if (arg.empty() || arg[0] == '-') {
            return refuse("unknown option", argv[i]);
        } else if (!res.empty()) {
            return refuse("unexpected argument", argv[i]);
        } else {
            res = arg;
        }
    }
    if (res.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::vector<const WorldBuilder*> todo;
    for (const WorldBuilder& b : world_builders()) {
        if (only.empty() || only == b.id) todo.push_back(&b);
    }
    if (todo.empty()) {
        log_error("GenDeco: no world %s", only.c_str());
        return 1;
    }
    // Worlds are independent, so they are painted side by side; each file's bytes stay the same.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    {
        std::vector<std::jthread> workers;
        for (size_t t = 0; t < std::min<size_t>(MAX_THREADS, todo.size()); ++t) {
            workers.emplace_back([&] {
                for (size_t i = next++; i < todo.size(); i = next++) {
                    if (!write_world(todo[i]->build(), res, preview_dir)) failed = true;
                }
            });
        }
    }
    return failed ? 1 : 0;
}
