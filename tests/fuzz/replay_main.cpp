// For compilers without libFuzzer: runs each file given, and each file in each folder given, through
// the target once, as libFuzzer does when given files.
#include "base/paths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// C linkage must match the definition in fuzz_entry.cpp. That definition takes its target from
// QL_FUZZ_TARGET when it is compiled, so one program replays one target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n  Runs every file through the target once.\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            for (const fs::directory_entry& e : fs::directory_iterator(argv[i], ec)) {
                if (e.is_regular_file()) files.push_back(e.path());
            }
        } else {
            // Whatever is not a folder lands here, a missing path included, and is reported when
            // it is read below.
            files.emplace_back(argv[i]);
        }
    }
    // Sorts the whole list, not folder by folder, so neither argument order nor directory order
    // changes the run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::optional<std::string> text = quenlark::read_text_file(f);
        if (!text) {
            std::fprintf(stderr, "cannot read %s\n", f.c_str());
            return 1;
        }
        // The result carries no verdict: a refused input passes too, and a broken property aborts
        // inside the call.
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(text->data()), text->size());
    }
    std::printf("replayed %zu files\n", files.size());
    return 0;
}
