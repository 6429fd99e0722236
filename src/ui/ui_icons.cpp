/*
 * Draws named white line icons in any colour, with an optional glow. A draw call works out how
 * many screen pixels the icon covers, rounds that up to a size class and takes the square texture
 * from one shared cache, whose builder function wraps the icon's body in the common SVG root. The
 * colour is applied while drawing, so one texture serves all tints. The glows use the same path
 * with a much smaller texture that gets stretched. Unknown names fall back to the cube throughout.
 */
#include "ui/ui_icons.h"

#include "engine/canvas/canvas.h"
#include "engine/gfx/texture.h"
#include "ui/svg_cache.h"
#include "ui/ui_theme.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quenlark::ui {
namespace {

// One table row: the name is the lookup key, the body holds SVG elements that inherit stroke and
// fill from the root in HEAD.
struct Icon {
    std::string_view name;
    std::string_view body;  // empty for the generated gear
};

// Bodies on the 24 x 24 grid, in the root's white 2.2 px stroke unless they say otherwise.
constexpr std::array<Icon, UiIcons::COUNT> ICONS{{
    {"play", "<path d=\"M6.5 5.2Q6.5 3.9 7.7 4.6L18.3 11Q19.4 12 18.3 13L7.7 19.4Q6.5 20.1 6.5 18.8Z\" "
             "fill=\"#fff\" stroke-width=\"1.2\"/>"},
    {"pause", "<path d=\"M8.5 5.5v13M15.5 5.5v13\" stroke-width=\"3\"/>"},
    {"back", "<path d=\"M15 4.5 7.5 12l7.5 7.5\"/>"},
    {"next", "<path d=\"M9 4.5l7.5 7.5L9 19.5\"/>"},
    {"trophy", "<path d=\"M7 3.5h10v5.5a5 5 0 0 1-10 0z\"/>"
               "<path d=\"M7 5.5H4.5v1.5a3.5 3.5 0 0 0 3.2 3.5M17 5.5h2.5v1.5a3.5 3.5 0 0 1-3.2 3.5\"/>"
               "<path d=\"M12 14v3.5M8 20.5h8M9.5 17.5h5\"/>"},
    {"garage", "<path d=\"M12 3l7.8 4.5v9L12 21l-7.8-4.5v-9z\"/><path d=\"M4.2 7.5 12 12l7.8-4.5M12 12v9\"/>"},
    {"exit", "<path d=\"M13 4H5.5v16H13\"/><path d=\"M10 12h10.5M17 8.5l3.5 3.5-3.5 3.5\"/>"},
    {"restart", "<path d=\"M9.43 4.95A7.5 7.5 0 1 1 4.95 9.43\"/><path d=\"M1.9 11.2 4.95 9.43 6.15 12.75\"/>"},
    {"home", "<path d=\"M3.5 11.5 12 4l8.5 7.5\"/><path d=\"M6 10v10h12V10\"/><path d=\"M10 20v-5.5h4V20\"/>"},
    {"practice", "<path d=\"M6 21V3.5\"/><path d=\"M6 4.5h12l-3 4.5 3 4.5H6\"/>"},
    {"flag_add", "<path d=\"M5 20.5V3.5\"/><path d=\"M5 4.5h9.5l-2.4 3.4 2.4 3.4H5\"/><path d=\"M18 14v6.5M14.75 17.25h6.5\"/>"},
    {"flag_remove", "<path d=\"M5 20.5V3.5\"/><path d=\"M5 4.5h9.5l-2.4 3.4 2.4 3.4H5\"/><path d=\"M14.75 17.25h6.5\"/>"},
    {"star", "<path d=\"M12 3.3 14.47 9.5 21.13 9.93 15.99 14.2 17.64 20.67 12 17.1 6.36 20.67 8.01 14.2 2.87 9.93 "
             "9.53 9.5Z\" fill=\"#fff\" stroke-width=\"1.5\"/>"},
    {"star_line", "<path d=\"M12 3.3 14.47 9.5 21.13 9.93 15.99 14.2 17.64 20.67 12 17.1 6.36 20.67 8.01 14.2 2.87 "
                  "9.93 9.53 9.5Z\" stroke-width=\"1.5\"/>"},
    {"coin", "<circle cx=\"12\" cy=\"12\" r=\"8\" fill=\"#fff\"/>"
             "<circle cx=\"12\" cy=\"12\" r=\"4.5\" stroke=\"#000\" stroke-opacity=\"0.35\"/>"},
    // Butt caps: round ones would close the 2.4 gaps of a 2.2 stroke.
    {"coin_line", "<circle cx=\"12\" cy=\"12\" r=\"8\" stroke-dasharray=\"3 2.4\" stroke-linecap=\"butt\"/>"},
    {"lock", "<path d=\"M8 11V8a4 4 0 0 1 8 0v3\"/><rect x=\"5\" y=\"11\" width=\"14\" height=\"10\" rx=\"2.2\"/>"
             "<path d=\"M12 14.8v2.4\"/>"},
    {"check", "<path d=\"M4.5 12.5 9.5 17.5 19.5 6.5\"/>"},
    {"sound", "<path d=\"M3.5 9.5h3.5L11.5 5.5v13L7 14.5H3.5z\"/>"
              "<path d=\"M15 9.2a4 4 0 0 1 0 5.6M17.8 6.5a7.8 7.8 0 0 1 0 11\"/>"},
    {"video", "<rect x=\"3\" y=\"4\" width=\"18\" height=\"12\" rx=\"2\"/><path d=\"M12 16v4M8 20.5h8\"/>"},
    {"pad", "<path d=\"M7.5 7h9a5 5 0 0 1 5 5.2l-.2 1.6a3.5 3.5 0 0 1-6.2 1.9L14 14.5h-4l-1.1 1.2a3.5 3.5 0 0 "
            "1-6.2-1.9l-.2-1.6A5 5 0 0 1 7.5 7z\"/>"
            "<path d=\"M7.5 9.6v3.8M5.6 11.5h3.8\"/>"
            "<circle cx=\"15.6\" cy=\"10.3\" r=\"1.15\" fill=\"#fff\" stroke=\"none\"/>"
            "<circle cx=\"17.9\" cy=\"12.6\" r=\"1.15\" fill=\"#fff\" stroke=\"none\"/>"},
    {"eye", "<path d=\"M2.5 12Q12 2.4 21.5 12Q12 21.6 2.5 12z\"/><circle cx=\"12\" cy=\"12\" r=\"3\"/>"},
    {"globe", "<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M3 12h18\"/>"
              "<path d=\"M12 3A12.1 12.1 0 0 0 12 21M12 3A12.1 12.1 0 0 1 12 21\"/>"},
    {"sliders", "<path d=\"M3.5 8h17M3.5 16h17\"/><path d=\"M9 5.2v5.6M15 13.2v5.6\" stroke-width=\"3\"/>"},
    {"stats", "<path d=\"M3.5 20.5h17\"/><path d=\"M7 17v-5M12 17V5.5M17 17V9\" stroke-width=\"3\"/>"},
    {"clock", "<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M12 7v5l3.5 2.2\"/>"},
    {"jump", "<path d=\"M12 20V4.5M6 10.5l6-6 6 6\"/>"},
    {"skull", "<path d=\"M12 3.5a8 8 0 0 0-8 8c0 2.6 1.2 4.5 3 5.6V20.5h10v-3.4c1.8-1.1 3-3 3-5.6a8 8 0 0 0-8-8z\"/>"
              "<circle cx=\"9\" cy=\"11.5\" r=\"1.9\" fill=\"#fff\" stroke=\"none\"/>"
              "<circle cx=\"15\" cy=\"11.5\" r=\"1.9\" fill=\"#fff\" stroke=\"none\"/>"
              "<path d=\"M10.5 20.5v-2.5M13.5 20.5v-2.5\"/>"},
    {"gift", "<rect x=\"4.5\" y=\"11\" width=\"15\" height=\"9.5\" rx=\"1.2\"/>"
             "<rect x=\"3\" y=\"7.5\" width=\"18\" height=\"3.5\" rx=\"1.2\"/><path d=\"M12 7.5v13\"/>"
             "<path d=\"M12 7.5C9.5 7.5 7.4 5.6 8.2 4.2 9.2 2.6 11.5 4.5 12 7.5 12.5 4.5 14.8 2.6 15.8 4.2 16.6 5.6 "
             "14.5 7.5 12 7.5z\"/>"},
    {"download", "<path d=\"M12 3.5v11.5M7 10.5l5 5 5-5M4.5 20.5h15\"/>"},
    {"copy", "<rect x=\"9\" y=\"9\" width=\"11.5\" height=\"11.5\" rx=\"2.5\"/>"
             "<path d=\"M15 5.5V5.8A2.5 2.5 0 0 0 12.5 3.5H6A2.5 2.5 0 0 0 3.5 6v6.5A2.5 2.5 0 0 0 6 15h.5\"/>"},
    {"key", "<rect x=\"2.5\" y=\"6\" width=\"19\" height=\"12\" rx=\"2.5\"/>"
            "<circle cx=\"6.8\" cy=\"10.2\" r=\"1.1\" fill=\"#fff\" stroke=\"none\"/>"
            "<circle cx=\"10.27\" cy=\"10.2\" r=\"1.1\" fill=\"#fff\" stroke=\"none\"/>"
            "<circle cx=\"13.73\" cy=\"10.2\" r=\"1.1\" fill=\"#fff\" stroke=\"none\"/>"
            "<circle cx=\"17.2\" cy=\"10.2\" r=\"1.1\" fill=\"#fff\" stroke=\"none\"/>"
            "<path d=\"M8 14.3h8\"/>"},
    {"gear", ""},
    {"cube", "<rect x=\"4\" y=\"4\" width=\"16\" height=\"16\" rx=\"3\"/>"
             "<rect x=\"9\" y=\"9\" width=\"6\" height=\"6\" rx=\"1.2\"/>"},
    {"ship", "<path d=\"M8.5 9.5h7l4.5 6.5H4z\"/><path d=\"M10.5 5.5h3M9 19.5h6\"/>"},
    {"ball", "<circle cx=\"12\" cy=\"12\" r=\"8.5\"/><path d=\"M12 3.5v17M3.5 12h17\"/>"},
    {"ufo", "<path d=\"M7.3 11.7a4.7 4.7 0 0 1 9.4 0\"/><ellipse cx=\"12\" cy=\"14.8\" rx=\"9.5\" ry=\"3.6\"/>"},
    {"wave", "<path d=\"M2.5 16 6.3 8l3.8 8 3.8-8 3.8 8 3.8-8\"/>"},
    {"robot", "<rect x=\"5\" y=\"3.5\" width=\"14\" height=\"11.5\" rx=\"2.5\"/>"
              "<circle cx=\"9.5\" cy=\"9.2\" r=\"1.4\" fill=\"#fff\" stroke=\"none\"/>"
              "<circle cx=\"14.5\" cy=\"9.2\" r=\"1.4\" fill=\"#fff\" stroke=\"none\"/>"
              "<path d=\"M9 15v5.5M15 15v5.5\"/>"},
    {"spider", "<circle cx=\"12\" cy=\"12\" r=\"4\"/>"
               "<path d=\"M8.4 10.3 5 6.6 2.8 8.8M8.4 13.7 5 17.4 2.8 15.2M15.6 10.3 19 6.6 21.2 8.8M15.6 13.7 19 "
               "17.4 21.2 15.2\"/>"},
    {"swing", "<path d=\"M12 2.5v5\"/><circle cx=\"12\" cy=\"14\" r=\"6.5\"/><path d=\"M4 14h16\"/>"},
    {"trail", "<path d=\"M2.5 17C7 17 7.5 7 12 7S17 17 21.5 17\"/>"},
    {"burst", "<path d=\"M12 7.5L12 3M15.18 8.82L18.36 5.64M16.5 12L21 12M15.18 15.18L18.36 18.36M12 16.5L12 "
              "21M8.82 15.18L5.64 18.36M7.5 12L3 12M8.82 8.82L5.64 5.64\"/>"},
}};

// Copies the names in table order, so NAMES[i] belongs to ICONS[i]. A new icon needs COUNT raised
// with it: too many rows do not compile, and too few leave empty names at the end.
constexpr std::array<std::string_view, UiIcons::COUNT> names() {
    std::array<std::string_view, UiIcons::COUNT> out{};
    for (size_t i = 0; i < ICONS.size(); ++i) out[i] = ICONS[i].name;
    return out;
}

// Scans the table for an exact, case-sensitive match and returns a pointer into constant data,
// valid for the whole run, or null when the name is unknown.
const Icon* find(std::string_view name) {
    for (const Icon& i : ICONS)
        if (i.name == name) return &i;
    return nullptr;
}

// Created at the first request. It is separate from the flags' cache, so the names here cannot
// collide with language codes and rasterized() counts icons alone.
SvgCache& cache() {
    static SvgCache c("UiIcons");
    return c;
}

}  // namespace

