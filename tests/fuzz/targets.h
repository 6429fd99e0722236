#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quenlark::fuzz {

enum class Verdict { ACCEPTED, REFUSED };

/// One entry point of documents from outside: it reads the input as the game or a tool would, uses
/// what it accepted the way its callers do, and checks what must hold whatever the input. A property
/// that breaks ends the program through `fail`, as a crash or a sanitizer report would.
struct Target {
    std::string_view name;
    Verdict (*run)(std::string_view input);
};

/// Every entry point, in a fixed order.
std::span<const Target> targets();
const Target* find_target(std::string_view name);

/// Prints the broken property and aborts.
[[noreturn]] void fail(std::string_view target, const std::string& what);

/// A folder of its own for the files the targets write and the resource tree they read, set up on
/// first use with the log silenced, and removed when the program ends.
const std::string& scratch();

}  // namespace quenlark::fuzz
