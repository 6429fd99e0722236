#pragma once

#include "base/json.h"
#include "base/log.h"
#include "level/chart_meta.h"
#include "level/chart_records.h"
#include "level/level_builder.h"
#include "sim/level_data.h"
#include "sim/ship_pilot.h"
#include "sim/sim.h"
#include "sim/tune.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenlark::level {

/// Where a probe finds the player after its target tick. A dead result holds the tick and place of
/// death and its cause; its other fields keep the defaults below, which are what placing operations
/// assume for a dead result (normal gravity and size, not on the ground; `spd` is the start speed).
struct ProbeResult {
    bool dead = false;
    int64_t tick = 0;  ///< the target tick, or the tick of death
    double x = 0.0, y = 0.0;
    sim::Sim::DC cause = sim::Sim::DC::NONE;
    double vy = 0.0;
    bool on_ground = false;
    int32_t gs = 1;  ///< gravity sign: 1 down, -1 up
    sim::Mode mode = sim::Mode::CUBE;
    sim::Speed spd = sim::Speed::X1;
    bool mini = false;
    double half = sim::Tune::HALF_OUT;
    double floor_y = 0.0;
    double ceil_y = std::numeric_limits<double>::infinity();
};

/// A cube jump from flat ground, relative to the take-off point (px).
struct JumpProfile {
    struct Point {
        double dx = 0.0, dy = 0.0;
        bool operator==(const Point&) const = default;
    };
    double apex_x = 0.0;     ///< run at which the highest point is first reached
    double apex_y = 0.0;     ///< the highest point
    std::vector<Point> pts;  ///< after each tick, up to the first at or below take-off (or 400 ticks)
    double len = 0.0;        ///< dx of the last point
};

/// What a coin's route needs, recorded when the coin is placed and turned into a route by
/// `coin_route` whenever the document is built.
struct CoinSpec {
    int32_t k = 0;  ///< coin slot 0..2
    double x = 0.0, y = 0.0;
    InputRoute alt;                  ///< presses of the coin's route, start ticks increasing
    bool extra = false;              ///< `alt` adds to the main route instead of replacing part of it
    std::optional<InputRoute> full;  ///< the complete route, used unchanged
    Json more = Json::object();      ///< a chart's own keys, for its `coin_route` override
};

/// The options of a camera record; unset ones are not written, so the camera keeps them.
struct CameraOptions {
    std::optional<double> zoom{};
    std::optional<double> dx{};   ///< blocks
    std::optional<double> dy{};   ///< blocks
    std::optional<double> rot{};  ///< degrees
    std::optional<bool> is_static{};
};

/// Beat documents by song id, each with the keys of a beat file.
using BeatDocuments = std::map<std::string, Json, std::less<>>;

/// The level builder in musical time: positions are bars and beats of the level's song (four beats a
/// bar; both may be fractional), turned into level time, ticks and world x along the speed changes
/// placed so far. Probes re-simulate the level placed so far from tick 0 to find the player at a beat,
/// and taps build the reference route. Each level chart is a subclass that overrides `build_chart`
/// and places its level in song order, so that what a placement reads from a probe stays true.
///
/// Nothing stops a chart: every fault appends one line to `errors` (most begin with the "bar:beat"
/// label of the place) and the chart goes on.
class ChartBuilder : public LevelBuilder {
public:
    static constexpr int64_t TAP_HOLD = 17;  ///< ticks a tap holds by default
    static constexpr int BAR_BEATS = 4;
    /// finish_x of a probe level: far beyond any level, so a probe never finishes.
    static constexpr double PROBE_FINISH_X = 10'000'000.0;
    /// Tempi a beat file may give, a wide musical range: beyond it a beat lasts so long or so short
    /// that positions, ticks and probes would size work by the tempo instead of by the song.
    static constexpr double MIN_BPM = 20.0;
    static constexpr double MAX_BPM = 1000.0;

    double bpm = 120.0;
    double beat_sec = 0.5;     ///< s per beat, 60 / bpm
    double music_start = 0.0;  ///< song time of bar 1 beat 1, s
    double song_len = 0.0;     ///< s
    InputRoute route;          ///< the reference route, in order of placement
    std::vector<RouteLabel> labels;
    std::vector<PhaseMark> phase_marks{PhaseMark{}};
    std::vector<double> checkpoints;  ///< world x
    std::vector<std::string> errors;
    std::vector<LevelHint> hints;
    std::vector<ShipPath> ship_paths;
    std::vector<CoinSpec> coins;
    std::vector<SongSection> sections;
    /// Route presses that a section holds by the chart's own design, by section name, where that
    /// density lies outside the tier's band at any tempo the chart plays at (l03's final: 8 in 8 bars).
    /// The level build tool's tempo sweep does not count a density warning that measures exactly these.
    std::map<std::string, int, std::less<>> design_taps;
    std::string tier;  ///< a tier name, or "" for none

