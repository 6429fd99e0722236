#pragma once

#include <string_view>

namespace quenlark::engine {

/// The application's version string: what git described when the build was configured, else "dev".
std::string_view app_version();

}  // namespace quenlark::engine
