/*
 * Checks the panoramas behind the world and the black hole lens laid over them.
 * WorldBackdrop::setup() loads up to three pictures, and what loaded decides whether the sky and
 * the haze show; update() then places them from the camera's left edge, the floor line and the
 * view. BlackHoleLens takes its holes from the backdrop's far points and its calm band from the
 * far horizon, so the backdrop must be updated first. The fixtures write plain grey pictures into
 * a resource tree of their own, next to a copy of the real shaders.
 */
#include "render/world_backdrop.h"

#include "core/settings.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "engine/platform/image_codec.h"
#include "render/mask_pass.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quenlark::render {
namespace {

using engine::Rect2;
using engine::Vec2;

float param(const engine::Material& m, const char* name, size_t i = 0) {
    const std::span<const float> v = m.get(name);
    return v.size() > i ? v[i] : NAN;
}

constexpr Vec2 VIEW{1280, 720};
const Color TOP{0.2f, 0.4f, 0.6f, 1};
const Color HORIZON{0.3f, 0.3f, 0.3f, 1};

class WorldBackdropTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The resource tree and its shaders are put in place before the services start.
        root_ = use_res();
        std::filesystem::copy(std::filesystem::path(QL_SOURCE_DIR) / "res/shaders", root_ / "shaders");
        start({});
    }
    void png(const std::string& rel, int w, int h) {
        Result<std::string> data = engine::encode_png(engine::Image::filled(w, h, {0.5f, 0.5f, 0.5f, 1}));
        // A fatal failure leaves this helper alone; the calling test goes on without the picture.
        ASSERT_TRUE(data.ok);
        put(root_ / rel, data.value);
    }
    /// The three pictures in 2:1, 3.2:1 and 4:1 (the far one 2048 x 1024 as the game's).
    void all_pictures(const std::string& dir) {
        png(dir + "/bg_far.png", 2048, 1024);
        png(dir + "/bg_mid_1.png", 640, 200);
        png(dir + "/bg_mid_2.png", 512, 128);
    }
    std::filesystem::path root_;
};

TEST_F(WorldBackdropTest, APanoramaIsTheFirstOfWebpPngAndJpgThatExists) {
    struct Case {
        std::vector<std::string> present;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {{".webp", ".png"}, "art/a/bg_far.webp"},
        {{".png", ".jpg"}, "art/a/bg_far.png"},
        {{".jpg"}, "art/a/bg_far.jpg"},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present.size());
        // Files left by the case before would otherwise win by their place in the order.
        std::filesystem::remove_all(root_ / "art/a");
        // The content is no picture, which does not matter: the choice rests on the file's
        // existence.
        for (const std::string& ext : c.present) put(root_ / ("art/a/bg_far" + ext), "x");
        EXPECT_EQ(WorldBackdrop::picture_file("art/a", "bg_far"), c.chosen);
    }
}

TEST_F(WorldBackdropTest, WhatLoadedDecidesTheSkyAndHazeAndQualityZeroSkipsTheNearPanorama) {
    all_pictures("art/full");
    png("art/mids/bg_mid_1.png", 640, 200);
    put(root_ / "art/broken/bg_far.webp", "not a picture");
    png("art/broken/bg_far.png", 64, 32);  // behind the broken .webp: not taken
    struct Case {
        const char* dir;
        int quality;
        bool far, mid1, mid2, sky, haze;
    };
    // A missing far picture brings out the sky, and a single loaded panorama is enough for the
    // haze, so art/mids shows both. In art/broken the .webp is chosen because it exists; when it
    // fails to load, the .png behind it is not tried.
    const Case cases[] = {
        {"art/full", 3, true, true, true, false, true},    {"art/full", 0, true, true, false, false, true},
        {"art/mids", 3, false, true, false, true, true},   {"art/broken", 3, false, false, false, true, false},
        {"art/none", 3, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " q" + std::to_string(c.quality));
        WorldBackdrop b;
        b.setup(c.dir, c.quality);
        EXPECT_EQ(b.panorama(0) != nullptr, c.far);
        EXPECT_EQ(b.panorama(1) != nullptr, c.mid1);
        EXPECT_EQ(b.panorama(2) != nullptr, c.mid2);
        EXPECT_EQ(b.sky()->visible, c.sky);
        EXPECT_EQ(b.haze()->visible, c.haze);
        EXPECT_FALSE(b.sky()->is_in_group(MaskPass::GROUP_HIDE));
        EXPECT_TRUE(b.haze()->is_in_group(MaskPass::GROUP_HIDE));
        if (b.panorama(1)) {
            EXPECT_TRUE(b.panorama(1)->is_in_group(MaskPass::GROUP_HIDE));
            EXPECT_EQ(b.panorama(1)->material, b.material());
            // Scrolling moves the picture without end, so the texture has to repeat.
            EXPECT_EQ(b.panorama(1)->texture()->options().wrap, engine::TextureWrap::REPEAT);
            EXPECT_TRUE(b.panorama(1)->texture()->options().mipmaps);
        }
    }
}

