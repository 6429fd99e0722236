#pragma once

#include "base/paths.h"
#include "core/platform_facts.h"
#include "core/services.h"
#include "core/web_host.h"
#include "engine/app.h"
#include "engine/canvas/canvas_frame_renderer.h"
#include "engine/files/user_dir.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenlark::test {

/// A headless game for tests: the services on the null platform at 60 frames a second, drawn by the
/// canvas renderer into the null backend, with the user data folder in a temporary folder. Frames
/// are stepped by hand. The resource tree and the process-wide facts are restored at the end.
class ServicesTest : public ::testing::Test {
public:
    static void put(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

protected:
    void SetUp() override {
        engine::UserDir::set_root(tmp_.path() / "user");
        engine::UserDir::set_former_root(tmp_.path() / "former");
        core::WebHost::set_bridge(nullptr);
        res_before_ = res_root();
    }
    void TearDown() override {
        stop();
        engine::UserDir::set_root(std::nullopt);
        engine::UserDir::set_former_root(std::nullopt);
        core::PlatformFacts::set(core::PlatformFacts{});
        set_res_root(res_before_);
    }

    /// Builds the services for a command line (without the program name); with `headless` false on a
    /// hidden window drawn with OpenGL where a display exists.
    core::Services& start(std::vector<std::string> args, bool headless = true) {
        core::PlatformFacts f;
        f.features = {"linux", "pc"};
        f.user_args = std::move(args);
        f.headless_display = headless;
        return start_as(std::move(f));
    }
    /// The same as another platform (a web build, a phone): the facts as given.
    core::Services& start_as(core::PlatformFacts f) {
        const bool headless = f.headless_display;
        core::PlatformFacts::set(f);
        engine::AppConfig config;
        config.headless = headless;
        config.window.hidden = true;
        config.window.vsync = false;
        Result<std::unique_ptr<engine::App>> app = engine::App::create(config);
        // Callers go on to use the services at once, often from helpers that cannot return early: an
        // exception ends the test as a failure (GoogleTest reports it) instead of using a missing app.
        if (!app.ok) throw std::runtime_error("the app did not start: " + app.error);
        services_ = std::make_unique<core::Services>(std::move(app.value), nullptr);
        renderer_ = std::make_unique<engine::CanvasFrameRenderer>(services_->app->window());
        services_->app->set_renderer(renderer_.get());
        services_->app->tree().set_viewport(&renderer_->viewport());
        return *services_;
    }
    void stop() {
        if (services_) {
            services_->app->set_renderer(nullptr);
            services_->app->tree().set_viewport(nullptr);
        }
        services_.reset();
        renderer_.reset();
    }

    core::Services& services() { return *services_; }
    core::Game& game() { return services_->game; }
    engine::App& app() { return *services_->app; }
    engine::SceneTree& tree() { return services_->app->tree(); }
    engine::CanvasFrameRenderer& renderer() { return *renderer_; }
    const engine::NullBackend& backend() { return static_cast<const engine::NullBackend&>(renderer_->backend()); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) services_->app->step();
    }
    /// Frames until the game ends the run (at most `limit`); the exit code, or -1 when it did not.
    int run_to_quit(int limit = 600) {
        for (int i = 0; i < limit && !app().is_quitting(); ++i) app().step();
        return app().is_quitting() ? app().exit_code() : -1;
    }

    /// A resource tree of our own for this test.
    std::filesystem::path use_res() {
        const std::filesystem::path root = tmp_.path() / "res";
        std::filesystem::create_directories(root);
        set_res_root(root);
        return root;
    }

    TempDir tmp_;

private:
    std::filesystem::path res_before_;
    std::unique_ptr<core::Services> services_;
    std::unique_ptr<engine::CanvasFrameRenderer> renderer_;
};

}  // namespace quenlark::test
