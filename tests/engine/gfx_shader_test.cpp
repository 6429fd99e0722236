// Canvas shaders as data: what is read from the source, the programs generated from it, and
// materials that set parameters by name.

#include "engine/gfx/material.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"

#include "base/log.h"
#include "base/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenlark::engine {
namespace {

// Feeds one sample source through the shader path: parsing into uniforms, modes and stages,
// generating a program per stage and dialect, and filling a material with values by name. Several
// tests assert on counts, defaults and text that come from this string, so a uniform added or
// changed here changes their numbers too. Broken sources and shaders read from disk are tested
// with texts of their own.
constexpr const char* SOURCE = R"(
render_mode blend_add, unshaded;
// a comment with uniform float fake;
uniform float beat = 0.5;
uniform highp vec4 rim_color = vec4(1.0, 0.5, 0.25, 1.0);
uniform vec3 tint = vec3(0.2);
uniform vec4 holes[4];
uniform bool holo;
uniform int count = 3;
uniform sampler2D glow_tex;

float pulse(float x) { return x * beat; }

void vertex() {
    VERTEX.x += pulse(1.0);
}

void fragment() {
    COLOR = texture(SCREEN_TEXTURE, SCREEN_UV) * rim_color;
    if (COLOR.a < 0.01) discard;
}
)";

TEST(Shader, ReadsUniformsDefaultsModesAndStages) {
    auto sh = Shader::from_source("test", SOURCE);
    ASSERT_TRUE(sh.ok) << sh.error;
    const Shader& s = *sh.value;
    EXPECT_TRUE(s.unshaded());
    EXPECT_TRUE(s.has_blend_mode());
    EXPECT_EQ(s.blend_mode(), BlendMode::ADD);
    EXPECT_TRUE(s.reads_screen());
    EXPECT_TRUE(s.has_vertex());
    // Six value uniforms and one sampler; the declaration inside the comment is not counted.
    ASSERT_EQ(s.uniforms().size(), 7u);
    EXPECT_EQ(s.find_uniform("fake"), -1);
    // An unknown name gives -1, so using the result directly as an index is valid only for names
    // that SOURCE declares. The highp qualifier in front of this type is skipped.
    const UniformDecl& rim = s.uniforms()[s.find_uniform("rim_color")];
    EXPECT_EQ(rim.type, UniformType::VEC4);
    EXPECT_EQ(rim.default_value, (std::array<float, 4>{1, 0.5f, 0.25f, 1}));
    const UniformDecl& holes = s.uniforms()[s.find_uniform("holes")];
    EXPECT_TRUE(holes.is_array);
    EXPECT_EQ(holes.count, 4);
    // A single constructor argument fills every component the type has, here three, and the unused
    // fourth stays 0.
    EXPECT_EQ(s.uniforms()[s.find_uniform("tint")].default_value, (std::array<float, 4>{0.2f, 0.2f, 0.2f, 0}));
    // In order of declaration: beat, rim_color, tint, holes as 4 * 4, holo and count, 26 in all.
    // Bools and ints take one float each, and samplers are counted apart.
    EXPECT_EQ(s.float_count(), 1u + 4 + 3 + 16 + 1 + 1);
    EXPECT_EQ(s.sampler_count(), 1u);
}

TEST(Shader, GeneratesOneProgramPerDialectWithStagesApart) {
    auto sh = Shader::from_source("test", SOURCE);
    ASSERT_TRUE(sh.ok);
    std::string vs = sh.value->vertex_glsl(GlslTarget::DESKTOP_330);
    std::string fs = sh.value->fragment_glsl(GlslTarget::DESKTOP_330);
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix: the version line has to come before anything else in GLSL.
    EXPECT_EQ(vs.rfind("#version 330 core", 0), 0u);
    EXPECT_EQ(sh.value->fragment_glsl(GlslTarget::ES_300).rfind("#version 300 es", 0), 0u);
    // GLSL ES has no initialisers on uniforms: they are applied by the material instead.
    EXPECT_EQ(fs.find("= 0.5"), std::string::npos);
    // Only the initialiser goes; the declaration itself has to stay in the program.
    EXPECT_NE(fs.find("uniform float beat"), std::string::npos);
    EXPECT_EQ(fs.find("render_mode"), std::string::npos);
    // discard cannot appear in a vertex shader; helpers go to both stages.
    EXPECT_EQ(vs.find("discard"), std::string::npos);
    // Each program carries the body of its own stage, while the code outside both stages is copied
    // to the two of them.
    EXPECT_EQ(fs.find("void vertex()"), std::string::npos);
    EXPECT_NE(vs.find("float pulse"), std::string::npos);
    EXPECT_NE(fs.find("float pulse"), std::string::npos);
    // The semicolon and line break make the search match a call and not a function definition with
    // the same name.
    EXPECT_EQ(fs.find("q_apply_lights();\n"), std::string::npos);  // unshaded: no lighting call
}

