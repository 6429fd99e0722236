/*
 * Turns a language code into a small rounded flag picture on a canvas. A draw call converts the
 * width in canvas units to screen pixels, rounds it up to a size class and asks one shared cache
 * for the texture; the SVG text is put together by the function handed to that cache along with
 * the key. The rounded corners are then cut into the finished pixels by cut_corners. Codes that
 * are not in the table all end up at one entry that holds just the frame.
 */
#include "ui/ui_flags.h"

#include "engine/canvas/canvas.h"
#include "engine/gfx/texture.h"
#include "ui/svg_cache.h"

#include <algorithm>
#include <cmath>

namespace quenlark::ui {
namespace {

// Both views point at string literals, so entries can be copied and handed out freely. The body
// holds bare SVG elements; svg() supplies the root and the clipped group around them.
struct Flag {
    std::string_view code;
    std::string_view body;
};

// Bodies on the 30 x 20 grid. Stripes are laid over a full field rather than side by side, so no
// seam of the colour beneath shows between them.
constexpr std::array<Flag, UiFlags::COUNT> FLAGS{{
    {"ru", "<rect width=\"30\" height=\"20\" fill=\"#fff\"/><rect y=\"6.667\" width=\"30\" height=\"13.333\" "
           "fill=\"#1c57a5\"/><rect y=\"13.333\" width=\"30\" height=\"6.667\" fill=\"#d52b1e\"/>"},
    {"en", "<rect width=\"30\" height=\"20\" fill=\"#012169\"/>"
           "<path d=\"M-3 -2 33 22M33 -2 -3 22\" stroke=\"#fff\" stroke-width=\"4\"/>"
           "<path d=\"M-3 -2 33 22M33 -2 -3 22\" stroke=\"#c8102e\" stroke-width=\"1.6\"/>"
           "<path d=\"M15 -1v22M-1 10h32\" stroke=\"#fff\" stroke-width=\"6\"/>"
           "<path d=\"M15 -1v22M-1 10h32\" stroke=\"#c8102e\" stroke-width=\"3.4\"/>"},
    {"zh", "<rect width=\"30\" height=\"20\" fill=\"#ee1c25\"/><g fill=\"#ffde00\">"
           "<path d=\"M5 2 5.67 4.07 7.85 4.07 6.09 5.35 6.76 7.43 5 6.15 3.24 7.43 3.91 5.35 2.15 4.07 4.33 4.07Z\"/>"
           "<path d=\"M9.14 2.51 9.62 1.97 9.25 1.34 9.91 1.63 10.39 1.08 10.33 1.8 11 2.09 10.29 2.25 10.22 2.97 "
           "9.85 2.35Z\"/>"
           "<path d=\"M11.01 4.14 11.66 3.82 11.56 3.1 12.07 3.62 12.72 3.3 12.38 3.95 12.88 4.47 12.17 4.34 11.83 "
           "4.99 11.73 4.27Z\"/>"
           "<path d=\"M11.04 6.73 11.76 6.7 11.96 6 12.21 6.68 12.94 6.66 12.37 7.1 12.62 7.79 12.01 7.38 11.44 7.83 "
           "11.64 7.13Z\"/>"
           "<path d=\"M9.22 8.38 9.9 8.63 10.35 8.06 10.32 8.79 11 9.05 10.3 9.24 10.26 9.96 9.87 9.36 9.16 9.55 9.62 "
           "8.98Z\"/></g>"},
    {"es", "<rect width=\"30\" height=\"20\" fill=\"#c60b1e\"/><rect y=\"5\" width=\"30\" height=\"10\" "
           "fill=\"#ffc400\"/>"},
    {"pt", "<rect width=\"30\" height=\"20\" fill=\"#009c3b\"/><path d=\"M15 2.6 27 10 15 17.4 3 10Z\" "
           "fill=\"#ffdf00\"/><circle cx=\"15\" cy=\"10\" r=\"4.6\" fill=\"#002776\"/>"
           "<path d=\"M10.4 9.79A17.32 17.32 0 0 1 19.48 8.94A4.6 4.6 0 0 1 19.6 9.88A16.42 16.42 0 0 0 10.46 "
           "10.74A4.6 4.6 0 0 1 10.4 9.79Z\" fill=\"#fff\"/>"},
    {"de", "<rect width=\"30\" height=\"20\" fill=\"#000\"/><rect y=\"6.667\" width=\"30\" height=\"13.333\" "
           "fill=\"#d00\"/><rect y=\"13.333\" width=\"30\" height=\"6.667\" fill=\"#ffce00\"/>"},
    {"fr", "<rect width=\"30\" height=\"20\" fill=\"#0055a4\"/><rect x=\"10\" width=\"20\" height=\"20\" "
           "fill=\"#fff\"/><rect x=\"20\" width=\"10\" height=\"20\" fill=\"#ef4135\"/>"},
    {"tr", "<rect width=\"30\" height=\"20\" fill=\"#e30a17\"/><circle cx=\"11\" cy=\"10\" r=\"5\" fill=\"#fff\"/>"
           "<circle cx=\"12.25\" cy=\"10\" r=\"4\" fill=\"#e30a17\"/>"
           "<path d=\"M15.1 10 16.83 9.44 16.83 7.62 17.9 9.09 19.62 8.53 18.55 10 19.62 11.47 17.9 10.91 16.83 "
           "12.38 16.83 10.56Z\" fill=\"#fff\"/>"},
    {"uk", "<rect width=\"30\" height=\"20\" fill=\"#005bbb\"/><rect y=\"10\" width=\"30\" height=\"10\" "
           "fill=\"#ffd500\"/>"},
    {"pl", "<rect width=\"30\" height=\"20\" fill=\"#fff\"/><rect y=\"10\" width=\"30\" height=\"10\" "
           "fill=\"#dc143c\"/>"},
}};

// Keeps the table's order, so CODES[i] names FLAGS[i]. COUNT sizes both arrays: with fewer entries
// than COUNT the rest would be empty, and find("") would match one of them.
constexpr std::array<std::string_view, UiFlags::COUNT> codes() {
    std::array<std::string_view, UiFlags::COUNT> out{};
    for (size_t i = 0; i < FLAGS.size(); ++i) out[i] = FLAGS[i].code;
    return out;
}

// Exact, case-sensitive match: "en" is found, "EN" and "en-US" are not. The pointer leads into the
// constant table and stays valid for the whole run.
const Flag* find(std::string_view code) {
    for (const Flag& f : FLAGS)
        if (f.code == code) return &f;
    return nullptr;
}

// Built on first use and shared by tex() and rasterized(), so the count covers the flags alone.
SvgCache& cache() {
    static SvgCache c("UiFlags");
    return c;
}

/// Cuts the picture to the rounded 30 x 20 rectangle: the rasteriser leaves clip paths out, and the
/// frame lies inside the rectangle, so multiplying by its anti-aliased coverage equals the clip.
void cut_corners(engine::Image& image) {
    if (image.empty()) return;
    // One scale serves both axes, which needs a 3:2 image; tex() asks for exactly that, w by w * 2
    // / 3.
    const float k = float(image.width()) / UiFlags::W;  // pixels per unit
    const float hw = UiFlags::W * 0.5f * k, hh = UiFlags::H * 0.5f * k, r = UiFlags::RADIUS * k;
    std::vector<uint8_t>& px = image.pixels();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Signed distance of the pixel centre from the rounded rectangle's edge, in pixels.
            const float qx = std::fabs(x + 0.5f - hw) - (hw - r);
            const float qy = std::fabs(y + 0.5f - hh) - (hh - r);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            // The hypot term measures from the corner circle's centre, the min term is the
            // negative depth inside. In a 30 x 20 image pixel (1, 0) has qx 1.7 and qy 2.7, so d =
            // 3.19 - 3.2 = -0.01 and cover is 0.51. Pixel (0, 10) on the straight edge has d =
            // -0.5 and cover 1, so straight sides stay untouched.
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - r;
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            uint8_t& a = px[(size_t(y) * image.width() + x) * 4 + 3];
            // Rounds instead of truncating: 255 at cover 0.509 becomes 130. Only the fourth byte
            // of the pixel changes, the colour bytes stay.
            a = uint8_t(std::lround(a * cover));
        }
    }
}

}  // namespace

