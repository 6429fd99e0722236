// The chart kit's conventions: checkpoints, palette, parallax decor, coin kinds and the two recurring
// placement patterns.

#include "main_chart.h"

#include "base/assert.h"
#include "level/deco_parallax.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenlark::levels {
namespace {

// The checkpoint grid starts at the first drop and repeats every eight bars.
constexpr int CHECKPOINT_FIRST_BAR = 9;
constexpr int CHECKPOINT_EVERY_BARS = 8;

}  // namespace

// ---- conventions --------------------------------------------------------------------------------

void MainChart::checkpoint_grid(const std::vector<int>& restarts) {
    // The sorted starts cut the song into stretches, each counting in eights from its own first
    // bar up to the next start. With restarts {20} the checkpoints fall on bars 9 and 17, then 20,
    // 28 and so on; bar 25 of the old count is dropped. A bar listed twice gives an empty stretch,
    // so it gets one checkpoint.
    std::vector<int> starts{CHECKPOINT_FIRST_BAR};
    starts.insert(starts.end(), restarts.begin(), restarts.end());
    std::sort(starts.begin(), starts.end());
    for (size_t i = 0; i < starts.size(); ++i) {
        // The last stretch has no end bar of its own, so the finish test below is what ends it.
        const int end = i + 1 < starts.size() ? starts[i + 1] : std::numeric_limits<int>::max();
        for (int bar = starts[i]; bar < end; bar += CHECKPOINT_EVERY_BARS) {
            // Returning leaves both loops, which is right because the starts are sorted and later
            // bars only lie further on.
            if (!(x_at(bar, 1.0) < finish_x)) return;
            checkpoint(bar, 1.0);
        }
    }
}

void MainChart::initial_colors(const std::vector<std::pair<std::string, std::string>>& colors) {
    for (const auto& [channel, hex] : colors) set_channel_color(channel, hex);
}

void MainChart::phase_table(const std::vector<std::string>& channels, const std::vector<PhaseRow>& rows) {
    for (const PhaseRow& row : rows) {
        QL_ASSERT(row.colors.size() == channels.size());
        // Both sizes bound the index, so a short row is not read past its end should the assertion
        // let it through.
        for (size_t c = 0; c < channels.size() && c < row.colors.size(); ++c) {
            if (!row.colors[c].empty()) color(row.bar, 1.0, channels[c], row.colors[c], row.beats);
        }
    }
}

void MainChart::beat_pulses(int from, int to, const BeatPulses& p) {
    for (int bar = from; bar <= to; ++bar) {
        pulse(bar, 1.0, p.line_ch, p.line_hex, 0.0, 0.0, p.line_decay);
        // Beat 1 gets this pulse as well as the line pulse above.
        for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, p.beat_ch, p.beat_hex, 0.0, 0.0, p.beat_decay);
    }
}

void MainChart::zoom(double bar, double beat, double z, double beats) {
    camera(bar, beat, level::CameraOptions{.zoom = z}, beats);
}

void MainChart::shockwave(double bar, double strength, double beats) {
    screen_fx(bar, 1.0, "shockwave", strength, beats);
}

double MainChart::parallax_x(std::string_view layer, double bar, double beat, double c) const {
    // The layer moves at a fraction of the level's speed, so the level x is scaled before the
    // offset is added. With a factor of 0.5, a level x of 4000 and c = 100 the result is 2100. An
    // unknown layer name fails the assertion, with 1.0 as the fallback factor.
    const std::optional<double> f = level::DecoParallax::factor(layer);
    QL_ASSERT(f.has_value());
    return f.value_or(1.0) * x_at(bar, beat) + c;
}

void MainChart::deco_in_view(std::string_view layer, const std::string& sprite, double bar, double beat, double c,
                             double y, const DecoOpts& opts) {
    deco_sprite(layer, sprite, parallax_x(layer, bar, beat, c), y, opts);
}

// ---- coins --------------------------------------------------------------------------------------

void MainChart::coin_extra(int k, double x, double y, InputRoute presses, CoinObject object) {
    if (object == CoinObject::PLACE) coin(x, y, k);
    sim::sort_route(presses);
    // The `true` is what sets this spec apart from the one coin_alt records: the presses are added
    // to the main route instead of replacing nearby ones.
    coins.push_back(CoinSpec{k, x, y, std::move(presses), true, std::nullopt, Json::object()});
}

void MainChart::coin_alt(int k, double x, double y, InputRoute presses, CoinObject object) {
    if (object == CoinObject::PLACE) coin(x, y, k);
    sim::sort_route(presses);
    coins.push_back(CoinSpec{k, x, y, std::move(presses), false, std::nullopt, Json::object()});
}

