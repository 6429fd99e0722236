/*
 * Builds small levels in code, lets an InteractiveLayer turn the rows near its view into slots,
 * and reads those slots back: shader parameters, anchors, lights, sparks and pools. Except for the
 * paused test, which places its layer on a canvas by hand, the tests go through layer_for, which
 * adds a layer to the tree, gives it the level and syncs it for one view. State such as the time
 * or the decoy flash is set on the layer first and read from the slots after another sync. The
 * layer is given the level's address, so a level has to outlive its use by the layer.
 */
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_backend.h"
#include "level/level_builder.h"
#include "render/interactive_layer.h"
#include "render/mask_pass.h"
#include "sim/level_data.h"
#include "support/allocations.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quenlark::render {
namespace {

using level::LevelBuilder;
using VT = LevelBuilder::VT;
using Kind = InteractiveLayer::Kind;
using Slot = InteractiveLayer::Slot;
using LD = sim::LevelData;

constexpr float PI = std::numbers::pi_v<float>;

// Gives one float of a slot's shader parameter, with i choosing the component of a vector. A
// missing name or component gives NAN, which equals nothing, so a misspelt parameter fails the
// expectation instead of reading past the span.
float param(const Slot& s, std::string_view name, size_t i = 0) {
    const std::span<const float> v = s.mat->get(name);
    return i < v.size() ? v[i] : NAN;
}

// Splits 0xRRGGBB into channels from 0 to 1: 0xFFD21F gives 255/255 = 1, 210/255 = 0.82 and 31/255
// = 0.12.
Color hex(uint32_t rgb) { return Color(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f); }

class InteractiveLayerTest : public test::ServicesTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the settings below are reached through its
        // services. Quality 3 with lighting on is the state in which lights are expected, so a
        // test that wants them dark has to change it.
        ServicesTest::SetUp();
        start({});
        settings().set_value("quality", 3, false);
        settings().set_value("lighting", true, false);
    }
    void TearDown() override {
        // The class mask is static and outlives the layer that a test made. Left on, it would keep
        // lights and sparks off in the tests that follow.
        InteractiveLayer::set_class_mask(false);
        ServicesTest::TearDown();
    }
    core::Settings& settings() { return services().settings; }

    /// The layer over a level, in the tree, with its view at [left, left + 1280).
    InteractiveLayer& layer_for(const LD& level, double left = 0.0) {
        // The tree owns the layer; layer_ only points at it. A second call adds another layer and
        // moves the pointer on, so loops remove the old one first.
        layer_ = tree().root()->add_child(std::make_unique<InteractiveLayer>());
        layer_->setup(&level);
        view(left);
        return *layer_;
    }
    // Moves the 1280 px wide view and syncs at once, so slots have been taken or given back for
    // the new window when this returns.
    void view(double left) {
        layer_->view_left = left;
        layer_->view_right = left + 1280.0;
        layer_->sync();
    }
    InteractiveLayer* layer_ = nullptr;
};