// The initialiser is a constant expression, so the list is ready before any dynamic initialisation
// and other statics may read it.
const std::array<std::string_view, UiFlags::COUNT> UiFlags::CODES = codes();

bool UiFlags::has(std::string_view code) { return find(code) != nullptr; }

// HEAD leaves the clipped group open and TAIL closes it, so TAIL has to follow even when no body
// was added.
std::string UiFlags::svg(std::string_view code) {
    std::string out(HEAD);
    if (const Flag* f = find(code)) out += f->body;
    out += TAIL;
    return out;
}

// Rounding up keeps the texture at least as wide as asked for, up to the limit: 13 gives 18, 12
// stays 12, 400 gives 360. Every class is a multiple of 6, so the height w * 2 / 3 is a whole
// number, as in 18 x 12.
int UiFlags::size_class(int px_w) {
    const int up = px_w <= 0 ? 12 : (px_w + 5) / 6 * 6;
    return std::clamp(up, 12, 360);
}

// The key handed to the cache may be the caller's own view, and the lambda holds that view rather
// than a copy, so the text must live until the lambda has run.
std::shared_ptr<engine::Texture> UiFlags::tex(std::string_view code, int px_w) {
    const int w = size_class(px_w);
    // Every unknown code draws the same frame.
    const std::string_view key = has(code) ? code : std::string_view("?");
    return cache().get(key, w, w * 2 / 3, [key] { return svg(key); }, cut_corners);
}

int UiFlags::rasterized() { return cache().rasterized(); }

void UiFlags::draw(engine::Canvas& canvas, const engine::CanvasItem* ci, std::string_view code, engine::Vec2 centre,
                   float width, float alpha) {
    if (width <= 0) return;
    // The texture follows screen pixels while the rectangle stays in canvas units. A width of 40
    // at scale 2 needs 80 pixels, takes the 84 x 56 texture and is drawn 40 x 26.67.
    const int px = int(std::ceil(width * screen_scale_of(ci)));
    const engine::Vec2 size{width, width * 2.0f / 3.0f};
    canvas.draw_texture_rect(tex(code, px), {centre - size * 0.5f, size}, Color{1, 1, 1, alpha});
}

}  // namespace quenlark::ui
