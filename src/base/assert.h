#pragma once

// Programmer errors: abort in debug and test builds; release code returns safely after the check.
#ifdef NDEBUG
#define QL_ASSERT(cond) ((void)0)
#else
#define QL_ASSERT(cond) ((cond) ? (void)0 : ::quenlark::assert_failed(#cond, __FILE__, __LINE__))
#endif

namespace quenlark {
[[noreturn]] void assert_failed(const char* expr, const char* file, int line);
}
