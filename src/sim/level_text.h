#pragma once

#include "base/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenlark::sim {

/// A level file's text, parsed. Its long number arrays ("objects", "visuals", "deco" and the speed and
/// gap lists), when they hold only numbers, are read straight into doubles, since building and freeing
/// half a million JSON values is most of a large level's load time; every other key is in `doc`.
struct LevelText {
    Json doc = Json::object();
    std::vector<std::pair<std::string, std::vector<double>>> arrays;

    /// The numbers read for a key, or null when the key is in `doc` or absent.
    const std::vector<double>* numbers(std::string_view key) const;
};

/// Parses a level file's text within the JSON limits (JSON_MAX_DEPTH, JSON_MAX_BYTES). Empty exactly
/// when `json_parse` finds no JSON value in it; otherwise
/// `doc` with `arrays` put back holds the same values `json_parse` gives (numbers of the arrays as
/// doubles). A top level that is not an object comes back whole in `doc`.
std::optional<LevelText> parse_level_text(std::string_view text);
/// The same with the reason for a refusal, as `json_parse_checked` words it.
Result<LevelText> parse_level_text_checked(std::string_view text);

}  // namespace quenlark::sim
