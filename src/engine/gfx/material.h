#pragma once

#include "base/color.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/transform_2d.h"
#include "engine/perf_counters.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace quenlark::engine {

class Texture;

/// A shader with its parameter values. Values are set by name; a name the shader does not declare is
/// ignored, so one feed can serve shaders that use only some of it. Setting never allocates.
class Material {
public:
    /// A material of no shader draws plainly.
    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    /// The material of shaders/<name>; a missing shader file gives a plain material (and a warning).
    static std::shared_ptr<Material> load(std::string_view shader_name);

    const Shader& shader() const { return shader_ ? *shader_ : *Shader::plain(); }
    bool has_shader() const { return shader_ != nullptr; }
    BlendMode blend() const { return blend_; }
    void set_blend(BlendMode blend) { blend_ = blend; }

    void set(std::string_view name, float v);
    void set(std::string_view name, int v);
    void set(std::string_view name, bool v);
    void set(std::string_view name, Vec2 v);
    void set(std::string_view name, float x, float y, float z);
    void set(std::string_view name, float x, float y, float z, float w);
    /// A colour fills a vec4 (or the first three of a vec3), components as they are (above 1 allowed).
    void set(std::string_view name, const Color& v);
    void set(std::string_view name, std::shared_ptr<Texture> texture);
    /// Arrays: values element after element; a shorter list leaves the rest, a longer one is cut.
    void set_array(std::string_view name, std::span<const float> values);
    void set_array(std::string_view name, std::span<const Color> values);
    void set_array(std::string_view name, std::span<const Vec2> values);

    /// The current value's floats (for tests and the backend); empty when the name is unknown.
    std::span<const float> get(std::string_view name) const;
    const Texture* texture_at(uint32_t slot) const;

    /// An independent copy: same shader and blend, values copied (textures shared).
    std::shared_ptr<Material> duplicate() const;

    const std::vector<float>& values() const { return values_; }

private:
    void write(std::string_view name, const float* v, size_t n, bool elementwise_vec4_to_vec3 = false);

    std::shared_ptr<Shader> shader_;
    [[no_unique_address]] LiveCount<Material> live_;
    BlendMode blend_ = BlendMode::MIX;
    std::vector<float> values_;
    std::vector<std::shared_ptr<Texture>> textures_;
};

/// Parameters every world shader reads, shared by all programs.
struct ShaderGlobals {
    bool class_mask = false;
};
ShaderGlobals& shader_globals();

}  // namespace quenlark::engine