    /// Whether probes build their level straight from the rows (the default) or through the whole
    /// document. Both give the same simulation and the same errors; the document path is the reference.
    bool _probe_from_rows = true;

    /// Appends one formatted line to `errors`: the way every chart operation reports a fault.
    void _error(const char* fmt, ...) QL_PRINTF(2, 3);

    // ---- song timing ----
    /// Beat documents by song id that `use_track` reads in place of the song's beat file (a tempo
    /// sweep builds the charts against songs that are not written yet).
    BeatDocuments beat_documents;
    /// The song `use_track` was given; "" before it.
    std::string song_id;

    /// Sets `id` and reads res://audio/music/<level id>.beats.json (or its entry in `beat_documents`):
    /// tempo, first downbeat, length and offset, and a new `meta` with "theme", "music" and "beat". A
    /// missing or malformed file, or one whose tempo lies outside MIN_BPM to MAX_BPM, is an error line
    /// and changes nothing else (the chart goes on at 120 bpm).
    void use_track(const std::string& level_id, const std::string& theme_id);
    /// Level time (s) of a bar and beat; bar 1 beat 1 is 0.
    double tau(double bar, double beat = 1.0) const;
    /// `tau` in ticks, rounded to the nearest (halves away from zero).
    int64_t tick_of(double bar, double beat = 1.0) const;
    /// Seconds of a duration in beats.
    double beats_s(double beats) const;
    /// "bar:beat", each a decimal real with at least one digit after the point ("17.0:1.5").
    std::string label(double bar, double beat) const;

    // ---- positions along the speed changes placed so far ----
    /// [0.0, start_speed] followed by the placed speed changes sorted by x.
    std::vector<SpeedChange> _speed_segments() const;
    /// World x at level time t; before time 0 the first segment's speed is extrapolated.
    double x_at_tau(double t) const;
    double x_at(double bar, double beat = 1.0) const;
    /// Speed of the last segment starting at or before `x_at_tau` (t) (at a change's x, the new one).
    sim::Speed speed_at_tau(double t) const;

    // ---- probes ----
    /// The level placed so far with its finish moved out of reach, as a fresh level model. Built from the
    /// rows it holds what the simulation reads (start, speeds, gaps, objects); through the document it
    /// also holds visuals, decor, triggers and meta. Either way it enters new trigger errors.
    sim::LevelData _probe_level();
    /// Simulates the route placed so far on the level placed so far, ticks 1 to `target` included, in a
    /// fresh simulation without assist or tap buffer; the dead form at the tick the run dies.
    /// `probe_tick` (0) is the start state.
    ProbeResult probe_tick(int64_t target);
    /// `probe_tick` at a beat; a dead result also appends the probe error with the beat's label.
    ProbeResult probe(double bar, double beat = 1.0);
    /// The block row against the surface the player rests on: the row it stands on with gravity
    /// down, the row it hangs from with gravity up.
    int surface_row(const ProbeResult& p) const;

    // ---- jump profiles ----
    /// A cube jump at a speed, normal or small; computed once per speed and size.
    const JumpProfile& _jump_profile(sim::Speed speed, bool small = false);
    /// Run (px) at which that jump first reaches `height`; -1 when it never does.
    double _rise_dx(sim::Speed speed, double height, bool small = false);
    /// Flies a jump from flat ground leaving at `vy`: gravity times `boost_g` for the first
    /// `boost_ticks` ticks, plain gravity after, for at most `ticks` ticks or until back at take-off.
    static JumpProfile _integrate_jump(sim::Speed speed, double vy, int ticks, double boost_g = 1.0,
                                       int64_t boost_ticks = 0);

    // ---- hints ----
    /// Records the first hint of each kind in the chart, from a live probe; later ones add nothing.
    void _hint(const std::string& kind, double bar, double beat, const ProbeResult& p);

