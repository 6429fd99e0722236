/*
 * Parses shader text into uniform declarations, mode flags and the two stage functions, and
 * assembles complete GLSL for each stage from them. from_source works on one string in passes:
 * comments are blanked, render_mode is taken out, uniforms are rewritten without initialisers, and
 * vertex() and fragment() are cut out, which leaves the common code. vertex_glsl and fragment_glsl
 * place that common code and the stage's function between a fixed prelude and a fixed main. load
 * adds a cache by name, shared by all threads under one lock.
 */
#include "engine/gfx/shader.h"

#include "engine/gfx/gpu_releases.h"
#include "engine/gfx/texture.h"

#include "base/log.h"
#include "base/paths.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

namespace quenlark::engine {
namespace {

// GLSL wants #version ahead of all other code, so a header has to be the first piece of the
// assembled text.
constexpr const char* ES_HEADER = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
constexpr const char* DESKTOP_HEADER = "#version 330 core\nprecision highp float;\nprecision highp int;\n";

// Built-ins both stages see. Samplers are fixed units: 0 TEXTURE, 1 NORMAL, 2 SPECULAR, 3 SCREEN,
// 4 the light texture, user samplers from 5 on.
constexpr const char* COMMON_PRELUDE = R"(
uniform sampler2D TEXTURE;
uniform sampler2D NORMAL_TEXTURE;
uniform sampler2D SPECULAR_TEXTURE;
uniform sampler2D SCREEN_TEXTURE;
uniform vec2 TEXTURE_PIXEL_SIZE;
uniform vec2 SCREEN_PIXEL_SIZE;
uniform float TIME;
uniform bool class_mask;
)";

// Locations 0 to 2 follow Vertex, and 3 to 6 follow Instance, with its two axes packed into one
// vec4. The capitalised globals are filled by main before the shader's vertex() runs, so that
// function can read and change them.
constexpr const char* VERTEX_PRELUDE = R"(
layout(location = 0) in vec2 q_a_pos;
layout(location = 1) in vec2 q_a_uv;
layout(location = 2) in vec4 q_a_color;
layout(location = 3) in vec4 q_a_basis;
layout(location = 4) in vec2 q_a_origin;
layout(location = 5) in vec4 q_a_icolor;
layout(location = 6) in vec4 q_a_icustom;
uniform vec4 q_item_basis;
uniform vec2 q_item_origin;
uniform vec4 q_modulate;
uniform vec2 q_target_size;
out vec2 q_uv;
out vec4 q_color;
out vec4 q_custom;
out vec2 q_pos;
out vec4 q_basis;
vec2 VERTEX;
vec2 UV;
vec4 COLOR;
vec4 INSTANCE_CUSTOM;
int INSTANCE_ID;
)";

