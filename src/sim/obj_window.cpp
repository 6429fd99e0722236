/*
 * Keeps an ascending list of the object indices around a moving x, so a caller tests only those.
 * Both methods rest on x0 being sorted: a reset searches for the front edge and scans back from
 * it, while an advance only moves on from `next`.
 */
#include "sim/obj_window.h"

#include "sim/level_data.h"

#include <algorithm>

namespace quenlark::sim {

ObjWindow::ObjWindow(const LevelData* level) : level_(level) { idx.reserve(64); }

void ObjWindow::reset_to(double px) {
    idx.clear();
    next = 0;
    if (!level_) return;
    const std::vector<double>& x0 = level_->x0;
    const std::vector<double>& x1 = level_->x1;
    const double ahead = px + Tune::WINDOW_MARGIN;
    const double behind = px - Tune::WINDOW_MARGIN;
    next = static_cast<int32_t>(std::upper_bound(x0.begin(), x0.end(), ahead) - x0.begin());
    // An object at most MAX_W wide that still reaches `behind` starts at or after this x, so the
    // scan can stop here.
    const double reach = behind - MAX_W;
    for (int32_t i = next - 1; i >= 0 && x0[static_cast<size_t>(i)] >= reach; --i) {
        if (x1[static_cast<size_t>(i)] >= behind) idx.push_back(i);
    }
    std::reverse(idx.begin(), idx.end());
}

void ObjWindow::advance(double px) {
    if (!level_) return;
    const std::vector<double>& x0 = level_->x0;
    const std::vector<double>& x1 = level_->x1;
    const int32_t n = level_->count();
    const double ahead = px + Tune::WINDOW_MARGIN;
    while (next < n && x0[static_cast<size_t>(next)] <= ahead) idx.push_back(next++);
    const double behind = px - Tune::WINDOW_MARGIN;
    // x1 is not sorted, so each entry is tested.
    std::erase_if(idx, [&](int32_t i) { return x1[static_cast<size_t>(i)] < behind; });
}

}  // namespace quenlark::sim
