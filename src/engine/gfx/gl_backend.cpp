/*
 * Draws a RenderFrame with OpenGL 3.3 into an offscreen target, which present scales into the
 * window and capture reads back. make_gl_backend loads the entry points, then init checks the
 * version and makes the shared buffers. Each render deletes released GL names, sizes the targets,
 * resets the state, uploads the frame's vertices and indices and runs its commands in order.
 * Textures, shaders and instance buffers reach the context on the first draw that needs them;
 * their Gpu records keep the GL names, stamped with the generation of the context that made them.
 */
#include "engine/gfx/gl_api.h"
#include "engine/gfx/gpu_releases.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_backend.h"
#include "engine/gfx/texture.h"
#include "engine/window.h"

#include "base/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

namespace quenlark::engine {
namespace {

// Slots of Shader::Gpu::builtin.
enum Builtin {
    // The order must match BUILTIN_NAMES entry for entry, because ensure_program looks up name b
    // and stores its location in slot b.
    B_TEXTURE_PIXEL_SIZE,
    B_SCREEN_PIXEL_SIZE,
    B_TIME,
    B_CLASS_MASK,
    B_ITEM_BASIS,
    B_ITEM_ORIGIN,
    B_MODULATE,
    B_TARGET_SIZE,
    B_LIGHT_COUNT,
    B_LIGHT_POS,
    B_LIGHT_COLOR,
    B_LIGHT_SIZE,
    B_HAS_NORMAL,
    B_HAS_SPECULAR,
    B_SPECULAR,
    // Stays last, so that its value is the number of slots and sizes the name table.
    B_COUNT
};
constexpr const char* BUILTIN_NAMES[B_COUNT] = {
    "TEXTURE_PIXEL_SIZE", "SCREEN_PIXEL_SIZE", "TIME",          "class_mask",     "q_item_basis",
    "q_item_origin",      "q_modulate",        "q_target_size", "q_light_count",  "q_light_pos",
    "q_light_color",      "q_light_size",      "q_has_normal",  "q_has_specular", "q_specular",
};
// Each sampler role has a fixed texture unit, so programs get their sampler uniforms once, after
// linking, and draws only bind textures. A material's own samplers count up from UNIT_USER, so the
// fixed units must stay below it.
constexpr int UNIT_TEXTURE = 0, UNIT_NORMAL = 1, UNIT_SPECULAR = 2, UNIT_SCREEN = 3, UNIT_LIGHT = 4, UNIT_USER = 5;

// Counts from 1, which leaves 0 free to mean that no context owns the release lists.
uint64_t next_generation() {
    static uint64_t g = 0;
    return ++g;
}

// Owns the GL objects of one context. It mirrors part of the GL state (program, blend, scissor) to
// skip repeated calls, so code here that changes one of these directly must update the mirror as
// well.
class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(const GlBackendOptions& options) : options_(options) {}
    ~GlBackend() override;
    bool init(std::string* error);

    void render(const RenderFrame& frame) override;
    Image capture() override;
    void present(int window_width, int window_height, const IRect& dest) override;
    size_t last_draw_calls() const override { return draw_calls_; }
    size_t video_bytes() const override;
    std::string_view method() const override { return "gl33"; }
    void wait_idle() override { gl.Finish(); }

private:
    // A colour texture with the framebuffer that draws into it; names of 0 mean that it has not
    // been made.
    struct Target {
        uint32_t fbo = 0;
        uint32_t tex = 0;
        int w = 0, h = 0;
        int levels = 1;
    };

    void drain_releases();
    void set_state();
    void ensure_targets(int w, int h);
    void make_target(Target& t, int w, int h, bool mipmaps);
    void free_target(Target& t);
    void bind_texture(int unit, const Texture* tex);
    bool ensure_program(const Shader& sh);
    void draw(const RenderFrame& frame, const DrawCommand& c);
    void copy_screen(const DrawCommand& c);
    void bind_instances(const InstanceBuffer& buffer);

