/*
 * Ties each player model's file name to its mode, drawn width and painter in one constant table.
 * Callers walk it through models() and call paint on a fresh FigureArt, so a new row is painted
 * and written without further wiring.
 */
#include "models.h"

namespace quenlark::gen {
namespace {

// Order matters: paint_poster takes the first row of a mode and falls back on row 0. The width
// sets the scale, so 256 image px over 80 gives a ship 3.2 px per level px, and a cube gets 4.
constexpr Model MODELS[] = {
    {"cube", "cube", 64, paint_cube},
    {"cube_pulse", "cube", 64, paint_cube_pulse},
    {"cube_prism", "cube", 64, paint_cube_prism},
    {"cube_core", "cube", 64, paint_cube_core},
    {"cube_veteran", "cube", 64, paint_cube_veteran},
    {"cube_aurora", "cube", 64, paint_cube_aurora},
    {"ship", "ship", 80, paint_ship},
    {"ship_02", "ship", 80, paint_ship_02},
    {"ship_03", "ship", 80, paint_ship_03},
    {"ship_04", "ship", 80, paint_ship_04},
    {"ball", "ball", 64, paint_ball},
    {"ball_02", "ball", 64, paint_ball_02},
    {"ball_03", "ball", 64, paint_ball_03},
    {"ball_04", "ball", 64, paint_ball_04},
    {"ufo", "ufo", 76, paint_ufo},
    {"ufo_02", "ufo", 76, paint_ufo_02},
    {"ufo_03", "ufo", 76, paint_ufo_03},
    {"ufo_04", "ufo", 76, paint_ufo_04},
    {"wave", "wave", 56, paint_wave},
    {"wave_02", "wave", 56, paint_wave_02},
    {"wave_03", "wave", 56, paint_wave_03},
    {"wave_04", "wave", 56, paint_wave_04},
    {"robot", "robot", 76, paint_robot},
    {"robot_02", "robot", 76, paint_robot_02},
    {"robot_03", "robot", 76, paint_robot_03},
    {"robot_04", "robot", 76, paint_robot_04},
    {"spider", "spider", 76, paint_spider},
    {"spider_02", "spider", 76, paint_spider_02},
    {"spider_03", "spider", 76, paint_spider_03},
    {"spider_04", "spider", 76, paint_spider_04},
    {"swing", "swing", 72, paint_swing},
    {"swing_02", "swing", 72, paint_swing_02},
    {"swing_03", "swing", 72, paint_swing_03},
    {"swing_04", "swing", 72, paint_swing_04},
};

}  // namespace

// The span views static data, so it stays valid for the whole run.
std::span<const Model> models() { return MODELS; }

}  // namespace quenlark::gen
