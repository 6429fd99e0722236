// Layout of the interface containers, read off the settled control tree.

#include "gui_fixture.h"
#include "text_fonts.h"

#include "engine/gui/button.h"
#include "engine/gui/container.h"
#include "engine/gui/label.h"
#include "engine/gui/scroll_container.h"

#include <gtest/gtest.h>

#include <functional>

namespace quenlark::engine {
namespace {

using test::GuiScene;

// Builds interface trees on the fixture screen, lets them settle and compares the resulting
// rectangles with numbers worked out by hand. Containers are filled with plain controls that have
// a fixed minimum size and chosen size flags, so a child's final rectangle depends only on the
// container's rules. Layout is deferred: after a change in size, visibility, focus or viewport,
// the tests call settle before they read positions. The scrolling tests also route keys, wheel and
// finger events through the tree and read the scroll offset.
Control* sized(Node& parent, Vec2 min, uint8_t h = SizeFlags::FILL, uint8_t v = SizeFlags::FILL) {
    auto c = std::make_unique<Control>();
    c->set_custom_minimum_size(min);
    c->set_h_size_flags(h);
    c->set_v_size_flags(v);
    return parent.add_child(std::move(c));
}

// Each case builds one container in a fresh scene, gives it a size, settles, and checks the
// children's rectangles and the minimum size the container reports.
TEST(GuiLayout, ContainersPlaceTheirChildren) {
    struct Case {
        const char* what;
        // Builds the container (placed at the origin with the given size) and returns its children.
        std::function<std::vector<Control*>(GuiScene&, Control*&)> build;
        Vec2 size;
        // In the container's own coordinates and in the order build returns the children, which
        // need not include every child it adds.
        std::vector<Rect2> rects;
        Vec2 min;
    };
    // E claims spare room and fills it; C keeps the minimum size and sits in the middle of its
    // slot.
    constexpr uint8_t E = SizeFlags::EXPAND_FILL, C = SizeFlags::SHRINK_CENTER;
    const Case cases[] = {
        {"vertical box: separation between children, full width",
         [](GuiScene& s, Control*& k) {
             auto* b = s.add(*s.screen, std::make_unique<VBoxContainer>());
             b->set_separation(10);
             k = b;
             // A braced list is evaluated left to right, so the children join the box in the order
             // of the expected rectangles. Tops are 0, 20 + 10 = 30 and 30 + 40 + 10 = 80; the
             // minimum is the widest child, 70, by 20 + 40 + 10 plus two gaps, 90.
             return std::vector<Control*>{sized(*b, {50, 20}), sized(*b, {30, 40}), sized(*b, {70, 10})};
         },
         {100, 200},
         {{0, 0, 100, 20}, {0, 30, 100, 40}, {0, 80, 100, 10}},
         {70, 90}},
        {"horizontal box: the expanding child takes the room left",
         [](GuiScene& s, Control*& k) {
             auto* b = s.add(*s.screen, std::make_unique<HBoxContainer>());
             b->set_separation(10);
             k = b;
             // The middle child gets 300 - 50 - 50 - 2 * 10 = 180. Across the box, FILL stretches
             // the first two to the height of 40, while the last keeps 20 and is centred at (40 -
             // 20) / 2 = 10.
             return std::vector<Control*>{sized(*b, {50, 20}), sized(*b, {50, 20}, E), sized(*b, {50, 20}, C, C)};
         },
         {300, 40},
         {{0, 0, 50, 40}, {60, 0, 180, 40}, {250, 10, 50, 20}},
         {170, 20}},
        {"horizontal box: expanding children share by ratio, minimums kept",
         [](GuiScene& s, Control*& k) {
             auto* b = s.add(*s.screen, std::make_unique<HBoxContainer>());
             b->set_separation(0);
             k = b;
             Control* a = sized(*b, {10, 10}, E);
             Control* c = sized(*b, {10, 10}, E);
             c->set_stretch_ratio(3);
             // Ratios are 1, 3 and 1, so this child's share would be 40. It is held at 150 and
             // taken out of the sharing, and the 50 left is split again 1 to 3: 12.5 and 37.5,
             // placed on whole pixels as 12 and 38 so that the row still ends at 200.
             Control* big = sized(*b, {150, 10}, E);  // its share (1/5 of 200) is below its minimum
             return std::vector<Control*>{a, c, big};
         },
         {200, 10},
         {{0, 0, 12, 10}, {12, 0, 38, 10}, {50, 0, 150, 10}},
         {170, 10}},
        {"a hidden child takes no room",
         [](GuiScene& s, Control*& k) {
             auto* b = s.add(*s.screen, std::make_unique<VBoxContainer>());
             b->set_separation(10);
             k = b;
             // Added first and far taller than the container, so it would push the others down if
             // it counted. It brings no gap either: the visible pair starts at 0, and the minimum
             // height is 20 + 10 + 20 = 50.
             Control* hidden = sized(*b, {50, 500});
             hidden->visible = false;
             return std::vector<Control*>{sized(*b, {50, 20}), sized(*b, {50, 20})};
         },
         {100, 100},
         {{0, 0, 100, 20}, {0, 30, 100, 20}},
         {50, 50}},
        {"box alignment centres children that do not expand",
         [](GuiScene& s, Control*& k) {
             auto* b = s.add(*s.screen, std::make_unique<HBoxContainer>());
             // Alignment only matters when no child expands. The children use 80 of 200, so the
             // row starts at (200 - 80) / 2 = 60.
             b->set_alignment(BoxAlign::CENTER);
             b->set_separation(0);
             k = b;
             return std::vector<Control*>{sized(*b, {40, 10}), sized(*b, {40, 10})};
         },
         {200, 10},
         {{60, 0, 40, 10}, {100, 0, 40, 10}},
         {80, 10}},
        {"grid: columns as wide as their widest, an expanding column takes the rest",
         [](GuiScene& s, Control*& k) {
             auto* g = s.add(*s.screen, std::make_unique<GridContainer>(2));
             g->set_separation(4, 6);
             k = g;
             // One expanding child makes its whole column expand, so the fourth control gets 146
             // as well: 200 minus the first column, 50, and the gap, 4. Rows do not expand and
             // keep 10 and 20 although the grid is 100 high. The minimum is 50 + 4 + 20 by 10 + 6
             // + 20.
             return std::vector<Control*>{sized(*g, {30, 10}), sized(*g, {20, 10}, E), sized(*g, {50, 20}),
                                          sized(*g, {10, 5})};
         },
         {200, 100},
         {{0, 0, 50, 10}, {54, 0, 146, 10}, {0, 16, 50, 20}, {54, 16, 146, 20}},
         {74, 36}},
        {"margins",
         [](GuiScene& s, Control*& k) {
             auto* m = s.add(*s.screen, std::make_unique<MarginContainer>());
             // Left, top, right, bottom: the child gets 200 - 10 - 30 = 160 by 100 - 20 - 40 = 40.
             // The minimum adds the same sums to the child's own 5 x 5.
             m->set_margins(10, 20, 30, 40);
             k = m;
             return std::vector<Control*>{sized(*m, {5, 5})};
         },
         {200, 100},
         {{10, 20, 160, 40}},
         {45, 65}},
        {"panel content margins",
         [](GuiScene& s, Control*& k) {
             auto* p = s.add(*s.screen, std::make_unique<PanelContainer>());
             StyleBox box;
             // The style box's margin counts on both sides of each axis, so the child loses 16
             // from the width and height, and the minimum gains 16.
             box.set_content_margin_all(8);
             p->set_panel(box);
             k = p;
             return std::vector<Control*>{sized(*p, {20, 10})};
         },
         {100, 50},
         {{8, 8, 84, 34}},
         {36, 26}},
        {"centre",
         [](GuiScene& s, Control*& k) {
             auto* c = s.add(*s.screen, std::make_unique<CenterContainer>());
             k = c;
             // The odd height tests rounding: (100 - 21) / 2 = 39.5 is placed at 39, on a whole
             // pixel.
             return std::vector<Control*>{sized(*c, {40, 21})};
         },
         {200, 100},
         {{80, 39, 40, 21}},
         {40, 21}},
        {"flow: rows wrap at the width and are as tall as their tallest",
         [](GuiScene& s, Control*& k) {
             auto* f = s.add(*s.screen, std::make_unique<FlowContainer>());
             f->set_separation(8, 8);
             k = f;
             // Two children and a gap take 408 of 420; a third would need 616, so it wraps. The
             // second child is stretched from 40 to its row's 56. The height of 10 given to the
             // container does not limit the rows, and the minimum height is 56 + 8 + 56 = 120.
             return std::vector<Control*>{sized(*f, {200, 56}), sized(*f, {200, 40}), sized(*f, {200, 56})};
         },
         {420, 10},
         {{0, 0, 200, 56}, {208, 0, 200, 56}, {0, 64, 200, 56}},
         {200, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuiScene s;
        Control* k = nullptr;
        const std::vector<Control*> kids = c.build(s, k);
        k->set_rect({{0, 0}, c.size});
        s.gui.settle();
        // Guards the indexing below. A failure here ends the whole test, not just this case.
        ASSERT_EQ(kids.size(), c.rects.size());
        for (size_t i = 0; i < kids.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(kids[i]->rect(), c.rects[i]);
        }
        // Read after settling because a flow container's minimum height depends on the width it
        // was given.
        EXPECT_EQ(k->combined_minimum_size(), c.min);
    }
}

TEST(GuiLayout, FlowHeightForCountsTheRowsAtAWidth) {
    GuiScene s;
    auto* f = s.add(*s.screen, std::make_unique<FlowContainer>());
    f->set_separation(8, 8);
    for (int i = 0; i < 3; ++i) sized(*f, {200, 56});
    // Answers for a width without the container being sized or settled first. At 420 two children
    // fit in a row, giving two rows of 56 and one gap of 8.
    EXPECT_EQ(f->height_for(420), 120);
    EXPECT_EQ(f->height_for(616), 56);           // 200 + 8 + 200 + 8 + 200: one row exactly
    EXPECT_EQ(f->height_for(150), 56 * 3 + 16);  // too narrow for any: one each
}

TEST(GuiLayout, AWrappedLabelIsAsTallAsItsLinesAtTheWidthItGets) {
    GuiScene s;
    auto* box = s.add(*s.screen, std::make_unique<VBoxContainer>());
    auto* label = s.add(*box, std::make_unique<Label>("the quick brown fox jumps over the lazy dog"));
    label->set_font(&test::exo());
    label->set_autowrap(true);
    Control* below = sized(*box, {10, 10});
    // The label sets no font size here, so 22 has to equal the size it uses by default.
    const float line = test::exo().height(22);

    // The height is deliberately too small: the wrapped lines, known only once the width is,
    // decide how tall the label gets.
    box->set_rect({0, 0, 120, 10});
    s.gui.settle();
    const size_t lines = label->layout().lines.size();
    EXPECT_GT(lines, 2u);
    EXPECT_FLOAT_EQ(label->size().y, line * float(lines));
    // The 4 is the box's default separation, which this test leaves unchanged.
    EXPECT_FLOAT_EQ(below->position.y, label->size().y + 4);

    box->set_rect({0, 0, 2000, 10});  // wider: one line, and what follows moves up
    s.gui.settle();
    EXPECT_EQ(label->layout().lines.size(), 1u);
    EXPECT_FLOAT_EQ(label->size().y, line);
    EXPECT_FLOAT_EQ(below->position.y, line + 4);
}

TEST(GuiLayout, AnchoredControlsFollowTheirParentAndTheViewport) {
    GuiScene s;
    auto* corner = s.add(*s.screen, std::make_unique<Control>());
    corner->set_size({100, 50});
    corner->set_anchors_and_offsets_preset(LayoutPreset::BOTTOM_RIGHT, 10);
    auto* middle = s.add(*s.screen, std::make_unique<Control>());
    middle->set_size({200, 100});
    middle->set_anchors_and_offsets_preset(LayoutPreset::CENTER);
    s.gui.settle();
    // The fixture's visible area is 1280 x 720: 1280 - 10 - 100 = 1170 and 720 - 10 - 50 = 660.
    // The centred control starts at (1280 - 200) / 2 = 540 and (720 - 100) / 2 = 310.
    EXPECT_EQ(corner->rect(), (Rect2{1170, 660, 100, 50}));
    EXPECT_EQ(middle->rect(), (Rect2{540, 310, 200, 100}));

    Viewport wide;
    wide.window_width = 1920;
    wide.window_height = 720;  // the visible area grows sideways to 1920 x 720
    s.gui.set_viewport(wide);
    s.gui.settle();
    EXPECT_EQ(s.screen->size(), (Vec2{1920, 720}));
    // Anchors are kept, not positions: the corner control stays 10 from the right edge, 1920 - 110
    // = 1810, and the centre one moves to (1920 - 200) / 2 = 860. Heights did not change, so
    // neither did the vertical positions.
    EXPECT_EQ(corner->rect(), (Rect2{1810, 660, 100, 50}));
    EXPECT_EQ(middle->rect(), (Rect2{860, 310, 200, 100}));

    // A minimum larger than the anchored span grows the control, never shrinks it below.
    corner->set_custom_minimum_size({300, 50});
    s.gui.settle();
    EXPECT_EQ(corner->size(), (Vec2{300, 50}));
}

TEST(GuiLayout, AScrollAreaFollowsTheFocusAndTheWheel) {
    GuiScene s;
    auto* area = s.add(*s.screen, std::make_unique<ScrollContainer>(), {0, 0, 200, 100});
    area->follow_focus = true;
    auto* list = s.add(*area, std::make_unique<VBoxContainer>());
    // Without gaps row i covers 40 * i to 40 * i + 40, which the scroll offsets below are worked
    // out from.
    list->set_separation(0);
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(s.add(*list, std::make_unique<Button>()));
        rows.back()->set_custom_minimum_size({0, 40});
    }
    s.gui.settle();
    // Ten rows make 400, of which 100 is visible.
    EXPECT_EQ(area->max_scroll(), 300);

    rows[5]->grab_focus();  // 200..240: brought up to the bottom edge
    s.gui.settle();
    // Following the focus scrolls no further than needed: row 5 ends at 240, so 240 - 100 = 140
    // just shows it whole.
    EXPECT_EQ(area->scroll(), 140);
    s.key(Key::DOWN);  // 240..280
    s.gui.settle();
    EXPECT_EQ(area->scroll(), 180);
    rows[1]->grab_focus();  // 40..80: down to the top edge
    s.gui.settle();
    // Row 1 lies above the visible part, so this time its top edge, 40, becomes the offset.
    EXPECT_EQ(area->scroll(), 40);

    // The wheel over a button inside still scrolls, within the ends.
    s.route(InputEvent::make_mouse_motion({50, 50}, {}));
    InputEvent wheel;
    wheel.type = InputType::MOUSE_WHEEL;
    wheel.position = {50, 50};
    // A negative y scrolls towards the end of the list.
    wheel.wheel = {0, -1};
    EXPECT_TRUE(s.route(wheel));
    // One notch moves 64 from the 40 left by the focus. Ten more would pass 700, so the offset
    // stops at the maximum of 300.
    EXPECT_EQ(area->scroll(), 104);
    for (int i = 0; i < 10; ++i) s.route(wheel);
    EXPECT_EQ(area->scroll(), 300);
}

}  // namespace
}  // namespace quenlark::engine

namespace quenlark::engine {
namespace {

TEST(GuiLayout, AFingerDraggedOverAButtonScrollsTheListAndTheTapIsDropped) {
    test::GuiScene s;
    auto* area = s.add(*s.screen, std::make_unique<ScrollContainer>(), {0, 0, 200, 100});
    auto* list = s.add(*area, std::make_unique<VBoxContainer>());
    list->set_separation(0);
    int presses = 0;
    for (int i = 0; i < 10; ++i) {
        auto* b = s.add(*list, std::make_unique<Button>());
        b->set_custom_minimum_size({0, 40});
        b->pressed.connect([&] { ++presses; });
    }
    s.gui.settle();
    // The platform's order for a finger: each raw event, then the mouse event made of it.
    auto finger = [&](InputType type, bool pressed, Vec2 at, Vec2 rel) {
        InputEvent t = InputEvent::make_touch(0, pressed, at);
        // The event is built as a plain touch, so drags need their type set afterwards.
        t.type = type;
        t.relative = rel;
        s.route(t);
        InputEvent m = type == InputType::TOUCH ? InputEvent::make_mouse_button(MouseButton::LEFT, pressed, at, true)
                                                : InputEvent::make_mouse_motion(at, rel);
        // Marks the mouse event as made from the touch, so that a receiver can tell it from a real
        // mouse.
        m.emulated = true;
        s.route(m);
    };
    finger(InputType::TOUCH, true, {50, 90}, {});
    finger(InputType::TOUCH_DRAG, false, {50, 84}, {0, -6});  // within the dead zone: nothing yet
    EXPECT_EQ(area->scroll(), 0);
    finger(InputType::TOUCH_DRAG, false, {50, 70}, {0, -14});
    // The 6 pixels held back by the dead zone are included: from 90 to 70 is 20, not just the last
    // step of 14.
    EXPECT_EQ(area->scroll(), 20);  // caught up with the finger
    finger(InputType::TOUCH_DRAG, false, {50, 40}, {0, -30});
    finger(InputType::TOUCH, false, {50, 40}, {});
    EXPECT_EQ(area->scroll(), 50);
    // The finger went down at 90 with no scroll and came up at 40 with a scroll of 50, which is
    // the same spot in the list and so the same button. Only the drag keeps this from being a
    // press.
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(s.unhandled_saw());

    // A tap that stays put is a tap.
    finger(InputType::TOUCH, true, {50, 40}, {});
    finger(InputType::TOUCH, false, {50, 40}, {});
    // One press from two events, the raw touch and its mouse event, and no trace of the earlier
    // drag: the state that dropped the tap ended with that finger.
    EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace quenlark::engine
