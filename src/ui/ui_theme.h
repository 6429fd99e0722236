#pragma once

#include "base/color.h"
#include "engine/canvas/canvas.h"
#include "engine/geometry.h"
#include "engine/signal.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark::engine {
class Control;
class Font;
class FontLibrary;
class Label;
class Node;
struct Viewport;
}  // namespace quenlark::engine

namespace quenlark::ui {

/// A colour from 0xRRGGBB, opaque.
constexpr Color rgb(uint32_t hex) {
    return {float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f, float(hex & 0xFF) / 255.0f, 1.0f};
}

/// The look of every screen and of the in-play overlay in one place: palette, spacing, radius, height
/// and type tokens, motion, font roles, label and box builders, the reduced-motion rule, platform
/// queries, the world of the level played, and the notifier that tells themed widgets to recolour.
class UiTheme {
public:
    UiTheme() = delete;

    // ---- Palette -----------------------------------------------------------------------------
    static constexpr Color UI_ACCENT = rgb(0xF2C48D);
    static constexpr Color UI_ACCENT2 = rgb(0xA9C1DE);
    static constexpr Color UI_BASE = rgb(0x0C1118);
    static constexpr Color UI_TEXT = rgb(0xF5F5F7);
    static constexpr Color DANGER = rgb(0xFF5A4E);
    static constexpr Color GOLD = rgb(0xFFD35A);
    static constexpr Color OK = rgb(0x6EF0A8);
    static constexpr Color SUN_TOP = rgb(0xFFE15C);
    static constexpr Color SUN_MID = rgb(0xFF7A3D);
    static constexpr Color SUN_LOW = rgb(0xFF2E88);
    static constexpr Color VIOLET = rgb(0x2A0B4A);
    static constexpr Color ON_ACCENT = rgb(0x111318);

    /// The palette widgets read (never the constants): the accents and the base, for the whole run.
    static inline Color accent = UI_ACCENT;
    static inline Color accent2 = UI_ACCENT2;
    static inline Color base = UI_BASE;

    static Color text() { return UI_TEXT; }
    static Color text_dim();
    static Color text_faint();
    static Color on_accent() { return ON_ACCENT; }
    /// a while HDR 2D is on; otherwise a (kept to 0..1) to the power 1/2.2, so translucent text keeps
    /// its apparent weight on an 8-bit target.
    static float light_alpha(float a);

    // ---- Tokens ------------------------------------------------------------------------------
    static constexpr float R_SM = 10, R_MD = 16, R_LG = 24;
    static constexpr float S1 = 4, S2 = 8, S3 = 12, S4 = 16, S5 = 24, S6 = 32, S7 = 48, S8 = 64;
    static constexpr float SHADOW_SIZE = 26;
    static constexpr engine::Vec2 SHADOW_OFFSET{0, 10};
    static constexpr float SHADOW_ALPHA = 0.6f;
    static constexpr float BTN_H = 72, BTN_H_LG = 88, BTN_H_SM = 56, ICON_BTN = 72, PLAY_ROUND = 184, ROW_H = 64;
    static constexpr int FS_HERO = 68, FS_H1 = 52, FS_H2 = 36, FS_H3 = 28, FS_BODY = 22, FS_SMALL = 18, FS_TINY = 15;
    static constexpr double D_FAST = 0.12;  ///< s, hover and focus
    static constexpr double D_PRESS = 0.06;
    static constexpr double D_SPRING = 0.18;  ///< s, release
    static constexpr double D_PANEL = 0.32;   ///< s, entrances
    static constexpr double D_CURTAIN_IN = 0.15;
    static constexpr double D_CURTAIN_OUT = 0.25;
    static constexpr float HOVER_SCALE = 1.025f;
    static constexpr float PRESS_SCALE = 0.97f;
    static constexpr float EDGE_ENERGY = 1.0f;  ///< the lit edges of the button, glass and curtain shaders

