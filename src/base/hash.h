#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quenlark {

/// FNV-1a, 64 bit: the one string and byte hash for anything that reaches a result. Unlike
/// std::hash it is the same on every compiler and platform.
constexpr uint64_t FNV_OFFSET = 0xcbf29ce484222325ULL;
constexpr uint64_t FNV_PRIME = 0x100000001b3ULL;

constexpr uint64_t fnv1a64(std::string_view text, uint64_t h = FNV_OFFSET) {
    for (char c : text) {
        h ^= static_cast<uint8_t>(c);
        h *= FNV_PRIME;
    }
    return h;
}

/// A hash of two whole numbers (mixed, not just xor-ed, so (a, b) and (b, a) differ).
uint64_t hash_pair(int64_t a, int64_t b);

/// Incremental FNV-1a over a little-endian byte string, whatever the host's byte order.
class ByteHasher {
public:
    void bytes(const void* data, size_t n);
    void u8(uint8_t v);
    void i32(int32_t v);
    void i64(int64_t v);
    void u64(uint64_t v);
    void f64(double v);  ///< the IEEE bit pattern, so -0.0 and 0.0 differ
    uint64_t digest() const { return h_; }

private:
    uint64_t h_ = FNV_OFFSET;
};

}  // namespace quenlark
