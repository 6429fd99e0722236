#pragma once

// The eleventh main level's chart, declared here so that tests can build its pieces on a fixture level.

#include "main_chart.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quenlark::levels {

/// An eclipse in seven modes: a cube with black-orb slams into spiked tunnels and spider pads, a robot,
/// a spider that teleports onto raised floors, a dual ship, a UFO, a wave and a small wave, a swing
/// through a window, a mirrored cube, a small ship with saws set into its columns and a dual wave, while
/// the moon's disc moves over the sun until the eclipse is total at 77:1.
class L11Eclipse : public MainChart {
public:
    void build_chart() override;

    // ---- the chart's own operations -------------------------------------------------------------

    /// A jump, a black orb that slams the figure down, and a spiked tunnel from where it lands to the
    /// end beat: only the slammed figure runs through under it.
    void _slam(double bar_j, double beat_j, double bar_o, double beat_o, double end_bar, double end_beat);

    /// Small saws set into the tips of the columns of a flight section (its path, step and gaps) in
    /// the listed bars, floor and ceiling columns alternating as the section places them.
    void _column_saws(double bar_a, double bar_b, const BarPath& path, double every,
                      const std::vector<level::GapStep>& gaps, const std::vector<int>& bars);

    /// Coin 0 over rubble that the reference route runs under: a full-boost robot jump at 13:1.
    void _coin_rubble();

    /// Coin 2: a jump at 61:2 and a magenta dash from 61:2.5 up under a slab, upside down through the
    /// coin, and down again at the gravity portal of 62:1.
    void _coin_magenta();

    /// Coin 2's route, once the main route is complete: without every main press from a beat before
    /// 61:2 to the dash hop's orb at 61:3.5, plus the coin's two. The replacement rule alone keeps
    /// presses up to a beat after 61:2.5 only, which at some tempos leaves 61:3.5's a tick outside it.
    void _seal_coin_magenta();

    /// Coin 1 over the swing window's slab and under its ceiling band.
    void _coin_swing();

    /// The swing of break 2: through the window between the post and the slab.
    BarPath _swing_path() const;

private:
    std::optional<size_t> _coin_magenta_spec;

    void _jump_w(double bar, double beat, double w_ms, int64_t robot_hold = -1);
    void _robot_plate(double bar, double beat, int rows, double end_bar, double end_beat);
    void _flips(const std::vector<SpiderFlip>& flips);
    /// The spider's flips on every listed beat of bars a to b, 80 ms on beats 1 and 3, 116 on 2 and 4.
    std::vector<SpiderFlip> _flip_run(BarBeat from, BarBeat to) const;
    /// A dual portal at the beat's x, its picture centred at `vis_y`.
    void _dual_portal(double bar, double beat, bool on, double vis_y);
    /// A one-block column at x from y0 to y1.
    void _column(double x, double y0, double y1);

    // ---- sections -------------------------------------------------------------------------------

    void _intro();
    void _robot();
    void _spider();
    void _dual_ship();
    void _ufo();
    void _wave();
    void _swing();
    void _cube3();
    void _ship_mini();
    void _break3();
    void _dual_wave();
    void _crown();

    // ---- palette and decor ----------------------------------------------------------------------

    void _palette();
    void _decor();

    /// The corona of the final: rays about the covered sun that breathe with the bars, light streamers
    /// over the dual wave, and the glow of the light's return.
    void _total_eclipse();
};

}  // namespace quenlark::levels
