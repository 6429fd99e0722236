/*
 * Runs a program with its standard output on a pipe and hands that output back by line, under a
 * deadline. start() sets the process id and the read end, line_starting() fills and drains the
 * buffer, and kill() resets all three, so an object can be started again after it.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::test {

/// A program the test starts, with its standard output readable line by line; killed at the end.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { kill(); }

    bool start(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            // Built in the child, which has its own copy of `args`, so the pointers hold until
            // exec. The list must end in a null pointer.
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent keeps only the read end. If it also held the write end, read() would never
        // report end of file after the child exits.
        out_ = fds[0];
        // True means only that the fork worked. A program that cannot be run exits with 127, which
        // line_starting() sees as end of output.
        return pid_ > 0;
    }

    /// The first output line that starts with `prefix`, read within the time; nothing after it.
    std::optional<std::string> line_starting(const std::string& prefix, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            for (size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
                std::string line = buffer_.substr(0, nl);
                // Removed before the test, so lines that don't match are dropped, while text after
                // a match stays for the next call.
                buffer_.erase(0, nl + 1);
                if (line.rfind(prefix, 0) == 0) return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || out_ < 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char buf[4096];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            // Zero is end of output. A last line without a newline is not returned.
            if (n <= 0) return std::nullopt;
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }

    /// SIGKILL (or `signal`) and reap.
    void kill(int signal = SIGKILL) {
        if (pid_ > 0) {
            ::kill(pid_, signal);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            // Makes a second call, such as the destructor's, do nothing; a reaped id may already
            // belong to another process.
            pid_ = -1;
        }
        if (out_ >= 0) {
            ::close(out_);
            out_ = -1;
        }
        buffer_.clear();
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace quenlark::test