// The instance's transform applies first, then the item's. On a 1280 by 720 target, p = (640, 360)
// gives 0.5 * 2 - 1 = 0 on both axes, the centre. q_basis keeps just the directions of the
// combined axes, for turning normals; the 1e-6 floor avoids a division by zero when an axis is
// scaled to nothing.
constexpr const char* VERTEX_MAIN = R"(
void main() {
    VERTEX = q_a_pos;
    UV = q_a_uv;
    COLOR = q_a_color * q_a_icolor * q_modulate;
    INSTANCE_CUSTOM = q_a_icustom;
    INSTANCE_ID = gl_InstanceID;
    QL_CALL_VERTEX
    vec2 local = q_a_basis.xy * VERTEX.x + q_a_basis.zw * VERTEX.y + q_a_origin;
    vec2 p = q_item_basis.xy * local.x + q_item_basis.zw * local.y + q_item_origin;
    mat2 basis = mat2(q_item_basis.xy, q_item_basis.zw) * mat2(q_a_basis.xy, q_a_basis.zw);
    float lx = max(length(basis[0]), 1e-6);
    float ly = max(length(basis[1]), 1e-6);
    q_basis = vec4(basis[0] / lx, basis[1] / ly);
    q_pos = p;
    q_uv = UV;
    q_color = COLOR;
    q_custom = INSTANCE_CUSTOM;
    // Target pixels, y down, land on framebuffer rows from 0 up: render targets are stored top row
    // first, so captures and screen copies need no flip.
    gl_Position = vec4(p / q_target_size * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The light arrays hold 8 entries and the loop in q_apply_lights stops at 8, so the two sizes must
// change together.
constexpr const char* FRAGMENT_PRELUDE = R"(
in vec2 q_uv;
in vec4 q_color;
in vec4 q_custom;
in vec2 q_pos;
in vec4 q_basis;
out vec4 q_frag;
uniform sampler2D q_light_tex;
uniform int q_light_count;
uniform vec4 q_light_pos[8];    // x, y in target pixels, height, energy
uniform vec4 q_light_color[8];
uniform vec2 q_light_size[8];   // the light texture's drawn size in pixels
uniform bool q_has_normal;
uniform bool q_has_specular;
uniform vec4 q_specular;        // colour, shininess
vec2 UV;
vec4 COLOR;
vec2 SCREEN_UV;
vec4 INSTANCE_CUSTOM;
vec4 VERTEX_COLOR;
vec4 FRAGCOORD;
vec2 VERTEX;
)";

// COLOR starts as texture times vertex colour, fragment() may replace it, and the lights then add
// to its rgb, leaving alpha alone. A light's texture is centred on its position: with a drawn
// width of 200, a pixel 50 to the right samples at 50 / 200 + 0.5 = 0.75, while one 120 to the
// right gets 1.1 and is skipped. Shininess from 0 to 1 maps to an exponent from 1 to 256.
constexpr const char* FRAGMENT_MAIN = R"(
void q_apply_lights() {
    vec3 n = vec3(0.0, 0.0, 1.0);
    if (q_has_normal) {
        vec3 t = texture(NORMAL_TEXTURE, UV).xyz * 2.0 - 1.0;
        vec2 xy = mat2(q_basis.xy, q_basis.zw) * vec2(t.x, -t.y);  // maps are green-up, the canvas y-down
        n = normalize(vec3(xy, max(t.z, 0.0)));
    }
    vec4 spec = q_specular;
    if (q_has_specular) spec *= texture(SPECULAR_TEXTURE, UV);
    vec3 lit = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        if (i >= q_light_count) break;
        vec4 lp = q_light_pos[i];
        vec2 d = q_pos - lp.xy;
        vec2 luv = d / q_light_size[i] + 0.5;
        if (luv.x < 0.0 || luv.y < 0.0 || luv.x > 1.0 || luv.y > 1.0) continue;
        vec4 lt = texture(q_light_tex, luv) * q_light_color[i];
        vec3 energy = lt.rgb * (lt.a * lp.w);
        vec3 l = normalize(vec3(-d, lp.z));
        lit += COLOR.rgb * energy * max(dot(n, l), 0.0);
        if (q_has_specular) {
            vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
            lit += spec.rgb * energy * pow(max(dot(n, h), 0.0), mix(1.0, 256.0, spec.a));
        }
    }
    COLOR.rgb += lit;
}

void main() {
    UV = q_uv;
    INSTANCE_CUSTOM = q_custom;
    FRAGCOORD = gl_FragCoord;
    SCREEN_UV = gl_FragCoord.xy * SCREEN_PIXEL_SIZE;
    VERTEX = q_pos;
    VERTEX_COLOR = q_color;
    COLOR = texture(TEXTURE, UV) * q_color;
    QL_CALL_FRAGMENT
    QL_CALL_LIGHTS
    q_frag = COLOR;
}
)";

// The cast matters because std::isalnum is undefined for negative values, which a plain char can
// hold for non-ASCII bytes.
bool is_ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Blanks comments so that the scanners below see code only; line breaks stay for error lines.
std::string strip_comments(std::string_view src) {
    // Characters are overwritten and not erased, so the result has the length of the input.
    std::string out(src);
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '/' && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        } else if (out[i] == '/' && out[i + 1] == '*') {
            size_t j = i;
            while (j + 1 < out.size() && !(out[j] == '*' && out[j + 1] == '/')) {
                if (out[j] != '\n') out[j] = ' ';
                ++j;
            }
            // Blanks the closing pair. In an unclosed comment j stops on the last character, and
            // the bound keeps k inside the string.
            for (size_t k = j; k < std::min(out.size(), j + 2); ++k) out[k] = ' ';
            i = j + 1;
        }
    }
    return out;
}

