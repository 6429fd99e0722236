/*
 * Checks LevelBuilder in two stages: what each placing call appends to the builder's own rows, and
 * what to_dict() makes of those rows. Placing keeps call order and one row per solid; to_dict()
 * then sorts, merges touching solids and translates the visual indices, all without changing the
 * builder. Tests of the first stage read members such as _objs and _vis, while tests of the second
 * unpack the document's flat number arrays back into rows with objects_of and visuals_of.
 */
#include "level/level_builder.h"

#include "base/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quenlark::level {
namespace {

using sim::Orb;
using sim::Pad;
using sim::Saw;
using sim::Speed;
using Obj = LevelBuilder::ObjectRow;
using Vis = LevelBuilder::VisualRow;

using K = sim::LevelData::K;
constexpr K SOLID = K::SOLID, HAZARD = K::HAZARD, PAD = K::PAD, ORB = K::ORB, PORTAL = K::PORTAL, COIN = K::COIN;

// The document stores objects as one flat array of eight numbers each, in the order kind, sub, x0,
// y0, x1, y1, aux, vis. The stride and the order here must follow obj_fields; numbers left over
// after the last full row are ignored.
std::vector<Obj> objects_of(const Json& doc) {
    std::vector<Obj> out;
    const Json& a = doc.at("objects");
    for (size_t i = 0; i + 8 <= a.size(); i += 8) {
        out.push_back(Obj{static_cast<K>(a[i].get<int32_t>()), a[i + 1].get<int32_t>(), a[i + 2].get<double>(), a[i + 3].get<double>(),
                          a[i + 4].get<double>(), a[i + 5].get<double>(), a[i + 6].get<double>(),
                          a[i + 7].get<int32_t>()});
    }
    return out;
}

// Same unpacking with nine numbers per visual: type, x, y, w, h, rot, param, ch, grp.
std::vector<Vis> visuals_of(const Json& doc) {
    std::vector<Vis> out;
    const Json& a = doc.at("visuals");
    for (size_t i = 0; i + 9 <= a.size(); i += 9) {
        out.push_back(Vis{a[i].get<int32_t>(), a[i + 1].get<double>(), a[i + 2].get<double>(), a[i + 3].get<double>(),
                          a[i + 4].get<double>(), a[i + 5].get<int32_t>(), a[i + 6].get<int32_t>(),
                          a[i + 7].get<int32_t>(), a[i + 8].get<int32_t>()});
    }
    return out;
}

// Coordinates come from sums such as 1400 - 6.4, which binary doubles only approximate, so they
// get a tolerance. Kinds, subs and indices are integers and must match exactly.
void expect_near_obj(const Obj& got, const Obj& want) {
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.sub, want.sub);
    EXPECT_NEAR(got.x0, want.x0, 1e-9);
    EXPECT_NEAR(got.y0, want.y0, 1e-9);
    EXPECT_NEAR(got.x1, want.x1, 1e-9);
    EXPECT_NEAR(got.y1, want.y1, 1e-9);
    EXPECT_NEAR(got.aux, want.aux, 1e-9);
    EXPECT_EQ(got.vis, want.vis);
}

void expect_near_vis(const Vis& got, const Vis& want) {
    EXPECT_EQ(got.type, want.type);
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.w, want.w, 1e-9);
    EXPECT_NEAR(got.h, want.h, 1e-9);
    EXPECT_EQ(got.rot, want.rot);
    EXPECT_EQ(got.param, want.param);
    EXPECT_EQ(got.ch, want.ch);
    EXPECT_EQ(got.grp, want.grp);
}

int32_t vt(VT t) { return static_cast<int32_t>(t); }

