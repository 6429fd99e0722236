/*
 * Walks the content in a fixed order (catalogue, levels, art JSON, manifest) and feeds one Tally,
 * from which run() takes its totals at the end. A failed item is recorded and the walk goes on, so
 * a single run can report many problems. Documents that load are also searched for resource paths,
 * one step deep: a named file is checked for existence, not opened for its own references.
 * report() only turns the result into text.
 */
#include "core/self_check.h"

#include "base/json.h"
#include "base/paths.h"
#include "core/atomic_file.h"
#include "core/level_catalog.h"
#include "engine/files/file_ops.h"
#include "engine/files/res_tree.h"
#include "sim/level_data.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace quenlark::core {
namespace {

std::string full(std::string_view path) { return std::string(SelfCheck::PREFIX) + std::string(path); }

bool is_json_name(std::string_view name) {
    // Keeps size() - 5 from wrapping around: for "a.js" it would become a huge offset and substr
    // would throw.
    if (name.size() < 5) return false;
    std::string ext(name.substr(name.size() - 5));
    // The cast matters for bytes above 127, because tolower is undefined for negative values.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".json";
}

void collect_refs(const Json& v, std::vector<std::string>& out, std::set<std::string, std::less<>>& seen) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // The set decides whether a path is new, the vector keeps the order of appearance. A
        // string must begin with the prefix to count; a path in the middle of a text is ignored.
        if (s.starts_with(SelfCheck::PREFIX) && seen.insert(s).second) out.push_back(s);
    } else if (v.is_object() || v.is_array()) {
        for (const Json& child : v) collect_refs(child, out, seen);
    }
}

void collect_json(const std::string& folder, std::vector<std::string>& out) {
    const std::vector<engine::ResTree::Entry> entries = engine::ResTree::list(folder);
    for (const engine::ResTree::Entry& e : entries) {
        if (!e.is_dir && is_json_name(e.name)) out.push_back(full(folder + "/" + e.name));
    }
    for (const engine::ResTree::Entry& e : entries) {
        if (e.is_dir) collect_json(folder + "/" + e.name, out);
    }
}

std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

/// The lists and the set of found paths, each entry once.
struct Tally {
    SelfCheckResult result;
    std::set<std::string, std::less<>> found;

    void add_found(const std::string& path) { found.insert(path); }
    void add_missing(const std::string& path) {
        std::vector<std::string>& m = result.missing;
        if (std::find(m.begin(), m.end(), path) == m.end()) m.push_back(path);
    }
    void add_bad(const std::string& path, std::string_view reason) {
        // The duplicate test covers path and reason together, so one path with two different
        // reasons gives two entries.
        const std::string entry = path + " (" + std::string(reason) + ")";
        std::vector<std::string>& b = result.bad;
        if (std::find(b.begin(), b.end(), entry) == b.end()) b.push_back(entry);
    }
    void check(const std::string& path) {
        if (SelfCheck::exists(path)) {
            add_found(path);
        } else {
            add_missing(path);
        }
    }
    void check_refs(const Json& value) {
        for (const std::string& r : SelfCheck::refs(value)) check(r);
    }
};

}  // namespace

bool SelfCheck::exists(std::string_view path) {
    return engine::ResTree::exists(path) && !engine::ResTree::is_dir(path);
}

std::vector<std::string> SelfCheck::refs(const Json& value) {
    std::vector<std::string> out;
    std::set<std::string, std::less<>> seen;
    collect_refs(value, out, seen);
    return out;
}

std::vector<std::string> SelfCheck::json_files(std::string_view folder) {
    std::vector<std::string> out;
    if (folder.starts_with(PREFIX)) folder.remove_prefix(PREFIX.size());
    collect_json(std::string(folder), out);
    return out;
}

SelfCheckResult SelfCheck::run(const LevelCatalog& catalog, std::string_view manifest) {
    Tally t;

    const std::string catalog_path = full(LevelCatalog::PATH);
    if (!exists(catalog_path)) {
        t.add_missing(catalog_path);
    } else if (catalog.empty()) {
        // The file is there but the loaded catalogue holds no entries, so it is reported as broken
        // rather than missing.
        t.add_bad(catalog_path, "no levels");
    } else {
        t.add_found(catalog_path);
    }

    for (const CatalogEntry& e : catalog.entries()) {
        // An entry marked as coming needs no level file yet, so its absence is no error.
        if (e.coming) continue;
        const std::string path = full(std::string(LEVEL_DIR) + "/" + e.id + ".json");
        const std::optional<std::filesystem::path> file = res_path(path);
        if (!exists(path) || !file) {
            t.add_missing(path);
            continue;
        }
        Result<sim::LevelData> level = sim::LevelData::load_json(*file);
        if (!level.ok) {
            t.add_bad(path, "does not load");
            continue;
        }
        // Counted only after a successful load, so levels can be lower than the number of playable
        // entries. The search for references then covers the level's meta value alone.
        ++t.result.levels;
        t.add_found(path);
        t.check_refs(level.value.meta);
    }

    for (const std::string& path : json_files(ART_ROOT)) {
        const std::optional<std::string> text = engine::ResTree::read(path, JSON_MAX_BYTES);
        // A file that cannot be read ends up with the same "not JSON" entry as one that fails to
        // parse.
        const std::optional<Json> doc = text ? AtomicFile::parse(*text) : std::nullopt;
        if (!doc) {
            t.add_bad(path, "not JSON");
            continue;
        }
        t.add_found(path);
        t.check_refs(*doc);
    }

    if (!manifest.empty()) {
        // The manifest is an ordinary file system path, not a resource path, so it is read through
        // FileOps and reported without the prefix.
        const std::filesystem::path file{std::string(manifest)};
        const std::optional<std::string> text = engine::FileOps::is_file(file) ? engine::FileOps::read(file) : std::nullopt;
        if (!text) {
            t.add_bad(std::string(manifest), "no manifest");
        } else {
            std::string_view rest = *text;
            while (!rest.empty()) {
                const size_t nl = rest.find('\n');
                const std::string_view line = trimmed(rest.substr(0, nl));
                rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
                if (line.starts_with(PREFIX)) t.check(std::string(line));
            }
        }
    }

    // A path reached from several places counts once, because found is a set. A level that does
    // not load can still be counted here when the manifest names it, as check() asks only for
    // existence.
    t.result.files = static_cast<int>(t.found.size());
    t.result.ok = t.result.missing.empty() && t.result.bad.empty();
    return t.result;
}

std::string SelfCheck::report(const SelfCheckResult& r) {
    // The head holds fixed words and at most four ints, which fit in 160 characters. Paths have no
    // length limit and are therefore appended to the std::string instead.
    char head[160];
    if (r.ok) {
        std::snprintf(head, sizeof head, "SELFCHECK ok %d levels, %d files", r.levels, r.files);
        return head;
    }
    std::snprintf(head, sizeof head, "SELFCHECK FAIL %d levels, %d files, %d missing, %d broken", r.levels, r.files,
                  static_cast<int>(r.missing.size()), static_cast<int>(r.bad.size()));
    std::string out = head;
    for (const std::string& m : r.missing) out += "\nSELFCHECK missing " + m;
    for (const std::string& b : r.bad) out += "\nSELFCHECK broken " + b;
    return out;
}

}  // namespace quenlark::core