    // ---- Fonts -------------------------------------------------------------------------------
    static constexpr const char* CJK_FONT = "fonts/NotoSansSC-UI.ttf";
    /// The font of a role: "display" (Unbounded), "display_alt" (Russo One, one weight), "num" (Exo 2
    /// with tabular figures) and any other role the text face (Exo 2); with `spacing` pixels between
    /// glyphs and the Chinese font as fallback. One font per role, weight and spacing for the run;
    /// null (with one warning) when the file cannot be loaded.
    static const engine::Font* font(std::string_view role = "text", int weight = 500, float spacing = 0);
    /// The Chinese fallback at a weight kept to 300..900, cached by the weight as asked.
    static const engine::Font* cjk(int weight = 500);
    /// Where the interface's fonts are made; fonts live as long as it (the run).
    static engine::FontLibrary& font_library();

    // ---- Labels ------------------------------------------------------------------------------
    /// A new label that ignores the pointer, in the role's font at the size, in `text` unless a colour
    /// is given.
    static std::unique_ptr<engine::Label> label(std::string txt, int size = FS_BODY, std::string_view role = "text",
                                                int weight = 500, std::optional<Color> color = std::nullopt);
    /// A display label with a soft shadow.
    static std::unique_ptr<engine::Label> title(std::string txt, int size = FS_H1);
    /// An upper-case caption: dim text, or the colour brought 35 % toward the text colour.
    static std::unique_ptr<engine::Label> neon(std::string txt, int size = FS_SMALL,
                                               std::optional<Color> color = std::nullopt);
    /// The text in upper case, spaced out, dim unless a colour is given.
    static std::unique_ptr<engine::Label> caps(std::string txt, int size = FS_TINY,
                                               std::optional<Color> color = std::nullopt);
    /// A display line for the main menu's title, spaced and shadowed.
    static std::unique_ptr<engine::Label> wordmark(std::string txt, float size);
    /// Drops the label's material, sets it in `text`, and for glow above 0 gives it a soft shadow.
    static void chrome(engine::Label& l, float glow = 1.0f);
    /// Shrinks the font size one step at a time while it is above min_size and the text is wider
    /// than max_w; never below min_size.
    static void fit(engine::Label& l, float max_w, int min_size);

    // ---- Boxes -------------------------------------------------------------------------------
    static engine::StyleBox box(const Color& fill, float radius = R_MD, const Color& border = {0, 0, 0, 0},
                                float bw = 0);
    /// The tiles of the achievements and results: faint glass, brighter when on.
    static engine::StyleBox tile(bool on = true, float pad = 14);

    // ---- Motion ------------------------------------------------------------------------------
    /// 2 when effects_intensity is at most 0.01, else 1 when flashes is 0, else 0; read anew at each
    /// call.
    static int reduced_motion();
    /// The duration an animation takes: 0 (the end state at once) at level 2, half at level 1.
    static double dur(double seconds);
    /// Fades the control in from an offset to where it stands now, overshooting a little.
    static void slide_in(engine::Control& c, engine::Vec2 from = {0, 28}, double delay = 0, double d = D_PANEL);
    /// Fades the control in while it grows from 0.92 about its centre.
    static void pop_in(engine::Control& c, double delay = 0, double d = D_PANEL);

    // ---- Platform ----------------------------------------------------------------------------
    /// The part of the viewport the device leaves free (notches, rounded corners).
    static engine::Rect2 safe_rect(const engine::Viewport& vp);
    /// A desktop build: the main menu offers quitting.
    static bool has_quit();
    /// Glass panels blur what lies behind them: quality 2 or more on a phone, 1 or more elsewhere.
    static bool glass_blur();

    // ---- Level world -------------------------------------------------------------------------
    /// Records the level's world: its catalogue entry's `world` as written, else the built-in table
    /// (LEVEL_WORLD), else "lvl:" and the id. Nothing of the interface's look depends on it.
    static void set_level(std::string_view id);
    /// The same as set_level, at once; the owner and duration change nothing.
    static void blend_to_level(std::string_view id, engine::Node* owner = nullptr, double duration = 0.25);
    /// "w1" until set_level.
    static const std::string& world_id();
    /// The built-in level-to-world table; "" for an id it lacks.
    static std::string_view level_world(std::string_view id);

    // ---- Notification ------------------------------------------------------------------------
    struct Notifier {
        engine::Signal<> changed;  ///< the settings changed quality or glow: themed widgets refresh
    };
    static Notifier& notifier();
};

}  // namespace quenlark::ui
