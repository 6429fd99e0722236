#pragma once

#include "base/color.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/transform_2d.h"

#include <cstdint>
#include <vector>

namespace quenlark::engine {

class Material;
class Texture;

/// One vertex of recorded geometry: position, texture coordinate, colour (floats; above 1 allowed).
struct Vertex {
    Vec2 pos;
    Vec2 uv;
    Color color;
};

/// One instance of a unit-quad batch: its 2D transform (the images of the axes, then the origin),
/// colour and custom value (INSTANCE_CUSTOM).
struct Instance {
    Vec2 axis_x{1, 0};
    Vec2 axis_y{0, 1};
    Vec2 origin;
    Color color;
    float custom[4] = {0, 0, 0, 0};

    static Instance of(const Transform2D& xf, const Color& color = {}, const float (&custom)[4] = {0, 0, 0, 0}) {
        Instance in;
        in.axis_x = xf.x;
        in.axis_y = xf.y;
        in.origin = xf.origin;
        in.color = color;
        for (int i = 0; i < 4; ++i) in.custom[i] = custom[i];
        return in;
    }
};
static_assert(sizeof(Instance) == 14 * sizeof(float));

/// Instances kept on the GPU between frames; uploaded again only after a change.
class InstanceBuffer {
public:
    InstanceBuffer() = default;
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;
    ~InstanceBuffer();

    const std::vector<Instance>& instances() const { return data_; }
    /// For editing; marks the buffer for upload.
    std::vector<Instance>& edit() {
        ++version_;
        return data_;
    }
    uint64_t version() const { return version_; }

    struct Gpu {
        uint32_t buffer = 0;
        uint32_t vao = 0;
        uint64_t generation = 0;
        uint64_t uploaded_version = 0;
        size_t capacity = 0;
    };
    Gpu& gpu() const { return gpu_; }

private:
    std::vector<Instance> data_;
    uint64_t version_ = 1;
    mutable Gpu gpu_;
};

/// A 2D point light as one draw sees it, in target pixels.
struct LightData {
    Vec2 position;
    float height = 0;
    float energy = 1;
    Color color;
    Vec2 size;  ///< the light texture's drawn size
    const Texture* texture = nullptr;
};

struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const IRect&) const = default;
};

/// What the renderer asks of the backend, in order. Geometry indexes the frame's shared vertex and
/// index lists; instanced draws index the unit quad at the start of those lists.
struct DrawCommand {
    enum class Type : uint8_t { DRAW, COPY_SCREEN };
    Type type = Type::DRAW;
    BlendMode blend = BlendMode::MIX;
    bool clip = false;
    bool lit = false;
    const Material* material = nullptr;  ///< null: plain drawing
    const Texture* texture = nullptr;    ///< null: white
    const Texture* normal = nullptr;
    const Texture* specular = nullptr;
    Color specular_params{1, 1, 1, 1};  ///< colour and shininess of the specular map
    uint32_t first_index = 0;
    uint32_t index_count = 0;
    const InstanceBuffer* instances = nullptr;  ///< null: one draw of the geometry
    uint32_t instance_count = 0;
    Transform2D transform;  ///< applied on the GPU (identity for geometry already in target space)
    Color modulate;
    IRect scissor;
    uint16_t light_first = 0;
    uint16_t light_count = 0;
    Rect2 copy_rect;  ///< COPY_SCREEN: the area, in target pixels
    bool copy_mipmaps = false;
    const void* source = nullptr;  ///< the item that recorded it (for records and debugging)
};

/// Everything one frame draws. Kept and reused frame after frame, so the steady state allocates
/// nothing once its lists have grown to the scene's size.
struct RenderFrame {
    Vec2 target_size{1280, 720};
    Color clear_color{0, 0, 0, 1};
    float time = 0;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand> commands;
    std::vector<LightData> lights;

    size_t draw_count() const;
};

/// State that splits batches: two draws with equal state and adjacent geometry become one.
struct DrawState {
    const Material* material = nullptr;
    BlendMode blend = BlendMode::MIX;
    const Texture* texture = nullptr;
    const Texture* normal = nullptr;
    const Texture* specular = nullptr;
    Color specular_params{1, 1, 1, 1};
    bool lit = false;
    uint16_t light_first = 0;
    uint16_t light_count = 0;
    bool clip = false;
    IRect scissor;
    bool operator==(const DrawState&) const = default;
};

/// Builds a RenderFrame: transforms geometry into target space and merges draws of equal state.
class FrameBuilder {
public:
    explicit FrameBuilder(RenderFrame& frame) : frame_(frame) {}

    void begin(Vec2 target_size, const Color& clear, float time);

    /// Geometry in the item's space, with its transform and modulate. A material whose shader has its
    /// own vertex() gets its geometry untransformed and draws alone (its VERTEX stays local).
    void add_geometry(const DrawState& state, const Vertex* vertices, size_t vertex_count, const uint32_t* indices,
                      size_t index_count, const Transform2D& xf, const Color& modulate, const void* source);
    void add_instances(const DrawState& state, const InstanceBuffer& buffer, uint32_t count, const Transform2D& xf,
                       const Color& modulate, const void* source);
    void copy_screen(const Rect2& rect, bool mipmaps, const void* source);

    /// True once anything was drawn since the last screen copy; the frame's clear counts as drawn.
    bool drawn_since_copy() const { return drawn_since_copy_; }

private:
    RenderFrame& frame_;
    bool drawn_since_copy_ = false;
    bool last_mergeable_ = false;
};

}  // namespace quenlark::engine
