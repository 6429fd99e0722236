#pragma once

#include "figure_art.h"

#include <span>

namespace quenlark::gen {

/// One player model: its file base, the mode it is drawn in and the mode's drawn width (the picture's
/// 256 px stand for that many px of level).
struct Model {
    const char* name;
    const char* mode;
    int drawn_width;
    void (*paint)(FigureArt&);
};

/// The 34 models: the six cubes, then ship, ball, ufo, wave, robot, spider and swing with their
/// variants _02 .. _04.
std::span<const Model> models();

// The painters, by mode (models_cube.cpp, models_flight.cpp, models_ground.cpp).
void paint_cube(FigureArt& a);
void paint_cube_pulse(FigureArt& a);
void paint_cube_prism(FigureArt& a);
void paint_cube_core(FigureArt& a);
void paint_cube_veteran(FigureArt& a);
void paint_cube_aurora(FigureArt& a);
void paint_ship(FigureArt& a);
void paint_ship_02(FigureArt& a);
void paint_ship_03(FigureArt& a);
void paint_ship_04(FigureArt& a);
void paint_ufo(FigureArt& a);
void paint_ufo_02(FigureArt& a);
void paint_ufo_03(FigureArt& a);
void paint_ufo_04(FigureArt& a);
void paint_wave(FigureArt& a);
void paint_wave_02(FigureArt& a);
void paint_wave_03(FigureArt& a);
void paint_wave_04(FigureArt& a);
void paint_swing(FigureArt& a);
void paint_swing_02(FigureArt& a);
void paint_swing_03(FigureArt& a);
void paint_swing_04(FigureArt& a);
void paint_ball(FigureArt& a);
void paint_ball_02(FigureArt& a);
void paint_ball_03(FigureArt& a);
void paint_ball_04(FigureArt& a);
void paint_robot(FigureArt& a);
void paint_robot_02(FigureArt& a);
void paint_robot_03(FigureArt& a);
void paint_robot_04(FigureArt& a);
void paint_spider(FigureArt& a);
void paint_spider_02(FigureArt& a);
void paint_spider_03(FigureArt& a);
void paint_spider_04(FigureArt& a);

}  // namespace quenlark::gen
