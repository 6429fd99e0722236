#pragma once

#include <type_traits>

namespace quenlark {

/// std::bit_cast, which not every standard library we build with has yet (emscripten's libc++ lacks
/// it). Use this one everywhere so every platform compiles the same code.
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

}  // namespace quenlark
