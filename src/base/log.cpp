/*
 * Formats printf-style messages into one line and hands it, under one process-wide lock, to the
 * installed sink or else to standard output. LogCapture collects lines through that same single
 * sink slot, so installing one replaces whatever sink was there. A failed assertion is printed to
 * standard error and ends the process.
 */
#include "base/log.h"

#include "base/assert.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace quenlark {
namespace {

std::mutex& log_mutex() {
    static std::mutex m;
    return m;
}

LogSink& sink() {
    static LogSink s;
    return s;
}

void emit(LogLevel level, const char* fmt, va_list args) {
    char small[512];
    va_list copy;
    // A va_list is spent by one vsnprintf call and a long message needs a second pass, so the
    // first pass works on a copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    std::string line;
    if (n < 0) {
        line = fmt;
    } else if (static_cast<size_t>(n) < sizeof small) {
        line.assign(small, static_cast<size_t>(n));
    } else {
        // One extra character for vsnprintf's terminator, dropped again afterwards.
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), fmt, args);
        line.resize(static_cast<size_t>(n));
    }
    std::lock_guard<std::mutex> lock(log_mutex());
    if (sink()) {
        // Runs with the mutex held, so a sink must not log or change the sink itself: that would
        // lock the mutex twice.
        sink()(level, line);
        return;
    }
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

void log_info(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::INFO, fmt, args);
    va_end(args);
}

void log_warn(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::WARN, fmt, args);
    va_end(args);
}

void log_error(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::ERROR, fmt, args);
    va_end(args);
}

void set_log_sink(LogSink s) {
    std::lock_guard<std::mutex> lock(log_mutex());
    sink() = std::move(s);
}

struct LogCapture::Lines {
    mutable std::mutex m;
    std::string text;
};

LogCapture::LogCapture() : lines_(std::make_unique<Lines>()) {
    Lines* lines = lines_.get();
    set_log_sink([lines](LogLevel, const std::string& line) {
        std::lock_guard<std::mutex> lock(lines->m);
        lines->text += line;
        lines->text += '\n';
    });
}

LogCapture::~LogCapture() {
    // Takes the log mutex, so it waits for a line being delivered, and the sink with its raw
    // pointer is gone before lines_ is destroyed.
    set_log_sink({});
}

std::string LogCapture::text() const {
    std::lock_guard<std::mutex> lock(lines_->m);
    return lines_->text;
}

bool LogCapture::contains(const std::string& part) const { return text().find(part) != std::string::npos; }

void assert_failed(const char* expr, const char* file, int line) {
    std::fprintf(stderr, "QL_ASSERT failed: %s (%s:%d)\n", expr, file, line);
    std::abort();
}

}  // namespace quenlark
