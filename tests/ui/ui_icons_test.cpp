/*
 * Checks how icons and flags become textures: the pixel size chosen, the SVG text behind a name,
 * the resulting pixels, and what a failed rasterisation leaves. The drawing tests record into a
 * Canvas and read back its texture and its bounds, so that raster size and drawn size are checked
 * apart. The others call svg() and tex() directly, without the fixture.
 */
#include "ui/ui_icons.h"

#include "engine/canvas/canvas.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/texture.h"
#include "ui/svg_cache.h"
#include "ui/ui_flags.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace quenlark::ui {
namespace {

using engine::Vec2;

/// The texture a drawing recorded.
const engine::Texture* drawn_texture(const engine::Canvas& c) {
    // Segments without a texture are skipped; null means that nothing textured was drawn.
    for (const engine::Canvas::Segment& s : c.segments())
        if (s.texture) return s.texture;
    return nullptr;
}

class UiIconsTest : public test::UiTest {};

TEST_F(UiIconsTest, IconsAreRasterisedAtTheirOnScreenSizeRoundedUpToAClass) {
    struct Case {
        float side;
        int window_scale;
        int px;
    };
    // The side times the window scale is rounded up to a size class: 28.8 * 2 = 57.6 gives 64,
    // 28.8 gives 32, and 24 fits exactly. 3 is raised to 8, and 600 is held at 512.
    const Case cases[] = {{28.8f, 2, 64}, {28.8f, 1, 32}, {3, 1, 8}, {600, 1, 512}, {24, 1, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " at " << c.window_scale);
        renderer().viewport().window_width = 1280 * c.window_scale;
        renderer().viewport().window_height = 720 * c.window_scale;
        auto* item = add(std::make_unique<engine::Control>());
        engine::Canvas canvas;
        UiIcons::draw(canvas, item, "star", {50, 50}, c.side, {1, 1, 1, 1});
        const engine::Texture* t = drawn_texture(canvas);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), c.px);
        EXPECT_EQ(t->height(), c.px);
        // The position given is the centre, and the drawing keeps its size of `side` however large
        // the texture is.
        EXPECT_NEAR(canvas.bounds().position.x, 50 - c.side / 2, 1e-3);
        EXPECT_NEAR(canvas.bounds().size.x, c.side, 1e-3);
        item->queue_free();
        frame();
    }
    // Back to scale 1, on which the values below depend.
    renderer().viewport().window_width = 1280;
    renderer().viewport().window_height = 720;

    // An item outside the tree counts as scale 1; an enlarged one asks for more pixels.
    engine::Control loose;
    EXPECT_EQ(UiIcons::_scale_of(&loose), 1.0f);
    auto* grown = add(std::make_unique<engine::Control>());
    grown->scale = {1.5f, 1.25f};
    // The larger axis counts: 1.5, not 1.25.
    EXPECT_EQ(UiIcons::_scale_of(grown), 1.5f);
    grown->scale = {0.5f, 0.5f};
    EXPECT_EQ(UiIcons::_scale_of(grown), 1.0f);  // never below the interface size
}

TEST_F(UiIconsTest, FlagsAreRasterisedInStepsOfSixPixels) {
    struct Case {
        float width;
        int px;
    };
    // 31 goes up to 36, the next multiple of 6; 5 is raised to 12 and 1000 held at 360. The height
    // is two thirds, which is whole for a multiple of 6: 36 gives 24.
    for (const Case c : {Case{30, 30}, Case{31, 36}, Case{5, 12}, Case{1000, 360}}) {
        SCOPED_TRACE(c.width);
        engine::Canvas canvas;
        UiFlags::draw(canvas, nullptr, "de", {0, 0}, c.width, 0.4f);
        const engine::Texture* t = drawn_texture(canvas);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), c.px);
        EXPECT_EQ(t->height(), c.px * 2 / 3);
        EXPECT_NEAR(canvas.bounds().size.y, c.width * 2 / 3, 1e-3);
        EXPECT_EQ(canvas.vertices().front().color.a, 0.4f);
    }
}