// Matches whole identifiers: "blend_add" is not found inside "blend_added". The search goes on
// after a partial match, so a later true match still counts.
bool has_word(std::string_view src, std::string_view word) {
    for (size_t at = src.find(word); at != std::string_view::npos; at = src.find(word, at + 1)) {
        bool left = at == 0 || !is_ident(src[at - 1]);
        bool right = at + word.size() >= src.size() || !is_ident(src[at + word.size()]);
        if (left && right) return true;
    }
    return false;
}

// Finds "void <name>(" ... "}" at brace depth 0 and cuts it out of src; empty when absent.
bool cut_function(std::string& src, std::string_view name, std::string& fn) {
    // Absence is not an error: the result is then true and fn is left as it was. False means a
    // definition was found whose opening or closing brace is missing.
    for (size_t at = src.find(name); at != std::string::npos; at = src.find(name, at + 1)) {
        if (at > 0 && is_ident(src[at - 1])) continue;
        size_t after = at + name.size();
        if (after < src.size() && is_ident(src[after])) continue;
        size_t start = src.rfind("void", at);
        if (start == std::string::npos) continue;
        bool only_space = true;
        // Only white space may stand between "void" and the name, which passes over calls and
        // other uses of the name.
        for (size_t k = start + 4; k < at; ++k) only_space &= std::isspace(static_cast<unsigned char>(src[k])) != 0;
        if (!only_space) continue;
        size_t open = src.find('{', after);
        if (open == std::string::npos) return false;
        int depth = 0;
        for (size_t k = open; k < src.size(); ++k) {
            if (src[k] == '{') ++depth;
            // The first return to depth 0 is the end of the body: for "{ if (a) { } }" the depth
            // runs 1, 2, 1, 0.
            if (src[k] == '}' && --depth == 0) {
                fn = src.substr(start, k + 1 - start);
                // Keep the line count, so compiler messages still point at the file's lines.
                for (size_t m = start; m <= k; ++m)
                    if (src[m] != '\n') src[m] = ' ';
                return true;
            }
        }
        return false;
    }
    return true;
}

// Types outside the table, such as matrices, give nullopt, which from_source turns into a syntax
// failure.
std::optional<UniformType> type_of(std::string_view t) {
    static const std::pair<std::string_view, UniformType> table[] = {
        {"float", UniformType::FLOAT},         {"int", UniformType::INT},     {"bool", UniformType::BOOL},
        {"vec2", UniformType::VEC2},           {"vec3", UniformType::VEC3},   {"vec4", UniformType::VEC4},
        {"ivec2", UniformType::IVEC2},         {"ivec3", UniformType::IVEC3}, {"ivec4", UniformType::IVEC4},
        {"sampler2D", UniformType::SAMPLER2D},
    };
    for (const auto& [name, type] : table)
        if (name == t) return type;
    return std::nullopt;
}

// Numbers of an initialiser such as "vec4(1.0, 0.5, 0.0, 1.0)", "0.35" or "true".
std::array<float, 4> parse_default(std::string_view init, int components) {
    // Components that are not given stay 0. "false" contains no number and so ends as 0 too.
    std::array<float, 4> v{};
    if (init.find("true") != std::string_view::npos) {
        v[0] = 1;
        return v;
    }
    std::string text(init);
    // Starting after the parenthesis keeps the 4 of "vec4(" from being read as the first value.
    size_t open = text.find('(');
    const char* p = text.c_str() + (open == std::string::npos ? 0 : open + 1);
    int n = 0;
    while (*p && n < 4) {
        char* end = nullptr;
        float f = std::strtof(p, &end);
        if (end == p) {
            // Commas and other characters that begin no number are stepped over one at a time.
            ++p;
            continue;
        }
        v[n++] = f;
        p = end;
    }
    if (n == 1)  // vec4(0.5) fills every component
        for (int i = 1; i < components; ++i) v[i] = v[0];
    return v;
}

}  // namespace

// Also the number of float slots one element takes in the default branch of the uniform layout;
// ints and bools take one slot like a float.
int uniform_components(UniformType type) {
    switch (type) {
        case UniformType::VEC2:
        case UniformType::IVEC2: return 2;
        case UniformType::VEC3:
        case UniformType::IVEC3: return 3;
        case UniformType::VEC4:
        case UniformType::IVEC4: return 4;
        default: return 1;
    }
}

