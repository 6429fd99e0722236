// The chart trigger language: the visual show in musical time. Each operation turns its bar and beat
// into level time and its durations from beats into seconds, and appends one trigger record; nothing
// here probes the simulation or touches the route.
#include "level/chart_builder.h"

#include "sim/trigger_track.h"

#include <algorithm>

namespace quenlark::level {
namespace {

using sim::Tune;

// Copies the view into a string the JSON record can own, so the caller's characters need not
// outlive the call.
std::string text(std::string_view s) { return std::string(s); }

}  // namespace

// The common way out of the operations below. Only the position is converted here; durations must
// already be in seconds, because the record is passed on as given.
void ChartBuilder::add_trigger(double bar, double beat, Json record) { trigger(tau(bar, beat), record); }

// Builds the part both pulse overloads share. It names no target, so the caller has to add "ch" or
// "group" before appending it. Each of the three stages is converted separately: at 120 bpm an
// attack of 1 beat is stored as 0.5.
Json ChartBuilder::pulse_record(std::string_view hex, double attack, double hold, double decay) const {
    return Json{{"type", "pulse"},
                {"color", text(hex)},
                {"attack", beats_s(attack)},
                {"hold", beats_s(hold)},
                {"decay", beats_s(decay)}};
}

void ChartBuilder::color(double bar, double beat, std::string_view channel, std::string_view hex, double beats,
                         std::string_view ease) {
    add_trigger(bar, beat,
                Json{{"type", "color"},
                     {"ch", text(channel)},
                     {"color", text(hex)},
                     {"dur", beats_s(beats)},
                     {"ease", text(ease)}});
}

// Writes the same "color" type as color above, but with an "hsv" array in place of the "color" key
// and without an "ease" key. The presence of those keys is what tells the two forms apart.
void ChartBuilder::color_hsv(double bar, double beat, std::string_view channel, double dh, double ds, double dv,
                             double beats) {
    add_trigger(
        bar, beat,
        Json{{"type", "color"}, {"ch", text(channel)}, {"hsv", Json::array({dh, ds, dv})}, {"dur", beats_s(beats)}});
}

void ChartBuilder::pulse(double bar, double beat, std::string_view channel, std::string_view hex, double attack,
                         double hold, double decay) {
    Json rec = pulse_record(hex, attack, hold, decay);
    // The type of the third argument picks the overload: a string sets "ch" here, an integer sets
    // "group" below. A pulse record therefore names one target, never both.
    rec["ch"] = text(channel);
    add_trigger(bar, beat, std::move(rec));
}

void ChartBuilder::pulse(double bar, double beat, int32_t group, std::string_view hex, double attack, double hold,
                         double decay) {
    Json rec = pulse_record(hex, attack, hold, decay);
    rec["group"] = group;
    add_trigger(bar, beat, std::move(rec));
}

// Offsets are given in blocks and scaled by Tune::BLOCK on storing, so dx = 2 becomes two block
// widths.
void ChartBuilder::move(double bar, double beat, int32_t group, double dx, double dy, double beats,
                        std::string_view ease) {
    add_trigger(bar, beat,
                Json{{"type", "move"},
                     {"group", group},
                     {"dx", dx * Tune::BLOCK},
                     {"dy", dy * Tune::BLOCK},
                     {"dur", beats_s(beats)},
                     {"ease", text(ease)}});
}

// Unlike the offsets of move, cx and cy are stored unscaled: 3 stays 3 and does not become three
// blocks.
void ChartBuilder::rotate(double bar, double beat, int32_t group, double degrees, double beats, double cx, double cy,
                          std::string_view ease) {
    add_trigger(bar, beat,
                Json{{"type", "rotate"},
                     {"group", group},
                     {"deg", degrees},
                     {"cx", cx},
                     {"cy", cy},
                     {"dur", beats_s(beats)},
                     {"ease", text(ease)}});
}

// The record's type is "alpha", not the method's name. The alpha value is stored as given, without
// clamping.
void ChartBuilder::fade(double bar, double beat, int32_t group, double alpha, double beats) {
    add_trigger(bar, beat, Json{{"type", "alpha"}, {"group", group}, {"alpha", alpha}, {"dur", beats_s(beats)}});
}

// Stores the wanted state itself and carries no duration.
void ChartBuilder::toggle(double bar, double beat, int32_t group, bool on) {
    add_trigger(bar, beat, Json{{"type", "toggle"}, {"group", group}, {"on", on}});
}

void ChartBuilder::camera(double bar, double beat, const CameraOptions& options, double beats, std::string_view ease) {
    Json rec{{"type", "camera"}, {"dur", beats_s(beats)}, {"ease", text(ease)}};
    if (options.zoom) rec["zoom"] = *options.zoom;
    // Camera offsets are in blocks, as in move; zoom and rot are stored as given.
    if (options.dx) rec["dx"] = *options.dx * Tune::BLOCK;
    if (options.dy) rec["dy"] = *options.dy * Tune::BLOCK;
    if (options.rot) rec["rot"] = *options.rot;
    // Tests presence, not the value, so an option set to false is still written as false.
    if (options.is_static) rec["static"] = *options.is_static;
    add_trigger(bar, beat, std::move(rec));
}

void ChartBuilder::shake(double bar, double beat, double strength, double beats) {
    add_trigger(bar, beat, Json{{"type", "shake"}, {"strength", strength}, {"dur", beats_s(beats)}});
}

void ChartBuilder::screen_fx(double bar, double beat, std::string_view effect, double strength, double beats) {
    const auto& fx = sim::TriggerTrack::FX;
    // A name absent from the list is reported and the method returns before appending, so a
    // misspelt effect leaves no record behind.
    if (std::find(fx.begin(), fx.end(), effect) == fx.end()) {
        // The explicit length is needed because a string_view need not end in a null character.
        // The temporary label lives until the call returns, so its c_str() stays valid throughout.
        _error("%s: unknown screen effect %.*s", label(bar, beat).c_str(), static_cast<int>(effect.size()),
               effect.data());
        return;
    }
    add_trigger(bar, beat, Json{{"type", "fx"}, {"fx", text(effect)}, {"strength", strength}, {"dur", beats_s(beats)}});
}

void ChartBuilder::lens(double bar, double beat, double strength, double beats, std::string_view ease, double breath) {
    // Both ends are accepted: 0.0 and 1.0 pass, while 1.01 is reported and appends nothing.
    if (!(strength >= 0.0 && strength <= 1.0)) {  // written so that NaN is refused too
        _error("%s: lens strength %.2f outside 0..1", label(bar, beat).c_str(), strength);
        return;
    }
    // breath goes in as given; only the duration is converted from beats.
    add_trigger(bar, beat,
                Json{{"type", "lens"},
                     {"strength", strength},
                     {"dur", beats_s(beats)},
                     {"ease", text(ease)},
                     {"breath", breath}});
}

// Layer and texture are stored as plain names. Unlike screen_fx, this method compares them with no
// list.
void ChartBuilder::bg_swap(double bar, double beat, std::string_view layer, std::string_view texture, double beats) {
    add_trigger(bar, beat,
                Json{{"type", "bg"}, {"layer", text(layer)}, {"tex", text(texture)}, {"dur", beats_s(beats)}});
}

}  // namespace quenlark::level
