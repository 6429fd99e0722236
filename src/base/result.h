#pragma once

#include <string>
#include <utility>

namespace quenlark {

/// A value or the reason there is none: `error` is a short snake_case code, empty when `ok`.
template <class T>
struct [[nodiscard]] Result {
    bool ok = false;
    std::string error;
    T value{};

    static Result success(T v) { return Result{true, {}, std::move(v)}; }
    static Result failure(std::string code) { return Result{false, std::move(code), T{}}; }
};

/// The same for operations that have no value to return.
struct [[nodiscard]] Status {
    bool ok = false;
    std::string error;

    static Status success() { return Status{true, {}}; }
    static Status failure(std::string code) { return Status{false, std::move(code)}; }
};

}  // namespace quenlark