TEST(Shader, UnreadableSourcesAreRefused) {
    // In turn: a uniform without a name, an unsupported type, a missing semicolon, a body that is
    // never closed, and a render mode line without its semicolon.
    const char* bad[] = {"uniform float;", "uniform mat4 m;", "uniform float x", "void fragment() { COLOR = vec4(1.0);",
                         "render_mode unshaded"};
    for (const char* src : bad) {
        SCOPED_TRACE(src);
        EXPECT_EQ(Shader::from_source("bad", src).error, "shader_syntax");
    }
}

TEST(Material, SetsValuesByNameAndIgnoresUnknownNames) {
    auto sh = Shader::from_source("test", SOURCE);
    ASSERT_TRUE(sh.ok);
    Material m(sh.value);
    EXPECT_EQ(m.blend(), BlendMode::ADD);  // from the render mode
    EXPECT_EQ(m.get("beat")[0], 0.5f);     // the initialiser
    // Values are held as floats whatever the declared type, so an int reads back as 3.0 and a
    // bool, further down, as 1.0.
    EXPECT_EQ(m.get("count")[0], 3.0f);
    m.set("beat", 2.5f);
    m.set("rim_color", Color{3, 0, 0, 1});  // above 1 stays
    m.set("tint", Color{0.1f, 0.2f, 0.3f, 0.4f});
    m.set("holo", true);
    m.set("nope", 1.0f);
    // Two elements for an array of four: setting fewer than declared is accepted and fills from
    // the start.
    const Color holes[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    m.set_array("holes", holes);
    EXPECT_EQ(m.get("beat")[0], 2.5f);
    EXPECT_EQ(m.get("rim_color")[0], 3.0f);
    auto tint = m.get("tint");
    // A colour given to a vec3 loses its fourth component. The size is asserted first because the
    // next line indexes the result.
    ASSERT_EQ(tint.size(), 3u);
    EXPECT_EQ(tint[2], 0.3f);
    EXPECT_EQ(m.get("holo")[0], 1.0f);
    EXPECT_TRUE(m.get("nope").empty());
    auto h = m.get("holes");
    // The array reads back flat, four floats to an element: index 4 starts the second element and
    // index 8 the third, which was never set.
    EXPECT_EQ(h[4], 5.0f);
    EXPECT_EQ(h[8], 0.0f);  // the rest of the array is left

    auto tex = Texture::white();
    m.set("glow_tex", tex);
    m.set("beat", tex);  // not a sampler: ignored
    // Textures are indexed among the samplers only, so glow_tex is 0 although it is declared last
    // of seven uniforms.
    EXPECT_EQ(m.texture_at(0), tex.get());

    // A duplicate has its own values but points to the same texture object. The original still
    // reading 2.5 also shows that the texture set on beat changed nothing.
    auto copy = m.duplicate();
    copy->set("beat", 9.0f);
    EXPECT_EQ(m.get("beat")[0], 2.5f);
    EXPECT_EQ(copy->get("beat")[0], 9.0f);
    EXPECT_EQ(copy->texture_at(0), tex.get());
}

TEST(Material, AMissingShaderFileDrawsPlainlyAndWarnsOnce) {
    auto dir = std::filesystem::temp_directory_path() / "ql_gfx_shader_test";
    std::filesystem::create_directories(dir / "shaders");
    ASSERT_TRUE(write_text_file(dir / "shaders" / "there.glsl", "uniform float k = 2.0;\nvoid fragment() {}\n"));
    std::filesystem::path old = res_root();
    set_res_root(dir);
    // Has to exist before the first load, or the warning would not be captured.
    LogCapture log;
    // Names are given without an extension, and .glsl is added for the lookup, as the logged path
    // shows.
    auto gone = Material::load("shaders/gone_for_good");
    auto again = Material::load("shaders/gone_for_good");
    auto there = Material::load("shaders/there");
    set_res_root(old);
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(gone->has_shader());
    EXPECT_EQ(gone->shader().name(), "plain");
    gone->set("anything", 1.0f);  // harmless
    EXPECT_TRUE(log.contains("Shader: missing shaders/gone_for_good.glsl"));
    // The first and the last occurrence are the same one, so the name was logged exactly once for
    // two loads.
    EXPECT_EQ(log.text().find("gone_for_good"), log.text().rfind("gone_for_good"));
    ASSERT_TRUE(there->has_shader());
    EXPECT_EQ(there->get("k")[0], 2.0f);
    // By now the root is restored and the directory deleted, so this load can only succeed from
    // the shader already held under that name.
    EXPECT_EQ(&there->shader(), &Material::load("shaders/there")->shader());  // loaded once
}

}  // namespace
}  // namespace quenlark::engine
