// Writes the beat file of every level song into <res>/audio/music/<id>.beats.json.
// Usage: quenlark-gen-beats <res-dir>

#include "song_plan.h"

#include "base/json.h"
#include "base/log.h"
#include "base/paths.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;
using namespace quenlark;

namespace {
constexpr const char* USAGE =
    "usage: quenlark-gen-beats <res-dir>\n"
    "Writes the beat file of every level song into <res-dir>/audio/music/<id>.beats.json.\n";
}  // namespace

int main(int argc, char** argv) {
    // One resource folder, and never an option taken for a folder name.
    const char* res = nullptr;
    // Arguments are judged in order, so "--help" wins over later mistakes but not over earlier
    // ones.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg.starts_with("-")) {
            std::fprintf(stderr, "quenlark-gen-beats: unknown option \"%s\"\n%s", argv[i], USAGE);
            return 2;
        }
        // An empty argument would turn the target into the relative path audio/music, so it is
        // refused just like a second folder.
        if (arg.empty() || res != nullptr) {
            std::fprintf(stderr, "quenlark-gen-beats: unexpected argument \"%s\"\n%s", argv[i], USAGE);
            return 2;
        }
        res = argv[i];
    }
    // Exit code 2 stands for a wrong command line, 1 for a folder or file that could not be
    // written.
    if (res == nullptr) {
        std::fprintf(stderr, "quenlark-gen-beats: the resource folder is missing\n%s", USAGE);
        return 2;
    }
    const fs::path dir = fs::path(res) / "audio" / "music";
    std::error_code ec;
    // This overload reports failure through ec instead of throwing, and a folder that already
    // exists is no error.
    fs::create_directories(dir, ec);
    if (ec) {
        log_error("GenBeats: cannot create %s (%s)", dir.c_str(), ec.message().c_str());
        return 1;
    }
    int written = 0;
    for (const songs::SongPlan& plan : songs::song_plans()) {
        Result<std::string> text = json_write(songs::beats_document(plan, plan.bpm), {.indent = 2});
        const fs::path file = dir / (std::string(plan.id) + ".beats.json");
        // text.ok is tested first, so text.value is used only after a successful conversion. The
        // first failure ends the run, and the files written before it stay.
        if (!text.ok || !write_text_file(file, text.value + "\n")) {
            log_error("GenBeats: cannot write %s", file.c_str());
            return 1;
        }
        ++written;
    }
    log_info("BEATS wrote %d files to %s", written, dir.c_str());
    return 0;
}