TEST_F(WorldBackdropTest, PanoramasStandOnTheFloorLineAndScrollByTheirFactors) {
    all_pictures("art/w");
    WorldBackdrop b;
    b.setup("art/w", 3);
    // With the camera at 1000 the scroll factors can be read off the offsets: 0.05, 0.12 and 0.2,
    // growing from the far picture to the near one.
    b.update(1000, 600, VIEW, TOP, HORIZON, 2, 0.1);
    struct Case {
        size_t layer;
        float top, height, scroll;
    };
    // The far picture 750 px from the top of the view, its lower fifth under the floor line; the
    // middle ones 465 and 337.5 px tall, ending on it.
    const Case cases[] = {{0, 0, 750, -50}, {1, 135, 465, -120}, {2, 262.5f, 337.5f, -200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        const engine::RepeatedPicture* p = b.panorama(c.layer);
        EXPECT_NEAR(p->offset.y, c.top, 1e-3);
        EXPECT_NEAR(p->picture_scale * p->texture()->height(), c.height, 1e-3);
        EXPECT_NEAR(p->offset.x, c.scroll, 1e-3);
        EXPECT_EQ(p->self_modulate, WorldBackdrop::DIM[c.layer]);
        EXPECT_TRUE(p->visible);
    }
    const engine::Material& haze = *b.haze()->material;
    // The haze takes 0.65 of the top colour, here 0.13 in red.
    EXPECT_FLOAT_EQ(param(haze, "tint"), 0.2f * 0.65f);
    EXPECT_FLOAT_EQ(param(haze, "band"), (600 - 416) / 720.0f);
    EXPECT_FLOAT_EQ(param(haze, "floor_y"), 600 / 720.0f);
    for (bool calm : {false, true}) {
        services().settings.set_value("calm_bg", calm, false);
        // The calm setting reaches the material in setup(), hence a new backdrop for either value
        // and no update.
        WorldBackdrop other;
        other.setup("art/w", 3);
        EXPECT_FLOAT_EQ(param(*other.material(), "calm"), calm ? 1.0f : 0.0f);
    }

    // A floor line at or above the top leaves nothing to draw; the pictures come back with it.
    for (double floor : {0.0, -50.0, 0.7}) {
        // The 0.7 case is just below the top of the view and still hides the pictures, which would
        // be less than a pixel tall above the floor line.
        b.update(0, floor, VIEW, TOP, HORIZON, 0, 0);
        for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(b.panorama(i)->visible) << floor;
    }
    b.update(0, 600, VIEW, TOP, HORIZON, 0, 0);
    EXPECT_TRUE(b.panorama(2)->visible);
}

TEST_F(WorldBackdropTest, TheSkyTakesItsColoursAndAClampedHorizon) {
    WorldBackdrop b;
    b.setup("art/none", 3);
    struct Case {
        double floor;
        float horizon;
    };
    // The horizon lies 0.22 of the view's height above the floor line, held between 0.25 and 0.85.
    // A floor at 100 gives 0.139 - 0.22, below zero, and is raised to 0.25; one at 2000 is cut to
    // 0.85.
    for (const Case& c : {Case{600, 600 / 720.0f - 0.22f}, Case{100, 0.25f}, Case{720, 0.78f}, Case{2000, 0.85f}}) {
        SCOPED_TRACE(c.floor);
        b.update(400, c.floor, VIEW, TOP, HORIZON, 3.5, 0.2);
        const engine::Material& sky = *b.sky()->material;
        EXPECT_NEAR(param(sky, "horizon"), c.horizon, 1e-6);
        EXPECT_FLOAT_EQ(param(sky, "top_color", 2), 0.6f);
        EXPECT_FLOAT_EQ(param(sky, "horizon_color"), 0.3f);
        // The sky scrolls at 0.03 of the camera: 400 × 0.03 = 12.
        EXPECT_FLOAT_EQ(param(sky, "scroll"), 12.0f);
        EXPECT_FLOAT_EQ(param(sky, "time"), 3.5f);
        EXPECT_FLOAT_EQ(param(sky, "pulse"), 0.2f);
        EXPECT_EQ(b.sky()->size(), VIEW);
    }
    // Both come from the far picture, so without one there are no points and no horizon.
    EXPECT_TRUE(b.far_points(0.5, 0.5).empty());
    EXPECT_FALSE(b.far_horizon());
}

TEST_F(WorldBackdropTest, FarPointsAreTheTwoCopiesAroundTheViewCentre) {
    all_pictures("art/w");
    WorldBackdrop b;
    b.setup("art/w", 3);
    // 2048 px at 750 / 1024: a copy every 1500 px.
    struct Case {
        double left;
        float first, second;
    };
    // The point is 0.579 × 1500 = 868.5 px into a copy, moved by -0.05 × left. At -14000 that is
    // 868.5 + 700 = 1568.5, and the copy before it lies at 68.5. The pair must enclose the view's
    // centre at 640.
    const Case cases[] = {{0, -631.5f, 868.5f}, {3000, -781.5f, 718.5f}, {-14000, 68.5f, 1568.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        b.update(c.left, 600, VIEW, TOP, HORIZON, 0, 0);
        const auto points = b.far_points(0.579, 0.435);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_NEAR(points[0].first.x, c.first, 1e-2);
        EXPECT_NEAR(points[1].first.x, c.second, 1e-2);
        EXPECT_LE(points[0].first.x, 640);
        EXPECT_GT(points[1].first.x, 640);
        EXPECT_NEAR(points[0].first.y, 0.435 * 750, 1e-2);
        // The second member is the far picture's height on screen, from which the lens sizes its
        // holes.
        EXPECT_NEAR(points[0].second, 750, 1e-3);
    }
    const auto horizon = b.far_horizon();
    ASSERT_TRUE(horizon);
    EXPECT_NEAR(horizon->first.y, 600, 1e-3);
    EXPECT_EQ(horizon->second, Vec2(0, -1));

    // Through the layer's own transform: mirrored and grown twice about the origin.
    b.scale = {-2, 2};
    b.update(0, 600, VIEW, TOP, HORIZON, 0, 0);
    const auto mirrored = b.far_points(0.579, 0.435);
    ASSERT_EQ(mirrored.size(), 2u);
    EXPECT_NEAR(mirrored[0].second, 1500, 1e-3);
    // Compared modulo the 3000 px between copies, since mirroring may change which copy comes
    // first. The added 9000 keeps both arguments positive, because fmod keeps the sign of its
    // first argument.
    EXPECT_NEAR(std::fmod(mirrored[0].first.x + 3 * 3000.0, 3000.0), std::fmod(-868.5 * 2 + 9000.0, 3000.0), 1e-2);
    EXPECT_NEAR(std::abs(mirrored[1].first.x - mirrored[0].first.x), 3000, 1e-2);
    EXPECT_NEAR(b.far_horizon()->first.y, 1200, 1e-3);
    // The direction stays a unit vector pointing up, despite the mirroring and the doubled size.
    EXPECT_EQ(b.far_horizon()->second, Vec2(0, -1));
}

class BlackHoleLensTest : public WorldBackdropTest {
protected:
    void SetUp() override {
        WorldBackdropTest::SetUp();
        all_pictures("art/w12");
        backdrop_.setup("art/w12", 3);
        // Camera at 0 and floor at 600: the far picture is 750 px tall, the number behind the
        // expected values of the lens tests.
        backdrop_.update(0, 600, VIEW, TOP, HORIZON, 0, 0);
    }
    void quality(int q) { services().settings.set_value("quality", q, false); }
    int filled(const BlackHoleLens& lens) const {
        int n = 0;
        // A slot's fourth number is its reach; a reach of 0 marks it as unused.
        for (const auto& s : lens.slots()) n += s[3] > 0;
        return n;
    }
    WorldBackdrop backdrop_;
};

TEST_F(BlackHoleLensTest, TheQualityDecidesHowManyHolesReachTheShader) {
    BlackHoleLens lens;
    lens.setup("w12");
    quality(2);
    lens.update(1, 1, &backdrop_, VIEW);
    ASSERT_TRUE(lens.visible);
    EXPECT_EQ(filled(lens), 4);
    // Strength 1: the reach is 8 radii, the strength one radius (times the pulse).
    EXPECT_NEAR(lens.slots()[0][3], 8 * 0.15 * 750, 1e-2);
    EXPECT_NEAR(lens.slots()[0][2], 0.15 * 750, 1e-2);
    // The pulse multiplies a hole's strength: 112.5 px becomes 168.75.
    lens.update(1, 1.5, &backdrop_, VIEW);
    EXPECT_NEAR(lens.slots()[0][2], 1.5 * 0.15 * 750, 1e-2);
    EXPECT_EQ(lens.copy()->rect, Rect2({0, 0}, VIEW));
    EXPECT_FALSE(lens.copy()->full_screen);
    EXPECT_EQ(lens.rect()->position, Vec2(0, 0));
    EXPECT_EQ(lens.rect()->size(), VIEW);
    // The calm band about the far picture's floor line.
    EXPECT_FLOAT_EQ(param(*lens.material(), "calm"), float(0.07 * 750));
    // The horizon parameter holds the up direction first and then the line's height in the view.
    EXPECT_FLOAT_EQ(param(*lens.material(), "horizon", 1), -1.0f);
    EXPECT_FLOAT_EQ(param(*lens.material(), "horizon", 2), 600.0f);
    EXPECT_FLOAT_EQ(param(*lens.material(), "swirl"), 0.9f);

    quality(1);
    lens.update(1, 1, &backdrop_, VIEW);
    ASSERT_EQ(filled(lens), 1);
    // The copy at 868.5 is 228.5 px from the centre at 640, the one at -631.5 more than 1270 px.
    EXPECT_NEAR(lens.slots()[0][0], 868.5, 1e-2);  // the copy nearest the centre
    EXPECT_NEAR(lens.slots()[0][1], 0.435 * 750, 1e-2);
    // Strength 0.2: a reach of 2.8 radii, and the copy shrinks to the one box.
    lens.update(0.2, 1, &backdrop_, VIEW);
    // The reach in radii is 1.5 + 6.5 × strength: 2.8 here, or 315 px, and 8 at full strength.
    const float f = float(0.15 * 750 * (1.5 + 6.5 * 0.2));
    EXPECT_NEAR(lens.slots()[0][3], f, 1e-2);
    EXPECT_EQ(lens.copy()->rect, BlackHoleLens::copy_rect(Rect2(868.5f - f, 326.25f - f, 2 * f, 2 * f), VIEW));
}

TEST_F(BlackHoleLensTest, WeakStrengthsTheMaskAndOtherWorldsAsTheyShould) {
    quality(3);
    BlackHoleLens lens;
    lens.setup("w12");
    lens.floor_reflect = true;
    struct Case {
        double strength;
        bool on;
    };
    // The limit itself still counts as off: a strength of 0.001 shows nothing, 0.0011 does. The
    // floor copy follows the lens as long as floor_reflect is set.
    for (const Case& c : {Case{0.001, false}, Case{0.0011, true}, Case{0, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.strength);
        lens.update(c.strength, 1, &backdrop_, VIEW);
        EXPECT_EQ(lens.visible, c.on);
        EXPECT_EQ(lens.floor_copy()->visible, c.on);
    }
    lens.floor_reflect = false;
    lens.update(1, 1, &backdrop_, VIEW);
    EXPECT_TRUE(lens.visible);
    EXPECT_FALSE(lens.floor_copy()->visible);

    // Another world, or no backdrop: the fixed point at 58 % across and 36 % down.
    for (const char* world : {"w3", "w12"}) {
        SCOPED_TRACE(world);
        BlackHoleLens other;
        other.setup(world);
        // The w3 lens gets a backdrop it must ignore, and the w12 lens gets none; both end up with
        // the fixed hole.
        other.update(1, 1, std::string(world) == "w3" ? &backdrop_ : nullptr, VIEW);
        EXPECT_EQ(filled(other), 1);
        EXPECT_NEAR(other.slots()[0][0], 0.58 * 1280, 1e-3);
        EXPECT_NEAR(other.slots()[0][1], 0.36 * 720, 1e-3);
        // The fixed hole has a radius of 0.14 of the view's height, 100.8 px, and so reaches 806.4
        // px.
        EXPECT_NEAR(other.slots()[0][3], 8 * 0.14 * 720, 1e-2);
        EXPECT_FLOAT_EQ(param(*other.material(), "calm"), 0.0f);
    }
    EXPECT_TRUE(lens.is_in_group(MaskPass::GROUP_HIDE));
    EXPECT_FALSE(BlackHoleLens().visible);
}

// The near edge is rounded down and the far edge up plus one more pixel, then both are cut to the
// view. From 10.5 to 40.8 this gives 10 to 42, a width of 32.
TEST(BlackHoleLensRect, TheCopyIsRoundedOutwardAndKeptOnTheView) {
    struct Case {
        Rect2 area, copy;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, {10, 20, 31, 41}},   {{10.5f, 20.2f, 30.3f, 40.1f}, {10, 20, 32, 42}},
        {{-50, -50, 100, 100}, {0, 0, 51, 51}}, {{1200.4f, 700.9f, 200, 200}, {1200, 700, 80, 20}},
        {{0, 0, 1280, 720}, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area.position.x);
        EXPECT_EQ(BlackHoleLens::copy_rect(c.area, VIEW), c.copy);
    }
}

TEST_F(BlackHoleLensTest, ItUndoesItsParentsTransformAndHidesUnderTheMask) {
    quality(3);
    engine::CanvasItem world;
    // Moved, turned, mirrored and grown at once, so that leaving out any part of the inverse shows
    // in the points below.
    world.position = {300, -40};
    world.rotation = 0.2f;
    world.scale = {-1.3f, 1.3f};
    BlackHoleLens* lens = world.add_child(std::make_unique<BlackHoleLens>());
    lens->setup("w3");
    lens->update(1, 1, &backdrop_, VIEW);
    const engine::Transform2D xf = lens->global_transform();
    // Two corners of the view and the fixed hole's centre must land on themselves, as the slots
    // hold view pixels.
    for (const Vec2 p : {Vec2(0, 0), Vec2(742.4f, 259.2f), Vec2(1280, 720)}) {
        EXPECT_NEAR(xf.xform(p).x, p.x, 1e-2);
        EXPECT_NEAR(xf.xform(p).y, p.y, 1e-2);
    }
    // Under the mask it stays hidden whatever its strength (the screenshot tool pauses the tree).
    MaskPass::set_enabled(tree(), true);
    lens->update(1, 1, &backdrop_, VIEW);
    EXPECT_FALSE(lens->visible);
    // The mask is shared state and this fixture has no TearDown of its own, so the test switches
    // it off itself.
    MaskPass::set_enabled(tree(), false);
}

}  // namespace
}  // namespace quenlark::render
