#pragma once

// Building a committed chart in a test as the level build step builds it.

#include "kit_support.h"

#include "base/json.h"
#include "base/paths.h"
#include "chart_registry.h"
#include "sim/level_data.h"
#include "song_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::levels {

/// A committed chart built as the level build step builds it, from the source tree's resources.
struct Built {
    std::unique_ptr<level::ChartBuilder> chart;
    Json doc;
    sim::LevelData level;
};

class CommittedCharts : public testing::Test {
protected:
    void SetUp() override {
        saved_ = res_root();
        set_res_root(std::filesystem::path(QL_SOURCE_DIR) / "res");
    }
    void TearDown() override { set_res_root(saved_); }

    /// At the committed beat file's tempo, or at `bpm` of the song's plan.
    static Built build(const std::string& id, std::optional<int> bpm = std::nullopt) {
        Built b;
        b.chart = ChartRegistry::get().make(id);
        EXPECT_NE(b.chart, nullptr) << id;
        if (!b.chart) return b;
        if (bpm) {
            const songs::SongPlan* plan = songs::find_plan(id);
            EXPECT_NE(plan, nullptr) << id;
            if (plan != nullptr) b.chart->beat_documents[id] = songs::beats_document(*plan, *bpm);
        }
        b.chart->build_chart();
        b.doc = b.chart->to_dict();
        b.level = sim::LevelData::from_dict(b.doc);
        return b;
    }

private:
    std::filesystem::path saved_;
};

/// The coin of slot k in a level document's "coins", or null.
inline const Json* coin_of(const Json& doc, int64_t k) {
    const Json* meta = json_object(doc, "meta");
    const Json* coins = meta != nullptr ? json_array(*meta, "coins") : nullptr;
    if (coins == nullptr) return nullptr;
    for (const Json& c : *coins) {
        if (json_i64(c, "k", -1) == k) return &c;
    }
    return nullptr;
}

/// The sorted route of a coin of the document (empty without one).
inline InputRoute coin_route_of(const Json& doc, int64_t k) {
    const Json* coin = coin_of(doc, k);
    const Json* r = coin != nullptr ? json_get(*coin, "route") : nullptr;
    InputRoute out = r != nullptr ? sim::route_from_json(*r) : InputRoute{};
    sim::sort_route(out);
    return out;
}

/// The presses of a sorted route that start in [from, to).
inline InputRoute presses_in(const InputRoute& r, int64_t from, int64_t to) {
    InputRoute out;
    for (const RoutePress& p : r) {
        if (p.start >= from && p.start < to) out.push_back(p);
    }
    return out;
}

/// Expects a coin's sorted route to be the main route before tick `from` and from tick `to` on. A main
/// press held across `from` may be let go sooner, where the coin's flight takes over.
inline void expect_main_route_outside(const InputRoute& r, const InputRoute& main, int64_t from, int64_t to) {
    const InputRoute before = presses_in(r, 0, from), main_before = presses_in(main, 0, from);
    ASSERT_EQ(before.size(), main_before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].start, main_before[i].start);
        if (main_before[i].start + main_before[i].hold <= from) {
            EXPECT_EQ(before[i].hold, main_before[i].hold);
        }
    }
    EXPECT_EQ(presses_in(r, to, INT64_MAX), presses_in(main, to, INT64_MAX));
}

/// One-block pillars (64 px wide solids) whose left edge stands at x, as the chart placed them.
inline std::vector<level::LevelBuilder::ObjectRow> columns_at(const level::ChartBuilder& c, double x) {
    std::vector<level::LevelBuilder::ObjectRow> out;
    for (const auto& o : c._objs) {
        if (o.kind == K::SOLID && std::abs(o.x0 - x) < 0.5 && std::abs(o.x1 - o.x0 - sim::Tune::BLOCK) < 0.5) {
            out.push_back(o);
        }
    }
    return out;
}

}  // namespace quenlark::levels

namespace quenlark::levels {

/// The simulation after `route` has played the level's ticks 1 to `tick` (or up to its death).
inline sim::Sim state_after(const sim::LevelData& level, const InputRoute& route, int64_t tick) {
    sim::Sim s(&level);
    sim::Robot robot(route);
    while (!s.dead && s.tick < tick) robot.step(s);
    return s;
}

/// Gravity and ground of the last tick before `tick` that `route` spends in `mode`.
struct LastInMode {
    bool seen = false;
    int32_t gs = 0;
    bool on_ground = false;
};
inline LastInMode last_in_mode(const sim::LevelData& level, const InputRoute& route, sim::Mode mode, int64_t tick) {
    sim::Sim s(&level);
    sim::Robot robot(route);
    LastInMode out;
    while (!s.dead && s.tick < tick) {
        robot.step(s);
        if (s.mode == mode) out = LastInMode{true, s.gs, s.on_ground};
    }
    return out;
}

/// The chart's route, sorted by start.
inline InputRoute sorted_route(const level::ChartBuilder& c) {
    InputRoute r = c.route;
    sim::sort_route(r);
    return r;
}

}  // namespace quenlark::levels