    GlBackendOptions options_;
    // Compared with the stamp in each Gpu record; a record with another stamp holds names that
    // mean nothing in this context.
    uint64_t generation_ = 0;
    uint32_t vao_ = 0;
    uint32_t vbo_ = 0;
    uint32_t ibo_ = 0;
    // Allocated bytes, not bytes in use: the buffers grow and are never shrunk.
    size_t vbo_cap_ = 0;
    size_t ibo_cap_ = 0;
    // The frame is drawn into target_, while screen_ holds the copy of it that shaders sample.
    Target target_;
    Target screen_;
    size_t draw_calls_ = 0;
    // Null when the current program is unknown, which makes the next draw bind its own.
    const Shader* bound_program_ = nullptr;
    int bound_blend_ = -1;
    bool scissor_on_ = false;
    Vec2 size_;
    float time_ = 0;
    // Bytes of each texture and instance buffer of the context, by name, for video_bytes.
    std::unordered_map<uint32_t, size_t> texture_bytes_;
    std::unordered_map<uint32_t, size_t> buffer_bytes_;
};

// Adds up the pixels of the mip chain, then multiplies by 8 bytes for half-float RGBA or 4 for
// plain RGBA. A 4x2 target with 3 levels has 8 + 2 + 1 = 11 pixels, so 44 bytes, or 88 with hdr.
size_t target_bytes(const GlBackendOptions& o, int w, int h, int levels) {
    size_t bytes = 0;
    for (int l = 0; l < levels; ++l, w = std::max(1, w / 2), h = std::max(1, h / 2)) bytes += size_t(w) * size_t(h);
    return bytes * (o.hdr ? 8 : 4);
}

// An estimate from the sizes this backend asked for, as the driver may pad or align its storage.
size_t GlBackend::video_bytes() const {
    size_t bytes = vbo_cap_ + ibo_cap_;
    for (const Target* t : {&target_, &screen_}) {
        if (t->tex) bytes += target_bytes(options_, t->w, t->h, t->levels);
    }
    for (const auto& [id, b] : texture_bytes_) bytes += b;
    for (const auto& [id, b] : buffer_bytes_) bytes += b;
    return bytes;
}

GlBackend::~GlBackend() {
    // The context may already be gone at process exit; GL calls on a dead context are harmless
    // no-ops on every driver we run on, but skip them when nothing was made.
    if (!vao_) return;
    drain_releases();
    free_target(target_);
    free_target(screen_);
    gl.DeleteVertexArrays(1, &vao_);
    gl.DeleteBuffers(1, &vbo_);
    gl.DeleteBuffers(1, &ibo_);
    // Only the lists' current owner gives them up: a newer backend has already stamped them with
    // its own generation and still needs them.
    if (gpu_releases().generation == generation_) gpu_releases().generation = 0;
}

bool GlBackend::init(std::string* error) {
    GLint major = 0, minor = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    // Makes one number of the version: 3.2 gives 32 and is refused, 3.3 gives 33 and 4.1 gives 41,
    // which both pass.
    if (major * 10 + minor < 33) {
        if (error) *error = "gl_version";
        return false;
    }
    generation_ = next_generation();
    // Names still queued from an earlier context are dropped undeleted, since the same numbers may
    // soon belong to new objects here.
    gpu_releases() = GpuReleases{};
    gpu_releases().generation = generation_;
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &vbo_);
    gl.GenBuffers(1, &ibo_);
    // The vertex array must be bound first, because it records the element buffer and the
    // attribute setup that follow.
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // Only the vertex attributes 0 to 2 are read from a buffer here. The instance attributes 3 to
    // 6 stay disabled, so draws through this vertex array take the constant values that draw sets
    // for them.
    gl.EnableVertexAttribArray(0);
    gl.EnableVertexAttribArray(1);
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    gl.BindVertexArray(0);
    return true;
}

// What the 2D drawing relies on, set at the start of every frame: another user of the context (a 3D
// pass, an overlay, a tool) may have changed any of it since the last one.
void GlBackend::set_state() {
    gl.Enable(GL_BLEND);
    gl.BlendEquation(GL_FUNC_ADD);
    bound_blend_ = -1;  // the blend function is set by the first draw
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_STENCIL_TEST);
    gl.Disable(GL_SCISSOR_TEST);  // draws with a clip turn it on for themselves
    scissor_on_ = false;
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);  // glyph atlases have rows of any length
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Forces a UseProgram in the first draw, as another user of the context may have left its own
    // program bound.
    bound_program_ = nullptr;
}

// Deletes the GL objects queued in gpu_releases(). It runs at the start of a frame and on
// destruction, both times when no command is being drawn that could still use them.
void GlBackend::drain_releases() {
    GpuReleases& r = gpu_releases();
    // The queued names belong to another context, where the same numbers stand for other objects.
    if (r.generation != generation_) return;
    if (!r.textures.empty()) gl.DeleteTextures(GLsizei(r.textures.size()), r.textures.data());
    if (!r.buffers.empty()) gl.DeleteBuffers(GLsizei(r.buffers.size()), r.buffers.data());
    // GL may hand out a deleted name again, so its byte count has to go along with it.
    for (uint32_t id : r.textures) texture_bytes_.erase(id);
    for (uint32_t id : r.buffers) buffer_bytes_.erase(id);
    if (!r.vertex_arrays.empty()) gl.DeleteVertexArrays(GLsizei(r.vertex_arrays.size()), r.vertex_arrays.data());
    for (uint32_t p : r.programs) gl.DeleteProgram(p);
    r.textures.clear();
    r.buffers.clear();
    r.vertex_arrays.clear();
    r.programs.clear();
}