// Constant-initialised from the table, so it can be read even while other statics are being set
// up.
const std::array<std::string_view, UiIcons::COUNT> UiIcons::NAMES = names();

bool UiIcons::has(std::string_view name) { return find(name) != nullptr; }

// Walks once round the centre (12, 12), four points for each of eight teeth: two at radius 9 for
// the top of the tooth, two at 6.8 for the gap after it. The tooth's flanks are the straight lines
// between the two radii.
std::string UiIcons::gear_body() {
    constexpr double PI = 3.14159265358979323846;
    constexpr double ANGLES[4] = {-0.2, 0.2, 0.33, 0.67};  // eighths of a turn from the tooth's index
    constexpr double RADII[4] = {9.0, 9.0, 6.8, 6.8};      // tooth top, then the gap
    std::string d;
    // Coordinates lie between 3 and 21, so the longest piece, such as " L20.89 10.59", has 13
    // characters and fits with its terminator.
    char buf[48];
    for (int k = 0; k < 8; ++k) {
        for (int j = 0; j < 4; ++j) {
            // An eighth of a turn is 45 degrees, so tooth 0 has its points at -9, 9, 14.85 and
            // 30.15 degrees and tooth 1 begins at 36. The first point comes out as 20.89 10.59,
            // the second as 20.89 13.41.
            const double a = (k + ANGLES[j]) * (2.0 * PI / 8.0);
            const double x = 12.0 + RADII[j] * std::cos(a);
            const double y = 12.0 + RADII[j] * std::sin(a);
            // Only the very first of the 32 points finds d empty and starts the path with M; the
            // others continue it with L.
            std::snprintf(buf, sizeof buf, "%s%.2f %.2f", d.empty() ? "M" : " L", x, y);
            d += buf;
        }
    }
    // Z joins the last gap point, at 345.15 degrees, to the first tooth at 351, which closes the
    // outline. Neither shape names a stroke or a fill, so both take the root's.
    return "<path d=\"" + d + " Z\"/><circle cx=\"12\" cy=\"12\" r=\"2.8\"/>";
}

