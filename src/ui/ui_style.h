#pragma once

#include <string_view>

namespace quenlark::engine {
class Font;
}

namespace quenlark::ui {

/// The older style kit. So far it gives its two font families.
class UiStyle {
public:
    UiStyle() = delete;

    /// fonts/Tektur.ttf for "tektur", fonts/Exo2.ttf for any other family, at that "wght", with the
    /// Chinese interface font of the same weight as fallback; one font per family and weight for the
    /// whole run. Null (with one warning) when the file cannot be loaded.
    static const engine::Font* font(std::string_view family = "tektur", int weight = 600);
};

}  // namespace quenlark::ui
