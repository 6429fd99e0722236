#pragma once

#include <cstdint>
#include <vector>

namespace quenlark::sim {

class LevelData;

/// The objects near one simulated player, so that a tick tests a handful of objects instead of the
/// whole level. Relies on the level's objects being sorted by x0 and none being wider than MAX_W.
/// An object is in the window at px once it has been taken in (x0 <= px + WINDOW_MARGIN at some
/// position so far) and until it is dropped (x1 < px - WINDOW_MARGIN).
class ObjWindow {
public:
    /// px: the widest object `reset_to` is built to find behind a position. The level builder never
    /// merges solids wider than this; a single wider solid is still found by `advance`.
    static constexpr double MAX_W = 1024.0;

    ObjWindow() = default;
    /// The level must outlive the window.
    explicit ObjWindow(const LevelData* level);

    /// Rebuilds the window from nothing at px.
    void reset_to(double px);
    /// Moves the window forward to px (positions never decrease between resets).
    void advance(double px);

    const LevelData* level() const { return level_; }

    int32_t next = 0;          ///< first object not yet taken in
    std::vector<int32_t> idx;  ///< objects in the window, ascending: the order a tick meets them

private:
    const LevelData* level_ = nullptr;
};

}  // namespace quenlark::sim
