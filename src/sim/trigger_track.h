#pragma once

#include "base/color.h"
#include "base/json.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::sim {

/// A 2D vector in level space: px, y up.
struct Vec2 {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Vec2&) const = default;
};

/// A level's timed visual triggers and what they make of colours, groups, camera and screen effects
/// at any level time. It has no clock: every query is a pure function of the time asked, so restarts
/// and checkpoint jumps need no bookkeeping. Triggers never touch the simulation.
///
/// Keyed lists (colours by channel, pulses by channel and by group, moves, rotations, opacity and
/// toggles by group) are kept sorted by "t"; records of equal time keep their order of addition. The
/// camera, shake, effect, background and lens lists keep the order the records were given in.
/// Everything a query needs is derived when a record is added, so queries are const and a track can be
/// read from several threads at once.
class TriggerTrack {
public:
    static constexpr std::array<std::string_view, 8> EASES = {"linear", "in",   "out",     "in_out",
                                                              "sine",   "back", "elastic", "bounce"};
    static constexpr std::array<std::string_view, 5> FX = {"shockwave", "chroma", "glitch", "glow", "blur"};

    struct CameraState {
        double zoom = 1.0;  ///< view scale factor, 0.6..1.6
        Vec2 offset;        ///< view shift, px, y up
        double rot = 0.0;   ///< degrees, -15..15
        bool is_static = false;
        bool operator==(const CameraState&) const = default;
    };
    /// A running screen effect: its strength now and its progress 0..1.
    struct FxValue {
        double strength = 0.0;
        double progress = 0.0;
        bool operator==(const FxValue&) const = default;
    };
    using ScreenFxState = std::map<std::string, FxValue>;
    /// Angle in radians, counter-clockwise in level space, about the pivot (level px).
    struct GroupRotation {
        double angle = 0.0;
        Vec2 pivot;
    };
    struct BgSwap {
        std::string prev_tex;
        std::string tex;
        double progress = 0.0;
    };
    using BgSwapState = std::map<std::string, BgSwap>;

    /// A track with no channels and no records.
    TriggerTrack() = default;
    /// Channel names with their initial colours (white where `init` is shorter), then every record of
    /// the array in order; O(n log n) in the records. A value that is not an array adds nothing.
    TriggerTrack(std::vector<std::string> names, std::vector<Color> init, const Json& records);

    /// Files one record (a JSON object) by its "type", after the records of equal time; a record of an
    /// unknown type, or one that is not an object, is only counted. Missing fields take their defaults.
    void add(const Json& record);

    /// Index of a channel name, -1 when absent.
    int channel_index(std::string_view name) const;
    int count() const { return count_; }
    const std::vector<std::string>& names() const { return names_; }
    const std::vector<Color>& init() const { return init_; }

    /// Eased value of x (limited to 0..1 first); an unknown name or index eases linearly.
    static double ease_of(std::string_view name, double x);
    static double ease_of(int index, double x);
    /// Pulse envelope 0..1 at dt seconds after the pulse began.
    static double pulse_env(double dt, double attack, double hold, double decay);

    /// The channel's colour at level time t (s), pulses applied; white for an unknown channel.
    Color channel_color(int channel, double t) const;
    /// The base colour with the group's newest live pulse applied.
    Color group_pulse(int32_t group, const Color& base, double t) const;
    /// The group's displacement, px.
    Vec2 group_offset(int32_t group, double t) const;
    GroupRotation group_rotation(int32_t group, double t) const;
    /// The group's opacity, 1 without alpha records.
    double group_alpha(int32_t group, double t) const;
    bool group_visible(int32_t group, double t) const;
    CameraState camera(double t) const;
    /// Shake amplitude, px.
    double shake(double t) const;
    ScreenFxState screen_fx(double t) const;
    BgSwapState bg_state(double t) const;
    bool has_lens() const { return !lenses_.empty(); }
    /// Lens strength 0..1.
    double lens(double t) const;
    double lens_breath(double t) const;

private:
    struct ColorRec {
        double t = 0.0;
        double dur = 0.0;
        int ease = 0;
        Color color;
        bool has_hsv = false;
        double dh = 0.0, ds = 0.0, dv = 0.0;
    };
    // Colour records of one channel with the start and target colour of each, derived in order.
    struct ColorList {
        std::vector<ColorRec> recs;
        std::vector<Color> from;
        std::vector<Color> to;
    };
    struct PulseRec {
        double t = 0.0;
        double attack = 0.0;
        double hold = 0.0;
        double decay = 0.25;
        Color color;
    };
    // A move (dx, dy) or a rotation (angle in a, pivot in cx, cy).
    struct MotionRec {
        double t = 0.0;
        double dur = 0.0;
        int ease = 2;
        double a = 0.0, b = 0.0;
        double cx = 0.0, cy = 0.0;
    };
    struct MotionList {
        std::vector<MotionRec> recs;
        std::vector<double> sum_a;  // prefix sums, one more entry than recs
        std::vector<double> sum_b;
    };
    struct AlphaRec {
        double t = 0.0;
        double dur = 0.0;
        double alpha = 1.0;
    };
    struct ToggleRec {
        double t = 0.0;
        bool on = true;
    };
    struct Group {
        std::vector<PulseRec> pulses;
        MotionList moves;
        MotionList rotations;
        std::vector<AlphaRec> alphas;
        std::vector<ToggleRec> toggles;
    };
    struct CameraRec {
        double t = 0.0;
        double dur = 0.0;
        int ease = 3;
        bool has_zoom = false, has_dx = false, has_dy = false, has_rot = false, has_static = false;
        double zoom = 1.0, dx = 0.0, dy = 0.0, rot = 0.0;
        bool is_static = false;
    };
    struct ShakeRec {
        double t = 0.0;
        double strength = 6.0;
        double dur = 0.3;
    };
    struct FxRec {
        double t = 0.0;
        std::string name;
        double strength = 1.0;
        double dur = 0.4;
    };
    struct BgRec {
        double t = 0.0;
        std::string layer;
        std::string tex;
        double dur = 0.0;
    };
    struct LensRec {
        double t = 0.0;
        double dur = 0.0;
        int ease = 3;
        double strength = 0.0;
        double breath = 0.0;
    };

    void file(const Json& record, bool keep_sorted);
    void derive_colors(int channel);
    static void derive_sums(MotionList& list);
    static Vec2 motion_at(const MotionList& list, double t, double longest);
    static Color apply_pulses(const std::vector<PulseRec>& list, const Color& base, double t, double longest);
    const Group* group(int32_t id) const;

    std::vector<std::string> names_;
    std::vector<Color> init_;
    int count_ = 0;
    double longest_pulse_ = 0.0;
    double longest_motion_ = 0.0;
    // Indexed by channel. Records naming an unknown channel are counted but kept nowhere: no query
    // could reach them.
    std::vector<ColorList> colors_;
    std::vector<std::vector<PulseRec>> channel_pulses_;
    std::map<int32_t, Group> groups_;
    std::vector<CameraRec> cameras_;
    std::vector<ShakeRec> shakes_;
    std::vector<FxRec> fxs_;
    std::vector<BgRec> bgs_;
    std::vector<LensRec> lenses_;
};

}  // namespace quenlark::sim
