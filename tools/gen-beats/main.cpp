// Writes the beat file of every level song into <res>/audio/music/<id>.beats.json.
// Usage: quenlark-gen-beats <res-dir>

#include "song_plans.h"

#include "base/json.h"
#include "base/log.h"
#include "base/paths.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
using namespace quenlark;

int main(int argc, char** argv) {
    if (argc != 2) {
        log_error("usage: quenlark-gen-beats <res-dir>");
        return 2;
    }
    const fs::path dir = fs::path(argv[1]) / "audio" / "music";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        log_error("GenBeats: cannot create %s (%s)", dir.c_str(), ec.message().c_str());
        return 1;
    }
    int written = 0;
    for (const gen::SongPlan& plan : gen::song_plans()) {
        Result<std::string> text = json_write(gen::beats_document(plan), {.indent = 2});
        const fs::path file = dir / (std::string(plan.id) + ".beats.json");
        if (!text.ok || !write_text_file(file, text.value + "\n")) {
            log_error("GenBeats: cannot write %s", file.c_str());
            return 1;
        }
        ++written;
    }
    log_info("BEATS wrote %d files to %s", written, dir.c_str());
    return 0;
}
