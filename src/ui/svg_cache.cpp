/*
 * Turns SVG text into textures on first request and hands the same texture out afterwards, keyed
 * by name and pixel width. A cache joins a process-wide list on its first miss, so that swapping
 * the rasteriser can empty it and later requests go through the new one. A separate helper
 * measures how many screen pixels an item's unit covers, which depends on the item, its nearest
 * canvas layer and the viewport.
 */
#include "ui/svg_cache.h"

#include "base/log.h"
#include "engine/canvas/canvas_item.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/viewport.h"
#include "engine/gfx/texture.h"
#include "engine/platform/image_codec.h"
#include "engine/scene_tree.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenlark::ui {
namespace {

struct Registry {
    SvgRasterizer rasterizer;
    std::vector<SvgCache*> caches;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

std::shared_ptr<engine::Texture> SvgCache::get(std::string_view name, int width, int height,
                                               const std::function<std::string()>& svg,
                                               const std::function<void(engine::Image&)>& finish) {
    // A hit returns before `svg` is called, so the document text is built only on a miss.
    if (auto it = textures_.find(std::pair<std::string, int>(std::string(name), width)); it != textures_.end())
        return it->second;
    Registry& reg = registry();
    if (std::find(reg.caches.begin(), reg.caches.end(), this) == reg.caches.end()) reg.caches.push_back(this);

    ++rasterized_;
    const std::string text = svg();
    Result<engine::Image> made = reg.rasterizer ? reg.rasterizer(text, width, height)
                                                : engine::rasterize_svg(text, width, height);
    engine::Image image;
    if (made.ok && !made.value.empty()) {
        image = std::move(made.value);
        if (image.format() != engine::ImageFormat::RGBA8) image = image.to_rgba8();
    } else {
        log_warn("%s: cannot rasterise %.*s at %d px (%s)", owner_, int(name.size()), name.data(), width,
                 made.ok ? "empty" : made.error.c_str());
    }
    // A picture of another size is replaced by a blank one too, so `finish` can count on width x
    // height pixels.
    if (image.empty() || image.width() != width || image.height() != height)
        image = engine::Image::blank(width, height);
    if (finish) finish(image);

    engine::TextureOptions options;
    options.mipmaps = true;
    auto texture = engine::Texture::from_image(std::move(image), options);
    textures_.emplace(std::pair<std::string, int>(std::string(name), width), texture);
    return texture;
}

void SvgCache::set_rasterizer(SvgRasterizer rasterizer) {
    Registry& reg = registry();
    reg.rasterizer = std::move(rasterizer);
    // Callers that still hold a texture keep it alive through their shared_ptr; only the next
    // get() rasterises anew.
    for (SvgCache* c : reg.caches) c->clear();
}

float screen_scale_of(const engine::CanvasItem* item) {
    if (!item || !item->is_inside_tree()) return 1.0f;
    engine::Transform2D xf = item->global_transform();
    for (const engine::Node* p = item->parent(); p; p = p->parent()) {
        if (const auto* layer = dynamic_cast<const engine::CanvasLayer*>(p)) {
            // Only the nearest layer counts. It multiplies from the left, so it applies after the
            // item's own transform.
            xf = layer->transform() * xf;
            break;
        }
    }
    engine::Vec2 v{1, 1};
    if (const engine::Viewport* vp = item->tree()->viewport()) v = vp->canvas_transform().scale();
    const engine::Vec2 s = xf.scale();
    // The larger axis wins, and fabs keeps a mirrored item positive: item scale -1.5 under
    // viewport scale 2 gives 3.
    return std::max({1.0f, std::fabs(s.x * v.x), std::fabs(s.y * v.y)});
}

}  // namespace quenlark::ui
