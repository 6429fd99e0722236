/*
 * Feeds argument lists and page queries to LaunchOptions::parse and checks the resulting key-value
 * map, the number getters and the decision whether a start counts as a tool run. The table-driven
 * tests parse afresh for each row, so rows share no state and can be added or reordered freely.
 */
#include "core/launch_options.h"

#include "core_env.h"

#include <gtest/gtest.h>

namespace quenlark::core {
namespace {

using Map = std::map<std::string, std::string, std::less<>>;
using Query = std::vector<std::pair<std::string, std::string>>;

TEST(LaunchOptions, ParsesTheCommandLineWithThePageQueryOnTop) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Query query;
        Map want;
    };
    // The query pairs are applied after the arguments, so lang goes from de to fr while mute
    // survives. A lone "--" does pass as an option: nothing follows the hyphens, so it lands under
    // the empty key with the bare-key value "1".
    const Case cases[] = {
        {"value and bare key", {"--level=l03_crystal_mines", "--practice"}, {},
         {{"level", "l03_crystal_mines"}, {"practice", "1"}}},
        {"empty value", {"--select="}, {}, {{"select", ""}}},
        {"second equals sign stays in the value", {"--set_language=a=b"}, {}, {{"set_language", "a=b"}}},
        {"no two hyphens is no option", {"level=x", "-mute", "quit_on_finish", "--"}, {}, {{"", "1"}}},
        {"a later repeat wins", {"--at=1.0", "--at=2.5"}, {}, {{"at", "2.5"}}},
        {"page query replaces the command line", {"--lang=de", "--mute"}, {{"lang", "fr"}, {"hl", "pt"}},
         {{"lang", "fr"}, {"mute", "1"}, {"hl", "pt"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LaunchOptions::parse(c.args, c.query).values(), c.want);
    }
}

TEST(LaunchOptions, ReadsNumbersLeniently) {
    const LaunchOptions o = LaunchOptions::parse({"--at=2.5s", "--soak=x", "--lens= -0.5", "--fps_divider=1e30",
                                                  "--stall_at=nan"});
    // The second argument is a fallback for an absent key only. The key soak is present with the
    // text "x", so it reads 0.0 and not its fallback 9.0.
    EXPECT_DOUBLE_EQ(o.get_number("at", 1.0), 2.5);
    EXPECT_DOUBLE_EQ(o.get_number("soak", 9.0), 0.0);  // present without a number
    EXPECT_DOUBLE_EQ(o.get_number("lens", 0.0), -0.5);
    EXPECT_DOUBLE_EQ(o.get_number("bench_to", -1.0), -1.0);  // absent
    EXPECT_EQ(o.get_int("fps_divider", 1), INT64_MAX);      // saturates
    EXPECT_DOUBLE_EQ(o.get_number("stall_at", 1.0), 0.0);   // not finite: no number
    EXPECT_EQ(o.get("level", "lab"), "lab");
}

TEST(LaunchOptions, ToolRunsInEverySpelling) {
    struct Case {
        std::vector<std::string> args;
        bool bench_feature;
        bool tool_run;
    };
    // Presence is enough for most of these switches, so even --bench=0 counts. The key soak needs
    // a positive number: 0.5 counts, 0 and -3 do not.
    const Case cases[] = {
        {{"--shot=/tmp/a.png"}, false, true},
        {{"--shot"}, false, true},
        {{"--profile=qa"}, false, true},
        {{"--autoplay"}, false, true},
        {{"--autoplay=1"}, false, true},
        {{"--selfcheck"}, false, true},
        {{"--selfcheck=yes"}, false, true},
        {{"--bench"}, false, true},
        {{"--bench=0"}, false, true},
        {{"--soak=0.5"}, false, true},
        {{"--headless"}, false, true},
        {{"--soak=0"}, false, false},
        {{"--soak=-3"}, false, false},
        {{}, true, true},
        {{"--level=l01_neon_city", "--practice", "--mute", "--set_quality=1"}, false, false},
        {{"shot", "-autoplay"}, false, false},
    };
    for (const Case& c : cases) {
        // The row without arguments has no first element, and front() on an empty vector is
        // undefined, so it gets a fixed label.
        SCOPED_TRACE(c.args.empty() ? std::string("bench feature") : c.args.front());
        EXPECT_EQ(LaunchOptions::parse(c.args).is_tool_run(c.bench_feature), c.tool_run);
    }
}

}  // namespace
}  // namespace quenlark::core
