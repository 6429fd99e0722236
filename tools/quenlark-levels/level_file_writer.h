#pragma once

#include "base/json.h"
#include "base/result.h"

#include <string>

namespace quenlark::levels {

/// The text of a level file as the build step commits it: one key of the document a line, the long
/// flat tables ("objects", "visuals", "deco") one row a line (a row is as long as the matching
/// "*_fields" list), one trigger a line, one "meta" key a line; everything else compact. Reviewable
/// diffs, and the same bytes for the same document on every platform. Ends with a newline.
/// Fails with "non_finite" (a NaN or infinity anywhere) or "not_object".
Result<std::string> write_level_text(const Json& doc);

}  // namespace quenlark::levels