void MainChart::coin_full(int k, double x, double y, InputRoute route, CoinObject object) {
    if (object == CoinObject::PLACE) coin(x, y, k);
    if (route.empty()) return;
    // The complete route goes in the optional field and the press list stays empty, the reverse of
    // coin_extra and coin_alt.
    coins.push_back(CoinSpec{k, x, y, {}, false, std::move(route), Json::object()});
}

InputRoute MainChart::_alt_full(int64_t from, int64_t to, int64_t sec, const BarPath& alt) {
    return _coin_full_route(from, to, sec, alt);
}

void MainChart::make_flight_coins(const std::vector<PendingFlightCoin>& specs) {
    for (const PendingFlightCoin& c : specs) {
        // PLACED keeps coin_full from adding a second object for a coin its section already
        // placed.
        coin_full(c.k, c.x, c.y, _alt_full(c.from, c.to, c.sec, c.alt), CoinObject::PLACED);
    }
}

void MainChart::coin_pre_cut(int k, double x, double y, InputRoute pre, int64_t cut, CoinObject object) {
    if (object == CoinObject::PLACE) coin(x, y, k);
    // The two keys must match those coin_route reads back. `pre` needs no sorting here because
    // coin_route sorts the merged route.
    Json more = Json::object();
    more["pre"] = sim::route_to_json(pre);
    more["cut"] = cut;
    coins.push_back(CoinSpec{k, x, y, {}, false, std::nullopt, std::move(more)});
}

InputRoute MainChart::coin_route(const CoinSpec& spec) const {
    const Json* pre = json_get(spec.more, "pre");
    // The presence of "pre" marks this kind of coin; the other helpers store an empty object and
    // so take the base rule.
    if (pre == nullptr) return ChartBuilder::coin_route(spec);
    InputRoute out = sim::route_from_json(*pre);
    const int64_t cut = json_i64(spec.more, "cut", 0);
    for (const RoutePress& p : route) {
        // The start tick alone decides. With a cut of 1000, a main press from 990 is left out even
        // if it is held past 1000, while one starting at 1000 is kept.
        if (p.start >= cut) out.push_back(p);
    }
    sim::sort_route(out);
    return out;
}

// ---- decoys -------------------------------------------------------------------------------------

int32_t MainChart::fake_vis(int32_t group, level::VT type, double x, double y, double w, double h, int32_t rot,
                            int32_t param) {
    // This has to be a copy, since the next line overwrites the member that _add_vis runs under.
    const std::vector<int32_t> saved = _cur_groups;
    _cur_groups = {group};
    const int32_t vis = _add_vis(type, x, y, w, h, rot, param);
    _cur_groups = saved;
    return vis;
}

// ---- recurring placement patterns ---------------------------------------------------------------

void MainChart::orb_hop(double bar, double beat, sim::Orb t, bool with_pit, double margin_start, double margin_end) {
    // The order matters: the orb goes where the player is half a beat later, so the jump must
    // already be in the route, and the pit comes last because its landing depends on the orb.
    jump(bar, beat);
    orb_at(bar, beat + 0.5, t);
    if (with_pit) pit_to_landing(bar, beat, margin_start, margin_end);
}

void MainChart::dash_hop(double bar, double beat, double angle, double hold_beats, bool magenta, bool with_pit,
                         double margin_start, double margin_end) {
    // The same order as in orb_hop, for the same reason.
    jump(bar, beat);
    dash_orb_at(bar, beat + 0.5, angle, hold_beats, magenta);
    if (with_pit) pit_to_landing(bar, beat, margin_start, margin_end);
}

BarPath MainChart::detour_path(const BarPath& path, BarBeat from, BarBeat to, const BarPath& through) const {
    const double t_from = tau(from.bar, from.beat);
    const double t_to = tau(to.bar, to.beat);
    BarPath out;
    for (const level::BarPathPoint& p : path) {
        const double t = tau(p.bar, p.beat);
        // Points exactly at either end stay, and nothing is removed when `to` is not later than
        // `from`.
        if (!(t > t_from && t < t_to)) out.push_back(p);
    }
    // The points of `through` are not clipped to the gap. With path times 10, 12, 14, a gap from
    // 10 to 14 and `through` at 11 and 13, the result is 10, 11, 13, 14.
    out.insert(out.end(), through.begin(), through.end());
    std::stable_sort(out.begin(), out.end(), [this](const level::BarPathPoint& a, const level::BarPathPoint& b) {
        return tau(a.bar, a.beat) < tau(b.bar, b.beat);
    });
    return out;
}

}  // namespace quenlark::levels
