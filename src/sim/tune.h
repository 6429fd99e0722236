#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace quenlark::sim {

/// Every physical and timing number of play. The simulation, the level builder, the charts and the
/// renderers all read them from here, so a level built and probed offline and the same level played
/// give the same run. Units: world pixels (x along the run, y up), seconds, ticks of DT, degrees.
/// Changing any value changes every built level: rebuild and revalidate them all.
struct Tune {
    Tune() = delete;

    // Enum values are stored in level files (start mode, speed ids, pad, orb and saw types): never
    // renumber them.
    enum class Mode : int32_t { CUBE = 0, SHIP = 1, BALL = 2, WAVE = 3, UFO = 4, ROBOT = 5, SPIDER = 6, SWING = 7 };
    enum class Speed : int32_t { HALF = 0, X1 = 1, X2 = 2, X3 = 3, X4 = 4 };
    enum class Pad : int32_t { YELLOW = 0, PINK = 1, RED = 2, GRAVITY = 3, SPIDER = 4 };
    enum class Orb : int32_t {
        YELLOW = 0, PINK = 1, RED = 2, GRAVITY = 3, GREEN = 4, BLACK = 5, SPIDER = 6, DASH_GREEN = 7, DASH_MAGENTA = 8
    };
    enum class Saw : int32_t { LARGE = 0, MEDIUM = 1, SMALL = 2 };

    static constexpr int MODE_COUNT = 8;
    static constexpr int SPEED_COUNT = 5;
    static constexpr int PAD_COUNT = 5;
    static constexpr int ORB_COUNT = 9;
    static constexpr int SAW_COUNT = 3;

    // Time and space.
    static constexpr int TICK_HZ = 240;             // simulation ticks per second
    static constexpr double DT = 1.0 / 240.0;       // s per tick
    static constexpr double BLOCK = 64.0;           // px, side of one block; a block row is y / 64
    static constexpr int VERSION = 1;               // declared; nothing reads it
    static constexpr double K_PX = 64.0 / 30.0;     // declared; nothing reads it

    // Per-speed tables, indexed by Speed.
    static constexpr std::array<double, SPEED_COUNT> VX = {535.8, 664.7, 826.5, 998.4, 1228.8};      // px/s run
    static constexpr std::array<double, SPEED_COUNT> G = {5861.0, 5960.8, 5944.0, 5972.0, 5972.0};   // px/s²
    static constexpr std::array<double, SPEED_COUNT> JUMP = {1223.0, 1287.9, 1316.0, 1294.0, 1294.0};  // px/s
    static constexpr double MAX_FALL = 1728.0;  // px/s, terminal fall of CUBE, BALL, ROBOT, SPIDER

    // Player box, tolerances and size (px).
    static constexpr double HALF_OUT = 32.0;        // half side of the outer box, which touches objects
    static constexpr double HALF_IN = 9.6;          // half side of the inner box, which dies inside solids
    static constexpr double LAND_TOL_CUBE = 21.3;   // landing/ceiling tolerance of CUBE, BALL, ROBOT, SPIDER
    static constexpr double LAND_TOL_SHIP = 14.9;   // the same for SHIP, WAVE, UFO, SWING
    static constexpr double MINI_SCALE = 0.6;       // mini factor of half sides and tolerances
    static constexpr double MINI_V = 0.8;           // mini factor of cube/robot jump and ball flip speed
    static constexpr double WAVE_MINI_HALF = 6.4;   // outer half side of the mini wave

    // Assist and input.
    static constexpr int COYOTE = 0;                // ticks a jump is still allowed after leaving ground
    static constexpr int COYOTE_ASSIST = 4;
    static constexpr double ORB_HIT = 76.8;         // px, orb reach: half side plus half of this
    static constexpr double ORB_HIT_ASSIST = 88.0;
    static constexpr int TAP_BUFFER_DEFAULT = 0;    // released ticks an unconsumed press survives

