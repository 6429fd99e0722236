// Draws the interface kit for looking at it.
//   quenlark-ui-demo --sheet=PATH    the icons and flags, composited on the CPU (no display needed)
//   quenlark-ui-demo --gallery=PATH [--scale=2]
//                                    the widgets in every state, drawn with OpenGL (needs a display)
//   quenlark-ui-demo --hud=PATH [--scale=2] [--lang=CODE]
//                                    the in-play overlay and its panels over a still of a level
//                                    (OpenGL, needs a display)

#include "hud_demo.h"
#include "ui_gallery.h"
#include "ui_sheet.h"

#include "base/log.h"
#include "engine/platform/image_codec.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

using namespace quenlark;

namespace {

constexpr const char* USAGE =
    "usage: quenlark-ui-demo --sheet=PATH\n"
    "       quenlark-ui-demo --gallery=PATH [--scale=1|2]\n"
    "       quenlark-ui-demo --hud=PATH [--scale=1|2] [--lang=CODE]\n";

// Encodes first and opens the file afterwards, so a picture that cannot be encoded leaves an
// existing file as it was. Errors are printed here; callers only turn the result into an exit
// status.
bool write_png(const engine::Image& image, const std::string& path) {
    Result<std::string> png = engine::encode_png(image);
    if (!png.ok) {
        std::fprintf(stderr, "quenlark-ui-demo: cannot encode the picture (%s)\n", png.error.c_str());
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(png.value.data(), std::streamsize(png.value.size()));
    // One check covers the whole write: a failed open or write leaves the stream in a failed
    // state, and flush() then reports it too.
    if (!out.flush()) {
        std::fprintf(stderr, "quenlark-ui-demo: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s %dx%d\n", path.c_str(), image.width(), image.height());
    return true;
}

}  // namespace

// Exit status 0 means the picture was written (or help shown), 1 that drawing or writing failed, 2
// that the arguments were wrong.
int main(int argc, char** argv) {
    // Empty means not given, which is why the parser refuses options with an empty value.
    std::string sheet, gallery, hud, lang;
    int scale = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        // 8 is the length of "--sheet=", so the bare prefix fails the test and ends as an unknown
        // argument. The branches below work the same way with their own lengths. When an option is
        // repeated, the last one wins.
        if (a.starts_with("--sheet=") && a.size() > 8) {
            sheet = std::string(a.substr(8));
        } else if (a.starts_with("--gallery=") && a.size() > 10) {
            gallery = std::string(a.substr(10));
        } else if (a.starts_with("--hud=") && a.size() > 6) {
            hud = std::string(a.substr(6));
        } else if (a.starts_with("--lang=") && a.size() > 7) {
            lang = std::string(a.substr(7));
        } else if (a == "--scale=1" || a == "--scale=2") {
            // Only the digits 1 and 2 get here, so the last character minus '0' is the number.
            scale = a.back() - '0';
        } else {
            std::fprintf(stderr, "quenlark-ui-demo: unknown argument \"%s\"\n%s", argv[i], USAGE);
            return 2;
        }
    }
    // Adds up how many modes were given: 0 and 2 are both refused, so exactly one path is set from
    // here on.
    if (int(!sheet.empty()) + int(!gallery.empty()) + int(!hud.empty()) != 1) {
        std::fprintf(stderr, "quenlark-ui-demo: give one of --sheet=PATH, --gallery=PATH and --hud=PATH\n%s", USAGE);
        return 2;
    }
    if (!lang.empty() && hud.empty()) {
        std::fprintf(stderr, "quenlark-ui-demo: --lang goes with --hud only\n%s", USAGE);
        return 2;
    }
    // The CPU path comes first and opens no window; building the sheet has no failure to report,
    // so only the writing can fail.
    if (!sheet.empty()) return write_png(demo::build_ui_sheet(), sheet) ? 0 : 1;
    if (!hud.empty()) {
        Result<engine::Image> shot = demo::render_hud_demo(scale, lang);
        if (!shot.ok) {
            std::fprintf(stderr, "quenlark-ui-demo: cannot draw the overlay (%s)\n", shot.error.c_str());
            return 1;
        }
        return write_png(shot.value, hud) ? 0 : 1;
    }
    // With the other two modes handled above, the gallery is the one left, and its path is known
    // to be set.
    Result<engine::Image> shot = demo::render_ui_gallery(scale);
    if (!shot.ok) {
        std::fprintf(stderr, "quenlark-ui-demo: cannot draw the gallery (%s)\n", shot.error.c_str());
        return 1;
    }
    return write_png(shot.value, gallery) ? 0 : 1;
}
