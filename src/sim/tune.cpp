/*
 * Sorts the play modes into families and looks up corridor heights and launch speeds. orb_v and
 * pad_v pick a table by mode and size, then index it with the enum's stored number. Nothing here
 * changes state, and the returned table references point at static constants, so they stay valid.
 */
#include "sim/tune.h"

namespace quenlark::sim {

// Must exclude the same modes for which corridor_of returns infinity.
bool Tune::has_corridor(Mode mode) { return mode != Mode::CUBE && mode != Mode::ROBOT; }

bool Tune::is_flight(Mode mode) {
    return mode == Mode::SHIP || mode == Mode::WAVE || mode == Mode::UFO || mode == Mode::SWING;
}

// Not the opposite of is_flight: BALL belongs to neither family.
bool Tune::cube_like(Mode mode) { return mode == Mode::CUBE || mode == Mode::ROBOT || mode == Mode::SPIDER; }

double Tune::corridor_of(Mode mode) {
    switch (mode) {
        case Mode::SHIP: return CORRIDOR_SHIP;
        case Mode::BALL: return CORRIDOR_BALL;
        case Mode::WAVE: return CORRIDOR_WAVE;
        case Mode::UFO: return CORRIDOR_UFO;
        case Mode::SPIDER: return CORRIDOR_SPIDER;
        case Mode::SWING: return CORRIDOR_SWING;
        // With no default label, compilers that check enum switches can warn about an unhandled
        // new mode.
        case Mode::CUBE:
        case Mode::ROBOT: break;
    }
    return std::numeric_limits<double>::infinity();
}

// A normal-size ship takes the base tables; the tables named after the ship serve the normal swing,
// and at mini size ship and swing share the ship's mini tables. Built levels depend on this choice.
const Tune::OrbTable& Tune::orb_table(Mode mode, bool mini) {
    switch (mode) {
        case Mode::SHIP: return mini ? ORB_V_SHIP_MINI : ORB_V;
        case Mode::BALL: return mini ? ORB_V_BALL_MINI : ORB_V;
        case Mode::UFO: return mini ? ORB_V_UFO_MINI : ORB_V_UFO;
        case Mode::SWING: return mini ? ORB_V_SHIP_MINI : ORB_V_SHIP;
        case Mode::CUBE:
        case Mode::WAVE:
        case Mode::ROBOT:
        case Mode::SPIDER: break;
    }
    return mini ? ORB_V_CUBE_MINI : ORB_V;
}

const Tune::PadTable& Tune::pad_table(Mode mode, bool mini) {
    switch (mode) {
        case Mode::SHIP: return mini ? PAD_V_SHIP_MINI : PAD_V;
        case Mode::BALL: return mini ? PAD_V_BALL_MINI : PAD_V;
        case Mode::UFO: return mini ? PAD_V_UFO_MINI : PAD_V_UFO;
        case Mode::SWING: return mini ? PAD_V_SHIP_MINI : PAD_V_SHIP;
        case Mode::CUBE:
        case Mode::WAVE:
        case Mode::ROBOT:
        case Mode::SPIDER: break;
    }
    return mini ? PAD_V_CUBE_MINI : PAD_V;
}

double Tune::orb_v(Mode mode, bool mini, Orb orb) {
    // A negative value becomes a huge index, so the single bound check below rejects both ends: -1
    // and 9 give 0.0, while a mini SHIP with PINK reads ORB_V_SHIP_MINI[1], 381.2.
    const auto i = static_cast<std::size_t>(orb);
    const OrbTable& t = orb_table(mode, mini);
    return i < t.size() ? t[i] : 0.0;
}

double Tune::pad_v(Mode mode, bool mini, Pad pad) {
    const auto i = static_cast<std::size_t>(pad);
    const PadTable& t = pad_table(mode, mini);
    // Zero is ambiguous: Pad::SPIDER is in range but stores 0.0 too.
    return i < t.size() ? t[i] : 0.0;
}

}  // namespace quenlark::sim
