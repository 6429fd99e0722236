/*
 * Turns a frame's draws into the flat vertex, index and command lists of a RenderFrame. begin
 * empties the lists and seeds them with the unit quad; add_geometry then appends vertices and
 * either lengthens the last command or pushes a new one, while add_instances and copy_screen push
 * their own. Two flags carry state from call to call: whether the last command may still grow, and
 * whether anything was drawn since the last screen copy. begin must run before a frame's first
 * draw, because instanced draws rely on the quad's indices.
 */
#include "engine/gfx/render_frame.h"

#include "engine/gfx/gpu_releases.h"
#include "engine/gfx/material.h"

namespace quenlark::engine {

InstanceBuffer::~InstanceBuffer() {
    if (gpu_.buffer) release_gpu_buffer(gpu_.buffer, gpu_.generation);
    if (gpu_.vao) release_gpu_vertex_array(gpu_.vao, gpu_.generation);
}

size_t RenderFrame::draw_count() const {
    size_t n = 0;
    for (const DrawCommand& c : commands) n += c.type == DrawCommand::Type::DRAW;
    return n;
}

void FrameBuilder::begin(Vec2 target_size, const Color& clear, float time) {
    frame_.target_size = target_size;
    frame_.clear_color = clear;
    frame_.time = time;
    frame_.vertices.clear();
    frame_.indices.clear();
    frame_.commands.clear();
    frame_.lights.clear();
    // The unit quad every instanced draw uses: corners (0,0), (1,0), (1,1), (0,1), uv equal to them.
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Vec2& c : corners) frame_.vertices.push_back({c, c, {1, 1, 1, 1}});
    // Two triangles share the diagonal 0-2. They must stay the first six indices, which
    // add_instances addresses directly.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) frame_.indices.push_back(i);
    drawn_since_copy_ = true;  // the clear: a first screen reader copies it, not the last frame's copy
    last_mergeable_ = false;
}

namespace {

DrawCommand command_of(const DrawState& s) {
    DrawCommand c;
    c.material = s.material;
    c.blend = s.blend;
    c.texture = s.texture;
    c.normal = s.normal;
    c.specular = s.specular;
    c.specular_params = s.specular_params;
    c.lit = s.lit;
    c.light_first = s.light_first;
    c.light_count = s.light_count;
    c.clip = s.clip;
    c.scissor = s.scissor;
    return c;
}

// The scissor counts only while clipping, so unclipped draws with different leftover scissors can
// still merge.
bool same_state(const DrawCommand& c, const DrawState& s) {
    return c.material == s.material && c.blend == s.blend && c.texture == s.texture && c.normal == s.normal &&
           c.specular == s.specular && c.specular_params == s.specular_params && c.lit == s.lit &&
           c.light_first == s.light_first && c.light_count == s.light_count && c.clip == s.clip &&
           (!s.clip || c.scissor == s.scissor);
}

}  // namespace

void FrameBuilder::add_geometry(const DrawState& state, const Vertex* vertices, size_t vertex_count,
                                const uint32_t* indices, size_t index_count, const Transform2D& xf,
                                const Color& modulate, const void* source) {
    // Returning before the flags change means an empty item neither counts as drawn nor ends a run
    // of merges.
    if (vertex_count == 0 || index_count == 0) return;
    bool local = state.material && state.material->shader().has_vertex();
    const uint32_t base = uint32_t(frame_.vertices.size());
    // Sized once, then written in place: this loop copies every vertex of every frame.
    frame_.vertices.resize(base + vertex_count);
    Vertex* out = frame_.vertices.data() + base;
    for (size_t i = 0; i < vertex_count; ++i) {
        Vertex v = vertices[i];
        if (!local) v.pos = xf.xform(v.pos);
        // Baking modulate into the vertices keeps it out of the command, so items that differ only
        // in modulate can share a draw.
        v.color = {v.color.r * modulate.r, v.color.g * modulate.g, v.color.b * modulate.b, v.color.a * modulate.a};
        out[i] = v;
    }
    const uint32_t first = uint32_t(frame_.indices.size());
    frame_.indices.resize(first + index_count);
    uint32_t* idx = frame_.indices.data() + first;
    // Rebased onto the shared list: right after begin, base is 4, so 0, 1, 2 become 4, 5, 6.
    for (size_t i = 0; i < index_count; ++i) idx[i] = base + indices[i];
    drawn_since_copy_ = true;

    if (!local && last_mergeable_ && !frame_.commands.empty()) {
        DrawCommand& last = frame_.commands.back();
        // If the last command covers indices 6 to 11 and this geometry starts at 12, it grows to
        // 12 indices and keeps the first item's source.
        if (same_state(last, state) && last.first_index + last.index_count == first) {
            last.index_count += uint32_t(index_count);
            return;
        }
    }
    DrawCommand c = command_of(state);
    c.first_index = first;
    c.index_count = uint32_t(index_count);
    if (local) c.transform = xf;
    c.source = source;
    frame_.commands.push_back(c);
    last_mergeable_ = !local;
}

void FrameBuilder::add_instances(const DrawState& state, const InstanceBuffer& buffer, uint32_t count,
                                 const Transform2D& xf, const Color& modulate, const void* source) {
    if (count == 0) return;
    DrawCommand c = command_of(state);
    c.first_index = 0;
    c.index_count = 6;
    // Held by address, so the buffer must outlive the use of this frame.
    c.instances = &buffer;
    c.instance_count = count;
    c.transform = xf;
    c.modulate = modulate;
    c.source = source;
    frame_.commands.push_back(c);
    drawn_since_copy_ = true;
    last_mergeable_ = false;
}

void FrameBuilder::copy_screen(const Rect2& rect, bool mipmaps, const void* source) {
    DrawCommand c;
    c.type = DrawCommand::Type::COPY_SCREEN;
    c.copy_rect = rect;
    c.copy_mipmaps = mipmaps;
    c.source = source;
    frame_.commands.push_back(c);
    drawn_since_copy_ = false;
    // Merging across the copy would move later geometry ahead of it and into the copied picture.
    last_mergeable_ = false;
}

}  // namespace quenlark::engine
