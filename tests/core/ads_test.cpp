#include "core/ads.h"

#include "support/services_env.h"

#include <gtest/gtest.h>

namespace quenlark::core {
namespace {

/// Asks for an interstitial from inside a frame's processing.
class Asker final : public engine::Node {
public:
    explicit Asker(Ads& ads) : Node("Asker"), ads_(ads) { set_process(true); }
    int done = 0;
    int done_inside_call = -1;

protected:
    void process(double) override {
        set_process(false);
        EXPECT_FALSE(ads_.show_interstitial("death", [this] { ++done; }));
        done_inside_call = done;
    }

private:
    Ads& ads_;
};

using AdsTest = test::ServicesTest;

TEST_F(AdsTest, NothingShowsAndTheCompletionRunsOnceAfterTheCallInThatFrame) {
    Services& s = start({});
    EXPECT_FALSE(s.ads.enabled());
    auto* asker = tree().root()->add_child(std::make_unique<Asker>(s.ads));
    frames(1);
    EXPECT_EQ(asker->done_inside_call, 0);
    EXPECT_EQ(asker->done, 1);  // after the frame's work, in the same frame
    frames(3);
    EXPECT_EQ(asker->done, 1);

    int between = 0;
    EXPECT_FALSE(s.ads.show_interstitial("exit", [&] { ++between; }));
    EXPECT_EQ(between, 0);
    frames(1);
    EXPECT_EQ(between, 1);
    EXPECT_FALSE(s.ads.show_interstitial("next"));  // no completion is fine too
}

}  // namespace
}  // namespace quenlark::core