Shader::~Shader() {
    if (gpu_.program) release_gpu_program(gpu_.program, gpu_.generation);
}

// The order of the passes matters: comments go first so that keywords inside them are not parsed,
// and the functions are cut last so that what is left is the common code. The first malformed
// declaration or unclosed function ends the parse with "shader_syntax", and no shader is returned.
Result<std::shared_ptr<Shader>> Shader::from_source(std::string name, std::string_view source) {
    using R = Result<std::shared_ptr<Shader>>;
    std::shared_ptr<Shader> sh(new Shader());
    sh->name_ = std::move(name);
    std::string src = strip_comments(source);

    // render_mode a, b;  (removed from the code)
    for (size_t at = src.find("render_mode"); at != std::string::npos; at = src.find("render_mode", at + 1)) {
        if (at > 0 && is_ident(src[at - 1])) continue;
        size_t end = src.find(';', at);
        if (end == std::string::npos) return R::failure("shader_syntax");
        std::string modes = src.substr(at + 11, end - at - 11);
        if (has_word(modes, "blend_add")) sh->has_blend_ = true, sh->blend_ = BlendMode::ADD;
        // has_blend_ is set for blend_mix as well, so an explicit mix can be told from no choice
        // at all. If both modes are listed, mix wins because it is tested last.
        if (has_word(modes, "blend_mix")) sh->has_blend_ = true, sh->blend_ = BlendMode::MIX;
        if (has_word(modes, "unshaded")) sh->unshaded_ = true;
        for (size_t k = at; k <= end; ++k) src[k] = ' ';
    }

    // uniform <type> <name>[<n>] = <init>;  -- initialisers are ours to apply (GLSL ES has none)
    for (size_t at = src.find("uniform"); at != std::string::npos; at = src.find("uniform", at + 1)) {
        // Both neighbours are checked, so names such as "my_uniform" or "uniforms" are not taken
        // for declarations.
        if ((at > 0 && is_ident(src[at - 1])) || (at + 7 < src.size() && is_ident(src[at + 7]))) continue;
        size_t end = src.find(';', at);
        if (end == std::string::npos) return R::failure("shader_syntax");
        std::string decl = src.substr(at + 7, end - at - 7);
        std::string init;
        if (size_t eq = decl.find('='); eq != std::string::npos) {
            init = decl.substr(eq + 1);
            decl.resize(eq);
        }
        // Tokens: [precision] type name [ '[' n ']' ]
        std::vector<std::string> words;
        std::string word;
        int count = 1;
        bool is_array = false;
        for (size_t k = 0; k <= decl.size(); ++k) {
            // The extra round past the end supplies a space, which flushes the last word.
            char c = k < decl.size() ? decl[k] : ' ';
            if (c == '[') {
                if (!word.empty()) words.push_back(word);
                is_array = true;
                // atoi gives 0 when no number follows the bracket, and the count check below then
                // rejects the declaration.
                count = std::atoi(decl.c_str() + k + 1);
                break;
            }
            if (is_ident(c)) {
                word += c;
            } else if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        }
        if (words.size() < 2 || count < 1) return R::failure("shader_syntax");
        // Counting from the back skips a precision qualifier: "highp vec4 tint" yields vec4 and
        // tint.
        const std::string& tname = words[words.size() - 2];
        auto type = type_of(tname);
        if (!type) return R::failure("shader_syntax");
        UniformDecl u;
        u.name = words.back();
        u.type = *type;
        u.count = count;
        u.is_array = is_array;
        // Samplers and values are numbered separately, samplers in units and the rest in floats.
        // For "float a", "vec3 b[2]" and "vec4 c" the offsets are 0, 1 and 7, and float_count_
        // ends at 11.
        if (u.type == UniformType::SAMPLER2D) {
            u.offset = sh->sampler_count_;
            sh->sampler_count_ += count;
        } else {
            u.offset = sh->float_count_;
            sh->float_count_ += uniform_components(u.type) * count;
            if (!init.empty()) u.default_value = parse_default(init, uniform_components(u.type));
        }
        sh->uniforms_.push_back(std::move(u));
        std::string plain = "uniform ";
        plain.append(tname).append(" ").append(sh->uniforms_.back().name);
        if (is_array) plain.append("[").append(std::to_string(count)).append("]");
        plain.append(";");
        size_t len = end + 1 - at;
        // "uniform float a = 0.5;" has 22 characters; its replacement "uniform float a;" has 16
        // and gets 6 spaces, so the search can go on from the same position.
        if (plain.size() <= len) {  // pad to keep offsets and lines
            plain.resize(len, ' ');
            src.replace(at, len, plain);
        }
    }

    // Must come before the functions are cut, since the screen is usually read inside fragment(),
    // whose text leaves src below.
    sh->reads_screen_ = has_word(src, "SCREEN_TEXTURE");
    if (!cut_function(src, "vertex", sh->vertex_fn_) || !cut_function(src, "fragment", sh->fragment_fn_))
        return R::failure("shader_syntax");
    sh->common_ = std::move(src);
    return R::success(std::move(sh));
}

