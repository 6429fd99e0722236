/*
 * Saves JSON so that an interrupted write leaves a good copy to load. A write goes to P.tmp, is
 * flushed and read back, the current good P is copied to P.bak, and then P.tmp is renamed over P.
 * Reading tries P, P.tmp and P.bak in that order and takes the first acceptable document. Both
 * sides judge files by the same test, so callers should pass the same validate to write_json() and
 * read_json().
 */
#include "core/atomic_file.h"

#include "base/log.h"
#include "engine/files/file_ops.h"
#include "engine/files/file_writer.h"

#include <chrono>

namespace quenlark::core {
namespace fs = std::filesystem;
using engine::FileOps;
using engine::FileWriter;

namespace {

// Replacement time sources; an empty function means the system clock is used.
struct Clocks {
    std::function<int64_t()> monotonic_us;
    std::function<int64_t()> unix_s;
};

Clocks& clocks() {
    static Clocks c;
    return c;
}

int64_t now_us() {
    if (clocks().monotonic_us) return clocks().monotonic_us();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t now_unix() {
    if (clocks().unix_s) return clocks().unix_s();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Appends to the full name, save.json to save.json.tmp, so the copies stay in the same folder as
// the original and the final rename does not cross file systems.
fs::path with_suffix(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

bool acceptable(const std::optional<Json>& doc, const AtomicFile::Validate& validate) {
    // The top level must be an object, so a valid JSON array or number is refused. Without
    // validate, any object passes.
    return doc && doc->is_object() && (!validate || validate(*doc));
}

bool readable_document(const fs::path& p, const AtomicFile::Validate& validate) {
    const std::optional<std::string> text = FileOps::read(p, JSON_MAX_BYTES);
    return text && acceptable(AtomicFile::parse(*text), validate);
}

/// Steps 2 to 7 of a write; the caller times it.
bool write_steps(const fs::path& path, const Json& data, const AtomicFile::Validate& validate, bool owner_only) {
    const std::optional<std::string> text = AtomicFile::to_text(data);
    if (!text) {
        log_warn("AtomicFile: cannot encode %s (non_finite)", path.string().c_str());
        return false;
    }
    const fs::path tmp = with_suffix(path, ".tmp");
    const fs::path bak = with_suffix(path, ".bak");
    // A good P.tmp beside a missing or bad P is a write cut off before its rename, and the newest good
    // copy there is: it becomes the backup before the temporary name is written over.
    if (FileOps::exists(tmp) && !readable_document(path, validate) && readable_document(tmp, validate)) {
        // Failure ends the save here, because opening P.tmp next would overwrite the only good
        // copy.
        if (const Status s = FileOps::rename(tmp, bak); !s.ok) {
            log_warn("AtomicFile: cannot keep %s (%s)", tmp.string().c_str(), s.error.c_str());
            return false;
        }
    }
    Result<FileWriter> opened = FileWriter::open(tmp, owner_only);
    if (!opened.ok) {
        log_warn("AtomicFile: cannot open %s (%s)", tmp.string().c_str(), opened.error.c_str());
        return false;
    }
    FileWriter& w = opened.value;
    w.write(*text);
    // The contents must reach the disk before the rename; otherwise a power loss could leave the
    // new name on incomplete data.
    const Status synced = w.fsync();
    const Status closed = w.close();
    if (!synced.ok || !closed.ok) {
        (void)FileOps::remove(tmp);  // a half-written text is no use to anyone
        return false;
    }
    // Reading the file back catches a text that was stored wrongly or does not parse while P is
    // still untouched.
    const std::optional<std::string> back = FileOps::read(tmp);
    if (!back || *back != *text || !AtomicFile::parse(*back)) {
        log_warn("AtomicFile: verify failed for %s", tmp.string().c_str());
        (void)FileOps::remove(tmp);
        return false;
    }
    // A damaged P is not copied, so it can't replace a good backup. A failed backup is only
    // logged, since P.tmp already holds the verified new text.
    if (FileOps::exists(path) && readable_document(path, validate)) {
        if (const Status s = FileOps::copy(path, bak, owner_only); !s.ok) {
            log_warn("AtomicFile: cannot back up %s (%s)", path.string().c_str(), s.error.c_str());
        }
    }
    if (const Status s = FileOps::rename(tmp, path); !s.ok) {
        // Restores the old document only if the failed rename left no P at all.
        if (FileOps::exists(bak) && !FileOps::exists(path)) (void)FileOps::copy(bak, path, owner_only);
        return false;
    }
    (void)FileOps::fsync_dir(path.parent_path());  // the rename itself survives a power loss
    return true;
}

}  // namespace

std::optional<Json> AtomicFile::parse(std::string_view text) { return json_parse(text); }

std::optional<std::string> AtomicFile::to_text(const Json& data) {
    Result<std::string> text = json_write(data, JsonWriteOptions{1, '\t', true});
    if (!text.ok) return std::nullopt;
    return std::move(text.value);
}

bool AtomicFile::write_json(const fs::path& path, const Json& data, const Validate& validate, bool owner_only) {
    const int64_t start = now_us();
    const bool ok = write_steps(path, data, validate, owner_only);
    // Failed writes are timed and logged as well.
    const double ms = static_cast<double>(now_us() - start) / 1000.0;
    if (ms > SLOW_SAVE_MS) log_info("PERF save %s %.1f ms", path.filename().string().c_str(), ms);
    return ok;
}

std::optional<Json> AtomicFile::read_json(const fs::path& path, const Validate& validate, bool owner_only) {
    // P.tmp comes before P.bak because a good one left by an interrupted save is newer than the
    // backup.
    for (const char* suffix : {"", ".tmp", ".bak"}) {
        const fs::path candidate = with_suffix(path, suffix);
        if (!FileOps::exists(candidate)) continue;
        const std::optional<std::string> text = FileOps::read(candidate, JSON_MAX_BYTES);
        std::optional<Json> doc = text ? parse(*text) : std::nullopt;
        // A file that is unreadable, too large or refused by validate is copied aside under a name
        // such as save.json.corrupt-1700000000, and the next candidate is tried. The original
        // stays where it is.
        if (acceptable(doc, validate)) return doc;
        (void)FileOps::copy(candidate, with_suffix(candidate, ".corrupt-" + std::to_string(now_unix())), owner_only);
    }
    return std::nullopt;
}

void AtomicFile::set_clocks(std::function<int64_t()> monotonic_us, std::function<int64_t()> unix_s) {
    // Both sources are replaced together; passing empty functions brings the system clocks back.
    clocks() = Clocks{std::move(monotonic_us), std::move(unix_s)};
}

}  // namespace quenlark::core
