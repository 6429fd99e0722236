// Keyboard and gamepad focus of the interface controls on one fixture screen: explicit neighbours,
// the nearest control in a direction, tab order, focus scopes, and controls that cannot take focus.

#include "gui_fixture.h"

#include "engine/gui/button.h"
#include "engine/platform/sdl_events.h"

#include <gtest/gtest.h>

#include <map>

namespace quenlark::engine {
namespace {

using test::GuiScene;

//  T0 T1 T2              (T2 -> right -> T0 and T0 -> left -> T2 by explicit neighbours)
//  L0 ---------          S
//  L1 ---------
//  L2 (hidden)
//  L3 (disabled)
//  L4 --------- (down -> itself)
//  [scope: O0 O1]
struct FocusScreen : GuiScene {
    std::map<std::string, Button*> b;
    Control* overlay = nullptr;

    Button* button(Node& parent, const std::string& name, Rect2 r) {
        Button* x = add(parent, std::make_unique<Button>("", name), r);
        b[name] = x;
        return x;
    }
    FocusScreen() {
        button(*screen, "T0", {0, 0, 100, 50});
        button(*screen, "T1", {110, 0, 100, 50});
        button(*screen, "T2", {220, 0, 100, 50});
        button(*screen, "L0", {0, 100, 320, 50});
        button(*screen, "S", {400, 160, 100, 50});
        button(*screen, "L1", {0, 160, 320, 50});
        button(*screen, "L2", {0, 220, 320, 50})->visible = false;
        button(*screen, "L3", {0, 280, 320, 50})->set_disabled(true);
        button(*screen, "L4", {0, 340, 320, 50});
        overlay = add(*screen, std::make_unique<Control>("Overlay"), {0, 500, 400, 100});
        overlay->focus_scope = true;
        button(*overlay, "O0", {0, 0, 100, 50});
        button(*overlay, "O1", {110, 0, 100, 50});
        b["T2"]->set_focus_neighbor(Side::RIGHT, b["T0"]);
        b["T0"]->set_focus_neighbor(Side::LEFT, b["T2"]);
        b["L4"]->set_focus_neighbor(Side::BOTTOM, b["L4"]);
        b["O0"]->set_focus_neighbor(Side::TOP, b["L4"]);  // leads out of the scope: not followed
        gui.settle();
    }
    std::string focused() const { return gui.focus_owner() ? gui.focus_owner()->name() : "-"; }
};

enum class In { LEFT, RIGHT, UP, DOWN, TAB, SHIFT_TAB, PAD_DOWN, PAD_LEFT, STICK_DOWN, STICK_RIGHT };

bool send(FocusScreen& s, In in) {
    KeyMods shift;
    shift.shift = true;
    auto stick = [&](JoyButton b) {
        InputEvent e = InputEvent::make_joy_button(b, true);
        e.emulated = true;  // what the left stick becomes
        const bool used = s.route(e);
        e.pressed = false;
        s.route(e);
        return used;
    };
    switch (in) {
        case In::LEFT: return s.key(Key::LEFT);
        case In::RIGHT: return s.key(Key::RIGHT);
        case In::UP: return s.key(Key::UP);
        case In::DOWN: return s.key(Key::DOWN);
        case In::TAB: return s.key(Key::TAB);
        case In::SHIFT_TAB: return s.key(Key::TAB, shift);
        case In::PAD_DOWN: return s.pad(JoyButton::DPAD_DOWN);
        case In::PAD_LEFT: return s.pad(JoyButton::DPAD_LEFT);
        case In::STICK_DOWN: return stick(JoyButton::DPAD_DOWN);
        case In::STICK_RIGHT: return stick(JoyButton::DPAD_RIGHT);
    }
    return false;
}

TEST(GuiFocus, NavigationFollowsNeighboursThenTheNearestControlInsideTheScope) {
    struct Case {
        const char* from;
        In in;
        const char* to;
        bool consumed;
    };
    const Case cases[] = {
        {"T2", In::RIGHT, "T0", true},  // explicit neighbours wrap the row
        {"T0", In::LEFT, "T2", true},
        {"T0", In::RIGHT, "T1", true},       // nearest to the right
        {"T1", In::DOWN, "L0", true},        // the row below overlapping it
        {"L0", In::PAD_DOWN, "L1", true},    // d-pad
        {"L1", In::STICK_DOWN, "L4", true},  // stick; hidden L2 and disabled L3 passed over
        {"L4", In::DOWN, "L4", true},        // a neighbour that is itself: stays, consumed
        {"L1", In::STICK_RIGHT, "S", true},
        {"S", In::PAD_LEFT, "L1", true},  // the nearest, not the first in the tree
                                          // (L0)
        {"T0", In::UP, "T0", false},      // nothing there: left to the scene
        {"L1", In::TAB, "L4", true},      // tree order, passing over what cannot take focus
        {"L4", In::SHIFT_TAB, "L1", true},
        {"L0", In::SHIFT_TAB, "T2", true},
        {"O0", In::RIGHT, "O1", true},
        {"O1", In::RIGHT, "O1", false},  // the scope's edge
        {"O0", In::UP, "O0", false},     // an explicit way out of the scope is not taken
        {"O1", In::TAB, "O0", true},     // tab order wraps inside the scope
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        FocusScreen s;
        s.b[c.from]->grab_focus();
        EXPECT_EQ(send(s, c.in), c.consumed);
        EXPECT_EQ(s.focused(), c.to);
    }
}

TEST(GuiFocus, FocusLeavesControlsThatHideOrGoAndCannotLandOnThem) {
    FocusScreen s;
    std::vector<std::string> exits;
    s.b["L0"]->focus_exited.connect([&] { exits.push_back("L0"); });
    s.b["L0"]->grab_focus();
    s.b["L0"]->visible = false;
    s.gui.settle();
    EXPECT_EQ(s.focused(), "-");
    EXPECT_EQ(exits, std::vector<std::string>{"L0"});
    s.b["L0"]->grab_focus();  // a hidden control cannot take it back
    EXPECT_EQ(s.focused(), "-");
    s.b["L0"]->visible = true;

    s.b["L1"]->grab_focus();
    s.b["L1"]->queue_free();
    s.tree.advance(1.0 / 60);
    EXPECT_EQ(s.focused(), "-");
    EXPECT_FALSE(send(s, In::DOWN));  // no owner: navigation has nothing to start from

    // A disabled control cannot be reached by keys or the pad, only its neighbours.
    s.b["T1"]->set_disabled(true);
    s.b["T0"]->grab_focus();
    send(s, In::RIGHT);
    EXPECT_EQ(s.focused(), "T2");
}

TEST(GuiFocus, AClickFocusesAFocusableControlAndKeysPressTheFocusedButton) {
    FocusScreen s;
    int pressed = 0;
    s.b["S"]->pressed.connect([&] { ++pressed; });
    s.click({450, 180});
    EXPECT_EQ(s.focused(), "S");
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(s.key(Key::ENTER));
    EXPECT_TRUE(s.pad(JoyButton::A));
    // A held key repeats, but a press needs a release first.
    s.route(InputEvent::make_key(Key::SPACE, true));
    s.route(InputEvent::make_key(Key::SPACE, true, {}, true));
    s.route(InputEvent::make_key(Key::SPACE, false));
    EXPECT_EQ(pressed, 4);
    // Focus moved away in the middle of a key press: the press is dropped.
    s.route(InputEvent::make_key(Key::ENTER, true));
    s.b["L1"]->grab_focus();
    s.route(InputEvent::make_key(Key::ENTER, false));
    EXPECT_EQ(pressed, 4);
    EXPECT_FALSE(s.b["S"]->is_down());
}

TEST(SdlEvents, TheLeftStickPressesTheDpadWithADeadZoneThatHolds) {
    SdlEventTranslator t;
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    struct Step {
        float value;  // of full travel; + is down
        std::vector<std::pair<JoyButton, bool>> out;
    };
    const Step steps[] = {
        {0.4f, {}},                               // inside the dead zone
        {0.6f, {{JoyButton::DPAD_DOWN, true}}},   // past it
        {0.4f, {}},                               // held between the two bounds
        {0.9f, {}},                               // already held
        {0.2f, {{JoyButton::DPAD_DOWN, false}}},  // let go below the lower bound
        {-0.7f, {{JoyButton::DPAD_UP, true}}},
        {0.8f, {{JoyButton::DPAD_UP, false}, {JoyButton::DPAD_DOWN, true}}},  // flicked across
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        e.caxis.value = Sint16(s.value * 32767);
        std::vector<std::pair<JoyButton, bool>> got;
        if (auto ev = t.translate(e, 5)) {
            const auto& in = std::get<InputEvent>(*ev);
            EXPECT_TRUE(in.emulated);
            EXPECT_EQ(in.type, InputType::JOY_BUTTON);
            got.emplace_back(in.joy_button, in.pressed);
        }
        PlatformEvent more;
        while (t.take_pending(more))
            got.emplace_back(std::get<InputEvent>(more).joy_button, std::get<InputEvent>(more).pressed);
        EXPECT_EQ(got, s.out);
    }
    // The right stick is not the d-pad.
    e.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTX;
    e.caxis.value = 32000;
    EXPECT_FALSE(t.translate(e, 5).has_value());
}

}  // namespace
}  // namespace quenlark::engine
