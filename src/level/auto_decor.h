#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenlark::level {

class ChartBuilder;
class LevelBuilder;

/// Fills a level's background and foreground with decoration sprites from its world's decoration
/// atlas: props and signs on the two parallax layers, light beams, arches and overhead wires, and,
/// for atlases without role lists, pillars under blocks that hover about one row above the floor.
/// Only decoration rows are added, so play never changes. The scatter is drawn from one generator
/// seeded by the level id, so a rebuilt level gets the same decor and another level another one.
/// Run it after the finish is placed: the decor spans the level up to the finish and beyond it.
class AutoDecor {
public:
    /// Scale at which atlas sprites look right when the atlas names none.
    static constexpr double DEFAULT_NATURAL_SCALE = 0.6667;

    /// Adds the decor of the world folder `world_folder` (a resource-tree path such as
    /// "art/game/worlds/w1", with or without "res://") and returns the number of rows added. An
    /// atlas that is missing or unusable adds nothing and returns 0; that is no authoring fault, so it
    /// goes to `warnings` as one line (logged as a warning when no list is given).
    static int apply(LevelBuilder& builder, std::string_view world_folder,
                     std::vector<std::string>* warnings = nullptr);
    /// The same, with the warnings going to the chart's `warnings`, which the build step reports.
    static int apply(ChartBuilder& chart, std::string_view world_folder);
};

}  // namespace quenlark::level
