// Per-tick state hashes of fixed runs through a level holding every kind of object, compared with a
// committed stream. The same suite runs on aarch64 and in WebAssembly, so passing there means every
// platform computes the same runs bit for bit. Regenerate only for a reviewed change of behaviour:
//   QL_UPDATE_GOLDEN=1 build/tests/ql_test_sim --gtest_filter='SimGolden*'
#include "sim/sim.h"

#include "base/paths.h"
#include "base/rng.h"
#include "level_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace quenlark::sim {
namespace {

using test::Obj;
using K = LevelData::K;

// Ticks per run. The stored stream has one hash for each, so changing this fails the length check
// until the stream is regenerated.
constexpr int TICKS = 400;
const std::filesystem::path GOLDEN = std::filesystem::path(QL_TEST_DATA_DIR) / "sim" / "golden_hashes.txt";

// A course of every object kind, scattered over the heights the modes fly at.
LevelData mechanics_level(Mode mode, bool mini) {
    // The fixed seed gives every mode the same course. One draw added, removed or moved shifts all
    // later objects and with them the hashes.
    Rng rng(2024);
    std::vector<Obj> objs;
    const int portals[] = {0, 1, 2, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26};
    // x only grows, which keeps the objects sorted by x0 as level_doc asks.
    for (double x = 150.0; x < 4000.0; x += rng.range(20.0, 90.0)) {
        const double y = rng.range(0.0, 560.0);
        switch (rng.below(9)) {
            case 0:
                // Two draws share this row. A braced list evaluates its items left to right, so
                // the width is drawn before the height on every compiler; function arguments would
                // not promise that.
                objs.push_back({K::SOLID, 0, x, y, x + 64.0 * (1 + rng.below(3)), y + rng.range(10.0, 64.0)});
                break;
            case 1: objs.push_back({K::HAZARD, 0, x, y, x + 12.8, y + 25.6}); break;
            case 2: {
                const double r = Tune::SAW_R[rng.below(3)];
                objs.push_back({K::HAZARD, 1, x, y, x + 2 * r, y + 2 * r});
                break;
            }
            case 3: objs.push_back({K::PAD, static_cast<int>(rng.below(5)), x, y, x + 53.3, y + 8.5}); break;
            case 4:
                objs.push_back({K::ORB, static_cast<int>(rng.below(9)), x, y, x + 64, y + 64, rng.range(-90.0, 90.0)});
                break;
            case 5: objs.push_back({K::COIN, static_cast<int>(rng.below(3)), x, y, x + 64, y + 64}); break;
            case 6: {
                const int code = portals[rng.below(std::size(portals))];
                const double aux = code == 26 ? rng.range(100.0, 500.0) : 64.0 * rng.below(3);
                // Codes 10 to 25 reach from -1000 to 3000, so a run meets them at any height in
                // that span; the others are 192 high from y.
                const bool tall = code >= 10 && code <= 25;
                objs.push_back({K::PORTAL, code, x, tall ? -1000.0 : y, x + 64, tall ? 3000.0 : y + 192, aux});
                break;
            }
            default: break;  // open space
        }
    }
    Json extra = test::start(mode, 0.0, mini);
    // speed_x and speed_id pair up by index, so id 3 belongs to x 900. The gaps list is flat pairs
    // of start and end: 300 to 380, then 1500 to 1700.
    extra["speed_x"] = {0.0, 900.0, 2000.0, 3000.0};
    extra["speed_id"] = {1, 3, 0, 4};
    extra["gaps"] = {300.0, 380.0, 1500.0, 1700.0};
    return test::level_of(objs, extra);
}

std::vector<uint64_t> run(Mode mode, bool mini) {
    const LevelData lv = mechanics_level(mode, mini);
    Sim sim(&lv);
    sim.set_assist(mini);  // half the runs with the assist values
    // Each combination gets its own input sequence: mode 3 gives seed 6 at normal size and 7 at
    // mini.
    Rng rng(static_cast<uint64_t>(mode) * 2 + (mini ? 1 : 0));
    std::vector<uint64_t> hashes;
    bool hold = false;
    for (int t = 0; t < TICKS; ++t) {
        const bool press = rng.below(10) == 0;
        // A press always holds. Otherwise a held button stays down with a chance of four in five,
        // and that draw happens only while it is held, so reordering these conditions changes the
        // inputs.
        hold = press || (hold && rng.below(5) != 0);
        // The loop does not stop on death or finish, so every run yields exactly TICKS hashes.
        sim.step(hold, press);
        hashes.push_back(sim.state_hash());
    }
    return hashes;
}

std::string run_name(int mode, bool mini) { return "mode " + std::to_string(mode) + (mini ? " mini" : " normal"); }

// Parses the layout the update branch below writes: a run name, then one hexadecimal hash per
// line. An unreadable file gives an empty map, which the size check in the test reports.
std::map<std::string, std::vector<uint64_t>> read_golden() {
    std::map<std::string, std::vector<uint64_t>> out;
    const std::optional<std::string> text = read_text_file(GOLDEN);
    if (!text) return out;
    std::istringstream in(*text);
    std::string line;
    std::string current;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.rfind("mode ", 0) == 0) {
            current = line;
        } else {
            out[current].push_back(std::strtoull(line.c_str(), nullptr, 16));
        }
    }
    return out;
}

TEST(SimGolden, RunsMatchTheCommittedHashStream) {
    std::map<std::string, std::vector<uint64_t>> runs;
    for (int m = 0; m < Tune::MODE_COUNT; ++m) {
        for (bool mini : {false, true}) runs[run_name(m, mini)] = run(Mode(m), mini);
    }
    // Setting the variable to any value, even 0, rewrites the stream.
    if (std::getenv("QL_UPDATE_GOLDEN")) {
        std::string text;
        char buf[32];
        for (const auto& [name, hashes] : runs) {
            text += name + "\n";
            for (uint64_t h : hashes) {
                // Sixteen padded digits, a newline and the terminator take 18 of the 32 bytes. The
                // cast is needed because uint64_t is not unsigned long long on every platform.
                std::snprintf(buf, sizeof buf, "%016llx\n", static_cast<unsigned long long>(h));
                text += buf;
            }
        }
        std::filesystem::create_directories(GOLDEN.parent_path());
        ASSERT_TRUE(write_text_file(GOLDEN, text));
        // The skip returns here, so a fresh stream is not compared with the runs that wrote it.
        GTEST_SKIP() << "wrote " << GOLDEN;
    }
    const auto golden = read_golden();
    ASSERT_EQ(golden.size(), runs.size()) << "missing or short " << GOLDEN;
    for (const auto& [name, hashes] : runs) {
        SCOPED_TRACE(name);
        const auto it = golden.find(name);
        ASSERT_NE(it, golden.end());
        ASSERT_EQ(it->second.size(), hashes.size());
        for (size_t t = 0; t < hashes.size(); ++t) {
            // Stops at the first difference, because later ticks build on the state that already
            // differs. Index 0 is the state after tick 1, hence t + 1.
            ASSERT_EQ(hashes[t], it->second[t]) << "first difference at tick " << t + 1;
        }
    }
}

}  // namespace
}  // namespace quenlark::sim
