#pragma once

#include "base/paths.h"
#include "level/chart_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace quenlark::sim {
inline void PrintTo(const RoutePress& p, std::ostream* os) { *os << "[" << p.start << ", " << p.hold << "]"; }
}  // namespace quenlark::sim

namespace quenlark::level {

inline void PrintTo(const RouteLabel& l, std::ostream* os) { *os << "[" << l.tick << ", \"" << l.text << "\"]"; }
inline void PrintTo(const LevelHint& h, std::ostream* os) { *os << h.to_json().dump(); }
inline void PrintTo(const SongSection& s, std::ostream* os) { *os << s.to_json().dump(); }

/// Points the resource tree at the chart fixtures (beat files under audio/music/) for one test.
class ChartResources : public testing::Test {
protected:
    void SetUp() override {
        saved_ = res_root();
        set_res_root(std::filesystem::path(QL_TEST_DATA_DIR) / "charts");
    }
    void TearDown() override { set_res_root(saved_); }

private:
    std::filesystem::path saved_;
};

/// A chart at 128 bpm: the tempo the fixture beat file gives.
inline ChartBuilder chart_at_128() {
    ChartBuilder c;
    c.bpm = 128.0;
    c.beat_sec = 60.0 / 128.0;
    return c;
}

}  // namespace quenlark::level