void GlBackend::make_target(Target& t, int w, int h, bool mipmaps) {
    free_target(t);
    t.w = w;
    t.h = h;
    // A full chain goes down to 1x1: for 1920x1080, log2(1920) is about 10.9, so there are 1 + 10
    // = 11 levels.
    t.levels = mipmaps ? 1 + int(std::floor(std::log2(double(std::max(w, h))))) : 1;
    gl.GenTextures(1, &t.tex);
    gl.BindTexture(GL_TEXTURE_2D, t.tex);
    GLenum internal = options_.hdr ? GL_RGBA16F : GL_RGBA8;
    GLenum type = options_.hdr ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE;
    // Every level gets storage now, with sizes halved and rounded down but never below 1. With one
    // missing or of the wrong size the texture would be incomplete and could not be sampled with a
    // mipmap filter.
    for (int l = 0, lw = w, lh = h; l < t.levels; ++l, lw = std::max(1, lw / 2), lh = std::max(1, lh / 2))
        gl.TexImage2D(GL_TEXTURE_2D, l, GLint(internal), lw, lh, 0, GL_RGBA, type, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, t.levels - 1);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.GenFramebuffers(1, &t.fbo);
    // The new framebuffer stays bound, so render binds the one it wants after ensure_targets.
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log_error("GlBackend: render target %dx%d is incomplete", w, h);
}

void GlBackend::free_target(Target& t) {
    if (t.fbo) gl.DeleteFramebuffers(1, &t.fbo);
    if (t.tex) gl.DeleteTextures(1, &t.tex);
    // Back to zero names, which makes a second call do nothing.
    t = Target{};
}

void GlBackend::ensure_targets(int w, int h) {
    // Testing target_ is enough, because both targets are always made together and at the same
    // size.
    if (target_.w == w && target_.h == h && target_.fbo) return;
    make_target(target_, w, h, false);
    // Only the copy has mip levels, for shaders that read a blurred screen; copy_screen fills them
    // on request.
    make_target(screen_, w, h, true);
}

// A texture made on an older context whose pixels were dropped after that upload: a new one
// would hold undefined storage (zeros on Mesa), so it is refused instead.
bool lost_on_this_context(const Texture& tex, uint64_t generation) {
    // A texture without an id was never uploaded and is not lost; one whose pixels are still in
    // memory can simply be uploaded again.
    const Texture::Gpu& g = tex.gpu();
    return g.id && g.generation != generation && tex.image().empty() && tex.width() > 0 && tex.height() > 0;
}

// Binds the texture to a unit and first brings its GL copy up to date: all of it, only the changed
// rectangle, or nothing. A null or lost texture is replaced by the white one, so that the unit
// always has something valid to sample.
void GlBackend::bind_texture(int unit, const Texture* tex) {
    if (!tex) tex = Texture::white().get();
    if (tex != Texture::white().get() && lost_on_this_context(*tex, generation_)) {
        Texture::Gpu& lost = tex->gpu();
        // Warns once per texture rather than on each draw of every frame.
        if (!lost.lost_warned) {
            log_warn(
                "GlBackend: texture %s (%dx%d) has no pixels left to upload to a new context; it draws as a "
                "missing texture (keep_image keeps them)",
                tex->path().empty() ? "made in memory" : tex->path().c_str(), tex->width(), tex->height());
            lost.lost_warned = true;
        }
        tex = Texture::white().get();
    }
    Texture::Gpu& g = tex->gpu();
    gl.ActiveTexture(GL_TEXTURE0 + unit);
    // The old name is forgotten without being deleted, since in this context it may belong to
    // something else.
    if (g.id && g.generation != generation_) g = Texture::Gpu{};  // made on an older context
    bool fresh = !g.id;
    if (fresh) {
        gl.GenTextures(1, &g.id);
        g.generation = generation_;
        g.needs_full = true;
        g.params_dirty = true;
    }
    gl.BindTexture(GL_TEXTURE_2D, g.id);
    const Image& img = tex->image();
    bool r8 = img.format() == ImageFormat::R8;
    bool changed = false;
    if (g.needs_full) {
        // A texture of no size still gets 1x1 storage, so that it can be sampled.
        int w = std::max(1, tex->width()), h = std::max(1, tex->height());
        const void* data = img.empty() ? nullptr : img.pixels().data();
        if (r8) {
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, data);
            // Coverage draws as white with alpha, so text and masks need no shader of their own.
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        } else {
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        }
        const size_t base = size_t(w) * size_t(h) * (r8 ? 1 : 4);
        // A mip chain adds 1/4 + 1/16 + ... of the base, about a third: 256x256 RGBA takes 262144
        // bytes, or 349525 with mipmaps.
        texture_bytes_[g.id] = tex->options().mipmaps ? base + base / 3 : base;
        changed = true;
    } else if (g.dirty_x1 > g.dirty_x0 && !img.empty()) {
        int bpp = img.bytes_per_pixel();
        // The changed rectangle is read straight out of the full image, so GL must step by the
        // image's row length and not by the rectangle's width.
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, img.width());
        // The first changed pixel: with a width of 100, 4 bytes per pixel, x0 = 10 and y0 = 2, it
        // lies at (2 * 100 + 10) * 4 = 840 bytes.
        const uint8_t* at = img.pixels().data() + (size_t(g.dirty_y0) * img.width() + g.dirty_x0) * bpp;
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, g.dirty_x0, g.dirty_y0, g.dirty_x1 - g.dirty_x0, g.dirty_y1 - g.dirty_y0,
                         r8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, at);
        // Later full uploads expect tightly packed rows, so the row length must go back to 0.
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        changed = true;
    }
    const TextureOptions& o = tex->options();
    // Smaller levels are derived from the base level, so any change to its pixels makes them
    // stale.
    if ((changed || g.params_dirty) && o.mipmaps) gl.GenerateMipmap(GL_TEXTURE_2D);
    if (g.params_dirty) {
        bool lin = o.filter == TextureFilter::LINEAR;
        GLint min =
            o.mipmaps ? (lin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : (lin ? GL_LINEAR : GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, lin ? GL_LINEAR : GL_NEAREST);
        GLint wrap = o.wrap == TextureWrap::REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        changed = true;
    }
    if (changed) tex->uploaded();
}

