#pragma once

#include "base/color.h"
#include "engine/geometry.h"

#include <string_view>

namespace quenlark::engine {
class Control;
class Font;
struct Viewport;
}  // namespace quenlark::engine

namespace quenlark::ui {

/// The older style kit, whose fonts, safe area and press squash stay in use.
class UiStyle {
public:
    UiStyle() = delete;

    static constexpr Color TEXT{0xDC / 255.0f, 0xEB / 255.0f, 0xF0 / 255.0f, 1};    ///< #DCEBF0
    static constexpr Color ACCENT{0x36 / 255.0f, 0xD6 / 255.0f, 0xF2 / 255.0f, 1};  ///< #36D6F2

    /// fonts/Tektur.ttf for "tektur", fonts/Exo2.ttf for any other family, at that "wght", with the
    /// Chinese interface font of the same weight as fallback; one font per family (as named) and weight
    /// for the whole run. Null (with one warning) when the file cannot be loaded.
    static const engine::Font* font(std::string_view family = "tektur", int weight = 600);

    /// The viewport's visible rectangle cut to the display's safe area on Android; elsewhere, or when
    /// the window or the safe area reports no size, the whole visible rectangle.
    static engine::Rect2 safe_rect(const engine::Viewport& vp);
    /// The same from its parts: `full` in canvas units, the safe area and window size in window
    /// pixels.
    static engine::Rect2 safe_rect(const engine::Rect2& full, const engine::Rect2& safe_area, engine::Vec2 window,
                                   bool android);

    /// The press squash: down to 0.95 and back about the centre; nothing with effects at 0.01 or less.
    static void press_anim(engine::Control& c);
};

}  // namespace quenlark::ui