    // ---- route ----
    /// A press at the beat held `hold` ticks, labelled with the beat.
    void tap(double bar, double beat, int64_t hold = TAP_HOLD);
    /// A press held from one beat until another.
    void hold_from(double bar, double beat, double until_bar, double until_beat);

    // ---- sections and tiers ----
    /// Sets `tier` when the name is a tier; otherwise an error line and `tier` unchanged.
    void set_tier(std::string_view name);
    void section(const std::string& name, const std::string& kind, double bar_a, double bar_b);
    /// With a tier set: an error when `gap_rows` is below the tier's minimum under `tier_key`
    /// ("ship_gap", "wave_gap" or "wave_mini_gap").
    void _check_gap(std::string_view kind, std::string_view tier_key, double gap_rows, double bar);

    // ---- trigger language (durations in beats) ----
    void color(double bar, double beat, std::string_view channel, std::string_view hex, double beats = 1.0,
               std::string_view ease = "linear");
    /// Shifts a channel's hue (degrees), saturation and value.
    void color_hsv(double bar, double beat, std::string_view channel, double dh, double ds, double dv,
                   double beats = 1.0);
    /// A pulse of a colour channel.
    void pulse(double bar, double beat, std::string_view channel, std::string_view hex, double attack = 0.0,
               double hold = 0.0, double decay = 1.0);
    /// A pulse of a group's colour.
    void pulse(double bar, double beat, int32_t group, std::string_view hex, double attack = 0.0, double hold = 0.0,
               double decay = 1.0);
    /// Moves a group by (dx, dy) blocks.
    void move(double bar, double beat, int32_t group, double dx, double dy, double beats,
              std::string_view ease = "out");
    /// Turns a group by `degrees` about (cx, cy) in world px.
    void rotate(double bar, double beat, int32_t group, double degrees, double beats, double cx, double cy,
                std::string_view ease = "out");
    void fade(double bar, double beat, int32_t group, double alpha, double beats = 1.0);
    void toggle(double bar, double beat, int32_t group, bool on);
    void camera(double bar, double beat, const CameraOptions& options, double beats = 2.0,
                std::string_view ease = "in_out");
    void shake(double bar, double beat, double strength = 6.0, double beats = 0.5);
    /// Refuses, with an error line, an effect the play scene does not know.
    void screen_fx(double bar, double beat, std::string_view effect, double strength = 1.0, double beats = 1.0);
    /// Refuses, with an error line, a strength outside 0..1.
    void lens(double bar, double beat, double strength, double beats = 2.0, std::string_view ease = "in_out",
              double breath = 0.05);
    void bg_swap(double bar, double beat, std::string_view layer, std::string_view texture, double beats = 2.0);

    // ==== Flight sections (chart_flight.cpp) ====
    // A section places its entry portal, one-block pillars that leave a gap of `gap_rows` blocks around
    // the path, its exit portal, then flies itself with the flight pilot on the level placed so far and
    // records the pilot's presses into `route` (labelled with the kind) and its path into `ship_paths`.
    // Ship, UFO and swing paths ease by smoothstep between points, the wave's linearly.

    /// Pillars alternate floor (even steps) and ceiling (odd steps), `every` beats apart from two
    /// beats after bar a; they snap to whole blocks.
    void ship_section(double bar_a, double bar_b, const BarPath& path, double every = 2.0, double gap_rows = 4.0,
                      double floor_y = 0.0);
    /// Floor and ceiling pillars at every step, around the lowest and highest path height over each
    /// pillar; steeper path segments than the wave can fly (the small one twice as steep) are errors.
    void wave_section(double bar_a, double bar_b, const BarPath& path, double every = 1.0, double gap_rows = 3.0,
                      double floor_y = 0.0);
    /// As `ship_section`; also an error when the path leaves the corridor or the section ends with
    /// gravity flipped.
    void ufo_section(double bar_a, double bar_b, const BarPath& path, double every = 2.0, double gap_rows = 4.0,
                     double floor_y = 0.0);
    void swing_section(double bar_a, double bar_b, const BarPath& path, double every = 2.0, double gap_rows = 4.0,
                       double floor_y = 0.0);
    /// The general section of `kind` ("ship", "ufo", "swing" or "wave"): a gap schedule by bar,
    /// pillars by a pattern on a half-block grid with skipped stretches, and a chosen exit portal.
    void fly_section(const std::string& kind, double bar_a, double bar_b, const BarPath& path, double every,
                     const std::vector<GapStep>& gaps, const FlyOptions& options = {});