// Each primitive's hit box comes from the tuning sizes and its drawn rectangle from the drawing sizes;
// a mix-up between the two, or a wrong edge of a cell, shows here.
TEST(LevelBuilder, PrimitivesPlaceHitBoxesAndVisuals) {
    struct Case {
        const char* name;
        // Each case runs on a new builder, so its first visual has index 0, and that is the vis
        // value of every expected object.
        std::function<void(LevelBuilder&)> place;
        // Expected hit boxes as corners. Cells are 64 px, so block(100, 1, 2, 3) spans x 100 to
        // 100 + 128 = 228 and y 64 to 64 + 192 = 256. A spike's box is 12.8 by 25.6 around the
        // middle of its cell, which is why turning it by 180 leaves the box where it was. The
        // small spike's box sits 6.4 px from the surface it grows from, so hanging in row 5 moves
        // it from 326.4 up to 364.8.
        std::vector<Obj> objs;
        // Expected drawings as a corner plus width and height, unlike the corner pairs above. The
        // two sizes differ in both directions: an orb is hit within 76.8 px but drawn at 64, while
        // a large saw is hit within 138 px and drawn at 162.84. The closing -1, -1 means no
        // channel and no group.
        std::vector<Vis> vis;
    };
    const int32_t gate = vt(VT::SPEED_GATE);
    // Orb angles are limited to 70 either way, so 90 becomes 70 and -80 becomes -70. Within the
    // limit the object keeps the fraction, -12.4, and the visual takes the whole number -12. Mode
    // and full portals are hit anywhere from y -1000 to 3000, yet drawn 192 px high: a floor of
    // 128 puts the drawing at 192, and a centre of 300 puts it at 300 - 96 = 204. A teleport keeps
    // its exit height, 480, in aux.
    const Case cases[] = {
        {"block 2x3 at row 1", [](LevelBuilder& b) { b.block(100, 1, 2, 3); },
         {{SOLID, 0, 100, 64, 228, 256, 0, 0}}, {{vt(VT::BLOCK), 100, 64, 128, 192, 0, 0, -1, -1}}},
        {"solid just under 48 px is a slab", [](LevelBuilder& b) { b.solid(0, 0, 64, 47.9); },
         {{SOLID, 0, 0, 0, 64, 47.9, 0, 0}}, {{vt(VT::SLAB), 0, 0, 64, 47.9, 0, 0, -1, -1}}},
        {"solid of exactly 48 px is a block", [](LevelBuilder& b) { b.solid(0, 0, 64, 48); },
         {{SOLID, 0, 0, 0, 64, 48, 0, 0}}, {{vt(VT::BLOCK), 0, 0, 64, 48, 0, 0, -1, -1}}},
        {"top slab", [](LevelBuilder& b) { b.slab(64, 2, 3, true); },
         {{SOLID, 0, 64, 160, 256, 192, 0, 0}}, {{vt(VT::SLAB), 64, 160, 192, 32, 0, 0, -1, -1}}},
        {"floor spike", [](LevelBuilder& b) { b.spike(1400); },
         {{HAZARD, 0, 1393.6, 19.2, 1406.4, 44.8, 0, 0}}, {{vt(VT::SPIKE), 1368, 0, 64, 64, 0, 0, -1, -1}}},
        {"hanging spike keeps its box centred", [](LevelBuilder& b) { b.spike(100, 5, 180); },
         {{HAZARD, 0, 93.6, 339.2, 106.4, 364.8, 0, 0}}, {{vt(VT::SPIKE), 68, 320, 64, 64, 180, 0, -1, -1}}},
        {"small spike on the floor of row 5", [](LevelBuilder& b) { b.spike(100, 5, 0, true); },
         {{HAZARD, 0, 93.6, 326.4, 106.4, 339.2, 0, 0}}, {{vt(VT::SPIKE_SMALL), 68, 320, 64, 64, 0, 0, -1, -1}}},
        {"small spike hanging in row 5", [](LevelBuilder& b) { b.spike(100, 5, 180, true); },
         {{HAZARD, 0, 93.6, 364.8, 106.4, 377.6, 0, 0}}, {{vt(VT::SPIKE_SMALL), 68, 320, 64, 64, 180, 0, -1, -1}}},
        {"large saw, counter-clockwise", [](LevelBuilder& b) { b.saw(500, 200, Saw::LARGE, true); },
         {{HAZARD, 1, 431, 131, 569, 269, 0, 0}},
         {{vt(VT::SAW), 500 - 81.42, 200 - 81.42, 162.84, 162.84, 1, 0, -1, -1}}},
        {"hazard box drawn as a slab", [](LevelBuilder& b) { b.hazard_box(0, 0, 10, 20, VT::SLAB); },
         {{HAZARD, 0, 0, 0, 10, 20, 0, 0}}, {{vt(VT::SLAB), 0, 0, 10, 20, 0, 0, -1, -1}}},
        {"floor pad", [](LevelBuilder& b) { b.pad(3800, 0.0, Pad::RED); },
         {{PAD, 2, 3773.35, 0, 3826.65, 8.5, 0, 0}}, {{vt(VT::PAD), 3768, 0, 64, 16, 0, 2, -1, -1}}},
        {"ceiling pad hangs below its surface", [](LevelBuilder& b) { b.pad(100, 384, Pad::GRAVITY, true); },
         {{PAD, 3, 73.35, 375.5, 126.65, 384, 0, 0}}, {{vt(VT::PAD), 68, 368, 64, 16, 180, 3, -1, -1}}},
        {"orb past the dash limit", [](LevelBuilder& b) { b.orb(100, 190, Orb::DASH_GREEN, 90.0); },
         {{ORB, 7, 61.6, 151.6, 138.4, 228.4, 70, 0}}, {{vt(VT::ORB), 68, 158, 64, 64, 70, 7, -1, -1}}},
        {"orb at a fractional angle", [](LevelBuilder& b) { b.orb(100, 190, Orb::DASH_MAGENTA, -12.4); },
         {{ORB, 8, 61.6, 151.6, 138.4, 228.4, -12.4, 0}}, {{vt(VT::ORB), 68, 158, 64, 64, -12, 8, -1, -1}}},
        {"orb below the dash limit", [](LevelBuilder& b) { b.orb(100, 190, Orb::YELLOW, -80.0); },
         {{ORB, 0, 61.6, 151.6, 138.4, 228.4, -70, 0}}, {{vt(VT::ORB), 68, 158, 64, 64, -70, 0, -1, -1}}},
        {"coin", [](LevelBuilder& b) { b.coin(640, 300, 2); },
         {{COIN, 2, 608, 268, 672, 332, 0, 0}}, {{vt(VT::COIN), 608, 268, 64, 64, 0, 2, -1, -1}}},
        {"gravity portal", [](LevelBuilder& b) { b.portal_gravity(6100, 128, 1); },
         {{PORTAL, 1, 6068, 32, 6132, 224, 0, 0}}, {{vt(VT::PORTAL_GRAV), 6068, 32, 64, 192, 0, 1, -1, -1}}},
        {"mode portal spans the field, drawn above its floor", [](LevelBuilder& b) { b.portal_mode(8100, 11, 128); },
         {{PORTAL, 11, 8068, -1000, 8132, 3000, 128, 0}}, {{vt(VT::PORTAL_MODE), 8068, 192, 64, 192, 0, 11, -1, -1}}},
        {"full portal with a free aux", [](LevelBuilder& b) { b.portal_full(200, 25, 300, 64); },
         {{PORTAL, 25, 168, -1000, 232, 3000, 64, 0}}, {{vt(VT::PORTAL_MODE), 168, 204, 64, 192, 0, 25, -1, -1}}},
        {"teleport adds an exit visual without an object", [](LevelBuilder& b) { b.portal_teleport(900, 160, 480); },
         {{PORTAL, 26, 868, 64, 932, 256, 480, 0}},
         {{vt(VT::PORTAL_TELE_IN), 868, 64, 64, 192, 0, 26, -1, -1},
          {vt(VT::PORTAL_TELE_OUT), 868, 384, 64, 192, 0, 26, -1, -1}}},
        {"speed gate", [](LevelBuilder& b) { b.speed_at(11800, Speed::X2); }, {},
         {{gate, 11768, 0, 64, 192, 0, 2, -1, -1}}},
        {"finish", [](LevelBuilder& b) { b.set_finish(14900); }, {},
         {{vt(VT::FINISH), 14900, 0, 64, 720, 0, 0, -1, -1}}},
        {"decoration", [](LevelBuilder& b) { b.deco(3, 600, 256, 160, 192, 9); }, {},
         {{vt(VT::DECO), 600, 256, 160, 192, 3, 9, -1, -1}}},
        {"gap draws nothing", [](LevelBuilder& b) { b.gap(5320, 5512); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelBuilder b;
        c.place(b);
        // Both counts are checked before the loops index the rows in step. They also carry the
        // cases with empty lists, where a gate, a finish, a decoration or a gap must add no
        // object.
        ASSERT_EQ(b._objs.size(), c.objs.size());
        ASSERT_EQ(b._vis.size(), c.vis.size());
        for (size_t i = 0; i < c.objs.size(); ++i) expect_near_obj(b._objs[i], c.objs[i]);
        for (size_t i = 0; i < c.vis.size(); ++i) expect_near_vis(b._vis[i], c.vis[i]);
    }
}

// Two solids join when they share bottom and top, the right edge of one meets the left edge of the
// next, and the joined run is no wider than 1024 px.
TEST(LevelBuilder, SolidsMergeIntoRunsOfAtMost1024Px) {
    struct Case {
        const char* name;
        std::function<void(LevelBuilder&)> place;
        // Each box is x0, y0, x1, y1.
        std::vector<std::array<double, 4>> boxes;  // merged solids in document order
    };
    // Sixteen of the twenty blocks fill 16 * 64 = 1024 px, and the other four form a second run up
    // to 1280. Edges 0.009 px apart count as touching, and the run then ends at the last solid's
    // own right edge; edges 0.5 px apart do not. An overlap of 32 px is no touch either. The limit
    // stops a run from growing but cuts nothing: a solid of 1100 px stays whole and takes in no
    // neighbour.
    const Case cases[] = {
        {"twenty blocks side by side",
         [](LevelBuilder& b) {
             for (int i = 0; i < 20; ++i) b.block(i * 64.0, 0);
         },
         {{0, 0, 1024, 64}, {1024, 0, 1280, 64}}},
        {"different heights on one row stay apart",
         [](LevelBuilder& b) {
             b.block(0, 0, 1, 1);
             b.block(64, 0, 1, 2);
         },
         {{0, 0, 64, 64}, {64, 0, 128, 128}}},
        {"half a pixel apart",
         [](LevelBuilder& b) {
             b.solid(0, 0, 64, 64);
             b.solid(64.5, 0, 128.5, 64);
         },
         {{0, 0, 64, 64}, {64.5, 0, 128.5, 64}}},
        {"within a hundredth of a pixel",
         [](LevelBuilder& b) {
             b.solid(0, 0, 64, 64);
             b.solid(64.009, 0, 128, 64);
         },
         {{0, 0, 128, 64}}},
        {"overlapping solids stay apart",
         [](LevelBuilder& b) {
             b.solid(0, 0, 64, 64);
             b.solid(32, 0, 96, 64);
         },
         {{0, 0, 64, 64}, {32, 0, 96, 64}}},
        {"a single wide solid stays whole",
         [](LevelBuilder& b) {
             b.solid(0, 0, 1100, 64);
             b.solid(1100, 0, 1164, 64);
         },
         {{0, 0, 1100, 64}, {1100, 0, 1164, 64}}},
        {"placed out of order, merged by position",
         [](LevelBuilder& b) {
             b.block(128, 0);
             b.block(0, 0);
             b.block(64, 0);
             b.block(64, 3);
         },
         {{0, 0, 192, 64}, {64, 192, 128, 256}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelBuilder b;
        c.place(b);
        // Merging happens in to_dict(), so the boxes are read from the document and not from
        // _objs, which still has one row per placed solid.
        const std::vector<Obj> objs = objects_of(b.to_dict());
        ASSERT_EQ(objs.size(), c.boxes.size());
        for (size_t i = 0; i < objs.size(); ++i) {
            EXPECT_EQ(objs[i].kind, SOLID);
            EXPECT_EQ(objs[i].x0, c.boxes[i][0]);
            EXPECT_EQ(objs[i].y0, c.boxes[i][1]);
            EXPECT_EQ(objs[i].x1, c.boxes[i][2]);
            EXPECT_EQ(objs[i].y1, c.boxes[i][3]);
        }
        EXPECT_EQ(visuals_of(b.to_dict()).size(), b._vis.size()) << "every placed solid keeps its visual";
    }
}

// Objects are re-sorted by x0 and visuals by x, so every stored index must be translated; a run
// points at the visual of its first (leftmost) block.
TEST(LevelBuilder, VisualIndicesFollowTheirObjects) {
    // The spike's visual is placed first, as index 0, but six others have a smaller x: three
    // blocks, the orb and both teleport ends. Its object must therefore point at index 6 in the
    // document.
    LevelBuilder b;
    b.spike(900);                  // visual x 868
    b.set_finish(2000);            // visual only, x 2000
    b.block(192, 0);               // run of three blocks placed right to left
    b.block(128, 0);
    b.block(64, 0);
    b.orb(300, 300);               // visual x 268
    b.portal_teleport(500, 96, 400);
    const Json doc = b.to_dict();
    const std::vector<Obj> objs = objects_of(doc);
    const std::vector<Vis> vis = visuals_of(doc);
    // The three blocks become one run, next to the orb, the portal and the spike. The finish and
    // the teleport's exit exist only as visuals.
    ASSERT_EQ(objs.size(), 4u);
    for (size_t i = 1; i < vis.size(); ++i) EXPECT_LE(vis[i - 1].x, vis[i].x);

    EXPECT_EQ(objs[0].kind, SOLID);
    EXPECT_EQ(objs[0].x1, 256.0);
    // The leftmost block was placed last of the three, so the run has to take its index from the
    // sorted order and not from the order of placing.
    EXPECT_EQ(vis[static_cast<size_t>(objs[0].vis)].x, 64.0);
    EXPECT_EQ(vis[static_cast<size_t>(objs[0].vis)].type, vt(VT::BLOCK));
    EXPECT_EQ(objs[1].kind, ORB);
    EXPECT_EQ(vis[static_cast<size_t>(objs[1].vis)].type, vt(VT::ORB));
    EXPECT_EQ(objs[2].kind, PORTAL);
    // Entry and exit are both drawn at x 468, so a lookup by position alone could pick the wrong
    // one.
    EXPECT_EQ(vis[static_cast<size_t>(objs[2].vis)].type, vt(VT::PORTAL_TELE_IN));
    EXPECT_EQ(objs[3].kind, HAZARD);
    EXPECT_EQ(vis[static_cast<size_t>(objs[3].vis)].type, vt(VT::SPIKE));
    EXPECT_EQ(vis[static_cast<size_t>(objs[3].vis)].x, 868.0);
}

// The sorts must be stable: objects with the same x0, gates at the same x and triggers at the same
// time stay in the order they were placed. The later of two gates at one x is thus also the later
// entry in the document.
TEST(LevelBuilder, EqualKeysKeepPlacementOrder) {
    LevelBuilder b;
    b.coin(100, 100, 0);
    b.coin(100, 300, 1);
    b.hazard_box(68, 0, 80, 10);  // same x0 and visual x as the coins
    b.speed_at(640, Speed::X3);
    b.speed_at(640, Speed::X2);
    b.trigger(1.0, {{"type", "shake"}, {"n", 0}});
    b.trigger(0.5, {{"type", "shake"}, {"n", 1}});
    b.trigger(1.0, {{"type", "shake"}, {"n", 2}});
    const Json doc = b.to_dict();
    const std::vector<Obj> objs = objects_of(doc);
    ASSERT_EQ(objs.size(), 3u);
    EXPECT_EQ(objs[0].sub, 0);
    EXPECT_EQ(objs[1].sub, 1);
    EXPECT_EQ(objs[2].kind, HAZARD);
    // The leading 1 is the start speed at x 0; the two gates at 640 follow in placing order.
    EXPECT_EQ(doc["speed_id"], Json::parse("[1, 3, 2]"));
    std::vector<int> order;
    for (const Json& t : doc["triggers"]) order.push_back(t["n"].get<int>());
    // The trigger at 0.5 moves to the front, and the two at 1.0 keep their order, 0 before 2.
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));
}

TEST(LevelBuilder, DocumentHasItsKeysInFixedOrderAndLeavesTheBuilderUnchanged) {
    LevelBuilder b;
    b.block(128, 0);
    b.block(64, 0);
    b.speed_at(900, Speed::X2);
    b.speed_at(300, Speed::X3);
    b.gap(800, 900);
    b.gap(200, 300);
    // This copy holds the rows as placed, right block before left, so a to_dict() that sorted or
    // merged in place would show up below.
    const LevelBuilder before = b;
    const Json doc = b.to_dict();
    std::vector<std::string> keys;
    // Iteration must give the keys in the order they were written. A Json type that sorted its
    // keys would start with channels.
    for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> want = {
        "format",     "id",      "title_key",  "difficulty", "start_x",     "finish_x",     "start",
        "speed_x",    "speed_id", "gaps",      "obj_fields", "objects",     "vis_fields",   "visuals",
        "group_sets", "channels", "triggers",  "deco_fields", "deco_sprites", "deco",        "meta"};
    EXPECT_EQ(keys, want);
    // Entry 0 is the start of the level with the start speed; the gates follow by x although 900
    // was placed before 300.
    EXPECT_EQ(doc["speed_x"], Json::parse("[0.0, 300.0, 900.0]"));
    EXPECT_EQ(doc["speed_id"], Json::parse("[1, 3, 2]"));
    // Gaps are flat pairs of from and to. They are sorted as pairs, so 200 stays with 300 and 800
    // with 900.
    EXPECT_EQ(doc["gaps"], Json::parse("[200.0, 300.0, 800.0, 900.0]"));

    EXPECT_EQ(b._objs, before._objs);
    EXPECT_EQ(b._vis, before._vis);
    // A second call gives the same document, so a builder can be written out more than once.
    EXPECT_EQ(b.to_dict(), doc);
}

TEST(LevelBuilder, StartBlockWritesMiniOnlyWhenSet) {
    LevelBuilder b;
    b.start_mode = sim::Mode::SHIP;
    b.start_grav = -1;
    b.start_floor = 128.0;
    // The mini key is left out while the flag is false, not written as false.
    EXPECT_EQ(b.to_dict()["start"], Json::parse(R"({"mode": 1, "grav": -1, "floor": 128.0})"));
    b.start_mini = true;
    EXPECT_EQ(b.to_dict()["start"], Json::parse(R"({"mode": 1, "grav": -1, "floor": 128.0, "mini": true})"));
}

TEST(LevelBuilder, GroupSetsAreExactOrderedListsOfAtMostFourOnVisuals) {
    LevelBuilder b;
    // Visuals store an index into the list of distinct group sets. A set is matched by its exact
    // order, so {3, 40} becomes set 0, {40, 3} becomes set 1, and the third decoration finds set 0
    // again.
    b._cur_groups = {3, 40};
    b.deco(0, 0, 0, 10, 10);
    b._cur_groups = {40, 3};
    b.deco(0, 10, 0, 10, 10);
    b._cur_groups = {3, 40};
    b.deco(0, 20, 0, 10, 10);
    b.set_groups({1, 2, 3, 4, 5, 6});
    // set_groups cuts the list to four at once. The direct assignment below skips that cut, so the
    // limit is applied again when a visual is added.
    EXPECT_EQ(b._cur_groups, (std::vector<int32_t>{1, 2, 3, 4}));
    b.deco(0, 30, 0, 10, 10);
    b._cur_groups = {7, 8, 9, 10, 11};  // assigned directly past the limit
    b.deco(0, 40, 0, 10, 10);
    b.set_groups({});
    b.deco(0, 50, 0, 10, 10);
    // Sprites take their groups from the options and keep all six; the limit of four holds for
    // visuals only.
    b.deco_sprite("B1", "lamp", 0, 0, {.groups = {1, 2, 3, 4, 5, 6}});

    std::vector<int32_t> grp;
    for (const Vis& v : b._vis) grp.push_back(v.grp);
    // The last visual has an empty group list and gets -1, without adding an empty set.
    EXPECT_EQ(grp, (std::vector<int32_t>{0, 1, 0, 2, 3, -1}));
    const std::vector<std::vector<int32_t>> sets = {{3, 40}, {40, 3}, {1, 2, 3, 4}, {7, 8, 9, 10}, {1, 2, 3, 4, 5, 6}};
    EXPECT_EQ(b._group_sets, sets);
    ASSERT_EQ(b._deco_rows.size(), 1u);
    EXPECT_EQ(b._deco_rows[0].grp, 4);
    EXPECT_EQ(b.to_dict()["group_sets"], Json(sets));
}

TEST(LevelBuilder, ChannelsByName) {
    LevelBuilder b;
    b.set_channel("C3");
    b.deco(0, 0, 0, 1, 1);
    b.set_channel("c3");  // names are exact
    b.deco(0, 0, 0, 1, 1);
    b.set_channel("GLOW");
    b.deco(0, 0, 0, 1, 1);
    b.set_channel("");
    b.deco(0, 0, 0, 1, 1);
    std::vector<int32_t> ch;
    for (const Vis& v : b._vis) ch.push_back(v.ch);
    // C3 is channel 7 and GLOW is channel 4. The unknown c3 gives -1 and does not leave the
    // earlier 7 in force, and an empty name clears the channel as well.
    EXPECT_EQ(ch, (std::vector<int32_t>{7, -1, 4, -1}));

    b.set_channel_color("BG", "#050A1A");
    b.set_channel_color("NOPE", "#123456");  // kept; the reader skips it
    // A second colour for the same channel replaces the first.
    b.set_channel_color("BG", "#000000");
    EXPECT_EQ(b.to_dict()["channels"], Json::parse(R"({"BG": "#000000", "NOPE": "#123456"})"));
}

TEST(LevelBuilder, DecoSpritesInternNamesAndReadTheirOptions) {
    LevelBuilder b;
    b.deco_sprite("B2", "sign", 300, 224, {.sx = 0.5, .sy = 0.75, .rot = 15, .ch = "C6", .blend = "add", .alpha = 0.3});
    b.deco_sprite("BG_FAR", "moon", 100, 0);
    b.deco_sprite("T2", "sign", 200, 10, {.ch = "C99", .blend = "screen"});
    ASSERT_EQ(b._deco_rows.size(), 3u);
    // Names are stored once, in order of first use, and rows hold the index. The third sprite
    // reuses entry 0 and adds no name.
    EXPECT_EQ(b._deco_names, (std::vector<std::string>{"sign", "moon"}));
    // Row values follow deco_fields: layer, sprite, x, y, sx, sy, rot, ch, blend, grp, alpha. B2
    // is layer 4, C6 is channel 10 and the add blend is 1.
    EXPECT_EQ(b._deco_rows[0], (LevelBuilder::DecoRow{4, 0, 300, 224, 0.5, 0.75, 15, 10, 1, -1, 0.3}));
    // Without options the sprite gets scale 1, no rotation, channel 5, blend 0, no group and full
    // alpha.
    EXPECT_EQ(b._deco_rows[1], (LevelBuilder::DecoRow{0, 1, 100, 0, 1.0, 1.0, 0.0, 5, 0, -1, 1.0}));
    // An unknown channel name gives -1, which differs from the default 5 for a name left out. The
    // blend screen falls back to 0.
    EXPECT_EQ(b._deco_rows[2], (LevelBuilder::DecoRow{7, 0, 200, 10, 1.0, 1.0, 0.0, -1, 0, -1, 1.0}));

    const Json doc = b.to_dict();
    EXPECT_EQ(doc["deco_sprites"], Json::parse(R"(["sign", "moon"])"));
    EXPECT_EQ(doc["deco_fields"],
              Json::parse(R"(["layer","sprite","x","y","sx","sy","rot","ch","blend","grp","alpha"])"));
    // Sorted by x: moon (100), the second sign (200), the first sign (300).
    const Json& d = doc["deco"];
    // Three rows of eleven numbers. The x of row n is at 11 * n + 2, so 2, 13 and 24, and index 22
    // is the layer of the last row, the B2 sprite placed first.
    ASSERT_EQ(d.size(), 33u);
    EXPECT_EQ(d[2], 100.0);
    EXPECT_EQ(d[13], 200.0);
    EXPECT_EQ(d[24], 300.0);
    EXPECT_EQ(d[22], 4);
}

TEST(LevelBuilder, DecoSpriteRefusesAnUnknownLayer) {
    LevelBuilder b;
    // The capture has to exist before the calls whose messages it collects.
    LogCapture log;
    b.deco_sprite("B4", "lamp", 0, 0);
    b.deco_sprite("b1", "lamp", 0, 0);
    EXPECT_TRUE(log.contains("deco_sprite: unknown layer B4"));
    EXPECT_TRUE(log.contains("deco_sprite: unknown layer b1"));
    EXPECT_TRUE(b._deco_rows.empty());
    // The layer is checked before the name is stored, so a refused sprite leaves no unused name
    // behind. Layer names are case-sensitive: b1 is refused although B1 exists.
    EXPECT_TRUE(b._deco_names.empty());
}

TEST(LevelBuilder, TriggerErrorsNameMovingGroupsWithCollisionObjects) {
    LevelBuilder b;
    b.set_groups({5, 6});
    b.block(640, 0);   // in moving group 5 and in 6, which only pulses
    b.deco(0, 0, 0, 64, 64);  // moving group, but no collision object
    b.set_groups({6, 7});
    b.spike(1000);     // in moving group 7 (rotated)
    b.set_groups({});
    b.block(704, 0);   // merges with the first block in the document, but has no group
    b.deco_sprite("B1", "gear", 0, 0, {.groups = {5}});  // decoration never collides
    // Belonging to a group is no error in itself; it takes a move or rotate trigger for that
    // group.
    EXPECT_TRUE(b.trigger_errors().empty()) << "no move or rotate trigger yet";

    b.trigger(1.0, {{"type", "move"}, {"group", 5}, {"dx", 64}});
    b.trigger(2.0, {{"type", "pulse"}, {"group", 6}});
    // The group is given as the double 7.0 and must still match the integer 7.
    b.trigger(3.0, {{"type", "rotate"}, {"group", 7.0}, {"deg", 90}});
    // A second move of group 5 must not repeat the message.
    b.trigger(4.0, {{"type", "move"}, {"group", 5}});
    b.trigger(5.0, {{"type", "move"}});  // malformed: names no group
    // One message per moving group, with the object's left edge rounded to a whole number: the
    // spike at 1000 starts at 993.6 and is reported as 994. Group 6 only pulses and is not listed,
    // even though it holds both objects.
    const std::vector<std::string> want = {
        "group 5 moves but contains a collision object (kind 1 at x=640): moving solids come in phase 2",
        "group 7 moves but contains a collision object (kind 2 at x=994): moving solids come in phase 2",
    };
    EXPECT_EQ(b.trigger_errors(), want);
}

TEST(LevelBuilder, TriggerSetsItsTimeOnACopy) {
    LevelBuilder b;
    const Json rec = {{"type", "shake"}, {"t", 99.0}, {"strength", 4.0}};
    // The time argument wins over a t already in the record, and the caller's record keeps its 99.
    b.trigger(2.5, rec);
    ASSERT_EQ(b._triggers.size(), 1u);
    EXPECT_EQ(b._triggers[0]["t"], 2.5);
    EXPECT_EQ(b._triggers[0]["strength"], 4.0);
    EXPECT_EQ(rec["t"], 99.0);
}

}  // namespace
}  // namespace quenlark::level
