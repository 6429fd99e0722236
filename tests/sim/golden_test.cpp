// Replays the committed fixture levels with their routes and compares the state hash after every tick
// with the committed golden streams. The same test runs in the x86-64, aarch64 and WebAssembly builds,
// so passing everywhere means the three agree bit for bit.
//
// Regenerate (only for a reviewed change of the simulation or of the fixtures; see tests/data/sim/README.md):
//   QL_REGEN_SIM_GOLDENS=1 build/tests/ql_test_sim --gtest_filter='SimFixtures.*'

#include "golden_fixtures.h"
#include "sim/robot.h"

#include "base/paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace quenlark::sim {
namespace {

namespace fs = std::filesystem;
using K = LevelData::K;

const fs::path DIR = fs::path(QL_TEST_DATA_DIR) / "sim";

bool regenerating() {
    const char* v = std::getenv("QL_REGEN_SIM_GOLDENS");
    return v && std::string(v) == "1";
}

/// What one replay did: the hash after reset and after every tick, how it ended, and what it met.
struct Replay {
    std::vector<uint64_t> hashes;
    RouteRunResult end;
    std::vector<uint8_t> acted;  // per object: used by the figure or its twin
    std::vector<uint8_t> met;    // per object: in an object window at some tick
    std::set<Mode> modes;
    bool had_twin = false;
};

Replay replay(const LevelData& lv, const InputRoute& route) {
    Replay r;
    r.acted.assign(static_cast<size_t>(lv.count()), 0);
    r.met.assign(static_cast<size_t>(lv.count()), 0);
    const auto look = [&](const Sim& s) {
        r.modes.insert(s.mode);
        for (size_t i = 0; i < s.used.size(); ++i) r.acted[i] |= s.used[i];
        for (int32_t i : s.win().idx) r.met[static_cast<size_t>(i)] = 1;
    };
    Sim sim(&lv);
    Robot robot(route);
    r.hashes.push_back(sim.state_hash());
    look(sim);
    while (!sim.dead && !sim.finished && sim.tick < Robot::MAX_TICKS) {
        robot.step(sim);
        r.hashes.push_back(sim.state_hash());
        look(sim);
        if (const Sim* twin = sim.twin()) {
            look(*twin);
            r.had_twin = true;
        }
    }
    r.end = RouteRunResult::of(sim);
    return r;
}

std::string hash_text(const std::vector<uint64_t>& hashes) {
    std::string out;
    char line[20];
    for (uint64_t h : hashes) {
        std::snprintf(line, sizeof line, "%016llx\n", static_cast<unsigned long long>(h));
        out += line;
    }
    return out;
}

std::vector<uint64_t> read_hashes(const fs::path& path) {
    std::vector<uint64_t> out;
    const std::optional<std::string> text = read_text_file(path);
    if (!text) return out;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) out.push_back(std::strtoull(line.c_str(), nullptr, 16));
    return out;
}

/// Writes a fixture's level file (with its recorded route) and golden hashes.
void regenerate(const golden::Fixture& f) {
    Json doc = golden::level_doc(f);
    doc["meta"] = Json{{"route", route_to_json(golden::record_route(f))}};
    const Result<std::string> text = json_write(doc);
    ASSERT_TRUE(text.ok) << text.error;
    ASSERT_TRUE(write_text_file(DIR / (f.name + ".json"), text.value + "\n"));
    const LevelData lv = LevelData::from_dict(doc);
    ASSERT_TRUE(write_text_file(DIR / (f.name + ".hashes"),
                                hash_text(replay(lv, route_from_json(doc["meta"]["route"])).hashes)));
}

struct Loaded {
    LevelData level;
    InputRoute route;
};