// Compiles one stage and returns its name even on failure, so the caller has one to delete either
// way. ok is only ever set to false, which lets one flag gather the results of both stages.
GLuint compile(GLenum kind, const std::string& src, const std::string& name, bool& ok) {
    GLuint s = gl.CreateShader(kind);
    const char* text = src.c_str();
    gl.ShaderSource(s, 1, &text, nullptr);
    gl.CompileShader(s);
    GLint status = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &status);
    if (!status) {
        char log[2048] = {};
        gl.GetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        log_error("Shader: %s does not compile (%s): %s", name.c_str(),
                  kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        ok = false;
    }
    return s;
}

// Builds the shader's program once per context and looks up its uniform locations. A failure is
// remembered too, so a broken shader is compiled and logged once and not on every draw; the caller
// then falls back to another shader.
bool GlBackend::ensure_program(const Shader& sh) {
    Shader::Gpu& g = sh.gpu();
    if (g.generation == generation_ && (g.program || g.failed)) return !g.failed;
    g = Shader::Gpu{};
    g.generation = generation_;
    bool ok = true;
    GLuint vs = compile(GL_VERTEX_SHADER, sh.vertex_glsl(GlslTarget::DESKTOP_330), sh.name(), ok);
    // Compiled even when the vertex stage has failed, so that the errors of both stages are logged
    // at once.
    GLuint fs = compile(GL_FRAGMENT_SHADER, sh.fragment_glsl(GlslTarget::DESKTOP_330), sh.name(), ok);
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.LinkProgram(p);
    // A shader attached to a program is only marked here; GL frees it when the program is deleted.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint linked = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &linked);
    // A link failure is logged only when both stages compiled, as otherwise it merely follows from
    // the error already logged.
    if (ok && !linked) {
        char log[2048] = {};
        gl.GetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        log_error("Shader: %s does not link: %s", sh.name().c_str(), log);
    }
    if (!ok || !linked) {
        gl.DeleteProgram(p);
        g.failed = true;
        return false;
    }
    g.program = p;
    // Uniform calls act on the program in use, so it must be current before the sampler units are
    // set. The mirror is cleared next, so draw binds the program it needs.
    gl.UseProgram(p);
    bound_program_ = nullptr;
    const std::pair<const char*, int> units[] = {{"TEXTURE", UNIT_TEXTURE},
                                                 {"NORMAL_TEXTURE", UNIT_NORMAL},
                                                 {"SPECULAR_TEXTURE", UNIT_SPECULAR},
                                                 {"SCREEN_TEXTURE", UNIT_SCREEN},
                                                 {"q_light_tex", UNIT_LIGHT}};
    for (const auto& [name, unit] : units) {
        GLint loc = gl.GetUniformLocation(p, name);
        // The location is -1 when the shader does not have the uniform or does not use it.
        if (loc >= 0) gl.Uniform1i(loc, unit);
    }
    for (int b = 0; b < B_COUNT; ++b) g.builtin[b] = gl.GetUniformLocation(p, BUILTIN_NAMES[b]);
    g.locations.resize(sh.uniforms().size());
    for (size_t i = 0; i < sh.uniforms().size(); ++i) {
        const UniformDecl& u = sh.uniforms()[i];
        // GL lists an array under its first element, so "points" is looked up as "points[0]".
        std::string name = u.is_array ? u.name + "[0]" : u.name;
        g.locations[i] = gl.GetUniformLocation(p, name.c_str());
        if (u.type == UniformType::SAMPLER2D && g.locations[i] >= 0) {
            GLint unit_list[16];
            int n = std::min(u.count, 16);
            // Must agree with the units that draw binds: a sampler array at offset 2 with 3
            // elements takes units 5 + 2 = 7, 8 and 9.
            for (int k = 0; k < n; ++k) unit_list[k] = UNIT_USER + int(u.offset) + k;
            gl.Uniform1iv(g.locations[i], n, unit_list);
        }
    }
    return true;
}

