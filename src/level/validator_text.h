#pragma once

#include "base/log.h"

#include <cmath>
#include <string>

namespace quenlark::level {

/// A report line from a printf format (always a literal) and its arguments.
std::string text_of(const char* fmt, ...) QL_PRINTF(1, 2);

/// A report figure rounded to hundredths (scale 100) or tenths (10). Dividing by the whole scale gives
/// the double nearest the decimal, so 1.12 is written as 1.12.
inline double round_to(double v, double scale) { return std::round(v * scale) / scale; }

}  // namespace quenlark::level