std::optional<Loaded> load(const std::string& name) {
    Result<LevelData> lv = LevelData::load_json(DIR / (name + ".json"));
    if (!lv.ok) {
        ADD_FAILURE() << name << ": " << lv.error;
        return std::nullopt;
    }
    const Json* route = json_get(lv.value.meta, "route");
    if (!route) {
        ADD_FAILURE() << name << ": no route";
        return std::nullopt;
    }
    return Loaded{std::move(lv.value), route_from_json(*route)};
}

TEST(SimFixtures, ReplayTheirGoldenHashStreams) {
    for (const golden::Fixture& f : golden::fixtures()) {
        SCOPED_TRACE(f.name);
        if (regenerating()) regenerate(f);
        const std::optional<Loaded> fx = load(f.name);
        if (!fx) continue;
        const Replay r = replay(fx->level, fx->route);
        const std::vector<uint64_t> golden = read_hashes(DIR / (f.name + ".hashes"));
        ASSERT_FALSE(golden.empty()) << "no golden stream";
        size_t first = 0;
        while (first < r.hashes.size() && first < golden.size() && r.hashes[first] == golden[first]) ++first;
        EXPECT_TRUE(first == r.hashes.size() && first == golden.size())
            << "first differing tick " << first << " (" << r.hashes.size() << " ticks replayed, " << golden.size()
            << " in the golden)";
        if (f.end == Sim::DC::NONE) {
            EXPECT_TRUE(r.end.finished && !r.end.dead) << "died at tick " << r.end.tick << " x " << r.end.x << " cause "
                                                       << static_cast<int>(r.end.cause) << " obj " << r.end.obj;
        } else {
            EXPECT_TRUE(r.end.dead) << "did not die";
            EXPECT_EQ(r.end.cause, f.end);
        }
    }
}

// The goldens only prove what the fixtures reach: every interactive object must act and every other
// object must come near, and together the fixtures must hold every kind the simulation knows.
TEST(SimFixtures, TogetherMeetEveryModeAndObjectKind) {
    std::set<Mode> modes;
    std::set<int32_t> portals, pads, orbs;
    std::set<double> saw_widths;
    bool twin = false;
    for (const golden::Fixture& f : golden::fixtures()) {
        SCOPED_TRACE(f.name);
        const std::optional<Loaded> fx = load(f.name);
        if (!fx) continue;
        const LevelData& lv = fx->level;
        const Replay r = replay(lv, fx->route);
        modes.insert(r.modes.begin(), r.modes.end());
        twin = twin || r.had_twin;
        for (int32_t i = 0; i < lv.count(); ++i) {
            const auto o = static_cast<size_t>(i);
            const K kind = lv.kind[o];
            if (kind == K::SOLID || kind == K::HAZARD) {
                EXPECT_TRUE(r.met[o]) << "object " << i << " never came near";
                if (kind == K::HAZARD && lv.sub[o] == LevelData::HZ_SAW && r.met[o])
                    saw_widths.insert(lv.x1[o] - lv.x0[o]);
                continue;
            }
            EXPECT_TRUE(r.acted[o]) << "object " << i << " (kind " << static_cast<int>(kind) << ", sub " << lv.sub[o]
                                    << ") never acted";
            if (!r.acted[o]) continue;
            if (kind == K::PORTAL) portals.insert(lv.sub[o]);
            if (kind == K::PAD) pads.insert(lv.sub[o]);
            if (kind == K::ORB) orbs.insert(lv.sub[o]);
        }
    }
    EXPECT_EQ(modes.size(), static_cast<size_t>(Tune::MODE_COUNT));
    EXPECT_EQ(pads.size(), static_cast<size_t>(Tune::PAD_COUNT));
    EXPECT_EQ(orbs.size(), static_cast<size_t>(Tune::ORB_COUNT));
    EXPECT_EQ(saw_widths.size(), static_cast<size_t>(Tune::SAW_COUNT));
    EXPECT_EQ(portals, (std::set<int32_t>{0, 1, 2, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26}));
    EXPECT_TRUE(twin);
}

}  // namespace
}  // namespace quenlark::sim
