#include "app/boot_scene.h"

#include "app/shot_driver.h"
#include "base/log.h"
#include "core/level_meta.h"
#include "core/self_check.h"
#include "core/services.h"
#include "engine/files/file_ops.h"
#include "play/warmup.h"
#include "render/render_profile.h"
#include "ui/ui_transition.h"

namespace quenlark::app {

BootScene::BootScene(engine::CanvasFrameRenderer* renderer) : Node("BootScene"), renderer_(renderer) {}

void BootScene::enter_tree() {
    if (entered_) return;
    entered_ = true;
    core::Services& s = core::Services::get();
    if (s.game.cli.has("selfcheck")) {
        self_check();
        return;
    }
    engine::SceneTree& tree = *this->tree();
    if (s.game.command_line().has("shot") && renderer_) {
        engine::CanvasFrameRenderer* renderer = renderer_;
        // At the root it outlives every scene change.
        tree.call_deferred(nullptr, [&tree, renderer] {
            tree.root()->add_child(std::make_unique<ShotDriver>(*renderer));
        });
    }
    auto warmup = std::make_unique<play::Warmup>();
    warmup->lit = render::RenderProfile::current().lights > 0;
    insert_child(0, std::move(warmup));
    // The boot screen: the warm-up draws only to prepare the renderer and stays hidden behind it. It
    // is the curtain's covered sheet, which the first navigation starts from.
    add_child(ui::UiTransition::make_cover());
    tree.after_frames(this, play::Warmup::FRAMES + 1, [this] { go_on(); });
}

void BootScene::self_check() {
    core::Game& game = core::Services::get().game;
    const core::SelfCheckResult result = core::SelfCheck::run(game.catalog, game.command_line().get("manifest"));
    const std::string report = core::SelfCheck::report(result);
    log_info("%s", report.c_str());
    const std::string out = game.command_line().get("selfcheck_out");
    if (!out.empty()) {
        const Status written = engine::FileOps::write(out, report + "\n");
        // The code stays the check's, but a stale file must not pass for this run's report.
        if (!written.ok) log_warn("SelfCheck: cannot write %s (%s)", out.c_str(), written.error.c_str());
    }
    game.quit(result.ok ? 0 : 1);
}

void BootScene::go_on() {
    core::Services& s = core::Services::get();
    core::Game& game = s.game;
    if (s.perf.bench) {
        s.perf.bench_start();
        return;
    }
    const std::string screen = game.cli.get("screen");
    if (!screen.empty()) {
        if (game.has_scene(screen)) {
            game.goto_scene(screen);
            return;
        }
        // The boot scene shows only its cover, so staying here would leave a blank window.
        log_warn("Game: no scene %s", core::Game::scene_path(screen).c_str());
        to_menu_or_lab();
        return;
    }
    const std::string level = game.cli.get("level");
    if (!level.empty()) {
        game.play_level(level, game.cli.has("practice"));
        return;
    }
    to_menu_or_lab();
}

void BootScene::to_menu_or_lab() {
    core::Game& game = core::Services::get().game;
    if (game.has_scene("menu")) {
        if (!game.catalog.empty()) {
            const int i = core::LevelMeta::start_index(game, core::Services::get().progress);
            game.prefetch_level(game.catalog.entries()[static_cast<size_t>(i)].id);
        }
        game.goto_scene("menu");
        return;
    }
    game.play_level("lab");
}

}  // namespace quenlark::app
