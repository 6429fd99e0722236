/*
 * Stores a shader's parameter values in one flat float array, placed by the offsets the shader
 * declares, with textures in a separate slot list. The constructor sizes both and copies in the
 * declared defaults. After that, numeric setters convert their argument to floats and go through
 * write(), while textures go straight to their slot. A value whose kind does not fit the uniform,
 * such as a float for a sampler, is dropped silently.
 */
#include "engine/gfx/material.h"

#include "engine/gfx/texture.h"

#include <algorithm>

namespace quenlark::engine {

ShaderGlobals& shader_globals() {
    static ShaderGlobals globals;
    return globals;
}

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    // The parameter hides the method of the same name and has already been moved from, hence
    // this->.
    const Shader& sh = this->shader();
    if (sh.has_blend_mode()) blend_ = sh.blend_mode();
    values_.assign(sh.float_count(), 0.0f);
    textures_.resize(sh.sampler_count());
    for (const UniformDecl& u : sh.uniforms()) {
        // A sampler's offset is an index into textures_, not values_.
        if (u.type == UniformType::SAMPLER2D) continue;
        int comps = uniform_components(u.type);
        // Every array element gets the same default, packed without padding: a vec3[2] at offset 4
        // fills 4..6 and 7..9.
        for (int e = 0; e < u.count; ++e)
            for (int c = 0; c < comps; ++c) values_[u.offset + e * comps + c] = u.default_value[c];
    }
}

std::shared_ptr<Material> Material::load(std::string_view shader_name) {
    return std::make_shared<Material>(Shader::load(shader_name));
}

void Material::write(std::string_view name, const float* v, size_t n, bool vec4_source) {
    const Shader& sh = shader();
    int i = sh.find_uniform(name);
    if (i < 0) return;
    const UniformDecl& u = sh.uniforms()[i];
    if (u.type == UniformType::SAMPLER2D) return;
    size_t comps = uniform_components(u.type);
    // The source advances by 4 and the target by comps. Three colours for a vec3[2] give min(12 /
    // 4, 2) = 2 elements; a flat copy would put the first alpha into the second element.
    if (vec4_source && comps != 4) {
        // Colours given to vec3 (or smaller) elements: take the leading components of each.
        size_t elems = std::min<size_t>(n / 4, u.count);
        for (size_t e = 0; e < elems; ++e)
            for (size_t c = 0; c < comps; ++c) values_[u.offset + e * comps + c] = v[e * 4 + c];
        return;
    }
    // Limits the copy to the uniform's own range, so excess input cannot spill into its neighbour:
    // five floats for a vec2[2] write four.
    size_t m = std::min(n, comps * u.count);
    std::copy(v, v + m, values_.begin() + u.offset);
}

void Material::set(std::string_view name, float v) { write(name, &v, 1); }
void Material::set(std::string_view name, int v) {
    float f = float(v);
    write(name, &f, 1);
}
void Material::set(std::string_view name, bool v) {
    float f = v ? 1.0f : 0.0f;
    write(name, &f, 1);
}
void Material::set(std::string_view name, Vec2 v) {
    const float f[2] = {v.x, v.y};
    write(name, f, 2);
}
void Material::set(std::string_view name, float x, float y, float z) {
    const float f[3] = {x, y, z};
    write(name, f, 3);
}
void Material::set(std::string_view name, float x, float y, float z, float w) {
    const float f[4] = {x, y, z, w};
    write(name, f, 4);
}
void Material::set(std::string_view name, const Color& v) {
    const float f[4] = {v.r, v.g, v.b, v.a};
    write(name, f, 4, true);
}

void Material::set(std::string_view name, std::shared_ptr<Texture> texture) {
    int i = shader().find_uniform(name);
    if (i < 0) return;
    const UniformDecl& u = shader().uniforms()[i];
    if (u.type != UniformType::SAMPLER2D) return;
    // Replaces this material's reference to the previous texture; a null pointer empties the slot.
    textures_[u.offset] = std::move(texture);
}

void Material::set_array(std::string_view name, std::span<const float> values) {
    write(name, values.data(), values.size());
}

void Material::set_array(std::string_view name, std::span<const Color> values) {
    // The cast below reads the colours as consecutive floats, which holds only while Color has no
    // padding or extra members.
    static_assert(sizeof(Color) == 4 * sizeof(float));
    write(name, reinterpret_cast<const float*>(values.data()), values.size() * 4, true);
}

void Material::set_array(std::string_view name, std::span<const Vec2> values) {
    static_assert(sizeof(Vec2) == 2 * sizeof(float));
    write(name, reinterpret_cast<const float*>(values.data()), values.size() * 2);
}

std::span<const float> Material::get(std::string_view name) const {
    int i = shader().find_uniform(name);
    if (i < 0) return {};
    const UniformDecl& u = shader().uniforms()[i];
    if (u.type == UniformType::SAMPLER2D) return {};
    // A view into values_, not a copy: it covers all array elements, shows later set() calls and
    // must not outlive the material.
    return {values_.data() + u.offset, size_t(uniform_components(u.type) * u.count)};
}

const Texture* Material::texture_at(uint32_t slot) const {
    // Null means either an unset slot or one past the end.
    return slot < textures_.size() ? textures_[slot].get() : nullptr;
}

std::shared_ptr<Material> Material::duplicate() const { return std::make_shared<Material>(*this); }

}  // namespace quenlark::engine
