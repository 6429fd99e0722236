// The interface kit's pictures against their golden images: the contact sheet of icons and flags
// (CPU) and the gallery of widgets (OpenGL, under a display). QL_UPDATE_GOLDEN=1 rewrites them.

#include "support/golden_image.h"
#include "ui_gallery.h"
#include "ui_sheet.h"

#include <gtest/gtest.h>

namespace quenlark::ui {
namespace {

TEST(UiPictures, TheContactSheetOfIconsAndFlagsMatchesItsGolden) {
    quenlark::test::expect_like_golden(demo::build_ui_sheet(), "ui_sheet.png");
}

TEST(UiPictures, TheGalleryMatchesItsGoldenAndDrawsAtTwiceTheSize) {
    Result<engine::Image> shot = demo::render_ui_gallery(1);
    if (!shot.ok) GTEST_SKIP() << "no OpenGL window (" << shot.error << ")";
    quenlark::test::expect_like_golden(shot.value, "ui_gallery.png");

    Result<engine::Image> big = demo::render_ui_gallery(2);
    ASSERT_TRUE(big.ok) << big.error;
    EXPECT_EQ(big.value.width(), 2560);
    EXPECT_EQ(big.value.height(), 1440);
}

}  // namespace
}  // namespace quenlark::ui