std::string UiIcons::svg(std::string_view name) {
    const Icon* icon = find(name);
    // The result is dereferenced below without another check, so "cube" must stay in the table.
    if (!icon) icon = find("cube");
    std::string out(HEAD);
    // The gear's row has an empty body and is recognised by its name; renaming that row without
    // this test would give a blank icon.
    out += icon->name == "gear" ? gear_body() : std::string(icon->body);
    out += "</svg>";
    return out;
}

// Rounding up means a texture is normally shrunk a little on screen rather than enlarged: 20 gives
// 24, 24 stays 24. Zero and negative sizes give 8, and beyond 512 the size no longer grows, so
// larger icons are stretched.
int UiIcons::size_class(int px) {
    const int up = px <= 0 ? 8 : (px + 7) / 8 * 8;
    return std::clamp(up, 8, 512);
}

// The name is settled before the cache is asked, so misspelt names do not each fill an entry of
// their own. The lambda keeps a view of the name, whose text has to live until the lambda has run.
std::shared_ptr<engine::Texture> UiIcons::tex(std::string_view name, int px) {
    const int size = size_class(px);
    // Unknown names share the cube's textures.
    const std::string_view key = has(name) ? name : std::string_view("cube");
    return cache().get(key, size, size, [key] { return svg(key); });
}

