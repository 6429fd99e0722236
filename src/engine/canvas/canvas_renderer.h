#pragma once

#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/viewport.h"
#include "engine/gfx/render_backend.h"
#include "engine/gfx/render_frame.h"

#include <span>
#include <vector>

namespace quenlark::engine {

class CanvasRenderer;

/// What an item sees while it is rendered: its transform to target pixels, its final colour
/// modulation, and the calls that add its drawing to the frame.
class RenderContext {
public:
    const Transform2D& transform() const { return xf_; }
    const Color& modulate() const { return modulate_; }
    float time() const { return time_; }
    Vec2 target_size() const { return target_size_; }
    /// The target's area in the item's own space (for drawing that covers the view).
    Rect2 visible_rect_local() const;

    void draw_canvas(const Canvas& canvas);
    /// Unit quads, one per instance, textured (white when null; a composite texture for lights).
    void draw_instances(const InstanceBuffer& buffer, uint32_t count, const Texture* texture,
                        const CanvasTexture* composite = nullptr);
    /// The same with another transform (drawing kept in the layer's space, such as particles).
    void draw_instances_with(const InstanceBuffer& buffer, uint32_t count, const Texture* texture,
                             const Transform2D& xf);
    /// Copies the drawing so far (the rect in the item's space, or the whole target) for the
    /// screen-reading draws after it; with mipmaps for blurred reads.
    void copy_screen(const Rect2* rect, bool mipmaps);

private:
    friend class CanvasRenderer;
    RenderContext(FrameBuilder& builder) : builder_(builder) {}

    FrameBuilder& builder_;
    DrawState state_;
    Transform2D xf_;
    Color modulate_;
    float time_ = 0;
    Vec2 target_size_;
    const void* source_ = nullptr;
    std::vector<uint32_t> scratch_indices_;
};

/// Draws canvas layers into a frame and hands it to a backend. Keeps its lists between frames, so
/// a steady scene allocates nothing per frame.
class CanvasRenderer {
public:
    /// Draws a tree: the items outside every layer on the default canvas (layer 0), then each canvas
    /// layer found anywhere below the root, in order of layer index (ties in tree order).
    void render(const Viewport& viewport, const Node& root, RenderBackend& backend, float time);
    /// Draws the given layers (and the layers nested in them), in order of their index.
    void render(const Viewport& viewport, std::span<CanvasLayer* const> layers, RenderBackend& backend, float time);
    void build(const Viewport& viewport, const Node& root, float time);
    void build(const Viewport& viewport, std::span<CanvasLayer* const> layers, float time);
    const RenderFrame& frame() const { return frame_; }

private:
    struct Entry {
        const CanvasItem* item;
        Transform2D xf;
        Color modulate;
        const Material* material;
        int z;
        int clip;        // index into clips_, -1 for none
        uint32_t order;  // position in tree order
    };
    struct LayerRef {
        const Node* node;
        int index;
        uint32_t order;
        Transform2D xf;
    };
    void discover(const Node& node);
    void draw_layers(const Viewport& viewport, float time);
    void walk_node(const Node& node);
    void walk(const CanvasItem& item, const Transform2D& parent_xf, const Color& parent_mod, int parent_z, int clip,
              const Material* parent_material);
    /// The run of the current layer's lights that shade an item of this light mask.
    void lights_for(uint32_t item_mask, uint16_t layer_first, uint16_t& first, uint16_t& count);

    RenderFrame frame_;
    FrameBuilder builder_{frame_};
    RenderContext ctx_{builder_};  // kept, so its scratch lists keep their room between frames
    std::vector<Entry> entries_;
    std::vector<IRect> clips_;
    std::vector<LayerRef> layers_;
    struct LightRange {
        uint32_t mask;
        uint16_t first;
        uint16_t count;
    };
    std::vector<uint32_t> light_masks_;     // the current layer's lights, in the frame's order
    bool lights_warned_ = false;            // a layer with too many lights is reported once
    std::vector<LightRange> light_ranges_;  // runs made for items that share only some of them
    Transform2D layer_xf_;
    Vec2 target_size_;
};

}  // namespace quenlark::engine
