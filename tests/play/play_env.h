#pragma once

#include "base/json.h"
#include "base/paths.h"
#include "core/music.h"
#include "core/song_clock.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "level/level_builder.h"
#include "play/input_collector.h"
#include "play/play_scene.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::test {

/// A play scene on the headless services with a clock of the test's own: frames of any length, input
/// stamped when the test says, the song clock in step with the frames, and every sound the scene
/// plays recorded in order. Levels are files of a scratch resource tree.
class PlayTest : public ServicesTest {
protected:
    /// The test's microsecond clock for the song clock.
    class Clock : public core::SongClock::Source {
    public:
        int64_t us = 1'000'000;
        int64_t now_us() const override { return us; }
        core::SongClock::AudioFacts audio() const override { return {}; }
    };

    /// Services for these options (the song clock follows the frames), a scratch resource tree with
    /// the game's shaders and the given catalogue (none when empty), and the tree's frame clock
    /// started. With `headless` false the frames are drawn with OpenGL where a display exists.
    void boot(std::vector<std::string> args = {}, const Json& catalog = Json(), bool headless = true) {
        args.push_back("--virtual");
        res_ = use_res();
        sounds_.clear();
        ads_.clear();
        ad_shows_ = false;
        sounds_.reserve(256);  // the recording itself allocates nothing while a level plays
        std::filesystem::copy(
            std::filesystem::path(QL_SOURCE_DIR) / "res/shaders", res_ / "shaders",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        if (!catalog.is_null()) put(res_ / "levels/catalog.json", catalog.dump());
        start(std::move(args), headless);
        services().music.clock().set_source(&clock_);
        tree().start_clock(clock_.us);
    }

    /// A level file of the scratch tree.
    void put_level(const std::string& id, const Json& doc) { put(res_ / "levels/build" / (id + ".json"), doc.dump()); }
    /// A level built in code, written as its file.
    void put_level(const std::string& id, level::LevelBuilder& b) { put_level(id, b.to_dict()); }
    /// One of the simulation's fixtures, under its own name.
    void put_fixture(const std::string& name) {
        const std::filesystem::path from = std::filesystem::path(QL_TEST_DATA_DIR) / "sim" / (name + ".json");
        std::filesystem::create_directories(res_ / "levels/build");
        std::filesystem::copy_file(from, res_ / "levels/build" / (name + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    /// Enters the play scene for a level id (empty: none asked) at the end of a frame, as a scene
    /// change under the curtain does, so that its first step comes with the next frame.
    play::PlayScene& enter(const std::string& id, bool practice = false) {
        game().level_id = id;
        game().practice = practice;
        pending_ = std::make_unique<play::PlayScene>();
        scene_ = pending_.get();
        scene_->play_sound = [this](std::string_view name) { sounds_.emplace_back(name); };
        scene_->show_interstitial = [this](std::string_view reason, std::function<void()> done) {
            ads_.emplace_back(reason);
            if (ad_shows_) {
                ad_close_ = std::move(done);  // the test closes it
                return true;
            }
            tree().call_deferred(nullptr, std::move(done));  // as the desktop's: after the frame's work
            return false;
        };
        clock_.us += 16'667;
        tree().begin_frame(clock_.us);
        tree().call_deferred(nullptr, [this] { tree().change_scene(std::move(pending_)); });
        tree().process_frame();
        scene_->inp()->now_us = [this] { return clock_.us; };
        return *scene_;
    }

    /// One frame dt seconds after the last; events are delivered at the frame's start unless they
    /// carry a stamp of their own.
    void frame(double dt, std::vector<engine::InputEvent> events = {}) {
        clock_.us += std::llround(dt * 1e6);
        tree().begin_frame(clock_.us);
        for (engine::InputEvent& e : events) {
            if (e.stamp_us == 0) e.stamp_us = clock_.us;
            tree().route_input(e);
        }
        tree().process_frame();
    }
    /// Frames of dt until the scene reaches the state or `limit` frames have run; true when it did.
    bool run_until(play::PlayScene::S state, double dt = 1.0 / 60.0, int limit = 20000) {
        for (int i = 0; i < limit && scene_->state() != state; ++i) frame(dt);
        return scene_->state() == state;
    }

    static engine::InputEvent jump(bool down, int64_t stamp_us = 0) {
        engine::InputEvent e = engine::InputEvent::make_key(engine::Key::SPACE, down);
        e.stamp_us = stamp_us;
        return e;
    }

    play::PlayScene& scene() { return *scene_; }

    Clock clock_;
    std::filesystem::path res_;
    play::PlayScene* scene_ = nullptr;
    std::unique_ptr<play::PlayScene> pending_;
    std::vector<std::string> sounds_;
    /// The interstitials asked for; with ad_shows_ each shows until the test calls ad_close_.
    std::vector<std::string> ads_;
    bool ad_shows_ = false;
    std::function<void()> ad_close_;
};

}  // namespace quenlark::test