TEST_F(InteractiveLayerTest, EachVisualKindBindsItsShaderAnchorTurnColourAndGlyph) {
    // One visual to build and the slot expected from it. A glyph of 0 stands for no glyph, and a
    // negative value means that the parameter under key is not compared.
    struct Row {
        const char* what;
        VT type;
        double x, y, w, h;
        int32_t rot, param;
        const char* shader;
        engine::Vec2 anchor;
        float turn;
        Color color;
        int glyph;
        const char* key;  ///< one kind parameter and its value
        float value;
    };
    // Level y points up and canvas y down, so anchors are negated: the orb at y 50, 60 high, has
    // its centre at -(50 + 30) = -80. Pads anchor at the edge they sit on, which for the ceiling
    // pad is -(200 + 10) = -210. Codes outside the usual ones still need a complete look: mode 99
    // gets glyph 10, gate 9 a count of 4 and coin 5 index 2.
    const Row rows[] = {
        {"pad", VT::PAD, 100, 0, 60, 10, 0, 0, "pad", {130, 0}, 0, hex(0xFFD21F), 1, "size", 112},
        {"ceiling pad", VT::PAD, 100, 200, 60, 10, 180, 1, "pad", {130, -210}, PI, hex(0xFF5FD2), 2, "seed", -1},
        {"pad of type 7", VT::PAD, 100, 0, 60, 10, 0, 7, "pad", {130, 0}, 0, hex(0xA55CFF), 28, "size", 112},
        {"orb of type -1", VT::ORB, 100, 50, 60, 60, 0, -1, "orb", {130, -80}, 0, hex(0xFFD21F), 1, "thin", 0},
        {"pink orb", VT::ORB, 100, 50, 60, 60, 0, 1, "orb", {130, -80}, 0, hex(0xFF5FD2), 2, "thin", 1},
        {"black orb", VT::ORB, 100, 50, 60, 60, 0, 5, "orb", {130, -80}, 0, hex(0x8C5CFF), 6, "dark_core", 1},
        {"dash orb", VT::ORB, 100, 50, 60, 60, 45, 8, "orb", {130, -80}, -PI / 4, hex(0xFF3DDB), 29, "dash_tail", 1},
        {"gravity up", VT::PORTAL_GRAV, 100, 0, 40, 200, 0, 1, "portal", {120, -100}, 0, hex(0xFFD21F), 0, "arrows",
         1},
        {"gravity toggle", VT::PORTAL_GRAV, 100, 0, 40, 200, 0, 2, "portal", {120, -100}, 0, hex(0x3DFF8A), 4,
         "arrows", 0},
        {"gravity sub-code 5", VT::PORTAL_GRAV, 100, 0, 40, 200, 0, 5, "portal", {120, -100}, 0, hex(0x4FC3FF), 0,
         "arrows", -1},
        {"ship portal", VT::PORTAL_MODE, 100, 0, 40, 200, 0, 11, "portal", {120, -100}, 0, hex(0xFF3DDB), 11,
         "half_frame", 94},
        {"mini portal", VT::PORTAL_MODE, 100, 0, 40, 200, 0, 21, "portal", {120, -100}, 0, hex(0xFF5FD2), 21,
         "half_frame", 58},
        {"unknown mode key", VT::PORTAL_MODE, 100, 0, 40, 200, 0, 99, "portal", {120, -100}, 0, hex(0x3DFF8A), 10,
         "half_frame", 94},
        {"teleport entry", VT::PORTAL_TELE_IN, 100, 0, 40, 200, 0, 26, "portal", {120, -100}, 0, hex(0x3D8BFF), 26,
         "half_frame", 74},
        {"teleport exit", VT::PORTAL_TELE_OUT, 100, 0, 40, 200, 0, 26, "portal", {120, -100}, 0, hex(0xFF8A3D), 27,
         "half_frame", 74},
        {"half speed", VT::SPEED_GATE, 100, 0, 40, 200, 0, 0, "gate", {120, -100}, 0, hex(0xFF9A1F), 0, "dir", -1},
        {"gate 9", VT::SPEED_GATE, 100, 0, 40, 200, 0, 9, "gate", {120, -100}, 0, hex(0xFF4A3D), 0, "count", 4},
        {"finish", VT::FINISH, 100, 0, 64, 2000, 0, 0, "finish", {132, -500}, 0, hex(0x29E6FF), 0, "size", 176},
        {"coin 5", VT::COIN, 100, 40, 40, 40, 0, 5, "coin", {120, -60}, 0, hex(0xFFC83D), 0, "index", 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LevelBuilder b;
        b._add_vis(VT::BLOCK, 0, 0, 64, 64);  // a row the layer does not draw
        b._add_vis(r.type, r.x, r.y, r.w, r.h, r.rot, r.param);
        const LD level = b.build();
        InteractiveLayer& layer = layer_for(level);
        ASSERT_EQ(layer.active(), 1);
        // The block at x 0 takes index 0, so the visual under test is index 1. Slots are looked up
        // by the level's index, not by their order among the drawn ones.
        const Slot* s = layer.slot_of(1);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->mat->shader().name(), std::string("shaders/") + r.shader);
        EXPECT_EQ(s->position, r.anchor);
        EXPECT_FLOAT_EQ(s->rotation, r.turn);
        EXPECT_EQ(s->color, r.color);
        EXPECT_EQ(s->glyph ? s->glyph_mat->get("glyph")[0] : 0.0f, float(r.glyph));
        if (r.value >= 0) {
            // half_frame is a vector whose second component tells the portals apart: 94 for the
            // ship, 58 for mini and 74 for teleports.
            const size_t at = std::string_view(r.key) == "half_frame" ? 1 : 0;
            EXPECT_FLOAT_EQ(param(*s, r.key, at), r.value) << r.key;
        }
        EXPECT_FLOAT_EQ(param(*s, "seed"), float(std::fmod(0.618034, 1.0)));
        // A pad's body is 112 px in size and is raised by half of that, 56, so that it stands on
        // its anchor instead of being centred on it.
        EXPECT_EQ(s->body->position.y, r.type == VT::PAD ? -56.0f : 0.0f);
        // Of the kinds in the table only orbs and portals carry a light; for the others the
        // pointer is null, so code that reads it has to check.
        EXPECT_EQ(s->light != nullptr, r.type != VT::PAD && r.type != VT::SPEED_GATE && r.type != VT::FINISH &&
                                           r.type != VT::COIN);
        // Taken out while its level is still alive, because the level ends with this pass of the
        // loop.
        tree().root()->remove_child(layer_);
    }
}

