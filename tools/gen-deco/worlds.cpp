/*
 * Pairs each world's id with the function that builds it, in one constant table that callers walk
 * through a span without copying.
 */
#include "worlds.h"

namespace quenlark::gen {
namespace {

constexpr WorldBuilder BUILDERS[] = {
    {"w1", build_w1},   {"w2", build_w2},   {"w3", build_w3}, {"w4", build_w4}, {"w5", build_w5},
    {"w6", build_w6},   {"w7", build_w7},   {"w8", build_w8}, {"w9", build_w9}, {"w10", build_w10},
    {"w11", build_w11}, {"w12", build_w12}, {"b1", build_b1}, {"b2", build_b2}, {"b3", build_b3},
};

}  // namespace

std::span<const WorldBuilder> world_builders() { return BUILDERS; }

}  // namespace quenlark::gen
