/*
 * Checks WebHost, which stands between the game and the web page around it, by putting a FakePage
 * behind it as its bridge. A test sets the page's search text, device data, members and results,
 * calls WebHost, then reads back which calls and how many reads reached the page. WebHost keeps
 * the query and device data after the first read, while member calls and the refresh rate ask the
 * page again, so it matters when a test changes the page. WebHost owns the page, and the tests
 * only borrow a raw pointer to it.
 */
#include "core/web_host.h"

#include "core_env.h"

#include <gtest/gtest.h>

namespace quenlark::core {
namespace {

using test::CoreEnv;
using Query = WebHost::Query;

// Empty pieces between "&" are dropped, and the first "=" ends the key, so "a=b=c" gives a the
// value "b=c". A key without "=" gets "1", and the last of equal keys wins. A percent sign without
// two hex digits after it stays as text.
TEST(WebHostQuery, SplitsAndDecodesPieces) {
    struct Case {
        const char* search;
        Query want;
    };
    const Case cases[] = {
        {"?a=1&b&c=x%20y", {{"a", "1"}, {"b", "1"}, {"c", "x y"}}},
        {"?k=1&k=2", {{"k", "2"}}},
        {"?=v", {{"", "v"}}},
        {"&&a=b=c&", {{"a", "b=c"}}},
        {"?t=a+b&%6Bey=%E4%BD%A0", {{"t", "a b"}, {"key", "\xE4\xBD\xA0"}}},
        {"?bad=100%&odd=%zz%4&ok=%41", {{"bad", "100%"}, {"odd", "%zz%4"}, {"ok", "A"}}},
        {"", {}},
        {"?", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(WebHost::parse_query(c.search), c.want);
    }
    // A crafted address's query is ignored whole; one at the limit is read.
    std::string longest = "?a=";
    // The leading "?" does not count towards the limit, hence the one extra byte. Adding "&b" goes
    // over it and loses even the readable a.
    longest.resize(WebHost::MAX_QUERY_BYTES + 1, 'x');
    EXPECT_EQ(WebHost::parse_query(longest).size(), 1u);
    EXPECT_TRUE(WebHost::parse_query(longest + "&b").empty());
}

class WebHostTest : public CoreEnv {};

TEST_F(WebHostTest, OutsideABrowserEverythingIsNeutral) {
    auto page = std::make_unique<test::FakePage>();
    test::FakePage* p = page.get();
    p->search = "?level=x";
    p->device = R"({"mobile": true, "hz": 120})";
    WebHost::set_bridge(std::move(page));  // a bridge, but not a web build
    set_args({"--mute"});

    EXPECT_FALSE(WebHost::is_web());
    EXPECT_FALSE(WebHost::is_mobile());
    EXPECT_TRUE(WebHost::query().empty());
    EXPECT_TRUE(WebHost::device().empty());
    EXPECT_EQ(WebHost::user_args(), std::vector<std::string>{"--mute"});
    EXPECT_EQ(WebHost::refresh_hz(), 0.0);
    EXPECT_EQ(WebHost::pixel_ratio(), 1.0);
    WebHost::set_busy(true);
    WebHost::set_frame_divider(2);
    WebHost::request_fullscreen();
    EXPECT_TRUE(p->calls.empty());
    // No reads at all means the values above are defaults and not answers from the page, whose
    // data says mobile and 120 Hz.
    EXPECT_EQ(p->search_reads + p->device_reads, 0);
}

TEST_F(WebHostTest, QueryBecomesUserArgumentsAfterTheCommandLine) {
    test::FakePage* p = use_page();
    p->search = "?a=1&b&c=x%20y&set_show_fps=true";
    set_args({"--mute"});
    // A value of "1" becomes a bare flag, so "a=1" and "b" take the same form, while "true" is
    // kept as a value.
    EXPECT_EQ(WebHost::user_args(),
              (std::vector<std::string>{"--mute", "--a", "--b", "--c=x y", "--set_show_fps=true"}));
    ASSERT_NE(WebHost::query_value("c"), nullptr);
    EXPECT_EQ(*WebHost::query_value("c"), "x y");
    EXPECT_EQ(WebHost::query_value("zz"), nullptr);
}

TEST_F(WebHostTest, QueryAndDeviceAreAskedOncePerProcess) {
    test::FakePage* p = use_page();
    p->search = "";
    p->device = "[1, 2]";  // not an object: ignored
    EXPECT_TRUE(WebHost::query().empty());
    EXPECT_TRUE(WebHost::device().empty());
    p->search = "?late=1";
    p->device = R"({"mobile": true})";
    // An empty query and a rejected array are kept like good answers, so the page's later data
    // goes unseen.
    EXPECT_TRUE(WebHost::query().empty());
    EXPECT_TRUE(WebHost::device().empty());
    EXPECT_FALSE(WebHost::is_mobile());
    EXPECT_EQ(p->search_reads, 1);
    EXPECT_EQ(p->device_reads, 1);
}

TEST_F(WebHostTest, PhoneAndIphoneFromFeaturesOrDeviceData) {
    struct Case {
        std::vector<std::string> features;
        const char* device;
        bool has_page;
        bool mobile;
        bool ios;
    };
    // A feature is enough even without a page object. In device data the number 1 counts as true,
    // but the string "yes" does not.
    const Case cases[] = {
        {{}, "{}", true, false, false},
        {{"web_android"}, "{}", true, true, false},
        {{"web_ios"}, "{}", false, true, true},
        {{}, R"({"mobile": true, "ios": 1})", true, true, true},
        {{}, R"({"mobile": true})", false, false, false},  // no bridge object: no device data
        {{}, R"({"mobile": "yes"})", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // Each case needs a fresh start here, or device data kept from the case before would
        // decide this one.
        test::FakePage* p = use_page(c.features);
        p->device = c.device;
        p->has_page = c.has_page;
        EXPECT_EQ(WebHost::is_mobile(), c.mobile);
        EXPECT_EQ(WebHost::is_ios(), c.ios);
    }
}

TEST_F(WebHostTest, CallsReachThePageWithTheirArguments) {
    test::FakePage* p = use_page();
    p->device = R"({"hz": 0})";
    p->results["pixelRatio"] = 2.0;
    p->results["nativeRatio"] = "3";  // not a number
    EXPECT_EQ(WebHost::refresh_hz(), 0.0);
    p->device = R"({"hz": 144.5})";
    EXPECT_EQ(WebHost::refresh_hz(), 144.5);  // read afresh
    EXPECT_EQ(WebHost::pixel_ratio(), 2.0);
    EXPECT_EQ(WebHost::native_ratio(), 1.0);
    WebHost::set_canvas_policy(1080.0, 0.75);
    WebHost::set_frame_divider(0);
    WebHost::set_busy(true);
    WebHost::request_fullscreen();
    // The order is compared too. The divider 0 arrives as 1, and refresh_hz() leaves no entry
    // because it reads the device data.
    const std::vector<std::pair<std::string, Json>> want = {
        {"pixelRatio", Json::array()},
        {"nativeRatio", Json::array()},
        {"setCanvasPolicy", Json::array({1080.0, 0.75})},
        {"setFrameDivider", Json::array({1})},
        {"setBusy", Json::array({true})},
        {"requestFullscreen", Json::array()},
    };
    EXPECT_EQ(p->calls, want);

    p->calls.clear();
    p->members = {"setFrameDivider"};  // a page without setBusy
    WebHost::set_busy(false);
    EXPECT_TRUE(p->calls.empty());
    p->has_page = false;  // the object is asked for at every call
    // The page still lists setFrameDivider, so only the absent page object can stop this call.
    WebHost::set_frame_divider(3);
    EXPECT_EQ(WebHost::pixel_ratio(), 1.0);
    EXPECT_TRUE(p->calls.empty());
}

TEST_F(WebHostTest, VisibilityCallbackTakesTheFirstArgumentAsATruthValue) {
    test::FakePage* p = use_page();
    std::vector<bool> seen;
    WebHost::on_visibility([&](bool hidden) { seen.push_back(hidden); });
    ASSERT_TRUE(p->visibility);
    // No argument, 0 and null count as false; "x" counts as true whatever follows it.
    for (const Json& args : {Json::array({true}), Json::array(), Json::array({0}), Json::array({"x", false}),
                             Json::array({nullptr})}) {
        p->visibility(args);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false, true, false}));
}

}  // namespace
}  // namespace quenlark::core
