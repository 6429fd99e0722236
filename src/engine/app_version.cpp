/*
 * Returns the build's version string, "dev" when none is defined.
 */
#include "engine/app_version.h"

#ifndef QL_APP_VERSION
#define QL_APP_VERSION "dev"
#endif

namespace quenlark::engine {

std::string_view app_version() { return QL_APP_VERSION; }

}  // namespace quenlark::engine
