/*
 * Ties target names to the functions that run them, and gives those functions one way to fail and
 * one folder to work in. A driver looks its target up by name, then calls the run pointer for each
 * input. The scratch folder is shared by all inputs of a process, so a target must clear or
 * overwrite what an earlier input left.
 */
#include "targets.h"

#include "base/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace quenlark::fuzz {

// Each group of targets lives in its own file.
Verdict json_text(std::string_view input);
Verdict level_file(std::string_view input);
Verdict route_file(std::string_view input);
Verdict beat_file(std::string_view input);
Verdict deco_atlas(std::string_view input);
Verdict settings_file(std::string_view input);
Verdict save_file(std::string_view input);
Verdict transfer_code(std::string_view input);
Verdict cloud_digest(std::string_view input);
Verdict catalog_file(std::string_view input);
Verdict page_query(std::string_view input);

namespace {

constexpr Target TARGETS[] = {
    {"json", json_text},
    {"level", level_file},
    {"route", route_file},
    {"beats", beat_file},
    {"deco_atlas", deco_atlas},
    {"settings", settings_file},
    {"save", save_file},
    {"transfer_code", transfer_code},
    {"cloud_digest", cloud_digest},
    {"catalog", catalog_file},
    {"page_query", page_query},
};

struct Scratch {
    std::string path;
    Scratch() {
        set_log_sink([](LogLevel, const std::string&) {});
        std::string pattern = (std::filesystem::temp_directory_path() / "ql-fuzz-XXXXXX").string();
        // mkdtemp writes the unique name over the XXXXXX in place, so it needs a writable buffer,
        // and path is taken only afterwards.
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "fuzz: cannot make a scratch folder\n");
            std::abort();
        }
        path = pattern;
    }
    // Runs at normal exit only; abort skips destructors, so the folder outlives a failure.
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

std::span<const Target> targets() { return TARGETS; }

const Target* find_target(std::string_view name) {
    const auto it =
        std::find_if(std::begin(TARGETS), std::end(TARGETS), [&](const Target& t) { return t.name == name; });
    return it == std::end(TARGETS) ? nullptr : it;
}

void fail(std::string_view target, const std::string& what) {
    // A string_view need not end in a null, so the length is passed as the precision.
    std::fprintf(stderr, "fuzz %.*s: %s\n", static_cast<int>(target.size()), target.data(), what.c_str());
    std::fflush(stderr);
    std::abort();
}

const std::string& scratch() {
    static const Scratch s;
    return s.path;
}

}  // namespace quenlark::fuzz
