/*
 * Wraps POSIX and std::filesystem calls so that failures come back as short codes, empty values or
 * false. Operations that a hook can fail ask injected_fault() first and treat a nonzero answer
 * like a real error. write() goes through FileWriter, copy() builds on read(), write(), rename()
 * and remove(), and write_new() and append() share write_fd(). The hook is the only state kept
 * between calls, one for the whole process.
 */
#include "engine/files/file_ops.h"

#include "engine/files/file_writer.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace quenlark::engine {
namespace fs = std::filesystem;
namespace {

std::mutex& hook_mutex() {
    static std::mutex m;
    return m;
}

// Read or replaced only while hook_mutex() is held.
FileFaultHook& hook() {
    static FileFaultHook h;
    return h;
}

Status from_errno(int err) { return Status::failure(FileOps::error_code(err)); }

// The flags carry the whole difference between the callers: refuse an existing file, or add to its
// end.
Status write_fd(const fs::path& path, int flags, std::string_view text) {
    if (const int err = FileOps::injected_fault(FileOp::OPEN, path)) return from_errno(err);
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) return Status::failure(errno == EEXIST ? "exists" : FileOps::error_code(errno));
    if (const int err = FileOps::injected_fault(FileOp::WRITE, path)) {
        ::close(fd);
        return from_errno(err);
    }
    size_t done = 0;
    // write() may take only part of the text, so the loop goes on from done: if 4 of 10 bytes were
    // taken, the next call offers 6.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A result of 0 sets no errno, so EIO stands in for it. The value is saved here
            // because close() may overwrite errno.
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            return from_errno(err);
        }
        done += size_t(n);
    }
    // close() can report a write error that came late, so its result counts too.
    if (::close(fd) != 0) return from_errno(errno);
    return Status::success();
}

}  // namespace

std::string FileOps::error_code(int err) {
    switch (err) {
        case 0: return "ok";
        case ENOENT: return "not_found";
        case EACCES:
        case EPERM: return "access_denied";
        case ENOSPC:
        case EDQUOT: return "disk_full";
        case EROFS: return "read_only";
        case EEXIST: return "exists";
        case EISDIR: return "is_folder";
        case ENOTDIR: return "not_folder";
        case EXDEV: return "cross_device";
        case EIO: return "io_error";
        case ENAMETOOLONG: return "name_too_long";
        // A value without a name of its own keeps its number: 200 becomes "errno_200".
        default: return "errno_" + std::to_string(err);
    }
}

FileFaultHook FileOps::set_fault_hook(FileFaultHook h) {
    std::lock_guard<std::mutex> lock(hook_mutex());
    FileFaultHook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

int FileOps::injected_fault(FileOp op, const fs::path& path) {
    FileFaultHook h;
    {
        std::lock_guard<std::mutex> lock(hook_mutex());
        // Copied under the lock and called outside it, so a hook may itself use file operations or
        // set_fault_hook() without a deadlock.
        h = hook();
    }
    return h ? h(op, path) : 0;
}

bool FileOps::exists(const fs::path& path) {
    std::error_code ec;
    // The overload with an error_code reports errors without throwing them; a failed query reads
    // as false.
    return fs::exists(path, ec);
}

bool FileOps::is_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileOps::is_dir(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::optional<std::string> FileOps::read(const fs::path& path) { return read(path, SIZE_MAX); }

std::optional<std::string> FileOps::read(const fs::path& path, size_t max_bytes) {
    if (injected_fault(FileOp::READ, path)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;  // a folder, or a read error
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        // A file of exactly max_bytes still passes; one byte more gives nullopt.
        if (out.size() > max_bytes) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return out;
}

Status FileOps::write(const fs::path& path, std::string_view text, bool durable, bool owner_only) {
    Result<FileWriter> w = FileWriter::open(path, owner_only);
    if (!w.ok) return Status::failure(w.error);
    w.value.write(text);
    Status s = durable ? w.value.fsync() : w.value.flush();
    // Closed even after a failed flush, so the descriptor is released; the earlier error is the
    // one returned.
    Status closed = w.value.close();
    if (!s.ok) return s;
    return closed;
}

Status FileOps::write_new(const fs::path& path, std::string_view text) {
    // O_EXCL makes the existence test and the creation a single step, so of two racing callers
    // only one succeeds.
    return write_fd(path, O_WRONLY | O_CREAT | O_EXCL, text);
}

Status FileOps::append(const fs::path& path, std::string_view text) {
    return write_fd(path, O_WRONLY | O_CREAT | O_APPEND, text);
}

Status FileOps::copy(const fs::path& from, const fs::path& to, bool owner_only) {
    if (const int err = injected_fault(FileOp::COPY, to)) return from_errno(err);
    const std::optional<std::string> text = read(from);
    // read() gives no reason for its failure, so exists() tells a missing source from an
    // unreadable one.
    if (!text) return Status::failure(exists(from) ? "read_failed" : "not_found");
    // Through a side file and a rename, so a copy that fails halfway (a full disk, a kill) never
    // leaves a truncated file where the old one was: the copies made are safety copies.
    fs::path part = to;
    part += ".part";
    // Written durably before the rename, so the final name is not given to data that has yet to
    // reach the disk.
    if (Status s = write(part, *text, true, owner_only); !s.ok) {
        (void)remove(part);
        return s;
    }
    if (Status s = rename(part, to); !s.ok) {
        (void)remove(part);
        return s;
    }
    return Status::success();
}

Status FileOps::rename(const fs::path& from, const fs::path& to) {
    // The hook is asked about the destination, not the source.
    if (const int err = injected_fault(FileOp::RENAME, to)) return from_errno(err);
    if (std::rename(from.c_str(), to.c_str()) != 0) return from_errno(errno);
    return Status::success();
}

Status FileOps::remove(const fs::path& path) {
    if (const int err = injected_fault(FileOp::REMOVE, path)) return from_errno(err);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return from_errno(errno);
    return Status::success();
}

Status FileOps::make_dir(const fs::path& path) {
    if (const int err = injected_fault(FileOp::MAKE_DIR, path)) return from_errno(err);
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return from_errno(ec.value());
    // Confirms that a folder stands at the path, and not a file of that name.
    if (!is_dir(path)) return Status::failure("not_folder");
    return Status::success();
}

Status FileOps::fsync_dir(const fs::path& folder) {
    if (const int err = injected_fault(FileOp::FSYNC, folder)) return from_errno(err);
    // The parent path of a bare file name is empty, which open() would refuse; it means the
    // current folder.
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return from_errno(errno);
    const int rc = ::fsync(fd);
    // Saved before close(), which may change errno.
    const int err = errno;
    ::close(fd);
    if (rc != 0) return from_errno(err);
    return Status::success();
}

}  // namespace quenlark::engine