TEST_F(InteractiveLayerTest, DecoysAreHologramsWithoutLight) {
    LevelBuilder b;
    b._add_vis(VT::ORB, 300, 50, 60, 60);
    // Groups apply to the visuals added after this call, so the first orb stays real and the next
    // two visuals become decoys.
    b.set_groups({3});
    b._add_vis(VT::ORB, 500, 50, 60, 60);
    b._add_vis(VT::PORTAL_MODE, 700, 0, 40, 200, 0, 11);
    const LD level = b.build();
    InteractiveLayer& layer = layer_for(level);
    layer.decoy_flash = Color(1, 0, 0, 0.5f);
    // layer_for has already synced once, so the new flash colour needs another sync to reach the
    // shaders.
    layer.sync();
    EXPECT_EQ(param(*layer.slot_of(0), "holo"), 0.0f);
    EXPECT_TRUE(layer.slot_of(0)->light->enabled);
    for (int32_t vis : {1, 2}) {
        const Slot& s = *layer.slot_of(vis);
        EXPECT_EQ(param(s, "holo"), 1.0f);
        EXPECT_EQ(param(s, "holo_flash", 0), 1.0f);
        EXPECT_FALSE(s.light->enabled);
    }
}

TEST_F(InteractiveLayerTest, TheWindowKeeps320PxLeftAnd256PxRightAndScrollingReusesSlots) {
    LevelBuilder b;
    // With the view at [1000, 2280) the window runs from 1000 - 320 = 680 to 2280 + 256 = 2536,
    // both ends included. The left edge of a visual decides: the orb at 679 reaches to 739 and is
    // still left out.
    for (double x : {679.0, 680.0, 1500.0, 2536.0, 2537.0}) b._add_vis(VT::ORB, x, 50, 60, 60);
    for (int i = 0; i < 20; ++i) b._add_vis(VT::COIN, 6000 + 100 * i, 40, 40, 40);
    const LD level = b.build();
    InteractiveLayer& layer = layer_for(level, 1000);
    EXPECT_EQ(layer.slot_of(0), nullptr);
    EXPECT_NE(layer.slot_of(1), nullptr);
    EXPECT_NE(layer.slot_of(2), nullptr);
    EXPECT_NE(layer.slot_of(3), nullptr);
    EXPECT_EQ(layer.slot_of(4), nullptr);
    EXPECT_EQ(layer.active(), 3);

    // There and back: the orbs' slots wait in their pool and come back; nothing new is made.
    for (double left = 1000; left <= 8000; left += 200) view(left);
    // This first trip fills the pools and has to come before the counts are taken. The window is
    // 1856 px wide, so up to 19 of the coins, 100 px apart, are active at once.
    for (double left = 8000; left >= 1000; left -= 200) view(left);
    const int children = layer.child_count();
    const long before = allocations_so_far();
    for (int round = 0; round < 2; ++round) {
        for (double left = 1000; left <= 8000; left += 100) view(left);
        for (double left = 8000; left >= 1000; left -= 100) view(left);
    }
    EXPECT_EQ(allocations_so_far(), before);
    EXPECT_EQ(layer.child_count(), children);
    EXPECT_EQ(layer.active(), 3);
    // A child is either active or pooled. Back at 1000 the three orbs are the active ones, so the
    // remaining children are pooled orbs and coins.
    EXPECT_EQ(layer.pooled(Kind::COIN), children - 3 - layer.pooled(Kind::ORB));
}

