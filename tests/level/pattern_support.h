#pragma once

#include "chart_support.h"
#include "level/chart_builder.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/route.h"
#include "sim/sim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenlark::level {

/// A chart's level played with a route from the start, with the level kept for reading the killer.
struct PatternRun {
    sim::LevelData level;
    sim::RouteRunResult result;
};

inline PatternRun play(ChartBuilder& c, const InputRoute& route) {
    PatternRun run{c.build(), {}};
    run.result = sim::Robot::run(run.level, route);
    return run;
}

inline PatternRun play(ChartBuilder& c) { return play(c, c.route); }

inline std::ostream& operator<<(std::ostream& os, const PatternRun& r) {
    return os << "finished " << r.result.finished << " dead " << r.result.dead << " tick " << r.result.tick << " x "
              << r.result.x << " cause " << static_cast<int>(r.result.cause) << " obj " << r.result.obj;
}

/// The route without the press that starts at `tick` (there must be exactly one).
inline InputRoute without_press(const InputRoute& route, int64_t tick) {
    InputRoute out;
    for (const RoutePress& p : route) {
        if (p.start != tick) out.push_back(p);
    }
    EXPECT_EQ(out.size() + 1, route.size()) << "no single press starts at tick " << tick;
    return out;
}

/// The errors of a chart, one per line, for failure messages.
inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

/// Builds a fixture chart, which must report no error, and plays its route.
inline PatternRun build_and_play(ChartBuilder& c) {
    c.build_chart();
    (void)c.to_dict();
    EXPECT_TRUE(c.errors.empty()) << joined(c.errors);
    return play(c);
}

/// The kinds of the hints a chart recorded, in order.
inline std::vector<std::string> hint_kinds(const ChartBuilder& c) {
    std::vector<std::string> kinds;
    for (const LevelHint& h : c.hints) kinds.push_back(h.kind);
    return kinds;
}

/// x of the first tick after `from` on which the route, having left the ground, stands on the floor
/// again; empty when it dies or never lands within four seconds.
inline std::optional<double> floor_landing_x(ChartBuilder& c, const InputRoute& route, int64_t from) {
    const sim::LevelData level = c._probe_level();  // no finish on the way
    sim::Sim s(&level);
    sim::Robot robot(route);
    bool left = false;
    while (!s.dead && !s.finished && s.tick < from + 960) {
        robot.step(s);
        if (s.tick <= from) continue;
        if (!s.on_ground) left = true;
        if (left && s.on_ground && s.y < 40.0) return s.x;
    }
    return std::nullopt;
}

/// A pattern whose obstacle sits on one of its presses: with the route the run finishes; without that
/// press it dies of `cause` at something the pattern placed, within a second of the press.
struct PressCase {
    const char* name;
    std::function<void(ChartBuilder&)> before;  ///< what the pattern stands on (mode portals, jumps)
    std::function<void(ChartBuilder&)> pattern;
    double bar, beat;  ///< the press to leave out
    sim::Sim::DC cause;
    double finish_bar = 5.0;
};

inline void check_press_case(const PressCase& k) {
    SCOPED_TRACE(k.name);
    ChartBuilder c = chart_at_128();
    if (k.before) k.before(c);
    const size_t objs_before = c._objs.size();
    const size_t gaps_before = c._gaps.size();
    k.pattern(c);
    c.finish_at(k.finish_bar);
    (void)c.to_dict();
    ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
    ASSERT_GT(c._objs.size() + c._gaps.size(), objs_before + gaps_before) << "the pattern placed nothing";

    const PatternRun full = play(c);
    EXPECT_TRUE(full.result.finished) << full;

    const int64_t press = c.tick_of(k.bar, k.beat);
    const PatternRun cut = play(c, without_press(c.route, press));
    ASSERT_TRUE(cut.result.dead) << cut;
    EXPECT_EQ(cut.result.cause, k.cause) << cut;
    EXPECT_GE(cut.result.tick, press) << cut;
    EXPECT_LE(cut.result.tick, press + sim::Tune::TICK_HZ) << cut;
    if (k.cause == sim::Sim::DC::PIT) {
        bool in_a_pit = false;
        for (size_t i = gaps_before; i < c._gaps.size(); ++i) {
            in_a_pit |= cut.result.x > c._gaps[i].x0 && cut.result.x <= c._gaps[i].x1 + 8.0;
        }
        EXPECT_TRUE(in_a_pit) << "died in no pit of the pattern: " << cut;
        return;
    }
    ASSERT_GE(cut.result.obj, 0) << cut;
    const auto o = static_cast<size_t>(cut.result.obj);
    bool placed_by_pattern = false;
    for (size_t i = objs_before; i < c._objs.size(); ++i) {
        const LevelBuilder::ObjectRow& r = c._objs[i];
        placed_by_pattern |= r.kind == cut.level.kind[o] && r.x0 == cut.level.x0[o] && r.y0 == cut.level.y0[o];
    }
    EXPECT_TRUE(placed_by_pattern) << "the killer is not the pattern's: " << cut;
}

/// A chart operation's faults: exactly these errors, and what it still placed.
struct ErrorCase {
    const char* name;
    std::function<void(ChartBuilder&)> before;
    std::function<void(ChartBuilder&)> pattern;
    std::vector<std::string> errors;
    size_t presses;  ///< presses the pattern added
    size_t objects;  ///< object rows the pattern added
    size_t gaps = 0;
};

inline void check_error_case(const ErrorCase& k) {
    SCOPED_TRACE(k.name);
    ChartBuilder c = chart_at_128();
    if (k.before) k.before(c);
    const size_t presses = c.route.size();
    const size_t objs = c._objs.size();
    const size_t gaps = c._gaps.size();
    ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
    k.pattern(c);
    EXPECT_EQ(c.errors, k.errors);
    EXPECT_EQ(c.route.size() - presses, k.presses);
    EXPECT_EQ(c._objs.size() - objs, k.objects);
    EXPECT_EQ(c._gaps.size() - gaps, k.gaps);
}

}  // namespace quenlark::level
