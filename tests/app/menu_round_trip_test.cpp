/*
 * Plays the menus as a person would: from the main menu through the level select into a level and
 * back, once each by keyboard, mouse and joypad. Every pass calls begin() for a fresh game and
 * stop() at its end. In between, the tests send one input, wait with at() until the expected scene
 * is current and the curtain is done, and then look at that scene. Scene pointers are fetched
 * again after each change, since the scene before it is gone.
 */
#include "app/quenlark_app.h"
#include "core/level_catalog.h"
#include "engine/audio/stream_player.h"
#include "engine/gui/gui.h"
#include "engine/input_event.h"
#include "play/play_scene.h"
#include "ui/hud.h"
#include "ui/pause_panel.h"
#include "support/services_env.h"
#include "ui/level_select.h"
#include "ui/main_menu.h"
#include "ui/menu_music.h"
#include "ui/ui_button.h"

#include <gtest/gtest.h>

#include <functional>

namespace quenlark::app {
namespace {

using engine::InputEvent;
using engine::JoyButton;
using engine::Key;

std::filesystem::path ui_data(const std::string& name) { return std::filesystem::path(QL_TEST_DATA_DIR) / "ui" / name; }

/// The whole game wired as it runs, with the curtain, on the fixture catalogue and a save whose
/// first two entries are open; the player drives it by one kind of device at a time.
class MenuRoundTrip : public test::ServicesTest {
protected:
    // Order matters here. The save is on disk before start(), and the catalogue, progress and
    // settings are in place before the layers are wired and the boot scene opens, so the first
    // menu already shows the fixture's levels.
    void begin() {
        put(tmp_.path() / "user" / "save.json", slurp(ui_data("save_round_trip.json")));
        start({});
        app().gui().set_viewport(renderer().viewport());
        game().catalog = core::LevelCatalog::from_text(slurp(ui_data("catalog.json")));
        services().progress.load_now();
        services().settings.set_value("first_run_done", true, false);
        services().settings.set_value("language", "en", false);
        wire(services(), &renderer());
        game().open_first_scene(core::Game::BOOT_SCENE);
        wait([&] { return tree().current_scene() && tree().current_scene()->name() == "MainMenu"; });
    }
    /// Frames until the condition holds and no curtain runs (at most five seconds).
    bool wait(const std::function<bool()>& done) {
        for (int i = 0; i < 300; ++i) {
            // Steps before it checks, so at least one frame passes even when the condition already
            // holds. done() is asked first and on every frame, which at() relies on to keep its
            // pointer up to date.
            frames(1);
            if (done() && !game().transition_busy()) return true;
        }
        return false;
    }
    // Waits for a scene of type T and returns it, or null if the current scene is of another type
    // when the time runs out. The pointer is looked up anew on each frame and is good only until
    // the next scene change.
    template <class T>
    T* at() {
        T* scene = nullptr;
        wait([&] { return (scene = dynamic_cast<T*>(tree().current_scene())) != nullptr; });
        return scene;
    }
    // Press and release both go in before the frame runs, so nothing stays held down for the next
    // input.
    void send(const InputEvent& down, const InputEvent& up) {
        tree().route_input(down);
        tree().route_input(up);
        frames(1);
    }
    void key(Key k) { send(InputEvent::make_key(k, true), InputEvent::make_key(k, false)); }
    void pad(JoyButton b) { send(InputEvent::make_joy_button(b, true), InputEvent::make_joy_button(b, false)); }
    // Aims at the middle of the control: one at (100, 40) with size 200 x 60 is clicked at (200,
    // 70). The motion goes first, so the pointer is over the control when the button goes down.
    void click(const engine::Control* c) {
        const engine::Vec2 p = c->global_rect().position + c->global_rect().size * 0.5f;
        tree().route_input(InputEvent::make_mouse_motion(p, {}));
        send(InputEvent::make_mouse_button(engine::MouseButton::LEFT, true, p),
             InputEvent::make_mouse_button(engine::MouseButton::LEFT, false, p));
    }
    const engine::StreamPlayer& music() { return services().music.player(); }
};

TEST_F(MenuRoundTrip, IntoALevelAndBackByEachDevice) {
    enum class Device { KEYS, MOUSE, PAD };
    for (Device device : {Device::KEYS, Device::MOUSE, Device::PAD}) {
        SCOPED_TRACE(device == Device::KEYS ? "keyboard" : device == Device::MOUSE ? "mouse" : "joypad");
        begin();
        ui::MainMenu* menu = at<ui::MainMenu>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(ui::MenuMusic::stream(), nullptr);
        EXPECT_EQ(music().stream(), ui::MenuMusic::stream());
        frames(30);
        // Kept to compare with later: the same stream at a later position shows that the menu song
        // ran on.
        const double at_menu = music().playback_position();

        // Into the level select, one entry on, and into the level.
        if (device == Device::KEYS) key(Key::ENTER);
        if (device == Device::MOUSE) click(menu->play_btn);
        if (device == Device::PAD) pad(JoyButton::A);
        ui::LevelSelect* levels = at<ui::LevelSelect>();
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(levels->shown().id, "l01_neon_city");
        if (device == Device::KEYS) key(Key::RIGHT);
        if (device == Device::MOUSE) click(levels->next_btn);
        if (device == Device::PAD) pad(JoyButton::DPAD_RIGHT);
        // Half a second for the step to the next entry to finish before the shown level is read.
        frames(30);
        ASSERT_EQ(levels->shown().id, "l02_cyber_pulse");
        // The loop plays on from the menu, never started again.
        EXPECT_EQ(music().stream(), ui::MenuMusic::stream());
        // The stream would be the same after a restart too, so the position is compared as well.
        EXPECT_GT(music().playback_position(), at_menu);
        if (device == Device::KEYS) key(Key::ENTER);
        if (device == Device::MOUSE) click(levels->play_btn);
        if (device == Device::PAD) pad(JoyButton::A);
        play::PlayScene* play = at<play::PlayScene>();
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(game().level_id, "l02_cyber_pulse");
        EXPECT_FALSE(game().practice);
        // The attempt gets under way once the song passes its start (about 2 s in).
        frames(180);
        // The 180 frames are 3 s, well past the start of the attempt, so the simulation must have
        // ticked and the scene must have left READY.
        EXPECT_GT(play->sim().tick, 0);
        EXPECT_NE(play->state(), play::PlayScene::S::READY);

        // Back out of the level select, which opens on the level just started.
        game().goto_scene("levels");
        // The earlier level select went away when the level opened, so the old pointer must not be
        // used; this fetches the new scene.
        levels = at<ui::LevelSelect>();
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(levels->shown().id, "l02_cyber_pulse");
        if (device == Device::KEYS) key(Key::ESCAPE);
        if (device == Device::MOUSE) click(levels->back_btn);
        if (device == Device::PAD) pad(JoyButton::B);
        menu = at<ui::MainMenu>();
        ASSERT_NE(menu, nullptr);
        // The menu remembers the level that was played, not the first one in the catalogue.
        EXPECT_EQ(menu->start_level(), "l02_cyber_pulse");
        stop();
    }
}

// The mouse player clicks Menu directly; the other two have to reach it by moving the focus, which
// also tests the panel's focus order.
TEST_F(MenuRoundTrip, FromALevelsPausePanelToTheLevelSelectAndBackToTheMenuByEachDevice) {
    enum class Device { KEYS, MOUSE, PAD };
    for (Device device : {Device::KEYS, Device::MOUSE, Device::PAD}) {
        SCOPED_TRACE(device == Device::KEYS ? "keyboard" : device == Device::MOUSE ? "mouse" : "joypad");
        begin();
        game().play_level("l01_neon_city", false);
        play::PlayScene* play = at<play::PlayScene>();
        ASSERT_NE(play, nullptr);
        // The HUD belongs to the play scene, so this pointer and the panel taken from it hold only
        // until the level is left.
        ui::Hud* hud = play->hud();
        frames(30);
        // The panel must be hidden at first, or the wait further down would prove nothing.
        ASSERT_FALSE(hud->pause_visible());

        // The pause action takes no joypad button, so the joypad player pauses by P.
        if (device == Device::KEYS) key(Key::ESCAPE);
        if (device == Device::MOUSE) click(hud->pause_button());
        if (device == Device::PAD) key(Key::P);
        ASSERT_TRUE(wait([&] { return hud->pause_visible(); }));
        EXPECT_EQ(play->state(), play::PlayScene::S::PAUSED);
        // Lets the panel settle before its focus is checked. Resume has to hold the focus, because
        // the next step counts from there.
        frames(30);
        const ui::PausePanel* panel = hud->pause_panel();
        EXPECT_TRUE(panel->resume()->has_focus());

        // Up from Resume wraps round to Menu, which leaves for the level select.
        if (device == Device::KEYS) key(Key::UP);
        if (device == Device::PAD) pad(JoyButton::DPAD_UP);
        // A click needs no focus, so the mouse pass has none to check.
        if (device != Device::MOUSE) {
            EXPECT_TRUE(panel->menu()->has_focus());
        }
        if (device == Device::KEYS) key(Key::ENTER);
        if (device == Device::MOUSE) click(panel->menu());
        if (device == Device::PAD) pad(JoyButton::A);
        ui::LevelSelect* levels = at<ui::LevelSelect>();
        ASSERT_NE(levels, nullptr);
        // The level select opens on the level just left.
        EXPECT_EQ(levels->shown().id, "l01_neon_city");

        if (device == Device::KEYS) key(Key::ESCAPE);
        if (device == Device::MOUSE) click(levels->back_btn);
        if (device == Device::PAD) pad(JoyButton::B);
        ASSERT_NE(at<ui::MainMenu>(), nullptr);
        stop();
    }
}

}  // namespace
}  // namespace quenlark::app
