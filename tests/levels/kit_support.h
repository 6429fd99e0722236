#pragma once

#include "level/level_validator.h"
#include "main_chart.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/route.h"
#include "sim/sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenlark::levels {

using K = sim::LevelData::K;

/// A kit chart at 128 bpm with nothing placed: the family fixtures' ground.
class KitChart : public MainChart {
public:
    KitChart() {
        bpm = 128.0;
        beat_sec = 60.0 / 128.0;
    }
};

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

/// The object rows a chart placed from index `from` on, of one kind.
inline std::vector<level::LevelBuilder::ObjectRow> placed(const level::ChartBuilder& c, size_t from, K kind) {
    std::vector<level::LevelBuilder::ObjectRow> out;
    for (size_t i = from; i < c._objs.size(); ++i) {
        if (c._objs[i].kind == kind) out.push_back(c._objs[i]);
    }
    return out;
}

/// The saws, or the other hazards (spikes), a chart placed from index `from` on.
inline std::vector<level::LevelBuilder::ObjectRow> hazards(const level::ChartBuilder& c, size_t from, bool saws) {
    std::vector<level::LevelBuilder::ObjectRow> out;
    for (const auto& h : placed(c, from, K::HAZARD)) {
        if ((h.sub == sim::LevelData::HZ_SAW) == saws) out.push_back(h);
    }
    return out;
}

inline double centre_x(const level::LevelBuilder::ObjectRow& o) { return (o.x0 + o.x1) / 2; }
/// The block row a hazard's box lies in.
inline int row_of(const level::LevelBuilder::ObjectRow& o) {
    return static_cast<int>(std::floor((o.y0 + o.y1) / 2 / sim::Tune::BLOCK));
}

/// The sorted route's index of the press that starts at `tick`.
inline std::optional<size_t> press_index(const InputRoute& sorted, int64_t tick) {
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i].start == tick) return i;
    }
    return std::nullopt;
}

/// A press's window as the validator measures it on the chart's level.
struct MeasuredWindow {
    int64_t early = 0, late = 0;
    double ms = 0.0;
};

/// How a run with one press moved ended, and whether what killed it was placed from object `from` on.
struct ShiftedRun {
    sim::RouteRunResult result;
    bool killed_by_guard = false;
};

inline std::ostream& operator<<(std::ostream& os, const ShiftedRun& r) {
    return os << "finished " << r.result.finished << " dead " << r.result.dead << " tick " << r.result.tick << " x "
              << r.result.x << " cause " << static_cast<int>(r.result.cause) << " guard " << r.killed_by_guard;
}

/// The level a chart built, its sorted route, and the validator's measures of one press on it.
struct PressProbe {
    sim::LevelData level;
    InputRoute route;
    size_t index = 0;

    PressProbe(level::ChartBuilder& c, int64_t tick) : level(c.build()), route(c.route) {
        sim::sort_route(route);
        const std::optional<size_t> i = press_index(route, tick);
        EXPECT_TRUE(i.has_value()) << "no press at tick " << tick;
        index = i.value_or(0);
    }

    MeasuredWindow window() const {
        const level::ReferenceRun ref = level::LevelValidator::_reference(level, route);
        const std::array<int64_t, 2> w = level::LevelValidator::_window(level, route, index, ref);
        return {w[0], w[1], static_cast<double>(w[0] + w[1] + 1) * sim::Tune::DT * 1000.0};
    }

    /// The route with this press moved by `shift`, played; the killer judged against the chart's rows
    /// from `guards_from` on.
    ShiftedRun shifted(const level::ChartBuilder& c, int64_t shift, size_t guards_from) const {
        sim::Robot robot(route);
        robot.set_shift(static_cast<int32_t>(index), shift);
        sim::Sim s(&level);
        while (!s.dead && !s.finished && s.tick < sim::Robot::MAX_TICKS) robot.step(s);
        ShiftedRun out{sim::RouteRunResult::of(s), false};
        if (out.result.dead && out.result.obj >= 0) {
            const auto o = static_cast<size_t>(out.result.obj);
            for (size_t i = guards_from; i < c._objs.size(); ++i) {
                const level::LevelBuilder::ObjectRow& r = c._objs[i];
                out.killed_by_guard |= r.kind == level.kind[o] && r.x0 == level.x0[o] && r.y0 == level.y0[o];
            }
        }
        return out;
    }
};

}  // namespace quenlark::levels

namespace quenlark::levels {

/// The coin check of the shared table: a main or bonus level lists exactly the coin slots 0, 1 and 2.
/// Empty when it does, else what it lists.
inline std::string coin_slot_problem(const Json& doc) {
    const Json* meta = json_object(doc, "meta");
    const Json* coins = meta != nullptr ? json_array(*meta, "coins") : nullptr;
    std::vector<int64_t> slots;
    if (coins != nullptr) {
        for (const Json& c : *coins) slots.push_back(json_i64(c, "k", -1));
    }
    std::sort(slots.begin(), slots.end());
    if (slots == std::vector<int64_t>{0, 1, 2}) return "";
    std::string out = "coins lists slots";
    for (const int64_t k : slots) {
        out += ' ';
        out += std::to_string(k);
    }
    out += " (want 0 1 2)";
    return out;
}

}  // namespace quenlark::levels
