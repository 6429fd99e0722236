#pragma once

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

/// The flags of the interface languages: SVG documents of 30 x 20 with rounded corners and a faint
/// frame, rasterised at their on-screen width and cached per size class.
class UiFlags {
public:
    UiFlags() = delete;

    static constexpr float W = 30;
    static constexpr float H = 20;
    static constexpr float RADIUS = 3.2f;  ///< of the corners the flag is cut to
    static constexpr int COUNT = 10;
    static const std::array<std::string_view, COUNT> CODES;
    /// Opens the document, the clip path and the clipped group.
    static constexpr std::string_view HEAD =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\" viewBox=\"0 0 30 20\">"
        "<defs><clipPath id=\"r\"><rect width=\"30\" height=\"20\" rx=\"3.2\"/></clipPath></defs>"
        "<g clip-path=\"url(#r)\">";
    /// Closes the group, adds the frame and closes the document.
    static constexpr std::string_view TAIL =
        "</g><rect x=\"0.4\" y=\"0.4\" width=\"29.2\" height=\"19.2\" rx=\"2.9\" fill=\"none\" stroke=\"#fff\" "
        "stroke-opacity=\"0.28\" stroke-width=\"0.8\"/></svg>";

    static bool has(std::string_view code);
    /// The whole document; an unknown code has an empty body (only the frame).
    static std::string svg(std::string_view code);

    /// The texture of a flag about px_w pixels wide: px_w rounded up to a multiple of 6, kept to
    /// 12..360, and px_w * 2 / 3 high.
    static std::shared_ptr<engine::Texture> tex(std::string_view code, int px_w);
    static int size_class(int px_w);

    /// The flag, width x width * 2 / 3, centred at `centre`, at the given opacity.
    static void draw(engine::Canvas& canvas, const engine::CanvasItem* ci, std::string_view code, engine::Vec2 centre,
                     float width, float alpha = 1.0f);
    static int rasterized();
};

}  // namespace quenlark::ui
