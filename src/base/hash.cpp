/*
 * Mixes two integers into one 64-bit hash, and feeds typed values into a running FNV-1a state. The
 * wider typed calls split their value by shifts and go through u8, low byte first, so the digest
 * depends on the order and width of the calls.
 */
#include "base/hash.h"

#include "base/bits.h"

namespace quenlark {
namespace {

// splitmix64's finaliser: every input bit affects every output bit.
uint64_t mix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

uint64_t hash_pair(int64_t a, int64_t b) {
    const uint64_t ha = mix64(static_cast<uint64_t>(a) + 0x9e3779b97f4a7c15ULL);
    // The first value is already mixed when the second joins it, which is what makes their order
    // count.
    return mix64(ha ^ (static_cast<uint64_t>(b) + 0x632be59bd9b4e019ULL));
}

void ByteHasher::bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        h_ ^= p[i];
        h_ *= FNV_PRIME;
    }
}

void ByteHasher::u8(uint8_t v) {
    h_ ^= v;
    h_ *= FNV_PRIME;
}

void ByteHasher::i32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int s = 0; s < 32; s += 8) u8(static_cast<uint8_t>(u >> s));
}

void ByteHasher::i64(int64_t v) { u64(static_cast<uint64_t>(v)); }

void ByteHasher::u64(uint64_t v) {
    for (int s = 0; s < 64; s += 8) u8(static_cast<uint8_t>(v >> s));
}

void ByteHasher::f64(double v) { u64(bit_cast<uint64_t>(v)); }

}  // namespace quenlark