    // Flight and mode constants (px/s, px/s²).
    static constexpr double SHIP_MAX_UP = 921.6;    // also UFO and SWING
    static constexpr double SHIP_MAX_DOWN = 737.3;  // also UFO and SWING
    static constexpr double SHIP_A_HOLD1 = 2980.0;
    static constexpr double SHIP_A_HOLD2 = 2384.0;
    static constexpr double SHIP_A_FREE1 = 2861.0;
    static constexpr double SHIP_A_FREE2 = 1907.0;
    static constexpr double SHIP_A_SWITCH = 221.0;  // stage switch of ship acceleration and UFO gravity
    static constexpr double SHIP_MINI_MAX_UP = 1084.26;
    static constexpr double SHIP_MINI_MAX_DOWN = 867.34;
    static constexpr double SHIP_MINI_A_HOLD1 = 3506.32;
    static constexpr double SHIP_MINI_A_HOLD2 = 2805.06;
    static constexpr double SHIP_MINI_A_FREE1 = 3366.09;
    static constexpr double SHIP_MINI_A_FREE2 = 2244.05;
    static constexpr double SHIP_ENTER_VY_MUL = 0.5;
    static constexpr double ENTER_VY_MUL = 0.5;
    static constexpr double ENTER_VY_MUL_FROM_FLY = 0.25;
    static constexpr double BALL_G_MUL = 0.6;
    static constexpr double BALL_FLIP_V = 360.0;
    static constexpr double WAVE_SLOPE = 1.0;       // vertical per horizontal speed (45 degrees)
    static constexpr double WAVE_MINI_SLOPE = 2.0;
    static constexpr double UFO_JUMP = 791.54;
    static constexpr double UFO_MINI_JUMP = 765.85;
    static constexpr double UFO_G_HI = 3566.59;
    static constexpr double UFO_G_LO = 2377.73;
    static constexpr double UFO_MINI_G_HI = 4202.5;
    static constexpr double UFO_MINI_G_LO = 2792.45;
    static constexpr double ROBOT_V_MUL = 0.814;
    static constexpr int ROBOT_BOOST_TICKS = 60;
    static constexpr double ROBOT_BOOST_G = 0.33;
    static constexpr double ROBOT_MINI_BOOST_G = 0.26;
    static constexpr double SWING_G = 3566.59;
    static constexpr double SWING_MINI_G = 4202.5;
    static constexpr double DASH_MAX_DEG = 70.0;    // dash angle limit either side of horizontal

    // Corridors: height of the band between a mode's floor and ceiling (px).
    static constexpr double CORRIDOR_SHIP = 640.0;
    static constexpr double CORRIDOR_BALL = 512.0;
    static constexpr double CORRIDOR_WAVE = 640.0;
    static constexpr double CORRIDOR_UFO = 640.0;
    static constexpr double CORRIDOR_SPIDER = 576.0;
    static constexpr double CORRIDOR_SWING = 640.0;
    static constexpr double CORRIDOR_DUAL = 640.0;  // opened by a dual portal for CUBE and ROBOT

    // Hit boxes and object sizes (px).
    static constexpr double SPIKE_HIT_W = 12.8;
    static constexpr double SPIKE_HIT_H = 25.6;
    static constexpr double SPIKE_SMALL_HIT = 12.8;
    static constexpr double PAD_HIT_W = 53.3;
    static constexpr double PAD_HIT_H = 8.5;
    static constexpr double PORTAL_HIT_W = 64.0;
    static constexpr double PORTAL_HIT_H = 192.0;
    static constexpr double COIN_HIT = 64.0;
    static constexpr std::array<double, SAW_COUNT> SAW_R = {69.0, 46.0, 25.6};  // hit radius by Saw
    static constexpr double SAW_VIS_MUL = 1.18;         // drawn radius over hit radius
    static constexpr double SAW_SPIN_DEG_PER_S = 360.0;

    // Drawn rotation of the figure (deg/s).
    static constexpr double SPIN_DEG_PER_S = 180.0 / 0.41;  // airborne cube: half a turn in 0.41 s
    static constexpr double SNAP_DEG_PER_S = 90.0 / 0.075;  // grounded cube settling: 1200 deg/s
    static constexpr double BALL_SPIN_DEG_PER_S = 720.0;

