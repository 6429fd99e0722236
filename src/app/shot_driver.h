#pragma once

#include "engine/node.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quenlark::engine {
class CanvasFrameRenderer;
class Image;
}  // namespace quenlark::engine

namespace quenlark::app {

/// Takes one screenshot of the running game after `at` seconds of frames and quits; with `mask` it
/// also writes the class mask of that very frame, an empty foreground image and the screen points of
/// the level's recorded route. It lives at the root of the tree, so it outlives scene changes, and
/// keeps running while the tree is paused. The paths come from the command line alone.
class ShotDriver : public engine::Node {
public:
    explicit ShotDriver(engine::CanvasFrameRenderer& renderer);

    /// The frame (counted from 1 as the node starts) a capture time falls on: the first frame n
    /// above 3 with n ≥ 60 × at. Frames are counted, not sixtieths summed, which would drift.
    static int64_t shot_frame(double at);
    /// The mask files' base: the path without a final ".png".
    static std::string base_of(std::string_view out);

    const std::string& out() const { return out_; }

protected:
    void enter_tree() override;
    void process(double dt) override;

private:
    void capture();
    void mask_set(int frames_left);
    void finish();
    bool save_png(const std::string& path, const engine::Image& image);
    bool save_text(const std::string& path, const std::string& text);

    engine::CanvasFrameRenderer& renderer_;
    std::string out_;
    int64_t shot_frame_ = 60;
    int64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace quenlark::app