const std::shared_ptr<Shader>& Shader::plain() {
    // Empty source has nothing to reject, so the value is taken without a check. With no functions
    // of its own, this shader draws the texture times the colour, plus lights.
    static const std::shared_ptr<Shader> sh = from_source("plain", "").value;
    return sh;
}

std::shared_ptr<Shader> Shader::load(std::string_view name) {
    static std::mutex mu;
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> cache;
    // The lock is held through reading and parsing, so a second thread asking for the same name
    // waits and gets the same shader.
    std::lock_guard lock(mu);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Shader> result;
    std::string path = std::string(name) + ".glsl";
    auto file = res_path(path);
    auto text = file ? read_text_file(*file) : std::nullopt;
    if (!text) {
        log_warn("Shader: missing %s", path.c_str());
    } else {
        auto parsed = from_source(std::string(name), *text);
        if (parsed.ok)
            result = parsed.value;
        else
            log_error("Shader: cannot read %s (%s)", path.c_str(), parsed.error.c_str());
    }
    // Failures are cached as null too: a missing or unreadable shader is logged once and not tried
    // again, and callers must expect null.
    cache.emplace(std::string(name), result);
    return result;
}

// The result is an index into uniforms_, or -1 when the name is not declared.
int Shader::find_uniform(std::string_view name) const {
    for (size_t i = 0; i < uniforms_.size(); ++i)
        if (uniforms_[i].name == name) return int(i);
    return -1;
}

std::string Shader::vertex_glsl(GlslTarget target) const {
    std::string s = target == GlslTarget::ES_300 ? ES_HEADER : DESKTOP_HEADER;
    s += COMMON_PRELUDE;
    s += VERTEX_PRELUDE;
    s += "#line 1\n";
    // The common code goes into both stages, so it can use only names that both preludes declare;
    // a helper that reads SCREEN_UV, for example, would not compile here. It precedes the stage
    // function so that the function can call its helpers.
    s += common_;
    s += '\n';
    s += vertex_fn_;
    std::string main = VERTEX_MAIN;
    // The marker has 14 characters and must be replaced even when there is no vertex(), or it
    // would remain in the GLSL as an undeclared name.
    main.replace(main.find("QL_CALL_VERTEX"), 14, has_vertex() ? "vertex();" : "");
    s += main;
    return s;
}

std::string Shader::fragment_glsl(GlslTarget target) const {
    std::string s = target == GlslTarget::ES_300 ? ES_HEADER : DESKTOP_HEADER;
    s += COMMON_PRELUDE;
    s += FRAGMENT_PRELUDE;
    s += "#line 1\n";
    s += common_;
    s += '\n';
    s += fragment_fn_;
    std::string main = FRAGMENT_MAIN;
    main.replace(main.find("QL_CALL_FRAGMENT"), 16, fragment_fn_.empty() ? "" : "fragment();");
    // Lighting runs after fragment() and so works on the colour and UV that function leaves. An
    // unshaded shader still contains q_apply_lights but does not call it.
    main.replace(main.find("QL_CALL_LIGHTS"), 14, unshaded_ ? "" : "if (q_light_count > 0) q_apply_lights();");
    s += main;
    return s;
}

}  // namespace quenlark::engine
