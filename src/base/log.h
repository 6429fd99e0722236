#pragma once

#include <functional>
#include <memory>
#include <string>

#define QL_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

namespace quenlark {

enum class LogLevel { INFO, WARN, ERROR };

// One line per event on standard output, tag or class name first. The format is always a literal;
// text from tables or files goes in as an argument.
void log_info(const char* fmt, ...) QL_PRINTF(1, 2);
void log_warn(const char* fmt, ...) QL_PRINTF(1, 2);
void log_error(const char* fmt, ...) QL_PRINTF(1, 2);

/// Receives every line (without the newline). Tests install one to read the log; an empty sink
/// restores standard output. Lines from several threads never interleave.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void set_log_sink(LogSink sink);

/// Installs a sink for its lifetime and keeps the lines it saw.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text() const;                     ///< all lines, each ending in '\n'
    bool contains(const std::string& part) const;

private:
    struct Lines;
    std::unique_ptr<Lines> lines_;
};

}  // namespace quenlark