// Sends one material value. All values are stored as floats, so the integer and bool types are
// rounded to the nearest whole number first: 2.9999 becomes 3, where a plain cast would give 2.
void upload_uniform(const UniformDecl& u, GLint loc, const float* v) {
    if (loc < 0) return;
    int comps = uniform_components(u.type);
    switch (u.type) {
        case UniformType::FLOAT: gl.Uniform1fv(loc, u.count, v); break;
        case UniformType::VEC2: gl.Uniform2fv(loc, u.count, v); break;
        case UniformType::VEC3: gl.Uniform3fv(loc, u.count, v); break;
        case UniformType::VEC4: gl.Uniform4fv(loc, u.count, v); break;
        case UniformType::INT:
        case UniformType::BOOL:
        case UniformType::IVEC2:
        case UniformType::IVEC3:
        case UniformType::IVEC4: {
            GLint ints[64];
            int n = std::min(comps * u.count, 64);
            for (int i = 0; i < n; ++i) ints[i] = GLint(std::lround(v[i]));
            // GL counts whole vectors and not numbers: an ivec3 array of 2 has 6 ints and is sent
            // with a count of 6 / 3 = 2.
            if (comps == 1) gl.Uniform1iv(loc, n / comps, ints);
            if (comps == 2) gl.Uniform2iv(loc, n / comps, ints);
            if (comps == 3) gl.Uniform3iv(loc, n / comps, ints);
            if (comps == 4) gl.Uniform4iv(loc, n / comps, ints);
            break;
        }
        // Samplers hold texture units, which ensure_program has already set.
        case UniformType::SAMPLER2D: break;
    }
}

// Binds the vertex array of an instance buffer and uploads its instances if they have changed. The
// vertex array is left bound for the draw call that follows.
void GlBackend::bind_instances(const InstanceBuffer& buffer) {
    InstanceBuffer::Gpu& g = buffer.gpu();
    if (g.buffer && g.generation != generation_) g = InstanceBuffer::Gpu{};
    if (!g.buffer) {
        g.generation = generation_;
        gl.GenBuffers(1, &g.buffer);
        gl.GenVertexArrays(1, &g.vao);
        gl.BindVertexArray(g.vao);
        // VertexAttribPointer records the array buffer bound at that moment, so the shared
        // vertices must be bound for attributes 0 to 2 and the instance buffer for 3 to 6. The
        // recorded names stay right when the buffers grow, because BufferData gives new storage to
        // the same name.
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        for (GLuint a = 0; a < 7; ++a) gl.EnableVertexAttribArray(a);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                               reinterpret_cast<void*>(offsetof(Vertex, pos)));
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                               reinterpret_cast<void*>(offsetof(Vertex, color)));
        gl.BindBuffer(GL_ARRAY_BUFFER, g.buffer);
        const GLsizei stride = sizeof(Instance);
        gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, axis_x)));
        gl.VertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, origin)));
        gl.VertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, color)));
        gl.VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, custom)));
        // A divisor of 1 advances these attributes once per instance, while 0 to 2 still advance
        // once per vertex.
        for (GLuint a = 3; a < 7; ++a) gl.VertexAttribDivisor(a, 1);
    } else {
        gl.BindVertexArray(g.vao);
    }
    if (g.uploaded_version != buffer.version()) {
        const auto& data = buffer.instances();
        size_t bytes = data.size() * sizeof(Instance);
        gl.BindBuffer(GL_ARRAY_BUFFER, g.buffer);
        if (bytes > g.capacity) {
            // Doubling keeps a slowly growing buffer from being reallocated each time: needing
            // 1100 bytes with a capacity of 1000 allocates 2000.
            g.capacity = std::max(bytes, g.capacity * 2);
            gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.capacity), nullptr, GL_DYNAMIC_DRAW);
            buffer_bytes_[g.buffer] = g.capacity;
        }
        if (bytes) gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data.data());
        g.uploaded_version = buffer.version();
    }
}

