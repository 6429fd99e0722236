#pragma once

#include "base/result.h"
#include "engine/gfx/image.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace quenlark::engine {
class CanvasItem;
class Texture;
}  // namespace quenlark::engine

namespace quenlark::ui {

/// Turns SVG text into pixels; the platform's rasteriser unless a test puts another in.
using SvgRasterizer = std::function<Result<engine::Image>(std::string_view svg, int width, int height)>;

/// Rasterised symbols by name and pixel size, each made once for the run. A rasterisation that fails
/// (or gives no pixels) leaves a transparent picture of the size asked, which stays cached too, so a
/// broken document costs one try.
class SvgCache {
public:
    explicit SvgCache(const char* owner) : owner_(owner) {}

    /// The texture for (name, width): cached, else made by `svg` at width x height with `finish` run
    /// over the pixels first (it may be empty).
    std::shared_ptr<engine::Texture> get(std::string_view name, int width, int height,
                                         const std::function<std::string()>& svg,
                                         const std::function<void(engine::Image&)>& finish = {});
    size_t size() const { return textures_.size(); }
    /// Rasterisations attempted so far.
    int rasterized() const { return rasterized_; }
    void clear() { textures_.clear(); }

    /// Replaces the rasteriser for every cache (null puts the platform's back) and empties them.
    static void set_rasterizer(SvgRasterizer rasterizer);

private:
    const char* owner_;
    std::map<std::pair<std::string, int>, std::shared_ptr<engine::Texture>> textures_;
    int rasterized_ = 0;
};

/// How many screen pixels one interface pixel of the item covers, at least 1: its global transform,
/// its canvas layer's and the viewport's scaling together. 1 outside a tree.
float screen_scale_of(const engine::CanvasItem* item);

}  // namespace quenlark::ui
