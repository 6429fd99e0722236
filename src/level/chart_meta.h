#pragma once

#include "base/json.h"
#include "sim/route.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::level {

// The records of a level file's "meta" block. The chart builder writes them; the play scene, the
// validator, the simulated human runs and the self-check read them. Every reader is total: a missing
// key or a malformed entry takes the default named beside it, so a level without "meta" still plays.

using sim::InputRoute;
using sim::PathPoint;
using sim::RoutePress;
using sim::ShipPath;

/// [tick, text]: names the press that starts at `tick`, by the "bar:beat" label of a tap or by the
/// flight kind of a pilot's press.
struct RouteLabel {
    int64_t tick = 0;
    std::string text;

    Json to_json() const;
    static std::optional<RouteLabel> from_json(const Json& v);
    bool operator==(const RouteLabel&) const = default;
};

/// [level time s, phase index]: from this time on the theme's colour phase `phase` applies.
struct PhaseMark {
    double t = 0.0;
    int32_t phase = 0;

    Json to_json() const;
    static std::optional<PhaseMark> from_json(const Json& v);
    bool operator==(const PhaseMark&) const = default;
};

/// The first placement of one kind of hint ("tap", "ship", ...): where the player is at its beat.
struct LevelHint {
    int64_t tick = 0;
    std::string kind;
    double x = 0.0, y = 0.0;  ///< the probed player position, px
    int32_t spd = 1;          ///< Speed id there

    Json to_json() const;
    /// Empty when `v` is not an object.
    static std::optional<LevelHint> from_json(const Json& v);
    bool operator==(const LevelHint&) const = default;
};

/// A named stretch of the song: level times of the first beats of bar a and bar b.
struct SongSection {
    std::string name;
    std::string kind;  ///< "intro", "verse", "drop", "break", "final"
    double t0 = 0.0, t1 = 0.0;
    std::array<double, 2> bars{};  ///< [bar a, bar b] as the chart gave them

    Json to_json() const;
    static std::optional<SongSection> from_json(const Json& v);
    bool operator==(const SongSection&) const = default;
};

/// The song of a level: resource paths of the stream and its loudness envelope, the song time of
/// level time 0 and the song's length (s).
struct MusicInfo {
    std::string stream;  ///< empty: no song, the level plays in silence
    double start = 0.0;
    double length = 0.0;
    std::string env;

    Json to_json() const;
    static MusicInfo from_json(const Json& v);
    bool operator==(const MusicInfo&) const = default;
};

/// The beat grid of the song: tempo, the song time of a beat (phase of the beat pulses), beats a bar.
struct BeatInfo {
    double bpm = 120.0;
    double offset = 0.0;
    int32_t bar_beats = 4;

    Json to_json() const;
    static BeatInfo from_json(const Json& v);
    bool operator==(const BeatInfo&) const = default;
};

/// A coin of the level with the route that collects it; without a route the main route is judged.
struct LevelCoin {
    int32_t k = 0;  ///< coin slot 0..2
    double x = 0.0, y = 0.0;
    std::optional<InputRoute> route;

    Json to_json() const;
    static std::optional<LevelCoin> from_json(const Json& v);
    bool operator==(const LevelCoin&) const = default;
};

/// The whole "meta" block as its readers see it, defaults filled in.
struct LevelFileMeta {
    std::string theme;  ///< default: the level id
    MusicInfo music;
    BeatInfo beat;
    std::string world = "w1";
    bool service = false;
    InputRoute route;                            ///< as stored; players sort it by start tick
    std::vector<PhaseMark> phases{PhaseMark{}};  ///< [[0.0, 0]] when absent
    std::vector<double> checkpoints;
    std::vector<RouteLabel> labels;
    std::vector<ShipPath> ship_paths;
    std::vector<LevelHint> hints;
    std::vector<LevelCoin> coins;
    std::string tier;  ///< "" when none: the validator then judges by the difficulty number
    std::vector<SongSection> sections;

    /// Reads a level's "meta" (any JSON value; a non-object reads as empty).
    static LevelFileMeta from_json(const Json& meta, std::string_view level_id);
    /// The label of the press starting at `tick`: the last one given for it; empty when none.
    std::optional<std::string> label_for(int64_t tick) const;
};

}  // namespace quenlark::level
