#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quenlark::level {
class ChartBuilder;
}
namespace quenlark::sim {
class LevelData;
}

namespace quenlark::levels {

/// An error of a level's build and where along the level it belongs, when it says.
struct PlacedError {
    std::string text;
    std::optional<double> x;  ///< world px
};

/// Places each error: by its leading "bar:beat" label through the chart's own beat positions, else by
/// an "x=<number>" in its text; errors naming neither stay unplaced.
std::vector<PlacedError> locate_errors(const level::ChartBuilder& chart, const std::vector<std::string>& errors);

/// A drawing of a built level for a person to check a chart by eye: the level folded into strips
/// stacked top to bottom, with bar lines, the floor and its gaps, speed changes, the collision objects
/// coloured by kind, the finish, the flight paths, the main route's trace with its presses, each coin
/// route's trace, deaths, and the errors at their x; below, a key, the routes' results and the
/// numbered error texts. The same level and errors give the same bytes.
std::string draw_level_svg(const sim::LevelData& level, const std::vector<PlacedError>& errors);

}  // namespace quenlark::levels
