/*
 * Feeds needed_chunks a table of views over twenty chunks and compares the whole list it returns,
 * order included, then checks that a level with no chunks gives an empty list.
 */
#include "play/play_scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenlark::play {
namespace {

TEST(NeededChunks, ReachRightByHalfAChunkAndKeepLongVisualsUpToEightBack) {
    // Twenty chunks whose visuals end at their chunk's end, but where a case says otherwise.
    const auto ends = [](std::vector<std::pair<int, double>> longer) {
        std::vector<double> e(20);
        for (size_t c = 0; c < e.size(); ++c) e[c] = double(c + 1) * PlayScene::CHUNK;
        for (const auto& [c, end] : longer) e[size_t(c)] = end;
        return e;
    };
    struct Case {
        const char* name;
        double left, right;
        std::vector<std::pair<int, double>> longer;
        std::vector<int> want;
    };
    // The 300 keeps chunk 9 out of the default cases: it ends at 10240, short of left - 256 =
    // 10284. With an offset of 256 or less, chunk 9 would still reach the view and belong in the
    // wanted lists.
    const double left = 10 * 1024 + 300;  // c0 = 10
    const Case cases[] = {
        {"in view", left, left + 1000, {}, {10, 11}},
        {"right + 512 reaches the next chunk", left, 12 * 1024 - 512, {}, {10, 11, 12}},
        {"right + 512 just short of it", left, 12 * 1024 - 513, {}, {10, 11}},
        {"eight back, reaching left - 256", left, left + 1000, {{2, left - 256}}, {2, 10, 11}},
        {"eight back, ending short of it", left, left + 1000, {{2, left - 256.5}}, {10, 11}},
        {"nine back never", left, left + 1000, {{1, 1e9}}, {10, 11}},
        {"chunk 0 bounds the left", 0, 1280, {}, {0, 1}},
        {"the last chunk bounds the right", 18 * 1024 + 300, 1e6, {}, {18, 19}},
        {"seven for six views", 2 * 1024 + 300, 8 * 1024 - 512, {}, {2, 3, 4, 5, 6, 7, 8}},
    };
    // The stale 99 and the reuse across cases prove that the call replaces the list; one that
    // appended would fail at the first case.
    std::vector<int> out{99};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayScene::needed_chunks(c.left, c.right, ends(c.longer), out);
        EXPECT_EQ(out, c.want);
    }
    PlayScene::needed_chunks(0, 1280, {}, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace quenlark::play