// Carries out one drawing command: picks the program, sets blend and clip, binds textures, fills
// the uniforms and issues the call. The uniforms are set again on each draw, because a program
// keeps its values from the draw before.
void GlBackend::draw(const RenderFrame& frame, const DrawCommand& c) {
    const Shader* sh = c.material ? &c.material->shader() : Shader::plain().get();
    // False when the material's own shader could not be built. The command is then drawn with the
    // plain shader, without the material's values, whose slots would not fit it.
    bool custom = ensure_program(*sh);
    if (!custom) {
        sh = Shader::plain().get();
        // With no working shader at all the command is skipped and not counted.
        if (!ensure_program(*sh)) return;
    }
    const Shader::Gpu& g = sh->gpu();
    if (bound_program_ != sh) {
        gl.UseProgram(g.program);
        bound_program_ = sh;
    }
    int blend = int(c.blend);
    if (blend != bound_blend_) {
        if (c.blend == BlendMode::ADD)
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Alpha has factors of its own above, so that it builds up as coverage: 0.5 drawn over 0.5
        // gives 0.5 + 0.5 * 0.5 = 0.75.
        bound_blend_ = blend;
    }
    if (c.clip != scissor_on_) {
        c.clip ? gl.Enable(GL_SCISSOR_TEST) : gl.Disable(GL_SCISSOR_TEST);
        scissor_on_ = c.clip;
    }
    // Set for every clipped draw, since two in a row may have different rectangles. The y is not
    // flipped, because row 0 of the target is its top.
    if (c.clip) gl.Scissor(c.scissor.x, c.scissor.y, c.scissor.w, c.scissor.h);

    const Texture* tex = c.texture ? c.texture : Texture::white().get();
    bind_texture(UNIT_TEXTURE, tex);
    if (c.lit && c.normal) bind_texture(UNIT_NORMAL, c.normal);
    if (c.lit && c.specular) bind_texture(UNIT_SPECULAR, c.specular);
    if (sh->reads_screen()) {
        // The shader reads the copy and never target_, as sampling a texture while drawing into it
        // is undefined in GL.
        gl.ActiveTexture(GL_TEXTURE0 + UNIT_SCREEN);
        gl.BindTexture(GL_TEXTURE_2D, screen_.tex);
    }
    const auto& b = g.builtin;
    auto set2 = [](GLint loc, float x, float y) {
        const float v[2] = {x, y};
        if (loc >= 0) gl.Uniform2fv(loc, 1, v);
    };
    // The floor of 1 avoids a division by zero for a texture of no size.
    set2(b[B_TEXTURE_PIXEL_SIZE], 1.0f / std::max(1, tex->width()), 1.0f / std::max(1, tex->height()));
    set2(b[B_SCREEN_PIXEL_SIZE], 1.0f / size_.x, 1.0f / size_.y);
    set2(b[B_TARGET_SIZE], size_.x, size_.y);
    if (b[B_TIME] >= 0) gl.Uniform1fv(b[B_TIME], 1, &time_);
    if (b[B_CLASS_MASK] >= 0) gl.Uniform1i(b[B_CLASS_MASK], shader_globals().class_mask ? 1 : 0);
    const float basis[4] = {c.transform.x.x, c.transform.x.y, c.transform.y.x, c.transform.y.y};
    if (b[B_ITEM_BASIS] >= 0) gl.Uniform4fv(b[B_ITEM_BASIS], 1, basis);
    set2(b[B_ITEM_ORIGIN], c.transform.origin.x, c.transform.origin.y);
    const float mod[4] = {c.modulate.r, c.modulate.g, c.modulate.b, c.modulate.a};
    if (b[B_MODULATE] >= 0) gl.Uniform4fv(b[B_MODULATE], 1, mod);

    // Sent even when it is 0, or an unlit draw would keep the light count of the last lit one that
    // used this program.
    int lights = c.lit && !sh->unshaded() ? c.light_count : 0;
    if (b[B_LIGHT_COUNT] >= 0) gl.Uniform1i(b[B_LIGHT_COUNT], lights);
    if (lights > 0) {
        // There is room for MAX_LIGHTS lights, so a command may carry no more than that.
        float pos[MAX_LIGHTS * 4], col[MAX_LIGHTS * 4], size[MAX_LIGHTS * 2];
        for (int i = 0; i < lights; ++i) {
            const LightData& l = frame.lights[c.light_first + i];
            pos[i * 4] = l.position.x, pos[i * 4 + 1] = l.position.y, pos[i * 4 + 2] = l.height,
                    pos[i * 4 + 3] = l.energy;
            col[i * 4] = l.color.r, col[i * 4 + 1] = l.color.g, col[i * 4 + 2] = l.color.b, col[i * 4 + 3] = l.color.a;
            // A size of zero is raised to a tiny one, so the shader never receives 0.
            size[i * 2] = std::max(l.size.x, 1e-3f), size[i * 2 + 1] = std::max(l.size.y, 1e-3f);
        }
        if (b[B_LIGHT_POS] >= 0) gl.Uniform4fv(b[B_LIGHT_POS], lights, pos);
        if (b[B_LIGHT_COLOR] >= 0) gl.Uniform4fv(b[B_LIGHT_COLOR], lights, col);
        if (b[B_LIGHT_SIZE] >= 0) gl.Uniform2fv(b[B_LIGHT_SIZE], lights, size);
        // There is one unit for the light texture, so all lights of a command are drawn with the
        // first one's.
        bind_texture(UNIT_LIGHT, frame.lights[c.light_first].texture);
        if (b[B_HAS_NORMAL] >= 0) gl.Uniform1i(b[B_HAS_NORMAL], c.normal ? 1 : 0);
        if (b[B_HAS_SPECULAR] >= 0) gl.Uniform1i(b[B_HAS_SPECULAR], c.specular ? 1 : 0);
        const float sp[4] = {c.specular_params.r, c.specular_params.g, c.specular_params.b, c.specular_params.a};
        if (b[B_SPECULAR] >= 0) gl.Uniform4fv(b[B_SPECULAR], 1, sp);
    }

    if (custom && c.material) {
        const Material& m = *c.material;
        const auto& us = sh->uniforms();
        for (size_t i = 0; i < us.size(); ++i) {
            const UniformDecl& u = us[i];
            if (u.type == UniformType::SAMPLER2D) {
                for (int k = 0; k < u.count; ++k)
                    bind_texture(UNIT_USER + int(u.offset) + k, m.texture_at(u.offset + k));
            } else {
                upload_uniform(u, g.locations[i], m.values().data() + u.offset);
            }
        }
    }

    if (c.instances) {
        bind_instances(*c.instances);
        gl.DrawElementsInstanced(GL_TRIANGLES, GLsizei(c.index_count), GL_UNSIGNED_INT,
                                 reinterpret_cast<void*>(size_t(c.first_index) * sizeof(uint32_t)),
                                 GLsizei(c.instance_count));
    } else {
        gl.BindVertexArray(vao_);
        // Stands in for one neutral instance, so the same shaders serve both paths: identity axes,
        // origin 0, white, and zero custom data. These values belong to the context and not to the
        // vertex array, so they are set each time.
        gl.VertexAttrib4f(3, 1, 0, 0, 1);
        gl.VertexAttrib4f(4, 0, 0, 0, 1);
        gl.VertexAttrib4f(5, 1, 1, 1, 1);
        gl.VertexAttrib4f(6, 0, 0, 0, 0);
        gl.DrawElementsInstanced(GL_TRIANGLES, GLsizei(c.index_count), GL_UNSIGNED_INT,
                                 reinterpret_cast<void*>(size_t(c.first_index) * sizeof(uint32_t)), 1);
    }
    ++draw_calls_;
}