TEST(UiIconsDocuments, UnknownNamesAreTheCubeAndTheGearIsGenerated) {
    EXPECT_EQ(UiIcons::svg("no_such_icon"), UiIcons::svg("cube"));
    // The same texture, not an equal copy: the unknown name shares the one made for the cube.
    EXPECT_EQ(UiIcons::tex("no_such_icon", 24), UiIcons::tex("cube", 24));
    EXPECT_EQ(UiIcons::NAMES.size(), 43u);
    EXPECT_TRUE(UiIcons::svg("coin_line").find("stroke-linecap=\"butt\"") != std::string::npos);

    const std::string gear = UiIcons::gear_body();
    EXPECT_EQ(gear.rfind("<path d=\"M20.89 10.59 L20.89 13.41 L18.57 13.74 L17.88 15.42 L19.28 17.29", 0), 0u);
    EXPECT_EQ(std::count(gear.begin(), gear.end(), 'L'), 31);  // 32 points: eight teeth of four
    EXPECT_TRUE(gear.ends_with(" Z\"/><circle cx=\"12\" cy=\"12\" r=\"2.8\"/>"));
    EXPECT_NE(UiIcons::svg("gear").find(gear), std::string::npos);

    // A flag code of no language gives the frame alone.
    EXPECT_EQ(UiFlags::svg("xx"), std::string(UiFlags::HEAD) + std::string(UiFlags::TAIL));
}

TEST(UiIconsPixels, FlagsAreCutToTheirRoundedCornersAndIconsAreWhite) {
    const engine::Image& flag = UiFlags::tex("pl", 60)->image();
    ASSERT_EQ(flag.width(), 60);
    EXPECT_EQ(flag.get_pixel(0, 0).a, 0.0f);     // the corner is cut off
    // The flag is 40 high, so row 10 lies in the upper half and row 30 in the lower.
    EXPECT_EQ(flag.get_pixel(30, 10).a, 1.0f);   // white half
    EXPECT_GT(flag.get_pixel(30, 30).r, 0.8f);   // red half
    EXPECT_LT(flag.get_pixel(30, 30).g, 0.2f);
    const engine::Image& unknown = UiFlags::tex("zz", 60)->image();
    EXPECT_EQ(unknown.get_pixel(30, 20).a, 0.0f);  // nothing inside the frame
    EXPECT_GT(unknown.get_pixel(1, 20).a, 0.1f);

    const engine::Image& star = UiIcons::tex("star", 48)->image();
    const Color middle = star.get_pixel(24, 26);
    EXPECT_EQ(middle, (Color{1, 1, 1, 1}));
}

TEST(UiIconsFailure, AFailedRasterisationDrawsNothingAndIsNotTriedAgain) {
    int calls = 0;
    // The replacement refers to the local `calls`, so it must be taken out again before the test
    // ends.
    SvgCache::set_rasterizer([&](std::string_view, int, int) {
        ++calls;
        return Result<engine::Image>::failure("svg_bad");
    });
    // The count below holds only for names and sizes that were not rasterised earlier, so this
    // test uses ones that the others here do not.
    const auto first = UiIcons::tex("trophy", 40);
    const auto again = UiIcons::tex("trophy", 40);
    const auto flag = UiFlags::tex("fr", 30);
    UiFlags::tex("fr", 30);
    SvgCache::set_rasterizer(nullptr);
    EXPECT_EQ(calls, 2);  // one icon and one flag
    EXPECT_EQ(first, again);
    // A failure still yields a texture of the size asked for, but a transparent one: 40 wide for
    // the icon, 30 by 20 for the flag.
    EXPECT_EQ(first->width(), 40);
    EXPECT_EQ(first->image().get_pixel(20, 20).a, 0.0f);
    EXPECT_EQ(flag->width(), 30);
    EXPECT_EQ(flag->height(), 20);
}

}  // namespace
}  // namespace quenlark::ui