    // Bounds (px).
    static constexpr double PIT_DEPTH = 128.0;      // without a corridor, below y = -128 is a pit death
    static constexpr double Y_LIMIT = 3000.0;       // |y| beyond this has left the field
    static constexpr double WINDOW_MARGIN = 96.0;   // object window reach ahead of and behind the player

    // Pad launch speeds (px/s), indexed by Pad.
    using PadTable = std::array<double, PAD_COUNT>;
    static constexpr PadTable PAD_V = {1843.0, 1198.0, 2304.0, 737.0, 0.0};
    static constexpr PadTable PAD_V_CUBE_MINI = {1474.56, 958.46, 1843.2, 589.82, 0.0};
    static constexpr PadTable PAD_V_SHIP = {1843.2, 645.12, 1161.22, 737.28, 0.0};
    static constexpr PadTable PAD_V_SHIP_MINI = {1474.56, 516.1, 1400.83, 589.82, 0.0};
    static constexpr PadTable PAD_V_BALL_MINI = {884.74, 619.32, 1105.92, 353.89, 0.0};
    static constexpr PadTable PAD_V_UFO = {921.6, 737.28, 1105.92, 737.28, 0.0};
    static constexpr PadTable PAD_V_UFO_MINI = {1474.56, 589.82, 1445.07, 589.82, 0.0};

    // Orb launch speeds (px/s), indexed by Orb. Zero for the orbs that do not launch by speed.
    using OrbTable = std::array<double, ORB_COUNT>;
    static constexpr OrbTable ORB_V = {1288.0, 927.0, 1752.0, 515.0, 1263.0, 1728.0, 0.0, 0.0, 0.0};
    static constexpr OrbTable ORB_V_CUBE_MINI = {1030.35, 741.89, 1397.03, 412.13, 1005.47, 1728.0, 0.0, 0.0, 0.0};
    static constexpr OrbTable ORB_V_SHIP = {1287.94, 476.58, 1279.99, 515.17, 911.46, 1728.0, 0.0, 0.0, 0.0};
    static constexpr OrbTable ORB_V_SHIP_MINI = {1030.35, 381.2, 1433.2, 412.13, 732.9, 1728.0, 0.0, 0.0, 0.0};
    static constexpr OrbTable ORB_V_BALL_MINI = {721.24, 555.37, 951.55, 288.49, 706.29, 1728.0, 0.0, 0.0, 0.0};
    static constexpr OrbTable ORB_V_UFO = {1287.94, 540.98, 1298.88, 515.16, 921.6, 1728.0, 0.0, 0.0, 0.0};
    static constexpr OrbTable ORB_V_UFO_MINI = {1030.35, 432.69, 1383.78, 412.13, 1012.84, 1728.0, 0.0, 0.0, 0.0};

    /// Every mode but CUBE and ROBOT has a corridor.
    static bool has_corridor(Mode mode);
    /// SHIP, WAVE, UFO and SWING.
    static bool is_flight(Mode mode);
    /// CUBE, ROBOT and SPIDER: the modes that cannot hit a ceiling block.
    static bool cube_like(Mode mode);
    /// Corridor height in px; +infinity for CUBE and ROBOT.
    static double corridor_of(Mode mode);
    /// Launch speed of an orb or pad for a mode and size (px/s).
    static double orb_v(Mode mode, bool mini, Orb orb);
    static double pad_v(Mode mode, bool mini, Pad pad);

    /// The tables orb_v and pad_v choose from, for tests and tools that show them.
    static const OrbTable& orb_table(Mode mode, bool mini);
    static const PadTable& pad_table(Mode mode, bool mini);

    static constexpr double vx(Speed s) { return VX[static_cast<std::size_t>(s)]; }
    static constexpr double g(Speed s) { return G[static_cast<std::size_t>(s)]; }
    static constexpr double jump(Speed s) { return JUMP[static_cast<std::size_t>(s)]; }
    static constexpr double saw_r(Saw s) { return SAW_R[static_cast<std::size_t>(s)]; }
};

using Mode = Tune::Mode;
using Speed = Tune::Speed;
using Pad = Tune::Pad;
using Orb = Tune::Orb;
using Saw = Tune::Saw;

}  // namespace quenlark::sim