// Copies a part of the picture drawn so far into screen_, at the same place. Pixels outside that
// part keep what an earlier copy left there.
void GlBackend::copy_screen(const DrawCommand& c) {
    Rect2 r = c.copy_rect.intersection({{0, 0}, size_});
    // Rounds outward so that partly covered pixels are included: 10.4 to 20.2 becomes 10 to 21.
    int x0 = int(std::floor(r.position.x)), y0 = int(std::floor(r.position.y));
    int x1 = int(std::ceil(r.end().x)), y1 = int(std::ceil(r.end().y));
    if (x1 <= x0 || y1 <= y0) return;
    // A blit obeys the scissor test, so the clip of an earlier draw would cut the copy. The next
    // clipped draw turns the test on again.
    if (scissor_on_) {
        gl.Disable(GL_SCISSOR_TEST);
        scissor_on_ = false;
    }
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, screen_.fbo);
    gl.BlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The draws that follow must go into the target again and not into the copy.
    gl.BindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    // Done only on request, because it is costly; without it the smaller levels still show an
    // older copy.
    if (c.copy_mipmaps) {
        gl.ActiveTexture(GL_TEXTURE0 + UNIT_SCREEN);
        gl.BindTexture(GL_TEXTURE_2D, screen_.tex);
        gl.GenerateMipmap(GL_TEXTURE_2D);
    }
}

