/*
 * Writes a file through a buffer in memory. flush() hands the buffer to the system, fsync()
 * flushes and then waits for the disk, and close() flushes and releases the descriptor. The object
 * owns that descriptor, with -1 meaning none. The first error after opening stays in error_, and
 * later calls report it again instead of writing on.
 */
#include "engine/files/file_writer.h"

#include "engine/files/file_ops.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlark::engine {

// Closes without flushing: text still in buffer_ is dropped unless flush(), fsync() or close() ran
// first.
FileWriter::~FileWriter() {
    if (fd_ >= 0) ::close(fd_);
}

// Leaves -1 in the source, so only one of the two objects closes the descriptor.
FileWriter::FileWriter(FileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      buffer_(std::move(other.buffer_)),
      error_(std::move(other.error_)) {}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
    if (this != &other) {
        // The file held until now is closed first, or its descriptor would leak.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        buffer_ = std::move(other.buffer_);
        error_ = std::move(other.error_);
    }
    return *this;
}

Result<FileWriter> FileWriter::open(const std::filesystem::path& path, bool owner_only) {
    if (const int err = FileOps::injected_fault(FileOp::OPEN, path)) {
        return Result<FileWriter>::failure(FileOps::error_code(err));
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, owner_only ? 0600 : 0644);
    if (fd < 0) return Result<FileWriter>::failure(FileOps::error_code(errno));
    // The mode passed to open() counts only when the file is created; fchmod() also restricts one
    // that already existed.
    if (owner_only && ::fchmod(fd, 0600) != 0) {
        const int err = errno;
        ::close(fd);
        return Result<FileWriter>::failure(FileOps::error_code(err));
    }
    FileWriter w;
    w.fd_ = fd;
    w.path_ = path;
    return Result<FileWriter>::success(std::move(w));
}

Status FileWriter::flush() {
    if (fd_ < 0) return Status::failure("not_open");
    if (!error_.empty()) return Status::failure(error_);
    if (buffer_.empty()) return Status::success();
    if (const int err = FileOps::injected_fault(FileOp::WRITE, path_)) {
        error_ = FileOps::error_code(err);
        return Status::failure(error_);
    }
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = FileOps::error_code(errno);
            return Status::failure(error_);
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
    return Status::success();
}

Status FileWriter::fsync() {
    Status flushed = flush();
    if (!flushed.ok) return flushed;
    if (const int err = FileOps::injected_fault(FileOp::FSYNC, path_)) {
        error_ = FileOps::error_code(err);
        return Status::failure(error_);
    }
    if (::fsync(fd_) != 0) {
        error_ = FileOps::error_code(errno);
        return Status::failure(error_);
    }
    return Status::success();
}

Status FileWriter::close() {
    if (fd_ < 0) return Status::failure("not_open");
    (void)flush();  // an error here is kept in error_
    // An injected error is only recorded, so the real descriptor is still closed below.
    if (const int err = FileOps::injected_fault(FileOp::CLOSE, path_); err && error_.empty()) {
        error_ = FileOps::error_code(err);
    }
    if (::close(fd_) != 0 && error_.empty()) error_ = FileOps::error_code(errno);
    // Given up even when close() failed: the number may by then belong to another file, which the
    // destructor must not close.
    fd_ = -1;
    if (!error_.empty()) return Status::failure(error_);
    return Status::success();
}

}  // namespace quenlark::engine