    /// The path's points in level time.
    std::vector<PathPoint> _path_pts(const BarPath& path) const;
    /// The path's height at level time t by smoothstep; 320 px for an empty path.
    double _path_y(const BarPath& path, double t) const;
    /// Records the flight section and flies it from tick t0 + 2 to t1 with the pilot of `kind` after
    /// the route placed so far, appending the pilot's presses to the route.
    void _ship_route(int64_t t0, int64_t t1, const BarPath& path, const std::string& kind = "ship");

    // The sections' pieces, which the charts' own corridor builders are made of too.
    /// The flight mode of a section kind ("ship", "wave", "ufo", "swing"); empty for any other.
    static std::optional<sim::Mode> _flight_mode(std::string_view kind);
    /// Pillar grid of the fixed-form sections (whole blocks) and of the general one (half blocks), px.
    static constexpr double PILLAR_GRID = sim::Tune::BLOCK;
    static constexpr double PILLAR_HALF_GRID = sim::Tune::BLOCK / 2;
    /// A flight path's centre keeps this far from the corridor's floor and ceiling: half the player's box.
    static constexpr double PATH_MARGIN = sim::Tune::HALF_OUT;
    /// Level times of gap changes and skipped stretches match within this (s).
    static constexpr double TIME_EPS = 0.000001;
    /// Level times of pillar steps: `lead` beats after the first beat of bar a, then every `every`
    /// beats, strictly before the beat that precedes bar b. Counted in beats, so that a step on the
    /// bound is dropped whatever the tempo.
    std::vector<double> _pillar_steps(double bar_a, double bar_b, double lead, double every) const;
    /// False, with an error line labelled with bar a, for a pillar step that would never advance.
    bool _valid_every(const char* kind, double bar_a, double every);
    /// A one-block pillar with its left edge at x from `floor_y` up to `lower` snapped down to `grid`;
    /// nothing when it would stand less than a block into the corridor.
    void _floor_pillar(double x, double floor_y, double lower, double grid);
    /// The same hanging from `ceiling` down to `upper` snapped up to `grid`.
    void _ceiling_pillar(double x, double ceiling, double upper, double grid);
    /// A section's guide: the flight pilot's own path function, linear for the wave.
    sim::ShipPilot _guide(const BarPath& path, bool wave) const;
    /// Lowest and highest guide height over the run the wave flies past a pillar whose left edge it
    /// reaches at time t: from 16 px before the pillar to 16 px after its far edge.
    std::pair<double, double> _wave_spread(const sim::ShipPilot& guide, double t) const;
    /// The first hint of a flight kind where its section starts (bar a, beat a) and at height y.
    void _flight_hint(const std::string& kind, double bar_a, double y, bool dead, double beat_a = 1.0);
    // ==== end of flight sections ====

    // ==== Coins (chart_coins.cpp) ====
    /// A coin at the top of a jump from the ground at the beat that the main route does not make; its
    /// route is the main route plus that tap. An error, and nothing placed, off the ground.
    void coin_jump(double bar, double beat, int k, double dy = 0.0);
    /// A coin at the player's probed position shifted by (dx, dy); `alt` replaces the main presses
    /// within a beat of it.
    void coin_at(double bar, double beat, int k, double dy = 0.0, double dx = 0.0,
                 const std::vector<CoinTap>& alt = {});
    /// A coin at (x, y) reached by flying the flight section that starts at `section_bar` along `alt`
    /// instead of its own path, from `from` to `to`; its route is complete. When that flight dies the
    /// coin stays without a route (an error line says where). The route is fixed here, from the level
    /// and main route placed so far, and replays the main presses unchanged after `to`: call it once the
    /// level is placed (after the finish), with `to` past the end of the flight sections it changes.
    void coin_fly(int k, double x, double y, BarBeat from, BarBeat to, double section_bar, const BarPath& alt);
    /// The complete route that follows the main route up to tick t_from, flies every flight section
    /// live from there to t_to (the one starting at tick `section_t0` along `alt`) and keeps the main
    /// presses after t_to. Empty, with an error line, when that run dies.
    InputRoute _coin_full_route(int64_t t_from, int64_t t_to, int64_t section_t0, const BarPath& alt);
    // ==== end of coins ====

    // ==== Automatic decor ====
    /// Notes of the build that are no authoring faults (a world without a usable decoration atlas):
    /// the build step reports them, and the level is built all the same.
    std::vector<std::string> warnings;
    // ==== end of automatic decor ====

