#pragma once

#include "base/result.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {

enum class BlendMode : uint8_t {
    MIX,  ///< straight alpha over what lies beneath
    ADD,  ///< source colour times its alpha added to what lies beneath
};

enum class UniformType : uint8_t { FLOAT, INT, BOOL, VEC2, VEC3, VEC4, IVEC2, IVEC3, IVEC4, SAMPLER2D };

/// Floats per element: 1 for scalars and samplers, up to 4 for vectors.
int uniform_components(UniformType type);

struct UniformDecl {
    std::string name;
    UniformType type = UniformType::FLOAT;
    int count = 1;  ///< array length; 1 for a plain value
    bool is_array = false;
    uint32_t offset = 0;                   ///< first float in a material's value store (samplers: index of its texture)
    std::array<float, 4> default_value{};  ///< from an initialiser; zeros when it has none
};

/// Which GLSL dialect a program is generated for.
enum class GlslTarget : uint8_t { DESKTOP_330, ES_300 };

/// A canvas shader: a data file of user code around two optional functions, vertex() and fragment(),
/// in GLSL ES 3.00 style with the built-ins VERTEX, UV, COLOR, INSTANCE_CUSTOM, INSTANCE_ID (vertex),
/// TEXTURE, TEXTURE_PIXEL_SIZE, NORMAL_TEXTURE, SPECULAR_TEXTURE, SCREEN_TEXTURE, SCREEN_UV,
/// SCREEN_PIXEL_SIZE, FRAGCOORD, TIME and the global `class_mask`. A `render_mode` line takes
/// `blend_add`, `blend_mix` and `unshaded` (lights skip it). Uniforms may carry initialisers.
class Shader {
public:
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    ~Shader();

    /// "shaders/block" reads res://shaders/block.glsl, once per process: later calls share the result.
    /// A missing file gives nothing, with one warning.
    static std::shared_ptr<Shader> load(std::string_view name);
    /// Parses source; fails with "shader_syntax" when a function or declaration cannot be read.
    static Result<std::shared_ptr<Shader>> from_source(std::string name, std::string_view source);
    /// The shader of plain drawing: COLOR is the texture times the vertex colour.
    static const std::shared_ptr<Shader>& plain();

    const std::string& name() const { return name_; }
    const std::vector<UniformDecl>& uniforms() const { return uniforms_; }
    /// Index into uniforms(), -1 when the shader declares no such name.
    int find_uniform(std::string_view name) const;
    uint32_t float_count() const { return float_count_; }
    uint32_t sampler_count() const { return sampler_count_; }

    bool reads_screen() const { return reads_screen_; }
    bool unshaded() const { return unshaded_; }
    bool has_blend_mode() const { return has_blend_; }
    BlendMode blend_mode() const { return blend_; }
    bool has_vertex() const { return !vertex_fn_.empty(); }

    std::string vertex_glsl(GlslTarget target) const;
    std::string fragment_glsl(GlslTarget target) const;

    // For the GPU backend: the linked program and where each uniform lives in it.
    struct Gpu {
        uint32_t program = 0;
        uint64_t generation = 0;
        bool failed = false;
        std::vector<int> locations;     // one per uniforms() entry
        std::array<int, 24> builtin{};  // backend-defined slots
    };
    Gpu& gpu() const { return gpu_; }

private:
    Shader() = default;

    std::string name_;
    std::string common_;       // declarations and helpers shared by both stages
    std::string vertex_fn_;    // the whole vertex() function, or empty
    std::string fragment_fn_;  // the whole fragment() function, or empty
    std::vector<UniformDecl> uniforms_;
    uint32_t float_count_ = 0;
    uint32_t sampler_count_ = 0;
    bool reads_screen_ = false;
    bool unshaded_ = false;
    bool has_blend_ = false;
    BlendMode blend_ = BlendMode::MIX;
    mutable Gpu gpu_;
};

/// Lights one draw can take; more in a layer keep the brightest.
constexpr int MAX_LIGHTS = 8;

}  // namespace quenlark::engine
