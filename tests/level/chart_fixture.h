#pragma once

#include "level/chart_builder.h"
#include "sim/level_data.h"

namespace quenlark::level {

/// A short chart on the fixture song (128 bpm) that fills every part of the document: a tier,
/// sections, a speed change, blocks, spikes, a gap, pads, orbs and a coin, grouped visuals, taps, a
/// flight path, hints, coins of every kind of route, checkpoints, phases, triggers and decoration.
/// Group 3 holds a collision object and a move names it, so the document reports a trigger error.
class FixtureChart : public ChartBuilder {
public:
    void build_chart() override {
        use_track("fixture", "w2");
        title_key = "LVL_FIX";
        difficulty = 3;
        set_tier("normal");
        meta["world"] = "w2";
        meta["service"] = true;
        section("intro", "intro", 1, 3);
        section("drop1", "drop", 3, 7);
        set_channel_color("BG", "#050A1A");
        color(3, 1, "BG", "#201040", 2);
        pulse(3, 1, "LINE", "#FFFFFF", 0, 0, 1);

        block(0, 4, 16);  // a ceiling out of the jumps' reach, merged into runs
        block(1024, 4, 8);
        ProbeResult p = probe(2, 1);
        spike(p.x + _jump_profile(p.spd).apex_x, surface_row(p));
        tap(2, 1);
        _hint("tap", 2, 1, p);
        speed_at(x_at(3, 1), sim::Speed::X2);
        p = probe(3, 3);  // at the new speed
        spike(p.x + _jump_profile(p.spd).apex_x, surface_row(p));
        tap(3, 3);
        p = probe(4, 1);
        const double top = p.x + _jump_profile(p.spd).apex_x;
        gap(top - 96.0, top + 96.0);
        tap(4, 1);
        pad(x_at(4, 3), 0.0, sim::Pad::PINK);
        p = probe(5, 1);
        orb(p.x, p.y, sim::Orb::YELLOW);
        tap(5, 1, 6);
        hold_from(5, 3, 6, 1);
        coin(x_at(6, 1), 260.0, 0);

        set_groups({3});
        block(x_at(6, 2), 5, 2);  // a solid in a moving group, above the jumps
        set_groups({});
        move(6, 1, 3, 0, 1, 2);
        set_groups({8, 9});
        _add_vis(VT::SPIKE, x_at(6, 3), 128.0, 64.0, 64.0);  // a decoy
        set_groups({});
        deco_sprite("B2", "prop1", 900.0, 0.0, {.alpha = 0.5});

        // A flight record as a flight section would leave it (the flight itself is not flown here).
        ship_paths.push_back(ShipPath{tick_of(6, 1), tick_of(7, 1), {{tau(6, 1), 200.0}, {tau(7, 1), 320.0}}, "ufo"});
        phase_marks.push_back(PhaseMark{tau(3, 1), 1});
        checkpoints.push_back(x_at(3, 1));

        coins.push_back(CoinSpec{0, x_at(6, 1), 260.0, {{tick_of(5, 1), 17}}, false, std::nullopt, Json::object()});
        coins.push_back(CoinSpec{1, 100.0, 200.0, {{tick_of(2, 3), 17}}, true, std::nullopt, Json::object()});
        coins.push_back(CoinSpec{2, 300.0, 300.0, {}, false, InputRoute{{5, 5}}, Json::object()});
        set_finish(x_at(7, 1));
    }
};

}  // namespace quenlark::level
