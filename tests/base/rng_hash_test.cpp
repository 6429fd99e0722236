/*
 * Holds the random generator and the hashes to exact recorded outputs, then checks the ranges and
 * statistics of the draws. Recorded reals are compared as bit patterns, so a change in the last
 * bit fails. Each kind of draw starts from a new generator with the same seed, which keeps a
 * change in one kind from shifting the values of the next.
 */
#include "base/hash.h"
#include "base/rng.h"
#include "base/bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quenlark {
namespace {

// Golden first values of every draw kind for seed 12345. They must never change: the validator's
// robustness verdicts and the decor depend on these sequences.
TEST(Rng, SameSeedGivesTheRecordedSequence) {
    Rng u32(12345);
    const std::vector<uint32_t> words = {u32.next_u32(), u32.next_u32(), u32.next_u32(), u32.next_u32()};
    EXPECT_EQ(words, (std::vector<uint32_t>{1321476956u, 17539747u, 3348728241u, 2863338820u}));

    Rng reals(12345);
    std::vector<uint64_t> real_bits;
    // The first real, about 0.3077, is the first word above divided by 2^32, to that precision.
    // The second, about 0.7797, matches the third word, so one real uses up two words.
    for (int i = 0; i < 3; ++i) real_bits.push_back(bit_cast<uint64_t>(reals.next_double()));
    EXPECT_EQ(real_bits, (std::vector<uint64_t>{0x3fd3b108d0085d14ULL, 0x3fe8f33136aaac55ULL, 0x3f9460459e8b2980ULL}));

    Rng ints(12345);
    std::vector<int64_t> closed;
    for (int i = 0; i < 8; ++i) closed.push_back(ints.range_int(-3, 3));
    EXPECT_EQ(closed, (std::vector<int64_t>{-1, -3, 2, 1, -3, -2, 3, -2}));

    Rng normal(12345);
    std::vector<uint64_t> gauss_bits;
    for (int i = 0; i < 4; ++i) gauss_bits.push_back(bit_cast<uint64_t>(normal.gaussian(0.0, 1.0)));
    EXPECT_EQ(gauss_bits, (std::vector<uint64_t>{0x3fc45b295fa21637ULL, 0xbfeaf74dae315c9cULL, 0x3fc94be35b96ade6ULL, 0xbfa14bfeead90aabULL}));

    Rng ranged(12345);
    // The same first draw of about 0.3077, scaled: -2 + 7 * 0.3077 is about 0.154.
    EXPECT_EQ(bit_cast<uint64_t>(ranged.range(-2.0, 5.0)), 0x3fc3ae7b60751720ULL);
}

TEST(Rng, IsTheReferencePcg32) {
    Rng rng(42, 54);  // the published pcg32 demo sequence
    const std::vector<uint32_t> words = {rng.next_u32(), rng.next_u32(), rng.next_u32(), rng.next_u32()};
    EXPECT_EQ(words, (std::vector<uint32_t>{0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u}));
}

TEST(Rng, DrawsStayInTheirRangesAndCoverThem) {
    Rng rng(7);
    bool seen[7] = {};
    double sum = 0.0;
    double sum_sq = 0.0;
    constexpr int N = 200000;
    for (int i = 0; i < N; ++i) {
        const double d = rng.next_double();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        const int64_t k = rng.range_int(-3, 3);
        ASSERT_GE(k, -3);
        ASSERT_LE(k, 3);
        // Shifts -3..3 to the indices 0..6.
        seen[k + 3] = true;
        const double r = rng.range(10.0, 12.0);
        ASSERT_GE(r, 10.0);
        ASSERT_LT(r, 12.0);
        const double g = rng.gaussian(2.0, 0.5);
        sum += g;
        sum_sq += g * g;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    const double mean = sum / N;
    // With a deviation of 0.5 over 200000 draws the mean's standard error is about 0.0011, so 0.01
    // leaves wide room. The next check expects the variance, 0.5 squared.
    EXPECT_NEAR(mean, 2.0, 0.01);
    EXPECT_NEAR(sum_sq / N - mean * mean, 0.25, 0.01);
    EXPECT_EQ(rng.range_int(5, 5), 5);
    // An upper bound below the lower one yields the lower bound.
    EXPECT_EQ(rng.range_int(5, 4), 5);
    // This range has 2^64 values, one more than a uint64_t can count.
    const int64_t wide = rng.range_int(INT64_MIN, INT64_MAX);
    (void)wide;  // any value is valid; the call must not overflow (UBSan)
}

TEST(Rng, DifferentSeedsAndStreamsDiffer) {
    Rng a(1);
    Rng b(2);
    Rng c(1, 99);
    const uint32_t va = a.next_u32();
    EXPECT_NE(va, b.next_u32());
    EXPECT_NE(va, c.next_u32());
}

TEST(Hash, Fnv1aKnownVectorsAndPairs) {
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ULL);
    EXPECT_NE(hash_pair(1, 2), hash_pair(2, 1));
    EXPECT_EQ(hash_pair(1, 2), hash_pair(1, 2));

    ByteHasher h;
    // Must feed the bytes 4, 3, 2, 1, lowest first, whatever the host's own order.
    h.i32(0x01020304);
    ByteHasher bytes;
    const uint8_t little[] = {4, 3, 2, 1};
    bytes.bytes(little, 4);
    EXPECT_EQ(h.digest(), bytes.digest());  // little-endian on every host
    ByteHasher pz;
    pz.f64(0.0);
    ByteHasher nz;
    nz.f64(-0.0);
    // The two zeros compare equal but differ in the sign bit, and the hash sees the bits.
    EXPECT_NE(pz.digest(), nz.digest());
}

}  // namespace
}  // namespace quenlark
