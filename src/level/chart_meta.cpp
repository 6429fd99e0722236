/*
 * Converts the records of a level's meta block to and from JSON. Labels and phase marks are
 * positional pairs, while the other records are objects with named keys. LevelFileMeta::from_json
 * drives the reading: it fetches single values itself, hands the music and beat objects to their
 * own readers, and runs most lists through list_of, which drops entries their record type refuses.
 * label_for later searches the labels in stored order, so that order carries meaning.
 */
#include "level/chart_meta.h"

namespace quenlark::level {
namespace {

// The length is tested before indexing, so a short array is refused instead of read past its end.
// Extra elements are tolerated: [480, "1:1", 7] still passes as a label.
bool is_pair_of(const Json& v, bool (Json::*second_is)() const noexcept) {
    return v.is_array() && v.size() >= 2 && v[0].is_number() && (v[1].*second_is)();
}

// T needs a static from_json returning an optional. Survivors keep their order, but their indices
// can differ from those in the JSON list.
template <class T>
std::vector<T> list_of(const Json& meta, std::string_view key) {
    std::vector<T> out;
    if (const Json* list = json_array(meta, key)) {
        for (const Json& e : *list) {
            if (std::optional<T> item = T::from_json(e)) out.push_back(std::move(*item));
        }
    }
    return out;
}

}  // namespace

Json RouteLabel::to_json() const { return Json::array({tick, text}); }

std::optional<RouteLabel> RouteLabel::from_json(const Json& v) {
    if (!is_pair_of(v, &Json::is_string)) return std::nullopt;
    return RouteLabel{as_i64(v[0], 0), v[1].get<std::string>()};
}

Json PhaseMark::to_json() const { return Json::array({t, phase}); }

std::optional<PhaseMark> PhaseMark::from_json(const Json& v) {
    if (!is_pair_of(v, &Json::is_number)) return std::nullopt;
    return PhaseMark{as_double(v[0], 0.0), as_i32(v[1], 0)};
}

Json LevelHint::to_json() const { return Json{{"tick", tick}, {"kind", kind}, {"x", x}, {"y", y}, {"spd", spd}}; }

std::optional<LevelHint> LevelHint::from_json(const Json& v) {
    if (!v.is_object()) return std::nullopt;
    return LevelHint{json_i64(v, "tick", 0), json_string(v, "kind", ""), json_double(v, "x", 0.0),
                     json_double(v, "y", 0.0), json_i32(v, "spd", 1)};
}

Json SongSection::to_json() const {
    return Json{{"name", name}, {"kind", kind}, {"t0", t0}, {"t1", t1}, {"bars", Json::array({bars[0], bars[1]})}};
}

std::optional<SongSection> SongSection::from_json(const Json& v) {
    if (!v.is_object()) return std::nullopt;
    SongSection s{json_string(v, "name", ""),
                  json_string(v, "kind", ""),
                  json_double(v, "t0", 0.0),
                  json_double(v, "t1", 0.0),
                  {}};
    // Bars are taken only as a pair; a shorter array leaves both at 0.0.
    if (const Json* bars = json_array(v, "bars"); bars && bars->size() >= 2) {
        s.bars = {as_double((*bars)[0], 0.0), as_double((*bars)[1], 0.0)};
    }
    return s;
}

Json MusicInfo::to_json() const { return Json{{"stream", stream}, {"start", start}, {"length", length}, {"env", env}}; }

MusicInfo MusicInfo::from_json(const Json& v) {
    return MusicInfo{json_string(v, "stream", ""), json_double(v, "start", 0.0), json_double(v, "length", 0.0),
                     json_string(v, "env", "")};
}

Json BeatInfo::to_json() const { return Json{{"bpm", bpm}, {"offset", offset}, {"bar_beats", bar_beats}}; }

BeatInfo BeatInfo::from_json(const Json& v) {
    return BeatInfo{json_double(v, "bpm", 120.0), json_double(v, "offset", 0.0), json_i32(v, "bar_beats", 4)};
}

Json LevelCoin::to_json() const {
    Json out{{"k", k}, {"x", x}, {"y", y}};
    if (route) out["route"] = sim::route_to_json(*route);
    return out;
}

std::optional<LevelCoin> LevelCoin::from_json(const Json& v) {
    if (!v.is_object()) return std::nullopt;
    LevelCoin c{json_i32(v, "k", 0), json_double(v, "x", 0.0), json_double(v, "y", 0.0), std::nullopt};
    // A route key that is found engages the optional even if the route read from it is empty,
    // which keeps "no route" distinct.
    if (const Json* r = json_get(v, "route")) c.route = sim::route_from_json(*r);
    return c;
}

LevelFileMeta LevelFileMeta::from_json(const Json& meta, std::string_view level_id) {
    LevelFileMeta m;
    m.theme = json_string(meta, "theme", std::string(level_id));
    if (const Json* music = json_object(meta, "music")) m.music = MusicInfo::from_json(*music);
    if (const Json* beat = json_object(meta, "beat")) m.beat = BeatInfo::from_json(*beat);
    m.world = json_string(meta, "world", "w1");
    m.service = json_bool(meta, "service", false);
    if (const Json* route = json_get(meta, "route")) m.route = sim::route_from_json(*route);
    // Guarded because list_of would replace the default mark with an empty list when the key is
    // missing.
    if (json_array(meta, "phases")) m.phases = list_of<PhaseMark>(meta, "phases");
    if (const Json* cps = json_array(meta, "checkpoints")) {
        for (const Json& x : *cps) {
            // Non-numbers are skipped, since reading them as 0.0 would add a checkpoint nobody
            // placed.
            if (x.is_number()) m.checkpoints.push_back(as_double(x, 0.0));
        }
    }
    m.labels = list_of<RouteLabel>(meta, "labels");
    if (const Json* paths = json_array(meta, "ship_paths")) {
        for (const Json& p : *paths) {
            // ShipPath::from_json returns a plain value and cannot refuse an entry, so the object
            // test is done here instead of through list_of.
            if (p.is_object()) m.ship_paths.push_back(ShipPath::from_json(p));
        }
    }
    m.hints = list_of<LevelHint>(meta, "hints");
    m.coins = list_of<LevelCoin>(meta, "coins");
    m.tier = json_string(meta, "tier", "");
    m.sections = list_of<SongSection>(meta, "sections");
    return m;
}

std::optional<std::string> LevelFileMeta::label_for(int64_t tick) const {
    // Walks backwards so the later entry wins: with [10, "a"] and [10, "b"], tick 10 gives "b".
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        if (it->tick == tick) return it->text;
    }
    return std::nullopt;
}

}  // namespace quenlark::level
