/*
 * Places a fixed course with builder calls, roughly from left to right, and returns the level
 * model the builder makes of it.
 */
#include "level/lab_level.h"

#include "level/level_builder.h"
#include "sim/level_data.h"

namespace quenlark::level {

sim::LevelData LabLevel::build() {
    using sim::LevelData;
    LevelBuilder b;
    b.id = "lab";
    b.meta = Json::object();
    b.meta["theme"] = "lab";
    b.meta["music"] = Json::object();  // no song: the play scene runs it silent, at the tempo below
    b.meta["beat"] = {{"bpm", 128.0}, {"offset", 0.0}};
    b.meta["phases"] = Json::array({Json::array({0.0, 0})});

    b.spike(1400);
    b.spike(2100);
    b.spike(2164);
    // Six 64 px cells, 2900 to 3284, with the top at 64; the row 1 spike below stands on it.
    b.block(2900, 0, 6);
    b.spike(3124, 1);
    b.pad(3800);
    b.block(4060, 3, 8);
    b.orb(5200, 190);
    b.gap(5320, 5512);
    b.portal_gravity(6100, 128, LevelData::P_GRAV_UP);
    // Spans y 384 to 448 as a ceiling for the upside-down stretch; the next spike, row 5 turned by
    // 180, hangs from its underside.
    b.block(5900, 6, 20);
    b.spike(6620, 5, 180);
    b.portal_gravity(7500, 300, LevelData::P_GRAV_DOWN);
    b.portal_mode(8100, LevelData::P_MODE_SHIP, 0.0);
    for (int k = 0; k < 6; ++k) {
        // Pillars alternate between the floor and the ceiling of the ship corridor.
        b.block(8600 + k * 420.0, k % 2 == 0 ? 0 : 7, 1, 3);
    }
    b.portal_mode(11300, LevelData::P_MODE_CUBE, 0.0);
    b.speed_at(11800, sim::Speed::X2);
    b.spike(12700);
    b.orb(13100, 160, sim::Orb::PINK);
    b.pad(13600, 0.0, sim::Pad::GRAVITY);
    b.block(13400, 7, 12);
    b.set_finish(14900);

    // Heights cycle through 192, 256 and 320 px.
    for (int k = 0; k < 10; ++k) b.deco(0, 600 + k * 1900.0, 256, 160, 64.0 * (3 + k % 3));
    return b.build();
}

}  // namespace quenlark::level