    // ==== Ground patterns (chart_ground.cpp) ====
    // Each probes the player at its beat, places what the press there must clear (centred on the top
    // of the jump that press makes) and adds the press. A probe that died leaves the pattern placed at
    // the place of death, with the start speed, normal gravity and size.

    /// Extra ticks a `hold_jumps` press holds past the last landing's jump.
    static constexpr int64_t HOLD_JUMP_TAIL = 20;
    /// Ticks of one held cube jump, landing to landing: a normal cube jump at X1, used at every speed.
    static constexpr int64_t HOLD_JUMP_PERIOD = 103;
    /// Ticks `pit_to_landing` follows the route after its beat to find the landing (4 s).
    static constexpr int64_t PIT_LANDING_TICKS = 960;
    /// px by which a jump must rise above a step's or a roof's top where the block's face stands.
    static constexpr double STEP_CLEARANCE = 8.0;
    /// px between the player's front edge and the face of a block it jumps onto.
    static constexpr double FACE_GAP = 2.0;

    /// A tap and `n` spikes on the player's surface row, centred one block apart under the jump top;
    /// hanging when gravity is up.
    void spikes(double bar, double beat, int n = 1, bool small = false);
    void spike1(double bar, double beat) { spikes(bar, beat, 1); }
    void spike2(double bar, double beat) { spikes(bar, beat, 2); }
    void spike3(double bar, double beat) { spikes(bar, beat, 3); }
    /// A tap and a block of `cols` × `rows` on the surface row whose front face stands 2 px past the
    /// player's front edge where the jump has risen 8 px above the block's top. Nothing when the jump
    /// never rises that high.
    void step_up(double bar, double beat, int rows = 1, int cols = 5);
    /// A block at the beat's x plus `offset` px; no probe, no press.
    void platform(double bar, double beat, int row, int cols, int rows = 1, double offset = 0.0);
    /// A tap only.
    void jump(double bar, double beat);
    /// One press held through `n` jumps of the normal-size cube, `per_jump` spikes under each top.
    void hold_jumps(double bar, double beat, int n, int per_jump = 1);
    /// A yellow floor pad at the player and, where its launch first clears it, a one-row roof of
    /// `cols` blocks whose top is row `top_row`. The pad stays when the launch cannot reach the roof.
    void pad_roof(double bar, double beat, int top_row, int cols = 6);
    /// A floor gap from the beat's x + `margin_start` to the next floor landing of the route placed so
    /// far, less `margin_end`; the presses that carry the player over it must already be placed.
    void pit_to_landing(double bar, double beat, double margin_start = 96.0, double margin_end = 72.0);
    /// A floor gap between two beats' x, each end pulled in by its margin (px).
    void pit_between(double bar_a, double beat_a, double bar_b, double beat_b, double margin_a = 72.0,
                     double margin_b = 72.0);
    /// A tap and a floor gap of `cols` blocks centred under the jump top.
    void pit(double bar, double beat, int cols = 3);
    /// A pad at the player: on its floor surface, or hanging from the ceiling when gravity is up.
    void pad_at(double bar, double beat, sim::Pad t = sim::Pad::YELLOW);
    /// An orb on the player's own position at the beat, and the tap that takes it.
    void orb_at(double bar, double beat, sim::Orb t = sim::Orb::YELLOW);
    /// An orb `dy` px above the player's position at the beat, and no press.
    void orb_optional(double bar, double beat, double dy, sim::Orb t = sim::Orb::YELLOW);
    /// A speed change at the beat's x; place it before anything behind it.
    void speed(double bar, double beat, sim::Speed speed_id);
    void gravity_portal(double bar, double beat, bool up, double cy = 160.0);
    /// A colour-phase mark at the bar's first beat.
    void phase(double bar, int index);
    void checkpoint(double bar, double beat = 1.0);
    void finish_at(double bar, double beat = 1.0);
    // ==== end of ground patterns ====

    // ==== Surface modes, portals and special objects (chart_surface.cpp) ====
    /// A robot jump held `hold` ticks (the boost lasts while held, at most ROBOT_BOOST_TICKS), from
    /// flat ground and relative to the take-off point. Not cached.
    JumpProfile _robot_profile(sim::Speed speed, int64_t hold, bool small = false) const;

