/*
 * Turns a node tree or a list of layers into a frame of draw data. The layers are gathered and
 * sorted, then each is walked depth first into entries that carry the inherited transform, colour,
 * z, clip and material. The entries are sorted by z, the layer's lights are collected, and each
 * item then renders itself through one shared RenderContext. Entries, clips and light masks belong
 * to the layer in hand and are cleared for the next, while the lights themselves gather in the
 * frame and are addressed by first index and count.
 */
#include "engine/canvas/canvas_renderer.h"

#include "base/log.h"
#include "engine/gfx/material.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {
namespace {

constexpr int Z_MIN = -4096, Z_MAX = 4096;

Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Rounds outward, so a partly covered pixel stays inside: x from 10.2 to 19.5 gives x 10 and width
// 10.
IRect pixel_rect(const Rect2& r) {
    int x0 = int(std::floor(r.position.x)), y0 = int(std::floor(r.position.y));
    int x1 = int(std::ceil(r.end().x)), y1 = int(std::ceil(r.end().y));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Rectangles that don't meet give a width or height of 0, never a negative one.
IRect intersect(const IRect& a, const IRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

Rect2 RenderContext::visible_rect_local() const { return xf_.affine_inverse().xform_rect({{0, 0}, target_size_}); }

void RenderContext::draw_canvas(const Canvas& canvas) {
    const auto& verts = canvas.vertices();
    const auto& idx = canvas.indices();
    if (idx.empty()) return;
    for (const Canvas::Segment& seg : canvas.segments()) {
        if (seg.index_count == 0) continue;
        // A copy, so one segment's texture and maps don't carry over into the next segment or the
        // item's next draw call.
        DrawState s = state_;
        s.texture = seg.texture;
        // Unlit draws drop their maps and take a white specular, so segments that differ only in
        // those end up with equal states.
        s.normal = s.lit ? seg.normal : nullptr;
        s.specular = s.lit ? seg.specular : nullptr;
        s.specular_params = s.lit ? seg.specular_params : Color{1, 1, 1, 1};
        // The segment's indices address the whole list; hand the backend only what they use.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t k = seg.first_index; k < seg.first_index + seg.index_count; ++k) {
            lo = std::min(lo, idx[k]);
            hi = std::max(hi, idx[k]);
        }
        // Indices 8, 9, 10 give lo 8 and hi 10: three vertices are passed, and the indices become
        // 0, 1, 2. Empty segments were skipped above, so lo never exceeds hi here.
        scratch_indices_.clear();
        for (uint32_t k = seg.first_index; k < seg.first_index + seg.index_count; ++k)
            scratch_indices_.push_back(idx[k] - lo);
        builder_.add_geometry(s, verts.data() + lo, hi - lo + 1, scratch_indices_.data(), scratch_indices_.size(), xf_,
                              modulate_, source_);
    }
}

void RenderContext::draw_instances(const InstanceBuffer& buffer, uint32_t count, const Texture* texture,
                                   const CanvasTexture* composite) {
    DrawState s = state_;
    // A composite with a diffuse picture wins over `texture`; one without falls back to it, which
    // may be null.
    if (composite && composite->diffuse) {
        s.texture = composite->diffuse.get();
        if (s.lit) {
            s.normal = composite->normal.get();
            s.specular = composite->specular.get();
            const Color& c = composite->specular_color;
            // The fourth component carries the shininess, not an alpha.
            s.specular_params = {c.r, c.g, c.b, composite->shininess};
        }
    } else {
        s.texture = texture;
    }
    builder_.add_instances(s, buffer, std::min<uint32_t>(count, uint32_t(buffer.instances().size())), xf_, modulate_,
                           source_);
}

void RenderContext::draw_instances_with(const InstanceBuffer& buffer, uint32_t count, const Texture* texture,
                                        const Transform2D& xf) {
    DrawState s = state_;
    s.texture = texture;
    // `xf` takes the place of the item's transform altogether, so it must lead all the way to
    // target pixels. The modulation is still the item's.
    builder_.add_instances(s, buffer, std::min<uint32_t>(count, uint32_t(buffer.instances().size())), xf, modulate_,
                           source_);
}

void RenderContext::copy_screen(const Rect2* rect, bool mipmaps) {
    Rect2 full{{0, 0}, target_size_};
    builder_.copy_screen(rect ? xf_.xform_rect(*rect).intersection(full) : full, mipmaps, source_);
}

void CanvasRenderer::walk_node(const Node& node) {
    if (dynamic_cast<const CanvasLayer*>(&node)) return;  // a layer of its own
    if (const auto* item = dynamic_cast<const CanvasItem*>(&node)) {
        // Items met here inherit nothing but the layer's transform: white, z 0, no clip, no
        // material. A plain node between two items therefore cuts the chain, and an item below it
        // doesn't follow the transform or z of the item above.
        walk(*item, layer_xf_, {1, 1, 1, 1}, 0, -1, nullptr);
        return;
    }
    // A plain node: what lies under it starts again from the layer.
    for (int i = 0; i < node.child_count(); ++i) walk_node(*node.child(i));
}

void CanvasRenderer::walk(const CanvasItem& item, const Transform2D& parent_xf, const Color& parent_mod, int parent_z,
                          int clip, const Material* parent_material) {
    // Hides everything walked from here, but not a layer nested below: discover() finds layers
    // without looking at item visibility.
    if (!item.visible) return;
    Transform2D xf = parent_xf * item.transform();
    Color mod = mul(parent_mod, item.modulate);
    // The sum is clamped at each level: a parent at 4000 with a relative z_index of 200 gives
    // 4096, and children count on from there.
    int z = std::clamp(item.z_as_relative ? parent_z + item.z_index : item.z_index, Z_MIN, Z_MAX);
    const Material* material = item.use_parent_material ? parent_material : item.material.get();
    const int n = item.child_count();

    // Walked before the parent's entry is added, so these children get a lower order and draw
    // beneath it at equal z. A higher z of their own still lifts them above. They take the clip
    // the parent was given, not the one it sets for its other children.
    for (int i = 0; i < n; ++i) {
        const auto* child = dynamic_cast<const CanvasItem*>(item.child(i));
        if (child && child->show_behind_parent) walk(*child, xf, mod, z, clip, material);
    }

    // self_modulate enters only here; children are handed `mod`, which lacks it. The order is the
    // entry's position before sorting.
    entries_.push_back({&item, xf, mul(mod, item.self_modulate), material, z, clip, uint32_t(entries_.size())});

    int child_clip = clip;
    if (item.clip_children) {
        IRect r = pixel_rect(xf.xform_rect(item.clip_rect()));
        // Clips nest by intersection, so a child can't draw outside an outer clip by setting a
        // larger one. Items keep an index into clips_, as the vector may move its storage when it
        // grows.
        if (clip >= 0) r = intersect(r, clips_[clip]);
        clips_.push_back(r);
        child_clip = int(clips_.size() - 1);
    }
    for (int i = 0; i < n; ++i) {
        const Node* node = item.child(i);
        const auto* child = dynamic_cast<const CanvasItem*>(node);
        if (!child)
            walk_node(*node);
        else if (!child->show_behind_parent)
            walk(*child, xf, mod, z, child_clip, material);
    }
}

void CanvasRenderer::discover(const Node& node) {
    for (int i = 0; i < node.child_count(); ++i) {
        const Node* child = node.child(i);
        if (const auto* layer = dynamic_cast<const CanvasLayer*>(child)) {
            // The search goes on below a hidden layer too, so a visible layer nested in it is
            // still drawn. Nested layers take only their own transform, not that of the layer
            // around them.
            if (layer->visible) layers_.push_back({layer, layer->layer, uint32_t(layers_.size()), layer->transform()});
        }
        discover(*child);
    }
}

void CanvasRenderer::build(const Viewport& viewport, const Node& root, float time) {
    layers_.clear();
    layers_.push_back({&root, 0, 0, Transform2D{}});  // the default canvas: first among layers of 0
    discover(root);
    draw_layers(viewport, time);
}

void CanvasRenderer::build(const Viewport& viewport, std::span<CanvasLayer* const> layers, float time) {
    layers_.clear();
    for (CanvasLayer* layer : layers) {
        if (!layer) continue;
        // The given layers come before those nested in them, which settles ties between equal
        // indices.
        if (layer->visible) layers_.push_back({layer, layer->layer, uint32_t(layers_.size()), layer->transform()});
        discover(*layer);
    }
    draw_layers(viewport, time);
}

void CanvasRenderer::draw_layers(const Viewport& viewport, float time) {
    target_size_ = viewport.target_size();
    builder_.begin(target_size_, viewport.clear_color, time);
    // Insertion sort: stable, in place (std::stable_sort takes a buffer each call), and layers are few.
    for (size_t i = 1; i < layers_.size(); ++i)
        for (size_t j = i; j > 0 && layers_[j].index < layers_[j - 1].index; --j) std::swap(layers_[j], layers_[j - 1]);
    // The strict comparison above never swaps equal indices, so layers at 0, 1, 0 become first 0,
    // second 0, 1.
    const Transform2D canvas_xf = viewport.canvas_transform();

    RenderContext& ctx = ctx_;
    ctx.time_ = time;
    ctx.target_size_ = target_size_;
    for (const LayerRef& layer : layers_) {
        entries_.clear();
        clips_.clear();
        layer_xf_ = canvas_xf * layer.xf;
        // Starts at the children because walk_node() returns at once on a CanvasLayer, which the
        // layer's own node usually is.
        for (int i = 0; i < layer.node->child_count(); ++i) walk_node(*layer.node->child(i));
        // Ties keep tree order through the walk index, so the sort needs no buffer of its own.
        std::sort(entries_.begin(), entries_.end(),
                  [](const Entry& a, const Entry& b) { return a.z != b.z ? a.z < b.z : a.order < b.order; });
        // Lights of the layer shade every item of it whose mask they share.
        uint16_t light_first = uint16_t(frame_.lights.size());
        // Every bit that some light of this layer carries, for a quick test per item below.
        uint32_t light_union = 0;
        light_masks_.clear();
        light_ranges_.clear();
        for (const Entry& e : entries_) {
            LightData l;
            uint32_t mask = 0;
            if (!e.item->light(e.xf, l, mask)) continue;
            // Earlier layers' lights are still in the frame, so the limit is measured from this
            // layer's first light.
            if (frame_.lights.size() - light_first >= MAX_LIGHTS) {
                // The pass has room for MAX_LIGHTS; the later lights in draw order shade nothing.
                if (!lights_warned_)
                    log_warn("CanvasRenderer: more than %d lights in one layer; the rest are off", MAX_LIGHTS);
                lights_warned_ = true;
                continue;
            }
            frame_.lights.push_back(l);
            light_masks_.push_back(mask);
            light_union |= mask;
        }
        uint16_t light_count = uint16_t(frame_.lights.size() - light_first);

        for (const Entry& e : entries_) {
            const Material* m = e.material && e.material->has_shader() ? e.material : nullptr;
            // A screen-reading shader needs the drawing beneath it, so a copy is made just before.
            // With nothing drawn since the last copy, that one serves again.
            if (m && m->shader().reads_screen() && builder_.drawn_since_copy())
                builder_.copy_screen({{0, 0}, target_size_}, true, e.item);
            DrawState& s = ctx.state_;
            // The state is shared by all items; without this reset a scissor or light run would
            // pass from one item to the next.
            s = DrawState{};
            s.material = m;
            // Read from the entry's material, not from `m`: a material without a shader still sets
            // the blend mode.
            s.blend = e.material ? e.material->blend() : BlendMode::MIX;
            // Sharing a bit with the union means sharing one with at least one light, so the run
            // found by lights_for() is never empty.
            s.lit = light_count > 0 && (e.item->light_mask & light_union) != 0 && !(m && m->shader().unshaded());
            if (s.lit) lights_for(e.item->light_mask, light_first, s.light_first, s.light_count);
            if (e.clip >= 0) {
                s.clip = true;
                s.scissor = clips_[e.clip];
            }
            ctx.xf_ = e.xf;
            ctx.modulate_ = e.modulate;
            ctx.source_ = e.item;
            e.item->render(ctx);
        }
    }
}

void CanvasRenderer::lights_for(uint32_t item_mask, uint16_t layer_first, uint16_t& first, uint16_t& count) {
    // Usually every light of the layer shares the item's mask: the whole run, shared by all its items.
    const auto shares = [item_mask](uint32_t mask) { return (mask & item_mask) != 0; };
    // With light masks 1, 2, 1, an item mask of 3 takes the whole run here. An item mask of 1 goes
    // on to a run of two copied lights.
    if (std::all_of(light_masks_.begin(), light_masks_.end(), shares)) {
        first = layer_first;
        count = uint16_t(light_masks_.size());
        return;
    }
    // Otherwise a run of its own, made once per mask, so items of one mask still batch.
    for (const LightRange& r : light_ranges_) {
        if (r.mask == item_mask) {
            first = r.first;
            count = r.count;
            return;
        }
    }
    // Copies go after the layer's own lights. This must wait until those are all collected, since
    // light_masks_[i] belongs to the light at layer_first + i.
    first = uint16_t(frame_.lights.size());
    for (size_t i = 0; i < light_masks_.size(); ++i) {
        if (!shares(light_masks_[i])) continue;
        const LightData l = frame_.lights[layer_first + i];
        frame_.lights.push_back(l);
    }
    count = uint16_t(frame_.lights.size() - first);
    light_ranges_.push_back({item_mask, first, count});
}

void CanvasRenderer::render(const Viewport& viewport, std::span<CanvasLayer* const> layers, RenderBackend& backend,
                            float time) {
    build(viewport, layers, time);
    backend.render(frame_);
}

void CanvasRenderer::render(const Viewport& viewport, const Node& root, RenderBackend& backend, float time) {
    build(viewport, root, time);
    backend.render(frame_);
}

}  // namespace quenlark::engine
