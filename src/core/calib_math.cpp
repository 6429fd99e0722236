/*
 * Measures how late the player taps by pairing each tap after the first few with its nearest click
 * and taking medians. A first median of the differences serves to drop stray taps, and a second
 * one over the rest gives the offset, with the median distance from it as the spread. Too few
 * differences before or after that filter end the work early, with ok false and offset 0.
 */
#include "core/calib_math.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenlark::core {
namespace {

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

CalibResult CalibMath::compute(std::span<const double> taps, std::span<const double> clicks) {
    std::vector<double> marks;
    for (double c : clicks) {
        if (std::isfinite(c)) marks.push_back(c);
    }
    std::vector<double> diffs;
    for (size_t i = DROP_FIRST; i < taps.size() && !marks.empty(); ++i) {
        const double tap = taps[i];
        if (!std::isfinite(tap)) continue;
        double best = marks[0];
        for (double c : marks) {
            if (std::abs(tap - c) < std::abs(tap - best)) best = c;  // a tie keeps the earlier click
        }
        diffs.push_back(tap - best);
    }
    CalibResult r;
    if (static_cast<int>(diffs.size()) < MIN_TAPS) {
        r.used = static_cast<int>(diffs.size());
        return r;
    }
    const double centre = median(diffs);
    std::vector<double> kept;
    for (double d : diffs) {
        if (std::abs(d - centre) <= OUTLIER_S) kept.push_back(d);
    }
    r.used = static_cast<int>(kept.size());
    if (r.used < MIN_TAPS) return r;
    const double m = median(kept);
    std::vector<double> deviations;
    for (double d : kept) deviations.push_back(std::abs(d - m));
    const double mad = median(std::move(deviations));
    // The limit does not affect ok: a steady median of 0.4512 s rounds to 451 ms and is reported
    // as 400.
    r.offset_ms = static_cast<int>(std::clamp<double>(std::round(m * 1000.0), MIN_OFFSET_MS, MAX_OFFSET_MS));
    r.mad_ms = mad * 1000.0;
    r.ok = mad <= MAX_MAD_S;
    return r;
}

}  // namespace quenlark::core
