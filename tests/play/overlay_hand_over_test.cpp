// The play scene hands its input collector to the overlay, which keeps the collector off its buttons.

#include "play/play_env.h"

#include "engine/gui/gui.h"
#include "ui/hud.h"

#include <gtest/gtest.h>

namespace quenlark::play {
namespace {

using engine::InputEvent;
using engine::MouseButton;
using engine::Vec2;

class PlayOverlay : public test::PlayTest {};

TEST_F(PlayOverlay, APressOnTheOverlaysButtonsOrTheirMarginIsNoJump) {
    boot();
    PlayScene& s = enter("lab", true);
    frame(1.0 / 60.0);
    app().gui().set_viewport(renderer().viewport());
    const ui::Hud& hud = *s.hud();
    ASSERT_EQ(s.inp()->exclude.size(), 3u);  // pause, then both checkpoint buttons in practice
    EXPECT_EQ(s.inp()->exclude[0], hud.pause_rect());

    const Vec2 pause_margin = hud.pause_rect().position + Vec2{4, 4};
    const Vec2 cp_margin = hud.layout().cp_remove.end() + Vec2{6, 6};
    for (const Vec2 at : {pause_margin, cp_margin}) {
        frame(1.0 / 60.0, {InputEvent::make_mouse_button(MouseButton::LEFT, true, at)});
        EXPECT_FALSE(s.inp()->held) << at.x << "," << at.y;
        frame(1.0 / 60.0, {InputEvent::make_mouse_button(MouseButton::LEFT, false, at)});
    }
    frame(1.0 / 60.0, {InputEvent::make_mouse_button(MouseButton::LEFT, true, {640, 400})});
    EXPECT_TRUE(s.inp()->held);
}

}  // namespace
}  // namespace quenlark::play
