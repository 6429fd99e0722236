/*
 * Holds the argument reading, file writing and threading that generators share. read_gen_options
 * either fills the options or returns an exit code to stop with, and run_jobs spreads numbered
 * jobs over threads and gathers their success flags, the same kind of result write_output returns.
 */
#include "gen_main.h"

#include "base/log.h"
#include "base/paths.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

namespace quenlark::gen {

std::optional<int> read_gen_options(int argc, char** argv, const char* tool, const char* usage, bool with_world,
                                    GenOptions& out) {
    const auto refuse = [&](const char* what, const char* arg) {
        std::fprintf(stderr, "%s: %s \"%s\"\n%s", tool, what, arg, usage);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if ((with_world && arg == "--world") || arg == "--preview") {
            // A value that starts with a dash is refused, so "--world --preview out" does not take
            // "--preview" as the world.
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || argv[i + 1][0] == '-') return refuse("missing value for", argv[i]);
            if (arg == "--world") {
                out.world = argv[++i];
            } else {
                out.preview = argv[++i];
            }
        } else if (arg.empty() || arg[0] == '-') {
            // Refusing empty arguments here lets an empty out.res mean that no folder has been
            // given yet.
            return refuse("unknown option", argv[i]);
        } else if (!out.res.empty()) {
            return refuse("unexpected argument", argv[i]);
        } else {
            out.res = arg;
        }
    }
    if (out.res.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    return std::nullopt;
}

bool write_output(const std::filesystem::path& path, const std::string& bytes, const char* who) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // ec is tested rather than the return value, which is false when the folder already exists.
    if (ec || !write_text_file(path, bytes)) {
        log_error("%s: cannot write %s", who, path.c_str());
        return false;
    }
    return true;
}

bool run_jobs(size_t count, size_t max_threads, const std::function<bool(size_t)>& job) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    {
        std::vector<std::jthread> workers;
        for (size_t t = 0; t < std::min(max_threads, count); ++t) {
            workers.emplace_back([&] {
                // The atomic increment hands each index to one worker. A failed job does not stop
                // the rest.
                for (size_t i = next++; i < count; i = next++) {
                    if (!job(i)) failed = true;
                }
            });
        }
    }
    // The block above has ended, so the jthread destructors have joined every worker before failed
    // is read.
    return !failed;
}

}  // namespace quenlark::gen
