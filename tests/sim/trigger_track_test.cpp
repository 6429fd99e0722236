/*
 * Builds tracks from short JSON texts and asks what they show at chosen times, comparing the
 * answers with values worked out by hand. The first two tests cover the static curve functions
 * alone, and the later ones go through the whole path from parsed records to a query at a time.
 * The query tests read a track as a function of time: nothing is stepped, so moments can be asked
 * in whatever order suits the case. The last test fills a second track through `add` and holds it
 * to one built in a single go, then adds records at and before times already taken.
 */
#include "sim/trigger_track.h"

#include "base/rng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace quenlark::sim {
namespace {

// Zero in red, green and blue, so whatever a query returns above 0 came from a record.
const Color BLACK(0, 0, 0, 1);

// Two channels, both starting black, so a channel's red or blue component reads as a fraction.
TriggerTrack track(const char* records) { return TriggerTrack({"BG", "LINE"}, {BLACK, BLACK}, Json::parse(records)); }

// The wanted values follow from closed formulas. "in" is x cubed (0.25 gives 0.015625), "out" is 1
// - (1 - x) cubed (0.25 gives 0.578125), and "in_out" joins two half-size cubics at 0.5. "back"
// and "elastic" may exceed 1 on the way, so results must not be clamped. The input is: -2 reads as
// 0 and 7 as 1. An unknown name falls back to linear.
TEST(TriggerTrackEase, CurvesByNameAndIndex) {
    struct Case {
        const char* name;
        double x;
        double want;
    };
    const Case cases[] = {
        {"linear", 0.25, 0.25},
        {"in", 0.25, 0.015625},
        {"in", 0.5, 0.125},
        {"out", 0.25, 0.578125},
        {"out", 0.5, 0.875},
        {"in_out", 0.25, 0.0625},
        {"in_out", 0.5, 0.5},
        {"in_out", 0.75, 0.9375},
        {"sine", 0.5, 0.5},
        {"sine", 0.25, (1.0 - std::cos(M_PI / 4)) / 2},
        {"back", 0.5, 1.0876975},
        {"elastic", 0.0, 0.0},
        {"elastic", 1.0, 1.0},
        {"elastic", 0.5, 1.015625},
        {"bounce", 0.25, 0.47265625},
        {"bounce", 0.5, 0.765625},
        {"bounce", 1.0, 1.0},
        {"unknown", 0.3, 0.3},
        {"in", -2.0, 0.0},
        {"out", 7.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.x);
        EXPECT_NEAR(TriggerTrack::ease_of(c.name, c.x), c.want, 1e-9);
    }
    // Index 2 gives the value of "out" at 0.5, and numbers outside the list, negative ones too,
    // fall back to linear like an unknown name. The order of the curves is therefore part of the
    // contract.
    EXPECT_EQ(TriggerTrack::ease_of(2, 0.5), 0.875);
    EXPECT_EQ(TriggerTrack::ease_of(42, 0.3), 0.3);
    EXPECT_EQ(TriggerTrack::ease_of(-1, 0.3), 0.3);
}

// With attack 0.1, hold 0.1 and decay 0.2 the envelope climbs until 0.1, stays at 1 until 0.2 and
// is back to 0 at 0.4. So 0.05 gives 0.05 / 0.1 = 0.5, and 0.3 gives 1 - (0.3 - 0.2) / 0.2 = 0.5.
TEST(TriggerTrackEase, PulseEnvelope) {
    struct Case {
        double dt, attack, hold, decay, want;
    };
    // The last two rows have phases of zero length, which must not end in a division by zero. A
    // pulse with no length at all gives 0 even at its own time, while one with only a decay starts
    // at full strength.
    const Case cases[] = {
        {-0.1, 0.1, 0.1, 0.2, 0.0}, {0.05, 0.1, 0.1, 0.2, 0.5}, {0.15, 0.1, 0.1, 0.2, 1.0}, {0.3, 0.1, 0.1, 0.2, 0.5},
        {0.4, 0.1, 0.1, 0.2, 0.0},  {0.0, 0.0, 0.0, 0.0, 0.0},  {0.0, 0.0, 0.0, 0.25, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        EXPECT_NEAR(TriggerTrack::pulse_env(c.dt, c.attack, c.hold, c.decay), c.want, 1e-12);
    }
}

// Each record type, with the edge cases that tell a right reading from a plausible wrong one.
TEST(TriggerTrackQuery, RecordTypesAndTheirEdges) {
    using Query = std::function<double(const TriggerTrack&)>;
    // A query returns one double, so cases that need several readings add them up, with weights
    // where the parts must stay apart.
    struct Case {
        const char* what;
        const char* records;
        Query query;
        double want;
    };
    // The time is captured by value because the returned query runs long after this helper has
    // returned; a reference to `t` would dangle.
    const auto red = [](double t) { return Query([t](const TriggerTrack& tr) { return tr.channel_color(0, t).r; }); };
    const auto blue = [](double t) { return Query([t](const TriggerTrack& tr) { return tr.channel_color(0, t).b; }); };
    const auto dx = [](int g, double t) {
        return Query([=](const TriggerTrack& tr) { return tr.group_offset(g, t).x; });
    };
    // The fades overlap. At 1 the first is halfway to red, so the second starts from red 0.5; at
    // 1.5 it is halfway to blue, which leaves red 0.25 and blue 0.5.
    const char* two_colours = R"([{"t": 0, "type": "color", "ch": "BG", "color": "#ff0000", "dur": 2},
                                  {"t": 1, "type": "color", "ch": "BG", "color": "#0000ff", "dur": 1}])";
    // No attack and no hold, so the peak falls on the record's own time: 1.125 is half of the
    // decay and 1.25 its end, where nothing may be left.
    const char* pulse = R"([{"t": 1, "type": "pulse", "ch": "BG", "attack": 0, "hold": 0, "decay": 0.25}])";
    // No ease is named, and the halfway value of the second move, 64 + 64 * 0.875 = 120, shows
    // that the default is the "out" curve, not linear.
    const char* two_moves = R"([{"t": 0, "type": "move", "group": 1, "dx": 64, "dur": 1},
                                {"t": 1, "type": "move", "group": 1, "dx": 64, "dur": 1}])";
    const char* back_move = R"([{"t": 0, "type": "move", "group": 1, "dx": 100, "dur": 1, "ease": "back"}])";
    // At 0.15 the curve's sine factor is exactly 1, which makes the overshoot simply 2 to the
    // power -1.5, about 135.4 in all.
    const char* elastic_move = R"([{"t": 0, "type": "move", "group": 1, "dx": 100, "dur": 1, "ease": "elastic"}])";
    // The second record names only a zoom, so the offset of the first must survive it. The limit
    // applies to the target before easing: halfway to 1.6 is 1.3, whereas easing towards 2.0 and
    // limiting afterwards would give 1.5.
    const char* camera = R"([{"t": 0, "type": "camera", "dx": 100, "rot": 40},
                             {"t": 1, "type": "camera", "zoom": 2.0, "dur": 1}])";
    // At 0.5 the first fade has reached 0.5. The second sets out from there towards 1 and is
    // halfway at 1.0, hence 0.75.
    const char* alphas = R"([{"t": 0, "type": "alpha", "group": 2, "alpha": 0, "dur": 1},
                             {"t": 0.5, "type": "alpha", "group": 2, "alpha": 1, "dur": 1}])";
    // Strength 2 is cut to 1 before the fade, so 0.5 reads 0.5 and not 1. The second record has no
    // duration and takes over at once at 2.
    const char* lenses = R"([{"t": 0, "type": "lens", "strength": 2, "dur": 1, "ease": "linear", "breath": 0.1},
                             {"t": 2, "type": "lens", "strength": 0, "breath": 0.2}])";
    // Some rows rule out a near miss. An "hsv" shift beats a "color" in the same record: red
    // turned by 120 degrees is green, not the blue given. The newer pulse replaces the older one,
    // which is still running at 1.2, instead of mixing with it. Shakes fade linearly and add: at
    // 0.75 the first has 10 * 0.25 left and the second 4 * 0.75, together 5.5.
    const Case cases[] = {
        {"colour without dur switches at its time", R"([{"t": 1, "type": "color", "ch": "BG", "color": "#ff0000"}])",
         red(1.0), 1.0},
        {"colour without dur: old colour just before", R"([{"t": 1, "type": "color", "ch": "BG", "color": "#ff0000"}])",
         red(0.999), 0.0},
        {"second colour starts from the halfway colour", two_colours, red(1.5), 0.25},
        {"second colour heads for its own target", two_colours, blue(1.5), 0.5},
        {"colour of an unknown channel is white", two_colours,
         [](const TriggerTrack& tr) { return static_cast<double>(tr.channel_color(7, 1.0).g); }, 1.0},
        {"hsv target moves the start colour",
         R"([{"t": 0, "type": "color", "ch": "BG", "color": "#ff0000"},
             {"t": 1, "type": "color", "ch": "BG", "hsv": [120, 0, 0], "color": "#0000ff"}])",
         [](const TriggerTrack& tr) { return static_cast<double>(tr.channel_color(0, 1.0).g); }, 1.0},
        {"pulse at its time", pulse, red(1.0), 1.0},
        {"pulse halfway through its decay", pulse, red(1.125), 0.5},
        {"pulse over", pulse, red(1.25), 0.0},
        {"pulse not yet", pulse, red(0.99), 0.0},
        {"newest live pulse wins",
         R"([{"t": 1, "type": "pulse", "ch": "BG", "color": "#ff0000", "decay": 1},
             {"t": 1.1, "type": "pulse", "ch": "BG", "color": "#0000ff", "decay": 1}])",
         red(1.2), 0.0},
        {"group pulse wins over the channel", R"([{"t": 0, "type": "pulse", "group": 5, "ch": "BG", "decay": 1}])",
         [](const TriggerTrack& tr) { return tr.group_pulse(5, BLACK, 0.5).g + tr.channel_color(0, 0.5).g; }, 0.5},
        {"moves add up", two_moves, dx(1, 2.0), 128.0},
        {"halfway through the second move", two_moves, dx(1, 1.5), 64.0 + 64.0 * (1 - 0.125)},
        {"before any move", two_moves, dx(1, -1.0), 0.0},
        {"group without moves", two_moves, dx(9, 1.0), 0.0},
        {"back passes its target", back_move, dx(1, 0.8), 100.0 * TriggerTrack::ease_of("back", 0.8)},
        {"back settles on its target", back_move, dx(1, 1.0), 100.0},
        {"elastic passes its target", elastic_move, dx(1, 0.15), 100.0 * (1.0 + std::pow(2.0, -1.5))},
        {"rotation sums in radians",
         R"([{"t": 0, "type": "rotate", "group": 4, "deg": 90}, {"t": 1, "type": "rotate", "group": 4, "deg": 90}])",
         [](const TriggerTrack& tr) { return tr.group_rotation(4, 1.0).angle; }, M_PI},
        {"rotation pivot of the last record",
         R"([{"t": 0, "type": "rotate", "group": 4, "cx": 5}, {"t": 1, "type": "rotate", "group": 4, "cx": 10, "cy": 20}])",
         [](const TriggerTrack& tr) { return tr.group_rotation(4, 1.0).pivot.x + tr.group_rotation(4, 0.5).pivot.x; },
         15.0},
        {"no rotation before the first", R"([{"t": 1, "type": "rotate", "group": 4, "deg": 90, "cx": 10}])",
         [](const TriggerTrack& tr) { return tr.group_rotation(4, 0.5).angle + tr.group_rotation(4, 0.5).pivot.x; },
         0.0},
        {"opacity chains linear fades", alphas, [](const TriggerTrack& tr) { return tr.group_alpha(2, 1.0); }, 0.75},
        {"opacity before any record", alphas, [](const TriggerTrack& tr) { return tr.group_alpha(2, -1.0); }, 1.0},
        {"toggle hides from its time", R"([{"t": 1, "type": "toggle", "group": 3, "on": false}])",
         [](const TriggerTrack& tr) {
             // One digit per reading: 10 for visible just before the toggle, 0 for hidden at its
             // exact time, and 100 for a group that has no records and so stays visible.
             return double(tr.group_visible(3, 0.99)) * 10 + double(tr.group_visible(3, 1.0)) +
                    double(tr.group_visible(8, 1.0)) * 100;
         },
         110.0},
        {"camera zoom is limited to 1.6", camera, [](const TriggerTrack& tr) { return tr.camera(5.0).zoom; }, 1.6},
        {"camera rot is limited to 15", camera, [](const TriggerTrack& tr) { return tr.camera(0.5).rot; }, 15.0},
        {"camera zoom alone keeps the offset reached", camera,
         [](const TriggerTrack& tr) { return tr.camera(1.5).offset.x; }, 100.0},
        {"camera zoom eases in and out", camera, [](const TriggerTrack& tr) { return tr.camera(1.5).zoom; }, 1.3},
        {"camera before any record", camera,
         [](const TriggerTrack& tr) { return tr.camera(-1.0).zoom + tr.camera(-1.0).offset.x; }, 1.0},
        {"overlapping shakes add",
         R"([{"t": 0, "type": "shake", "strength": 10, "dur": 1}, {"t": 0.5, "type": "shake", "strength": 4, "dur": 1}])",
         [](const TriggerTrack& tr) { return tr.shake(0.75); }, 5.5},
        {"shake defaults", R"([{"t": 0, "type": "shake"}])", [](const TriggerTrack& tr) { return tr.shake(0.15); },
         3.0},
        {"effect running", R"([{"t": 0, "type": "fx", "fx": "glow"}])",
         [](const TriggerTrack& tr) { return tr.screen_fx(0.2).at("glow").strength; }, 0.5},
        {"effect gone once its progress reaches 1", R"([{"t": 0, "type": "fx", "fx": "glow"}])",
         [](const TriggerTrack& tr) { return double(tr.screen_fx(0.4).count("glow")); }, 0.0},
        {"lens target limited to 1", lenses, [](const TriggerTrack& tr) { return tr.lens(0.5); }, 0.5},
        {"lens steps to the next target", lenses, [](const TriggerTrack& tr) { return tr.lens(2.0); }, 0.0},
        {"lens breath of the last started", lenses,
         [](const TriggerTrack& tr) { return tr.lens_breath(1.0) + 10 * tr.lens_breath(2.0); }, 2.1},
        {"no lens", "[]", [](const TriggerTrack& tr) { return tr.lens(1.0) + double(tr.has_lens()); }, 0.0},
        {"unknown types are counted", R"([{"t": 0, "type": "sparkle"}, {"t": 0, "type": "shake"}, 7])",
         [](const TriggerTrack& tr) { return double(tr.count()); }, 3.0},
        {"an empty track counts nothing", "[]", [](const TriggerTrack& tr) { return double(tr.count()); }, 0.0},
    };
    // A fresh track per row, so no case can lean on records of another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.query(track(c.records)), c.want, 1e-6);
    }
}

