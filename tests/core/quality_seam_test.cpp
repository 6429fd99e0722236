/*
 * Checks that QualitySeam answers from the current platform facts and page, and that an installed
 * subclass replaces it until nullptr is installed.
 */
#include "core/quality_seam.h"

#include "core_env.h"

namespace quenlark::core {
namespace {

using QualitySeamTest = test::CoreEnv;

TEST_F(QualitySeamTest, TheDesktopIsNoBrowserNoPhoneAt60FpsWithoutACap) {
    QualitySeam& seam = QualitySeam::get();
    EXPECT_FALSE(seam.is_web());
    EXPECT_FALSE(seam.is_mobile());
    EXPECT_EQ(seam.target_fps(), 60.0);
    EXPECT_FALSE(seam.cap_auto_fps());
}

TEST_F(QualitySeamTest, ReadsTheBuildsTagsUntilAnotherAnswerIsInstalled) {
    PlatformFacts f = PlatformFacts::get();
    f.features = {"android", "mobile"};
    PlatformFacts::set(f);
    EXPECT_TRUE(QualitySeam::get().is_mobile());
    use_page();
    EXPECT_TRUE(QualitySeam::get().is_web());

    struct Paced : QualitySeam {
        double target_fps() const override { return 120.0; }
        // True on the first call alone (++caps goes from 0 to 1), so the true and then false seen
        // through get() show that both calls reach this object.
        bool cap_auto_fps() override { return ++caps == 1; }
        int caps = 0;
    } paced;
    QualitySeam::install(&paced);
    EXPECT_EQ(&QualitySeam::get(), &paced);
    EXPECT_EQ(QualitySeam::get().target_fps(), 120.0);
    EXPECT_TRUE(QualitySeam::get().cap_auto_fps());
    EXPECT_FALSE(QualitySeam::get().cap_auto_fps());
    EXPECT_TRUE(QualitySeam::get().is_web());  // what it does not answer stays the built-in answer
    // paced is a local, so the built-in seam has to be back before it goes out of scope.
    QualitySeam::install(nullptr);
    EXPECT_EQ(QualitySeam::get().target_fps(), 60.0);
}

}  // namespace
}  // namespace quenlark::core
