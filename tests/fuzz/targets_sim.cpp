// The JSON reader, level files and route files: what quenlark-sim and the game read.
#include "targets.h"

#include "base/json.h"
#include "level/lab_level.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/route.h"
#include "sim/sim.h"

#include <cmath>

namespace quenlark::fuzz {

using sim::LevelData;

namespace {

// Ticks a target plays of what it accepted: long enough to reach the first objects of a level.
constexpr int PLAY_TICKS = 1200;

uint64_t play(const LevelData& level, const sim::InputRoute& route) {
    sim::Sim s(&level);
    sim::Robot robot(route);
    for (int t = 0; t < PLAY_TICKS && !s.dead && !s.finished; ++t) robot.step(s);
    return s.state_hash();
}

}  // namespace

Verdict json_text(std::string_view input) {
    const Result<Json> doc = json_parse_checked(input);
    if (!doc.ok) {
        if (doc.error.empty()) fail("json", "a refusal without a reason");
        return Verdict::REFUSED;
    }
    // Copying, comparing and writing walk the value recursively; the depth limit keeps them safe.
    const Json copy = doc.value;
    if (copy != doc.value) fail("json", "a copy differs from its original");
    const Result<std::string> text = json_write(doc.value, JsonWriteOptions{1, '\t', false});
    if (text.ok) {
        const Result<Json> back = json_parse_checked(text.value);
        if (!back.ok) fail("json", "the written text does not read back (" + back.error + ")");
        if (back.value != doc.value) fail("json", "the written text reads back as another value");
    }
    return Verdict::ACCEPTED;
}

Verdict level_file(std::string_view input) {
    const Result<LevelData> level = LevelData::load_text(input, "fuzz.json");
    if (!level.ok) {
        if (level.error.empty()) fail("level", "a refusal without a reason");
        return Verdict::REFUSED;
    }
    const LevelData& lv = level.value;
    if (!(std::abs(lv.finish_x) <= LevelData::MAX_LEVEL_X) || !(std::abs(lv.start_x) <= LevelData::MAX_LEVEL_X)) {
        fail("level", "a level past the extent limits was accepted");
    }
    // Its own route, as autoplay and quenlark-sim play it; twice, since one level and one route must
    // give one run.
    const Json* stored = json_get(lv.meta, "route");
    const sim::InputRoute route = stored ? sim::route_from_json(*stored) : sim::InputRoute{};
    if (play(lv, route) != play(lv, route)) fail("level", "two runs of one route differ");
    (void)lv.time_at_x(lv.finish_x);
    (void)lv.x_at_time(lv.time_at_x(lv.finish_x));
    for (double t : {-1.0, 0.0, 1.0, 60.0, 1e9}) {
        for (int c = 0; c < LevelData::CHANNEL_COUNT; ++c) (void)lv.triggers.channel_color(c, t);
        (void)lv.triggers.camera(t);
        (void)lv.triggers.screen_fx(t);
    }
    return Verdict::ACCEPTED;
}

Verdict route_file(std::string_view input) {
    // As quenlark-sim reads --route: a list whose every entry is a press.
    const Result<Json> doc = json_parse_checked(input);
    if (!doc.ok || !doc.value.is_array()) return Verdict::REFUSED;
    for (const Json& entry : doc.value) {
        if (!sim::RoutePress::from_json(entry)) return Verdict::REFUSED;
    }
    static const LevelData lab = level::LabLevel::build();
    const sim::InputRoute route = sim::route_from_json(doc.value);
    if (play(lab, route) != play(lab, route)) fail("route", "two runs of one route differ");
    return Verdict::ACCEPTED;
}

}  // namespace quenlark::fuzz
