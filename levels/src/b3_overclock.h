#pragma once

// The third bonus level's chart, declared here so that tests can build its pieces on a fixture level.

#include "main_chart.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quenlark::levels {

/// A run through all eight modes at every speed from `X1` to `X4`, with press windows down to 21 ms and
/// a layer of decoys: spikes, blocks, orbs, portals and gate fillings that are drawn but have no
/// collision object, and flash red on beat 1 and cyan on beat 3 of every bar.
class B3Overclock : public MainChart {
public:
    /// The decoy group: every decoy is in the group set {FAKE_G}, and only the flash pulses target it.
    static constexpr int32_t FAKE_G = 40;
    static constexpr double ROW_BIAS_MS = 4.0;
    static constexpr double BIAS_MS = 8.0;
    static constexpr double NARROW = 33.0;
    static constexpr double N_DROP1 = 42.0;
    static constexpr double N_BALL = 42.0;
    static constexpr double N_FINAL = 21.0;
    static constexpr double F_BIAS = 1.0;
    static constexpr double WIDE = 60.0;

    void build_chart() override;
    /// "full" as given, any other spec the builder's rule.
    InputRoute coin_route(const CoinSpec& spec) const override;

    // ---- decoys ----
    /// `_add_vis` with the current groups [FAKE_G], restored after it.
    int32_t _fake_vis(level::VT type, double x, double y, double w, double h, int32_t rot = 0, int32_t param = 0);
    void _fake_spike(double cx, int row, int32_t rot = 0, bool small = false);
    /// A `SLAB` under 48 px high, else a `BLOCK`, over the rectangle.
    void _fake_block(double x0, double y0, double x1, double y1);
    void _fake_orb(double cx, double cy, sim::Orb t, double angle = 0.0);
    void _fake_portal(double cx, int32_t sub, double cy);

    /// A timing-window spike row at bar:beat; when it is placed, `n` decoy spikes extend it backward.
    void _trap(double bar, double beat, double w_ms, int n, double bias_ms = ROW_BIAS_MS);
    /// A gate of `columns` pillars around the wave path at bar:beat whose opening of `gap_rows` blocks is
    /// filled by a decoy block, so that the gate looks shut.
    void _fake_gate(const BarPath& path, double bar, double beat, double gap_rows, int columns);

    double _jump_w(double bar, double beat, double w_ms, int64_t robot_hold = -1, double bias_ms = ROW_BIAS_MS);

    /// The route ticks that coin 1's route leaves out (28:1 and 28:3).
    std::vector<int64_t> _robot_coin_ticks;
    /// Coin 2, the final wave's, made once the level is placed.
    std::vector<PendingFlightCoin> _coin_specs;

private:
    void _intro();
    void _drop1();
    void _break1();
    void _drop2();
    void _break2();
    void _drop3();
    void _break3();
    void _final();
    void _palette();
    void _decor();
    void _coin_stack();
    void _make_coins();

    void _fly(const std::string& kind, double bar_a, double bar_b, const BarPath& path, double every,
              std::vector<level::GapStep> gaps, const level::FlyOptions& options, bool fake_tips = false);
    void _ball(double bar_a, double beat_a, double bar_b, double beat_b, const std::vector<BallFlip>& flips,
               std::optional<sim::Mode> end_mode);
    /// Each flip [bar, beat, w ms, spider orb].
    struct Flip {
        double bar, beat, w_ms;
        bool orb = false;
    };
    void _spider(double bar, double beat, const std::vector<Flip>& flips);
    void _zig(BarPath& path, double bar_a, double beat_a, double bar_b, double beat_b, double lo, double hi) const;
};

}  // namespace quenlark::levels