    /// A ball portal at a, a tap at every flip (in song order) with two spikes ahead on the surface
    /// the ball leaves, and a cube portal at b. An odd flip count is reported: the ball would end on
    /// the ceiling.
    void ball_section(double bar_a, double beat_a, double bar_b, double beat_b, const std::vector<BarBeat>& flips,
                      double floor_y = 0.0);
    /// The same for the spider, whose taps teleport it between floor and ceiling.
    void spider_section(double bar_a, double beat_a, double bar_b, double beat_b, const std::vector<BarBeat>& flips,
                        double floor_y = 0.0);

    // Portals at the beat's x. Full-height portals act at any height, so only their visuals follow
    // the probed y. None adds a press.
    void mode_portal(double bar, double beat, sim::Mode mode, double floor_y = 0.0);
    /// The visual centred at `vis_y`, or at the probed y when unset.
    void size_portal(double bar, double beat, bool small, std::optional<double> vis_y = std::nullopt);
    void mirror_portal(double bar, double beat, bool on);
    /// A teleport whose entry is centred on the player at the beat and whose exit is `dy` px away.
    void teleport(double bar, double beat, double dy);
    /// A dual-on portal; `floor_y` is the floor of the dual corridor.
    void dual_on(double bar, double beat, double floor_y = 0.0);
    void dual_off(double bar, double beat);

    /// A robot jump onto a block of `cols` × `rows`: the shortest hold whose apex clears the top by
    /// 24 px, lengthened by 8 ticks (at most the whole boost). Returns the hold, or -1 after an
    /// error, with nothing placed.
    int64_t robot_step_up(double bar, double beat, int rows = 3, int cols = 5);
    /// The jump of a robot step `rows` high: its hold and the run at which it first rises 8 px above
    /// the step's top; empty when no hold rises that high.
    struct RobotStepJump {
        int64_t hold = 0;
        double dx = 0.0;
    };
    std::optional<RobotStepJump> _robot_step_jump(sim::Speed speed, int rows, bool small) const;
    /// A robot jump held `hold` ticks over `n` spikes centred under its top.
    void robot_spikes(double bar, double beat, int n = 1, int64_t hold = TAP_HOLD);

    /// A dash orb on the player at the beat (angle in degrees, clamped by the orb), and a press held
    /// for `beats` beats.
    void dash_orb_at(double bar, double beat, double angle, double beats = 1.0, bool magenta = false);
    /// A tap and a saw under the jump top, its centre `sink` radii inside the player's surface.
    void saw_jump(double bar, double beat, sim::Saw size = sim::Saw::SMALL, double sink = 0.25);
    /// A saw at the probed position shifted by (dx, dy) px; no press.
    void saw_at(double bar, double beat, double dx, double dy, sim::Saw size = sim::Saw::MEDIUM, bool ccw = false);

    /// In a dual corridor, on the floor: a tap and `n` spike pairs under the jump top, one standing on
    /// the floor and one hanging from the ceiling, which the mirrored twin's jump clears.
    void dual_spikes(double bar, double beat, int n = 1);
    // ==== end of surface modes, portals and special objects ====

    // ---- chart hooks and output ----
    /// The chart's content; empty here.
    virtual void build_chart();
    /// The route that collects a coin: "full" as given; no "alt": the main route; "extra": the main
    /// route plus "alt"; otherwise "alt" in place of the main presses within a beat of it. Must be
    /// pure: the document calls it for every coin at every probe.
    virtual InputRoute coin_route(const CoinSpec& spec) const;
    /// The level document with the chart metadata in "meta"; also enters every new trigger error
    /// into `errors`.
    Json to_dict() override;

private:
    /// The trigger errors not yet in `errors`, appended.
    void note_trigger_errors();
    /// Writes one trigger-language record at the beat.
    void add_trigger(double bar, double beat, Json record);
    /// A pulse record up to its target ("ch" or "group").
    Json pulse_record(std::string_view hex, double attack, double hold, double decay) const;
    /// The probe level built from the rows into `out`, reusing its arrays; the same level as the
    /// document path gives, with the same side effects (trigger errors, coin routes).
    void probe_level_from_rows(sim::LevelData& out);

    std::map<int, JumpProfile> _apex_cache;  // by speed id, + 10 for the small size
    std::set<std::string> _hint_kinds;
    // Scratch of the probes, kept only so that their arrays are not allocated anew at every probe;
    // every probe fills them from scratch.
    sim::LevelData probe_level_;
    InputRoute probe_route_;
};

}  // namespace quenlark::level
