#pragma once

#include "atlas.h"

#include <span>

namespace quenlark::gen {

struct WorldBuilder {
    const char* id;
    World (*build)();
};

/// Every world with a decoration atlas: w1 .. w12, b1 .. b3.
std::span<const WorldBuilder> world_builders();

World build_w1();
World build_w2();
World build_w3();
World build_w4();
World build_w5();
World build_w6();
World build_w7();
World build_w8();
World build_w9();
World build_w10();
World build_w11();
World build_w12();
World build_b1();
World build_b2();
World build_b3();

}  // namespace quenlark::gen
