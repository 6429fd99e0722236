#pragma once

#include "base/color.h"
#include "engine/geometry.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace quenlark::engine {
class Canvas;
class CanvasItem;
class Texture;
}  // namespace quenlark::engine

namespace quenlark::ui {

/// The interface's line icons: SVG documents on a 24 x 24 grid drawn in white, rasterised at the size
/// they appear on screen, cached per size class and tinted when drawn.
class UiIcons {
public:
    UiIcons() = delete;

    static constexpr int COUNT = 43;
    static const std::array<std::string_view, COUNT> NAMES;
    /// Opens every icon: the view box, white 2.2 px strokes with round caps and joins, no fill.
    static constexpr std::string_view HEAD =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
        "fill=\"none\" stroke=\"#fff\" stroke-width=\"2.2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">";

    static bool has(std::string_view name);
    /// The whole document of an icon; an unknown name gives the cube.
    static std::string svg(std::string_view name);
    /// The body of the generated gear: a 32-point outline of eight teeth and a hub.
    static std::string gear_body();

    /// The texture of an icon at about px pixels: px rounded up to a multiple of 8, kept to 8..512.
    static std::shared_ptr<engine::Texture> tex(std::string_view name, int px);
    static int size_class(int px);

    /// The icon as a square of `side` interface pixels centred at `centre`, tinted by `colour`; ci is
    /// the item recording into `canvas`, whose on-screen scale picks the texture.
    static void draw(engine::Canvas& canvas, const engine::CanvasItem* ci, std::string_view name, engine::Vec2 centre,
                     float side, const Color& colour);
    /// The icon over two soft glows in the accents (or both in `glow` when its alpha is above 0),
    /// their strength scaled by k.
    static void draw_neon(engine::Canvas& canvas, const engine::CanvasItem* ci, std::string_view name,
                          engine::Vec2 centre, float side, const Color& colour, const Color& glow = {0, 0, 0, 0},
                          float k = 1.0f);
    /// A blurred copy of the icon: a texture of a fifth of its on-screen size, stretched.
    static void draw_glow(engine::Canvas& canvas, const engine::CanvasItem* ci, std::string_view name,
                          engine::Vec2 centre, float side, const Color& colour);

    /// Screen pixels per interface pixel of ci, at least 1 (1 outside a tree).
    static float _scale_of(const engine::CanvasItem* ci);
    /// Icons rasterised so far in the run.
    static int rasterized();
};

}  // namespace quenlark::ui