// At 2 the second swap of B1 is (2 - 1) / 2 = 0.5 done and still knows the texture it replaces.
// The record without a layer lands on BG_FAR, and without a duration it is complete at once.
// Before the first swap no layer is listed at all.
TEST(TriggerTrackQuery, BackgroundSwaps) {
    const TriggerTrack tr = track(R"([{"t": 0, "type": "bg", "layer": "B1", "tex": "a"},
                                      {"t": 1, "type": "bg", "layer": "B1", "tex": "b", "dur": 2},
                                      {"t": 1, "type": "bg", "tex": "far"}])");
    const TriggerTrack::BgSwapState s = tr.bg_state(2.0);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s.at("B1").prev_tex, "a");
    EXPECT_EQ(s.at("B1").tex, "b");
    EXPECT_EQ(s.at("B1").progress, 0.5);
    EXPECT_EQ(s.at("BG_FAR").prev_tex, "");
    EXPECT_EQ(s.at("BG_FAR").progress, 1.0);
    EXPECT_TRUE(tr.bg_state(-1.0).empty());
}

// Building from a list and adding the same records one by one give the same track, records of equal
// time keep their order of addition, and a later add goes after the records of its time.
TEST(TriggerTrackQuery, BuildingEqualsAddingInOrder) {
    // A fixed seed keeps the records the same on each run, so a failure can be repeated.
    Rng rng(7);
    const char* types[] = {"color", "pulse", "move", "rotate", "alpha", "toggle", "camera", "shake", "fx", "lens"};
    Json records = Json::array();
    for (int i = 0; i < 400; ++i) {
        const char* type = types[rng.below(10)];
        // 400 records share only 20 possible times, from 0 to 4.75, so ties are plentiful, and
        // they arrive unsorted, which makes `add` insert in the middle.
        Json r = {{"t", static_cast<double>(rng.below(20)) * 0.25}, {"type", type}};
        r["ch"] = rng.below(2) ? "BG" : "LINE";
        // Half of the pulses go without a group, so that both channel pulses and group pulses turn
        // up. The other types get a group here without exception.
        if (std::string(type) != "pulse" || rng.below(2)) r["group"] = static_cast<int>(rng.below(3));
        r["color"] = Color::from_hsv(static_cast<float>(rng.next_double()), 1.0f, 1.0f).to_hex();
        // Gives 0, 0.5 or 1, mixing instant steps with fades long enough to overlap later records.
        r["dur"] = rng.below(3) * 0.5;
        r["dx"] = rng.range(-100, 100);
        r["deg"] = rng.range(-90, 90);
        r["alpha"] = rng.next_double();
        r["on"] = rng.below(2) == 1;
        // Reaches past the camera's limit of 1.6, so limited targets are compared too.
        r["zoom"] = rng.range(0.5, 2.0);
        r["strength"] = rng.next_double();
        r["fx"] = "chroma";
        r["decay"] = 0.5;
        records.push_back(r);
    }
    const TriggerTrack built({"BG", "LINE"}, {BLACK, BLACK}, records);
    TriggerTrack added({"BG", "LINE"}, {BLACK, BLACK}, Json::array());
    for (const Json& r : records) added.add(r);
    ASSERT_EQ(built.count(), added.count());
    // Sixteenths are exact in binary, so the samples land precisely on the record times. They
    // start before the first record and run past 4.75 + 1, when the last fade has ended.
    for (double t = -0.5; t < 6.0; t += 0.0625) {
        SCOPED_TRACE(t);
        // Exact equality, here and below, is intended: the same records in the same order must go
        // through the same arithmetic, so a difference in the last bit already means a different
        // order.
        for (int ch = 0; ch < 2; ++ch) EXPECT_EQ(built.channel_color(ch, t), added.channel_color(ch, t));
        for (int g = 0; g < 3; ++g) {
            EXPECT_EQ(built.group_offset(g, t), added.group_offset(g, t));
            EXPECT_EQ(built.group_rotation(g, t).angle, added.group_rotation(g, t).angle);
            EXPECT_EQ(built.group_alpha(g, t), added.group_alpha(g, t));
            EXPECT_EQ(built.group_visible(g, t), added.group_visible(g, t));
            EXPECT_EQ(built.group_pulse(g, BLACK, t), added.group_pulse(g, BLACK, t));
        }
        EXPECT_EQ(built.camera(t), added.camera(t));
        EXPECT_EQ(built.shake(t), added.shake(t));
        EXPECT_EQ(built.screen_fx(t), added.screen_fx(t));
        EXPECT_EQ(built.lens(t), added.lens(t));
    }

    // Of two colours at the same time the later in the list wins, hence green; the one added next
    // goes behind both, hence blue.
    TriggerTrack tie = track(R"([{"t": 1, "type": "color", "ch": "BG", "color": "#ff0000"},
                                 {"t": 1, "type": "color", "ch": "BG", "color": "#00ff00"}])");
    EXPECT_EQ(tie.channel_color(0, 1.0), Color(0, 1, 0));
    tie.add(Json::parse(R"({"t": 1, "type": "color", "ch": "BG", "color": "#0000ff"})"));
    EXPECT_EQ(tie.channel_color(0, 1.0), Color(0, 0, 1));
    // A record added late for an earlier time must slot in before the others: it shows at 0.75 but
    // may not disturb the colour at 1.
    tie.add(Json::parse(R"({"t": 0.5, "type": "color", "ch": "BG", "color": "#ffffff"})"));
    EXPECT_EQ(tie.channel_color(0, 1.0), Color(0, 0, 1));
    EXPECT_EQ(tie.channel_color(0, 0.75), Color(1, 1, 1));
    EXPECT_EQ(tie.count(), 4);
}

}  // namespace
}  // namespace quenlark::sim