TEST_F(InteractiveLayerTest, PopsUsesAndCoinsPlayTheirTimelines) {
    LevelBuilder b;
    b._add_vis(VT::PAD, 300, 0, 60, 10);
    b._add_vis(VT::ORB, 500, 50, 60, 60);
    b._add_vis(VT::COIN, 700, 40, 40, 40);
    b._add_vis(VT::COIN, 900, 40, 40, 40);
    const LD level = b.build();
    InteractiveLayer& layer = layer_for(level);
    // Sets the song time and syncs, as the timelines are worked out from t. It can also go
    // backwards, which the last step uses.
    const auto at = [&](double t) {
        layer.t = t;
        layer.sync();
    };
    // These references stay good because the view does not move in this test, so the slots keep
    // their visuals.
    const Slot& pad = *layer.slot_of(0);
    const Slot& orb = *layer.slot_of(1);
    const Slot& coin = *layer.slot_of(2);

    at(5.0);
    // The pop starts at the layer's current t and lasts 0.35 s: at 5.175 it is 0.175 / 0.35 = 0.5
    // through, and at 5.35 it reads -1 and its entry is gone.
    layer.flash(0);
    layer.flash(-1);  // indices outside the visuals are ignored
    layer.collect_coin(99);
    // Marking the orb as used starts the same pop from the given time, but the used state stays
    // when the pop ends.
    layer.used_vis.set(1, 5.0);
    at(5.175);
    EXPECT_FLOAT_EQ(param(pad, "pop"), 0.5f);
    EXPECT_FLOAT_EQ(param(orb, "pop"), 0.5f);
    EXPECT_EQ(param(orb, "used"), 1.0f);
    EXPECT_FALSE(orb.light->enabled);
    EXPECT_FALSE(orb.sparks && orb.sparks->visible);
    at(5.35);
    EXPECT_EQ(param(pad, "pop"), -1.0f);
    EXPECT_FALSE(layer.pops.contains(0));
    EXPECT_EQ(param(orb, "pop"), -1.0f);
    EXPECT_EQ(param(orb, "used"), 1.0f);  // spent for good

    // The coin taken at 10.0 s: half way up at 10.225 s, gone at 10.45 s.
    at(10.0);
    // The rise takes 0.45 s, so 10.225 is 0.225 / 0.45 = 0.5. Once it is over, taken reads 2 and
    // not 1, and the body is hidden.
    layer.collect_coin(2);
    layer.sync();
    EXPECT_EQ(param(coin, "taken"), 0.0f);
    at(10.225);
    EXPECT_FLOAT_EQ(param(coin, "taken"), 0.5f);
    EXPECT_FLOAT_EQ(coin.body->position.y, -24.0f);
    EXPECT_TRUE(coin.body->visible);
    at(10.45);
    EXPECT_EQ(param(coin, "taken"), 2.0f);
    EXPECT_FALSE(coin.body->visible);
    // A coin restored as taken long ago is hidden at once.
    layer.used_vis.set(3, -10.0);
    at(10.5);
    EXPECT_FALSE(layer.slot_of(3)->body->visible);

    // A pop after t (the level time went back) is dropped.
    layer.flash(0);
    at(3.0);
    EXPECT_EQ(param(pad, "pop"), -1.0f);
    EXPECT_FALSE(layer.pops.contains(0));
}

TEST_F(InteractiveLayerTest, LightsAndSparksFollowQualityLightingTheMaskAndParticles) {
    struct Case {
        int quality;
        bool lighting, mask, particles;
        bool light, sparks;
    };
    // Lights need quality 2 or more, lighting on and the mask off. Sparks need particles on and
    // the mask off, and still show at quality 1 or with lighting off.
    const Case cases[] = {
        {3, true, false, true, true, true},  {2, true, false, true, true, true},
        {1, true, false, true, false, true}, {3, false, false, true, false, true},
        {3, true, true, true, false, false}, {0, true, true, true, false, false},
        {3, true, false, false, true, false},
    };
    LevelBuilder b;
    b._add_vis(VT::ORB, 300, 50, 60, 60);
    b._add_vis(VT::PORTAL_MODE, 700, 0, 40, 200, 0, 11);
    const LD level = b.build();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quality << c.lighting << c.mask << c.particles);
        settings().set_value("quality", c.quality, false);
        settings().set_value("lighting", c.lighting, false);
        settings().set_value("particles", c.particles, false);
        InteractiveLayer::set_class_mask(c.mask);
        // Made after the settings and the mask are in place, so each case starts with new slots
        // and nothing carried over from the case before.
        InteractiveLayer& layer = layer_for(level);
        for (int32_t vis : {0, 1}) {
            const Slot& s = *layer.slot_of(vis);
            EXPECT_EQ(s.light->enabled, c.light);
            EXPECT_EQ(s.sparks != nullptr && s.sparks->visible, c.sparks);
            // Sparks of 6 to 14 px: a particle's scale multiplies the 128 px glow texture.
            if (s.sparks) {
                for (const engine::Instance& in : s.sparks->instances()) EXPECT_LE(in.axis_x.x, 14.1f);
            }
        }
        if (c.light) {
            EXPECT_FLOAT_EQ(layer.slot_of(0)->light->energy, 0.8f);
        }
        tree().root()->remove_child(layer_);
    }
}

