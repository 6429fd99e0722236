/*
 * Counts frames up to the requested time, captures the drawn picture and ends the run with an exit
 * code that tells whether the files were written. Each capture waits for a draw to finish, so the
 * work is a chain of callbacks: `process` leads to `capture`, which either finishes or switches to
 * mask colours and passes on to `mask_set`. A failed write sets a shared flag and the chain goes
 * on, so later files are still attempted.
 */
#include "app/shot_driver.h"

#include "base/json.h"
#include "base/log.h"
#include "core/play_scene_api.h"
#include "core/services.h"
#include "engine/canvas/canvas_frame_renderer.h"
#include "engine/files/file_ops.h"
#include "engine/gfx/image.h"
#include "engine/platform/image_codec.h"
#include "engine/scene_tree.h"
#include "render/mask_pass.h"

#include <cmath>
#include <filesystem>

namespace quenlark::app {
namespace {

/// Frames the mask waits for before its capture, so that every layer has drawn in class colours.
constexpr int MASK_FRAMES = 3;
/// The earliest frame a shot is taken on: the scene's first frames are still being built.
constexpr int64_t FIRST_FRAME = 4;

}  // namespace

ShotDriver::ShotDriver(engine::CanvasFrameRenderer& renderer) : Node("ShotDriver"), renderer_(renderer) {}

int64_t ShotDriver::shot_frame(double at) {
    // A time that is NaN, infinite, zero or negative falls back to the earliest frame; 0.05 s
    // gives 3 and is raised to 4 below.
    if (!std::isfinite(at) || at <= 0.0) return FIRST_FRAME;
    // A hair below the product, so 1.1 × 60 (66.00000000000001) still falls on frame 66.
    const double n = std::ceil(60.0 * at - 1e-9);
    // Converting a double beyond the int64_t range is undefined, so huge times stop here, a little
    // under 2^63.
    if (n >= 9.0e18) return INT64_MAX;
    return std::max<int64_t>(FIRST_FRAME, static_cast<int64_t>(n));
}

std::string ShotDriver::base_of(std::string_view out) {
    // Case matters: "a.png" becomes "a", while "a.PNG" stays whole.
    if (out.ends_with(".png")) out.remove_suffix(4);
    return std::string(out);
}

void ShotDriver::enter_tree() {
    set_pause_mode(engine::PauseMode::ALWAYS);
    const core::Game& game = core::Services::get().game;
    out_ = game.command_line().get("shot");
    shot_frame_ = shot_frame(game.cli.get_number("at", 1.0));
    // Without an output path no frame is counted, so this node neither captures nor quits.
    set_process(!out_.empty());
}

void ShotDriver::process(double) {
    if (++frames_ < shot_frame_) return;
    // Counting stops before the callback is queued, so the capture is requested once.
    set_process(false);
    tree()->after_draw(this, [this] { capture(); });
}

bool ShotDriver::save_png(const std::string& path, const engine::Image& image) {
    Result<std::string> png = engine::encode_png(image);
    if (!png.ok) {
        log_warn("ShotDriver: cannot write %s (%s)", path.c_str(), png.error.c_str());
        return false;
    }
    return save_text(path, png.value);
}

bool ShotDriver::save_text(const std::string& path, const std::string& text) {
    const std::filesystem::path file(path);
    // A bare file name has no folder to make. The result of making one is dropped, since the write
    // below decides success.
    if (file.has_parent_path()) (void)engine::FileOps::make_dir(file.parent_path());
    const Status written = engine::FileOps::write(file, text);
    if (!written.ok) log_warn("ShotDriver: cannot write %s (%s)", path.c_str(), written.error.c_str());
    return written.ok;
}

void ShotDriver::capture() {
    const engine::Image shot = renderer_.capture();
    if (save_png(out_, shot)) {
        log_info("SHOT %s %dx%d", out_.c_str(), shot.width(), shot.height());
    } else {
        failed_ = true;
    }
    if (!core::Services::get().game.cli.has("mask")) {
        finish();
        return;
    }
    // The mask shows the very frame of the shot: nothing moves while it draws.
    tree()->set_paused(true);
    render::MaskPass::set_enabled(*tree(), true);
    // With three mask frames the countdown passes 2, 1 and 0 on successive draws, and the third is
    // captured.
    tree()->after_draw(this, [this] { mask_set(MASK_FRAMES - 1); });
}

void ShotDriver::mask_set(int frames_left) {
    if (frames_left > 0) {
        tree()->after_draw(this, [this, frames_left] { mask_set(frames_left - 1); });
        return;
    }
    const engine::Image mask = renderer_.capture();
    render::MaskPass::set_enabled(*tree(), false);
    const std::string base = base_of(out_);
    bool ok = save_png(base + ".mask.png", mask);
    // The save stands before `&& ok` so that it runs even when the mask failed; the route file
    // below follows the same order.
    ok = save_png(base + ".fg.png", engine::Image::blank(mask.width(), mask.height())) && ok;

    Json points = Json::array();
    const auto* scene = dynamic_cast<const core::PlaySceneApi*>(tree()->current_scene());
    // A scene without a route, such as a menu, still gets a file, with an empty list of points.
    if (scene) {
        for (const std::array<double, 2>& p : scene->route_screen_points()) points.push_back(Json::array({p[0], p[1]}));
    }
    Json doc = Json::object();
    doc["points"] = points;
    Result<std::string> text = json_write(doc);
    ok = text.ok && save_text(base + ".route.json", text.value) && ok;
    if (ok) {
        log_info("MASK %s.mask.png route %d points", base.c_str(), static_cast<int>(points.size()));
    } else {
        failed_ = true;
    }
    finish();
}

void ShotDriver::finish() { core::Services::get().game.quit(failed_ ? 1 : 0); }

}  // namespace quenlark::app