// Draws the whole frame into target_; nothing appears in the window until present. The frame's
// data is uploaded once, before its commands run, and they refer to it by index ranges.
void GlBackend::render(const RenderFrame& frame) {
    drain_releases();
    // At least 1x1, since a framebuffer without area is incomplete.
    int w = std::max(1, int(std::lround(frame.target_size.x)));
    int h = std::max(1, int(std::lround(frame.target_size.y)));
    size_ = {float(w), float(h)};
    time_ = frame.time;
    ensure_targets(w, h);
    // Must come before the clear, which obeys both the scissor test and the colour mask.
    set_state();
    gl.BindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    gl.Viewport(0, 0, w, h);
    gl.ClearColor(frame.clear_color.r, frame.clear_color.g, frame.clear_color.b, frame.clear_color.a);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    draw_calls_ = 0;

    // Bound before the index buffer, because that binding is stored in whichever vertex array is
    // current.
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    size_t vbytes = frame.vertices.size() * sizeof(Vertex), ibytes = frame.indices.size() * sizeof(uint32_t);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (vbytes > vbo_cap_) vbo_cap_ = std::max(vbytes, vbo_cap_ * 2);
    // New storage on each frame lets the driver keep the old one for draws still running, instead
    // of waiting for them.
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbo_cap_), nullptr, GL_STREAM_DRAW);  // orphan last frame's
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), frame.vertices.data());
    if (ibytes > ibo_cap_) ibo_cap_ = std::max(ibytes, ibo_cap_ * 2);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ibo_cap_), nullptr, GL_STREAM_DRAW);
    gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), frame.indices.data());

    // The order matters twice over: later commands paint over earlier ones, and a screen copy sees
    // only what was drawn before it.
    for (const DrawCommand& c : frame.commands) {
        if (c.type == DrawCommand::Type::COPY_SCREEN)
            copy_screen(c);
        else
            draw(frame, c);
    }
    // Between its calls the backend leaves the window's framebuffer and no vertex array bound, so
    // another GL user neither draws into the target nor rebinds the backend's buffers by mistake.
    gl.BindVertexArray(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image GlBackend::capture() {
    // Nothing has been rendered yet, so the image is empty.
    if (!target_.fbo) return {};
    // Bound for drawing too: with only the read binding, llvmpipe (Mesa 22) returned the frame
    // before the last present.
    gl.BindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    Image img = Image::blank(target_.w, target_.h);
    // The target's first row is the top one, as in an image, so the rows need no flip. With hdr,
    // GL clamps the values to 0..1 when it turns them into bytes.
    gl.ReadPixels(0, 0, target_.w, target_.h, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return img;
}

// Scales the last rendered frame into dest and paints the rest of the window black. Before the
// first render it does nothing.
void GlBackend::present(int window_width, int window_height, const IRect& dest) {
    if (!target_.fbo) return;
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The test would cut both the clear and the blit to the last clip rectangle.
    gl.Disable(GL_SCISSOR_TEST);
    scissor_on_ = false;
    gl.Viewport(0, 0, window_width, window_height);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    // The target's row 0 is the top; the window's is the bottom.
    int y_top = window_height - dest.y;
    // Giving the top edge before the bottom one flips the picture: in a window 720 high, dest.y =
    // 40 and dest.h = 600 put row 0 at 680 and the last row at 80.
    gl.BlitFramebuffer(0, 0, target_.w, target_.h, dest.x, y_top, dest.x + dest.w, y_top - dest.h, GL_COLOR_BUFFER_BIT,
                       GL_LINEAR);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

// The entry points must be loaded first, as init already calls through gl. On failure the result
// is null and error, if given, holds a short code: "gl_functions" or "gl_version".
std::unique_ptr<RenderBackend> make_gl_backend(const GlProcGetter& getter, const GlBackendOptions& options,
                                               std::string* error) {
    if (!load_gl(getter)) {
        if (error) *error = "gl_functions";
        return nullptr;
    }
    auto backend = std::make_unique<GlBackend>(options);
    // A backend refused here has made no GL objects, so its destructor returns at once.
    if (!backend->init(error)) return nullptr;
    return backend;
}

std::unique_ptr<RenderBackend> make_gl_backend(const Window& window, const GlBackendOptions& options,
                                               std::string* error) {
    if (!window.has_gl_context()) {
        if (error) *error = "gl_functions";
        return nullptr;
    }
    // Capturing the window by reference is enough, because the getter is called only while the
    // functions are being loaded.
    return make_gl_backend([&window](const char* name) { return window.gl_proc_address(name); }, options, error);
}

}  // namespace quenlark::engine