TEST_F(InteractiveLayerTest, OnlyTheLightsNearestTheViewsCentreStayOnBeyondTheEnginesLimit) {
    LevelBuilder b;
    // All twelve orbs lie inside the window, so only the light limit can turn one off. The
    // farthest lit anchor is 370 px from the centre (270) and the nearest dark one 430 px (1070),
    // so no tie decides the result.
    for (int i = 0; i < 12; ++i) b._add_vis(VT::ORB, 40 + 100 * i, 50, 60, 60);
    const LD level = b.build();
    InteractiveLayer& layer = layer_for(level);
    int on = 0;
    for (int32_t vis = 0; vis < 12; ++vis) {
        const bool lit = layer.slot_of(vis)->light->enabled;
        on += lit;
        // The centre is at 640: the orbs at x 240 to 940 (anchors 270 to 970) are nearest.
        EXPECT_EQ(lit, vis >= 2 && vis <= 9) << vis;
    }
    EXPECT_EQ(on, engine::MAX_LIGHTS);
}

TEST_F(InteractiveLayerTest, WithTheTreePausedNoLightLightsOnceTheMaskIsOn) {
    LevelBuilder b;
    b._add_vis(VT::ORB, 300, 50, 60, 60);
    b._add_vis(VT::PORTAL_MODE, 700, 0, 40, 200, 0, 11);
    const LD level = b.build();
    auto* canvas = tree().root()->add_child(std::make_unique<engine::CanvasLayer>(0));
    auto* block = canvas->add_child(std::make_unique<engine::MaterialRect>());
    block->set_size({1280, 720});
    layer_ = canvas->add_child(std::make_unique<InteractiveLayer>());
    layer_->setup(&level);
    view(0);
    frames(1);
    EXPECT_EQ(backend().last_frame().lights.size(), 2u);
    // The pause comes before the mask, so the check fails if lights wait for an unpaused frame to
    // go out.
    tree().set_paused(true);
    MaskPass::set_enabled(tree(), true);
    frames(2);
    EXPECT_TRUE(backend().last_frame().lights.empty());
    MaskPass::set_enabled(tree(), false);
    tree().set_paused(false);
}

TEST_F(InteractiveLayerTest, PrewarmLendsEightSlotsAndParkPoolsThem) {
    LevelBuilder b;
    b._add_vis(VT::ORB, 300, 50, 60, 60);
    const LD level = b.build();
    // At 5000 the orb at x 300 is outside the window and takes no slot, so the pool counts below
    // come from the parked slots alone.
    InteractiveLayer& layer = layer_for(level, 5000);
    engine::Node holder;
    const std::vector<engine::Weak<Slot>> lent = layer.prewarm(&holder, true);
    ASSERT_EQ(lent.size(), 8u);
    EXPECT_EQ(holder.child_count(), 8);
    EXPECT_EQ(lent[7]->position, engine::Vec2(980, 300));
    EXPECT_TRUE(lent[1]->light->enabled);
    // Parking moves the slots from the holder back to the layer's pools and turns their lights
    // off. The weak references in lent still reach them afterwards, since the slots are kept and
    // not destroyed.
    layer.park(lent);
    EXPECT_EQ(holder.child_count(), 0);
    EXPECT_EQ(layer.pooled(Kind::ORB), 2);
    EXPECT_EQ(layer.pooled(Kind::PORTAL), 2);
    EXPECT_FALSE(lent[1]->light->enabled);
    view(0);  // the orb takes a parked slot
    EXPECT_EQ(layer.pooled(Kind::ORB), 1);
}

}  // namespace
}  // namespace quenlark::render
