#pragma once

#include "base/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quenlark::engine {

/// One file open for writing, step by step: write buffers, flush hands the bytes to the system,
/// fsync puts them on the disk, close reports the last error. Move-only; the destructor closes.
class FileWriter {
public:
    FileWriter() = default;
    ~FileWriter();
    FileWriter(FileWriter&& other) noexcept;
    FileWriter& operator=(FileWriter&& other) noexcept;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    /// Creates or truncates the file; owner_only makes it readable and writable by its owner alone,
    /// also when it was there before.
    static Result<FileWriter> open(const std::filesystem::path& path, bool owner_only = false);

    bool is_open() const { return fd_ >= 0; }
    void write(std::string_view text) { buffer_.append(text); }
    Status flush();
    Status fsync();
    /// Flushes what is left and closes; the file's first error since open, if any.
    Status close();

private:
    int fd_ = -1;
    std::filesystem::path path_;
    std::string buffer_;
    std::string error_;  ///< first error seen, kept for close()
};

}  // namespace quenlark::engine
