// Pointer routing of the interface controls: which control a press reaches, how the filters hand it
// on, and whether the unhandled pass still sees it.

#include "gui_fixture.h"
#include "text_fonts.h"

#include "engine/canvas/canvas_layer.h"
#include "engine/gui/button.h"
#include "engine/gui/container.h"
#include "engine/gui/scroll_container.h"

#include <gtest/gtest.h>

#include <functional>

namespace quenlark::engine {
namespace {

using test::GuiScene;
using test::Log;

constexpr MouseFilter STOP = MouseFilter::STOP;
constexpr MouseFilter PASS = MouseFilter::PASS;
constexpr MouseFilter IGNORE = MouseFilter::IGNORE;

// Item n spans 60n to 60n+60 down the list, because the separation is 0 and each item is 60 tall.
// The 180 of content therefore overflows the 100 high area, and Back lies behind it all to catch
// what the area lets through. The area is returned so that a case can scroll it.
ScrollContainer* scroll_of_three(GuiScene& s) {
    s.rec(*s.screen, "Back", {0, 0, 300, 300});
    auto* area = s.add(*s.screen, std::make_unique<ScrollContainer>("Area"), {0, 0, 100, 100});
    auto* list = s.add(*area, std::make_unique<VBoxContainer>());
    list->set_separation(0);
    for (const char* name : {"Item0", "Item1", "Item2"}) s.rec(*list, name, {})->set_custom_minimum_size({100, 60});
    return area;
}

// Each case builds its own scene, sends one press and compares two things: the names of the
// controls that heard it, in order, and whether the unhandled pass saw it too.
TEST(GuiRouting, APressReachesTheTopmostControlAndFollowsTheFilters) {
    struct Case {
        const char* what;
        std::function<void(GuiScene&)> build;
        Vec2 at;
        Log reached;
        bool unhandled;
    };
    const Case cases[] = {
        {"later sibling on top, STOP",
         [](GuiScene& s) {
             s.rec(*s.screen, "A", {0, 0, 100, 100});
             // B spans 50 to 150, so (75, 75) lies in both A and B, and the one added later gets
             // the press.
             s.rec(*s.screen, "B", {50, 50, 100, 100});
         },
         {75, 75},
         {"B"},
         false},
        {"PASS hands it to the parent, not to the sibling beneath",
         [](GuiScene& s) {
             Control* p = s.rec(*s.screen, "P", {0, 0, 200, 200}, PASS);
             s.rec(*p, "A", {0, 0, 100, 100});
             // A also lies under the point and has no PASS filter, so a press leaking to it would
             // show up in the log. Since both B and P pass, nothing consumes the press and the
             // unhandled pass sees it.
             s.rec(*p, "B", {50, 50, 100, 100}, PASS);
         },
         {75, 75},
         {"B", "P"},
         true},
        {"PASS then a STOP parent",
         [](GuiScene& s) {
             // The order is the same as with a PASS parent, but here the parent ends the journey
             // and the unhandled pass sees nothing.
             Control* p = s.rec(*s.screen, "P", {0, 0, 200, 200}, STOP);
             s.rec(*p, "B", {50, 50, 100, 100}, PASS);
         },
         {75, 75},
         {"B", "P"},
         false},
        {"IGNORE is looked through to the sibling beneath",
         [](GuiScene& s) {
             s.rec(*s.screen, "A", {0, 0, 100, 100});
             s.rec(*s.screen, "B", {50, 50, 100, 100}, IGNORE);
         },
         {75, 75},
         {"A"},
         false},
        {"a child that ignores the pointer leaves it to its parent",
         [](GuiScene& s) {
             Control* a = s.rec(*s.screen, "A", {0, 0, 100, 100});
             s.rec(*a, "C", {10, 10, 50, 50}, IGNORE);
         },
         {20, 20},
         {"A"},
         false},
        {"a child reaching past its parent is hit there",
         [](GuiScene& s) {
             Control* a = s.rec(*s.screen, "A", {0, 0, 100, 100});
             // C's position is relative to A, so it spans 80 to 180 and contains (150, 150), while
             // A ends at 100. A plain parent does not clip hits, unlike the scroll container
             // below.
             s.rec(*a, "C", {80, 80, 100, 100});
         },
         {150, 150},
         {"C"},
         false},
        {"nothing under the point",
         [](GuiScene& s) {
             s.rec(*s.screen, "A", {0, 0, 100, 100});
         },
         {300, 300},
         {},
         true},
        {"hidden controls and their children are not hit",
         [](GuiScene& s) {
             s.rec(*s.screen, "A", {0, 0, 100, 100});
             // H is added after A and would win the press if it were visible. HC's own flag is
             // untouched, so only its parent's state keeps it from being hit.
             Control* h = s.rec(*s.screen, "H", {0, 0, 100, 100});
             s.rec(*h, "HC", {0, 0, 100, 100});
             h->visible = false;
         },
         {50, 50},
         {"A"},
         false},
        {"an item scrolled below the clip is not hit there",
         [](GuiScene& s) { scroll_of_three(s); },
         {10, 110},
         {"Back"},
         false},
        {"an item scrolled into view is hit where it shows",
         [](GuiScene& s) { scroll_of_three(s)->set_scroll(40); },
         {10, 30},
         {"Item1"},
         false},
        {"a higher layer wins over later tree order",
         [](GuiScene& s) {
             // Inserted at index 0, the layer comes before the screen in the tree, so tree order
             // alone would give the press to Low.
             auto* layer = s.tree.root()->insert_child(0, std::make_unique<CanvasLayer>(5));
             s.rec(*layer, "Top", {0, 0, 100, 100});
             s.rec(*s.screen, "Low", {0, 0, 100, 100});
         },
         {50, 50},
         {"Top"},
         false},
        {"a lower layer loses to the default canvas",
         [](GuiScene& s) {
             // Added last, the layer would win by tree order; only its negative number puts it
             // beneath.
             auto* layer = s.tree.root()->add_child(std::make_unique<CanvasLayer>(-5));
             s.rec(*layer, "Under", {0, 0, 100, 100});
             s.rec(*s.screen, "Canvas", {0, 0, 100, 100});
         },
         {50, 50},
         {"Canvas"},
         false},
        {"a control scaled about its pivot is hit in its scaled rectangle",
         [](GuiScene& s) {
             Control* big = s.rec(*s.screen, "Big", {100, 100, 100, 100});
             // The pivot sits at (150, 150), and doubling about it stretches 100..200 to 50..250.
             // The point (60, 60) is inside that but outside the unscaled rectangle.
             big->pivot = {50, 50};
             big->scale = {2, 2};
         },
         {60, 60},
         {"Big"},
         false},
        {"a moved layer moves what it holds",
         [](GuiScene& s) {
             auto* layer = s.tree.root()->add_child(std::make_unique<CanvasLayer>(1));
             // Shifted now covers 500 to 600 across, so x = 550 is 50 in the layer's own
             // coordinates.
             layer->offset = {500, 0};
             s.rec(*layer, "Shifted", {0, 0, 100, 100});
         },
         {550, 50},
         {"Shifted"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuiScene s;
        c.build(s);
        // Drops whatever building the scene logged, so that only the press is compared.
        s.log.clear();
        s.press(c.at);
        // The unhandled listener writes into the same log. Its entry is left out here and checked
        // separately below.
        Log reached;
        for (const std::string& l : s.log)
            if (l != "unhandled:unhandled") reached.push_back(l);
        EXPECT_EQ(reached, c.reached);
        EXPECT_EQ(s.unhandled_saw(), c.unhandled);
    }
}

// The button covers x 100 to 300 and y 100 to 180. The handlers capture this, so the scene has to
// stay where it was constructed.
struct ButtonScene : GuiScene {
    Button* button = nullptr;
    Log signals;
    ButtonScene() {
        button = add(*screen, std::make_unique<Button>("OK"), {100, 100, 200, 80});
        button->pressed.connect([this] { signals.push_back("pressed"); });
        button->button_down.connect([this] { signals.push_back("down"); });
        button->button_up.connect([this] { signals.push_back("up"); });
    }
};

TEST(GuiRouting, ATapOnAButtonPressesItOnceAndReachesNothingElse) {
    ButtonScene s;
    const Vec2 at{150, 140};
    // What the platform delivers for one tap: the raw touch, then the mouse press made of it.
    s.route(InputEvent::make_touch(0, true, at));
    s.route(InputEvent::make_mouse_button(MouseButton::LEFT, true, at, true));
    s.route(InputEvent::make_touch(0, false, at));
    s.route(InputEvent::make_mouse_button(MouseButton::LEFT, false, at, true));
    // Had both the touch and the mouse press acted on the button, each signal would appear twice.
    // The order also matters: pressed comes on release, before up.
    EXPECT_EQ(s.signals, (Log{"down", "pressed", "up"}));
    EXPECT_FALSE(s.unhandled_saw());

    // A tap beside it belongs to the scene.
    s.log.clear();
    s.route(InputEvent::make_touch(0, true, {20, 20}));
    EXPECT_TRUE(s.unhandled_saw());
}

TEST(GuiRouting, APressHeldIntoOrOutOfAButtonDoesNotPressIt) {
    ButtonScene s;
    s.press({150, 140});
    s.route(InputEvent::make_mouse_motion({600, 600}, {450, 460}));
    // The button may still count as down while the press is held, so the check fails only if it is
    // also drawn as pressed.
    EXPECT_FALSE(s.button->is_down() && s.button->draw_mode() == ButtonDrawMode::PRESSED);
    s.release({600, 600});
    // Letting go outside still emits up, so a listener that reacted to down gets its counterpart;
    // only pressed is missing.
    EXPECT_EQ(s.signals, (Log{"down", "up"}));

    // Pressed outside and released over it: the release belongs to the press, not to the button.
    s.signals.clear();
    s.press({600, 600});
    s.release({150, 140});
    EXPECT_EQ(s.signals, Log{});

    // Out and back in before the release still presses it.
    s.press({150, 140});
    s.route(InputEvent::make_mouse_motion({600, 600}, {450, 460}));
    s.route(InputEvent::make_mouse_motion({150, 140}, {-450, -460}));
    s.release({150, 140});
    EXPECT_EQ(s.signals, (Log{"down", "pressed", "up"}));
}

TEST(GuiRouting, HoverFollowsThePointerAndStaysWithTheControlHoldingAPress) {
    ButtonScene s;
    Control* other = s.rec(*s.screen, "Other", {400, 100, 100, 80});
    s.route(InputEvent::make_mouse_motion({150, 140}, {}));
    EXPECT_TRUE(s.button->is_hovered());
    s.press({150, 140});
    s.route(InputEvent::make_mouse_motion({450, 140}, {300, 0}));
    EXPECT_EQ(s.gui.hovered(), nullptr);  // the press holds the pointer: nothing else lights up
    s.release({450, 140});
    // No motion follows the release, so the hover has to be worked out again from where the
    // pointer was let go.
    EXPECT_EQ(s.gui.hovered(), other);
}

}  // namespace
}  // namespace quenlark::engine

namespace quenlark::engine {
namespace {

TEST(GuiRouting, ATooltipShowsOnceTheMouseRestsAndGoesWithAnyInput) {
    test::GuiScene s;
    TooltipLook look;
    look.font = &test::exo();
    s.gui.set_tooltip_look(look);
    Control* back = s.rec(*s.screen, "Back", {0, 0, 72, 72});
    back->tooltip_text = "BACK";
    // One frame: time passes first, then the interface prepares its drawing, after which the
    // tooltip is read.
    auto frame = [&](double dt) {
        s.tree.advance(dt);
        s.gui.prepare_draw(s.gui.viewport());
    };
    s.route(InputEvent::make_mouse_motion({30, 30}, {}));
    frame(0.3);
    EXPECT_EQ(s.gui.shown_tooltip(), "");
    // The mouse has now rested for 0.65 s in all. The delay is thus pinned between 0.3 and 0.65 s.
    frame(0.35);
    EXPECT_EQ(s.gui.shown_tooltip(), "BACK");
    // The tooltip must be gone right after the key, without another frame.
    s.key(Key::A);
    EXPECT_EQ(s.gui.shown_tooltip(), "");
    // A touch's mouse never rests: no tooltip.
    InputEvent touch_motion = InputEvent::make_mouse_motion({31, 30}, {1, 0});
    touch_motion.emulated = true;
    s.route(touch_motion);
    // Longer than the rest that was enough for the real mouse, so only the emulated mark can
    // explain the missing tooltip.
    frame(1.0);
    EXPECT_EQ(s.gui.shown_tooltip(), "");
}

}  // namespace
}  // namespace quenlark::engine
