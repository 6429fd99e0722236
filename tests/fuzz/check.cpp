// The seeded mutation check that CTest runs: every input of a target's corpus, then a fixed number of
// mutations of them. Corpus files named "refused_*" are inputs a reader must refuse (the faults that
// were found, kept small); every other file is a seed that it must accept. The input in flight is
// kept in a file beside the run, so whatever stops the program leaves the input that did it.
#include "base/hash.h"
#include "base/paths.h"
#include "mutator.h"
#include "targets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace quenlark;
using namespace quenlark::fuzz;
namespace fs = std::filesystem;

constexpr const char* USAGE =
    "usage: ql_fuzz_check TARGET ROUNDS FILE_OR_FOLDER...\n"
    "  Runs every corpus file given (and every file of each folder given), then ROUNDS seeded\n"
    "  mutations of them, through TARGET; the input in flight is kept in fuzz-TARGET.input in the\n"
    "  current folder until the run ends.\n";

struct Input {
    std::string name;
    std::string text;
};

/// The files given and the files of the folders given, each folder's in name order; false when one
/// cannot be read.
bool read_corpus(const fs::path& path, std::vector<Input>& out) {
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_directory(path, ec)) {
        for (const fs::directory_entry& e : fs::directory_iterator(path, ec)) {
            if (e.is_regular_file()) files.push_back(e.path());
        }
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    for (const fs::path& f : files) {
        std::optional<std::string> text = read_text_file(f);
        if (!text) return false;
        out.push_back({f.filename().string(), std::move(*text)});
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const Target* target = find_target(argv[1]);
    if (!target) {
        std::fprintf(stderr, "ql_fuzz_check: no target %s\n", argv[1]);
        return 2;
    }
    const long rounds = std::strtol(argv[2], nullptr, 10);
    std::vector<Input> corpus;
    for (int i = 3; i < argc; ++i) {
        if (!read_corpus(argv[i], corpus)) {
            std::fprintf(stderr, "ql_fuzz_check: cannot read %s\n", argv[i]);
            return 2;
        }
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "ql_fuzz_check: no corpus files\n");
        return 2;
    }
    const fs::path in_flight = "fuzz-" + std::string(target->name) + ".input";
    const auto run = [&](const std::string& text) {
        (void)write_text_file(in_flight, text);
        return target->run(text);
    };

    for (const Input& in : corpus) {
        const bool must_refuse = in.name.rfind("refused_", 0) == 0;
        const Verdict v = run(in.text);
        if (must_refuse != (v == Verdict::REFUSED)) {
            std::fprintf(stderr, "ql_fuzz_check %s: %s was %s\n", argv[1], in.name.c_str(),
                         v == Verdict::REFUSED ? "refused" : "accepted");
            return 1;
        }
    }
    Mutator mutator(fnv1a64(target->name));
    long accepted = 0;
    for (long r = 0; r < rounds; ++r) {
        const Input& seed = corpus[static_cast<size_t>(r) % corpus.size()];
        if (run(mutator.mutate(seed.text)) == Verdict::ACCEPTED) ++accepted;
    }
    std::error_code ec;
    fs::remove(in_flight, ec);
    std::printf("FUZZ %s: %zu corpus files, %ld mutations, %ld accepted\n", argv[1], corpus.size(), rounds, accepted);
    return 0;
}
