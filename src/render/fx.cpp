/*
 * Supplies resources and values that several effects share. The glow texture and the additive
 * material are built on first use and kept in function statics, so a change made through either
 * one shows wherever it is used. The rest reads a setting, computes a pulse or loads an optional
 * shader.
 */
#include "render/fx.h"

#include "core/services.h"
#include "core/settings.h"
#include "engine/files/res_tree.h"
#include "engine/gfx/image.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quenlark::render {

const std::shared_ptr<engine::Texture>& Fx::glow() {
    static const std::shared_ptr<engine::Texture> tex = [] {
        engine::Gradient g;
        g.add(0.0f, Color(1, 1, 1, 0.9f)).add(0.25f, Color(1, 1, 1, 0.45f));
        g.add(0.6f, Color(1, 1, 1, 0.1f)).add(1.0f, Color(1, 1, 1, 0.0f));
        // Kept in memory: every GL context (a test's, a later window's) can upload it again.
        engine::TextureOptions options;
        options.mipmaps = true;
        options.keep_image = true;
        return engine::Texture::from_image(engine::gradient_image_radial(g, 128, 128, {0.5f, 0.5f}, {1.0f, 0.5f}),
                                           options);
    }();
    return tex;
}

const std::shared_ptr<engine::Material>& Fx::add_material() {
    static const std::shared_ptr<engine::Material> mat = [] {
        auto m = std::make_shared<engine::Material>();
        m->set_blend(engine::BlendMode::ADD);
        return m;
    }();
    return mat;
}

// Needs the services to exist; DecoView::draw checks that before it calls.
int64_t Fx::quality() { return core::Services::get().settings.get_int("quality"); }

double Fx::screen_pulse(double phase, double flash_mul) {
    // At phase 0.12 and flash_mul 1 this gives 0.02 / e, about 0.0074.
    return SCREEN_PULSE * std::exp(-std::max(phase, 0.0) / 0.12) * flash_mul;
}

std::shared_ptr<engine::Material> material_if_present(std::string_view name) {
    const std::string path = "shaders/" + std::string(name);
    // The check needs the extension, while load takes the path without it.
    if (!engine::ResTree::exists(path + ".glsl")) return nullptr;
    return engine::Material::load(path);
}

}  // namespace quenlark::render