float UiIcons::_scale_of(const engine::CanvasItem* ci) { return screen_scale_of(ci); }

int UiIcons::rasterized() { return cache().rasterized(); }

// The size on screen chooses the texture, the side in interface pixels sets the rectangle. A side
// of 24 at scale 1.5 covers 36 pixels, takes the 40 pixel texture and is drawn 24 x 24. A side of
// zero or less draws nothing.
void UiIcons::draw(engine::Canvas& canvas, const engine::CanvasItem* ci, std::string_view name, engine::Vec2 centre,
                   float side, const Color& colour) {
    if (side <= 0) return;
    const int px = int(std::ceil(side * _scale_of(ci)));
    canvas.draw_texture_rect(tex(name, px), {centre - engine::Vec2{side, side} * 0.5f, {side, side}}, colour);
}

void UiIcons::draw_glow(engine::Canvas& canvas, const engine::CanvasItem* ci, std::string_view name,
                        engine::Vec2 centre, float side, const Color& colour) {
    if (side <= 0) return;
    // The blur comes from stretching too few pixels: a side of 100 at scale 2 covers 200 pixels
    // but asks for 36, so the 40 pixel texture is spread over all 200. These small textures lie in
    // the same cache as the icons and are shared with icons drawn that small.
    const int px = std::max(8, int(side * _scale_of(ci) * 0.18f));
    canvas.draw_texture_rect(tex(name, px), {centre - engine::Vec2{side, side} * 0.5f, {side, side}}, colour);
}

// Paints from back to front: the wide faint glow, the tighter stronger one, then the sharp icon.
// All three share the centre, so a side of 40 gives glows of 50 and 43.2 that reach evenly past
// the icon. The glows need no check of their own, since each call returns on a side of zero or
// less.
void UiIcons::draw_neon(engine::Canvas& canvas, const engine::CanvasItem* ci, std::string_view name,
                        engine::Vec2 centre, float side, const Color& colour, const Color& glow, float k) {
    Color first = UiTheme::accent2;
    Color second = UiTheme::accent;
    // The alpha of glow serves only as a switch. The two lines below overwrite it, so 0.1 and 1
    // look the same and the strength is set through k.
    if (glow.a > 0) first = second = glow;
    first.a = 0.5f * k;
    // With k at 1 the glows have alphas 0.5 and 0.8; this one passes 1 once k is above 1.25. The
    // icon's own colour is not scaled, so k = 0 leaves a plain icon.
    second.a = 0.8f * k;
    draw_glow(canvas, ci, name, centre, side * 1.25f, first);
    draw_glow(canvas, ci, name, centre, side * 1.08f, second);
    draw(canvas, ci, name, centre, side, colour);
}

}  // namespace quenlark::ui
