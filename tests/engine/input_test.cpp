/*
 * Checks the path of an event through the scene tree, then the matching of events to named actions
 * and the event helpers. Routing runs in three stages: input listeners, the GUI pass, and
 * unhandled handlers, where a consumer at one stage hides the event from what follows. Probe nodes
 * and a fake GUI pass record who heard it in a shared log and a counter. The action map and event
 * tests need no tree and mostly walk tables of cases.
 */
#include "engine/scene_tree.h"
#include "probe_node.h"

#include "engine/input_event.h"

#include <gtest/gtest.h>

namespace quenlark::engine {
namespace {

using test::probe;
using test::ProbeNode;
using Log = std::vector<std::string>;

// Takes the place of the real controls: it counts the events that get as far as the GUI pass, and
// the test decides through consume whether they stop there.
class FakeGui : public GuiPass {
public:
    bool consume = false;
    int seen = 0;
    bool gui_input(const InputEvent&) override {
        ++seen;
        return consume;
    }
};

// The collector listens at both the input and unhandled stages, the screen only at the unhandled
// one. The screen is added later, which makes it the first to be asked in the unhandled stage.
class Routing : public testing::Test {
protected:
    Routing() {
        collector = tree.root()->add_child(probe("collector", &log));
        collector->set_process_input(true);
        collector->set_process_unhandled_input(true);
        screen = tree.root()->add_child(probe("screen", &log));
        screen->set_process_unhandled_input(true);
        tree.set_gui_pass(&gui);
        log.clear();
    }
    // Declared ahead of the tree and so destroyed after it, because the probe nodes hold its
    // address.
    Log log;
    SceneTree tree;
    FakeGui gui;
    ProbeNode* collector;
    ProbeNode* screen;
};

TEST_F(Routing, TheListenerSeesEveryEventAndUnhandledHandlersOnlyWhatNoControlConsumed) {
    const InputEvent tap = InputEvent::make_touch(0, true, {100, 100});
    gui.consume = true;
    EXPECT_TRUE(tree.route_input(tap));
    EXPECT_EQ(log, Log{"input:collector"});
    EXPECT_EQ(gui.seen, 1);

    log.clear();
    gui.consume = false;
    EXPECT_FALSE(tree.route_input(tap));
    // Unhandled handlers run from the last node in tree order to the first.
    EXPECT_EQ(log, (Log{"input:collector", "unhandled:screen", "unhandled:collector"}));

    log.clear();
    // The screen is asked first and consumes the event, so the collector's unhandled handler no
    // longer runs, though it already heard the event as a listener.
    screen->on_unhandled = [](const InputEvent&) { return true; };
    EXPECT_TRUE(tree.route_input(tap));
    EXPECT_EQ(log, (Log{"input:collector", "unhandled:screen"}));
}

TEST_F(Routing, AListenerThatConsumesHidesTheEventFromControlsAndPausedNodesHearNothing) {
    collector->on_input = [](const InputEvent&) { return true; };
    EXPECT_TRUE(tree.route_input(InputEvent::make_key(Key::SPACE, true)));
    // The listener stage comes before the GUI pass, so a consumed event is not even offered to the
    // controls.
    EXPECT_EQ(gui.seen, 0);
    EXPECT_EQ(log, Log{"input:collector"});

    log.clear();
    collector->on_input = nullptr;
    tree.set_paused(true);
    // The screen is exempted from the pause, so its entry shows that events are still routed and
    // that the collector's silence comes from being paused.
    screen->set_pause_mode(PauseMode::ALWAYS);
    tree.route_input(InputEvent::make_key(Key::SPACE, true));
    EXPECT_EQ(log, Log{"unhandled:screen"});
}

TEST(ActionMap, MatchesByPhysicalKeyWithExactOrLooseModifiersAndEchoRules) {
    ActionMap map;
    map.add_binding("cp_add", Binding::of_key(Key::Z));
    KeyMods ctrl;
    ctrl.ctrl = true;
    KeyMods ctrl_shift = ctrl;
    ctrl_shift.shift = true;
    map.add_binding("undo", Binding::of_key(Key::Z, ctrl));

    // An exact match wants the same modifiers as the binding. A loose one allows extra ones, so
    // Ctrl+Shift+Z matches undo, but the binding's own must be held. Auto-repeat counts only when
    // allow_echo is set, and an unknown action matches nothing.
    struct Case {
        const char* action;
        InputEvent event;
        bool exact;
        bool allow_echo;
        bool pressed;
    };
    const Case cases[] = {
        {"cp_add", InputEvent::make_key(Key::Z, true), true, false, true},
        {"cp_add", InputEvent::make_key(Key::Z, true, ctrl), true, false, false},  // Ctrl+Z is not Z exactly
        {"cp_add", InputEvent::make_key(Key::Z, true, ctrl), false, false, true},  // but loosely it is
        {"undo", InputEvent::make_key(Key::Z, true), false, false, false},         // a missing modifier never matches
        {"undo", InputEvent::make_key(Key::Z, true, ctrl_shift), true, false, false},
        {"undo", InputEvent::make_key(Key::Z, true, ctrl_shift), false, false, true},
        {"cp_add", InputEvent::make_key(Key::Z, true, {}, true), false, false, false},  // auto-repeat
        {"cp_add", InputEvent::make_key(Key::Z, true, {}, true), false, true, true},
        {"cp_add", InputEvent::make_key(Key::X, true), false, false, false},
        {"cp_add", InputEvent::make_key(Key::Z, false), false, false, false},
        {"missing", InputEvent::make_key(Key::Z, true), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " mods ctrl=" << c.event.mods.ctrl << " echo=" << c.event.echo);
        // The call takes allow_echo before exact, the reverse of the order in Case.
        EXPECT_EQ(map.is_action_pressed(c.event, c.action, c.allow_echo, c.exact), c.pressed);
    }
    EXPECT_TRUE(map.is_action_released(InputEvent::make_key(Key::Z, false), "cp_add"));
}

TEST(ActionMap, DefaultsCoverTheInterfaceActionsAndTaggedBindingsCanBeReplaced) {
    ActionMap map = ActionMap::with_defaults();
    EXPECT_TRUE(map.is_action_pressed(InputEvent::make_key(Key::ESCAPE, true), "ui_cancel"));
    EXPECT_TRUE(map.is_action_pressed(InputEvent::make_key(Key::SPACE, true), "ui_accept"));
    EXPECT_TRUE(map.is_action_pressed(InputEvent::make_joy_button(JoyButton::A, true, 3), "ui_accept"));
    EXPECT_TRUE(map.is_action_pressed(InputEvent::make_key(Key::LEFT, true), "ui_left"));
    EXPECT_FALSE(map.has_action("jump"));  // the game's own actions are the game's to add

    constexpr int PLAYER = 7;
    map.add_binding("jump", Binding::of_key(Key::SPACE));
    // The last argument tags the binding, so that it can later be removed without touching the
    // untagged Space.
    map.add_binding("jump", Binding::of_key(Key::K, {}, PLAYER));
    EXPECT_TRUE(map.is_action_pressed(InputEvent::make_key(Key::K, true), "jump"));
    // Returns the number of bindings removed: K alone carries the tag.
    EXPECT_EQ(map.erase_bindings("jump", PLAYER), 1);
    map.add_binding("jump", Binding::of_key(Key::L, {}, PLAYER));
    map.add_binding("jump", Binding::of_key(Key::L, {}, PLAYER));  // not doubled
    EXPECT_FALSE(map.is_action_pressed(InputEvent::make_key(Key::K, true), "jump"));
    EXPECT_TRUE(map.is_action_pressed(InputEvent::make_key(Key::L, true), "jump"));
    // Space and a single L are left, since K was erased and the second L was dropped as a
    // duplicate.
    EXPECT_EQ(map.bindings("jump").size(), 2u);
    EXPECT_TRUE(map.bindings("nothing").empty());
}

TEST(InputEvent, KeyNamesAndTextCutting) {
    struct Case {
        Key key;
        const char* name;
    };
    // A key code without a name falls back to its number, as 300 does, whereas UNKNOWN gives an
    // empty string.
    const Case cases[] = {{Key::A, "A"},           {Key::W, "W"},       {Key::NUM_0, "0"},    {Key::NUM_7, "7"},
                          {Key::SPACE, "Space"},   {Key::LEFT, "Left"}, {Key::F11, "F11"},    {Key::KP_5, "Kp 5"},
                          {Key::ESCAPE, "Escape"}, {Key::UNKNOWN, ""},  {Key(300), "Key 300"}};
    for (const Case& c : cases) EXPECT_EQ(key_name(c.key), c.name);

    EXPECT_EQ(InputEvent::make_text("héllo").text_view(), "héllo");
    // 31 bytes fit; a two-byte character straddling the limit is left out whole.
    const std::string long_text = std::string(30, 'a') + "é";
    // The text is 30 + 2 = 32 bytes long. Cutting at 31 would leave half of the é, so the result
    // ends at 30.
    EXPECT_EQ(InputEvent::make_text(long_text).text_view(), std::string(30, 'a'));
}

}  // namespace
}  // namespace quenlark::engine
