#pragma once

#include "level/chart_builder.h"
#include "sim/level_data.h"

#include <vector>

namespace quenlark::level {

/// A course with a section of every kind at 120 bpm (two seconds a bar) and X1 throughout, each
/// followed by a bar on the ground: ship bars 3-7, wave 8-10, UFO 11-14, swing 15-18, the general
/// section as a ship 19-22 with a narrower gap from bar 21, and the finish at bar 24. A jump at bar 2
/// puts a press of the chart's own before the first flight.
class FlightCourse : public ChartBuilder {
public:
    void build_chart() override {
        id = "flight_course";
        set_tier("normal");
        tap(2, 1);
        ship_section(3, 7, {{3, 1, 200}, {4, 1, 320}, {5, 1, 260}, {6, 1, 360}, {6, 3, 200}, {6, 4, 120}}, 2.0, 4.5);
        wave_section(8, 10, {{8, 1, 120}, {8, 3, 400}, {9, 1, 200}, {9, 3, 420}, {9, 4, 200}, {10, 1, 100}}, 1.0, 3.5);
        ufo_section(11, 14, {{11, 1, 160}, {12, 1, 300}, {13, 1, 240}, {13, 3, 140}, {13, 4, 100}}, 2.0, 4.5);
        swing_section(15, 18, {{15, 1, 120}, {16, 1, 300}, {17, 1, 220}, {17, 3, 140}, {17, 4, 100}}, 2.0, 4.5);
        fly_section("ship", 19, 22, {{19, 1, 120}, {20, 1, 300}, {21, 1, 240}, {21, 3, 160}, {21, 4, 100}}, 1.0,
                    {{19, 4.0}, {21, 3.5}});
        set_finish(x_at(24, 1));
    }
};

/// The solid rows placed so far, in placement order.
inline std::vector<LevelBuilder::ObjectRow> solids_of(const LevelBuilder& b) {
    std::vector<LevelBuilder::ObjectRow> out;
    for (const LevelBuilder::ObjectRow& o : b._objs) {
        if (o.kind == sim::LevelData::K::SOLID) out.push_back(o);
    }
    return out;
}

}  // namespace quenlark::level
