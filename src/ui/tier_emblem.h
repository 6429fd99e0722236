#pragma once

#include "base/color.h"
#include "engine/gui/control.h"
#include "engine/signal.h"

#include <optional>

namespace quenlark::ui {

/// A small hexagonal emblem of a level's difficulty tier: bars that rise with the tier, a ring for
/// the tutorial, a crown with dots for the demon tiers; faint when locked.
class TierEmblem : public engine::Control {
public:
    static constexpr int FIRST_DEMON = 6;

    explicit TierEmblem(int tier = 1, bool locked = false);

    int tier = 1;  ///< 0 tutorial .. 8 hard demon
    bool locked = false;

    /// What the emblem draws for a tier.
    struct Look {
        std::optional<Color> hex_fill;  ///< none when locked
        Color hex_line;
        Color ink;
        bool ring = false;  ///< the tutorial
        int bars = 0;
        bool crown = false;
        int dots = 0;
    };
    static Look look_of(int tier, bool locked);

protected:
    void draw(engine::Canvas& canvas) override;
    void tree_entered() override;
    void tree_exiting() override;
    void size_changed() override { queue_redraw(); }

private:
    engine::Connection theme_changed_;
};

}  // namespace quenlark::ui
