// Behaviour of the interface widgets under synthetic input: button groups, the slider's signals and
// the line edit's editing, clipboard and limits.

#include "gui_fixture.h"
#include "text_fonts.h"

#include "engine/gui/button.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/slider.h"
#include "engine/platform.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenlark::engine {
namespace {

using test::GuiScene;
using test::Log;

TEST(GuiButton, AGroupMayHaveNoPressedMemberAndKeepsAtMostOne) {
    GuiScene s;
    auto group = std::make_shared<ButtonGroup>();
    Log log;
    std::vector<Button*> b;
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::string(1, 'B') + char('0' + i);
        b.push_back(s.add(*s.screen, std::make_unique<Button>("", name), {float(i) * 100, 0, 90, 50}));
        b[i]->set_toggle_mode(true);
        b[i]->set_button_group(group);
        b[i]->toggled.connect([&log, name](bool on) { log.push_back(name + (on ? '+' : '-')); });
        b[i]->pressed.connect([&log, name] { log.push_back(name + '!'); });
    }
    EXPECT_EQ(group->pressed_button(), nullptr);

    s.click({110, 10});
    EXPECT_EQ(log, (Log{"B1+", "B1!"}));
    s.click({210, 10});
    EXPECT_EQ(log, (Log{"B1+", "B1!", "B1-", "B2+", "B2!"}));
    log.clear();
    s.click({210, 10});  // pressing the pressed member keeps it pressed
    EXPECT_EQ(log, Log{"B2!"});
    EXPECT_EQ(group->pressed_button(), b[2]);

    log.clear();
    b[2]->set_pressed(false);  // by code the group can be emptied again
    EXPECT_EQ(group->pressed_button(), nullptr);
    b[0]->set_pressed_no_signal(true);
    EXPECT_EQ(log, Log{"B2-"});
    EXPECT_EQ(group->pressed_button(), b[0]);

    group->allow_unpress = true;
    log.clear();
    s.click({10, 10});
    EXPECT_EQ(log, (Log{"B0-", "B0!"}));

    // A disabled member takes no press; a member that is gone leaves the group.
    b[1]->set_disabled(true);
    s.click({110, 10});
    EXPECT_FALSE(b[1]->is_pressed());
    b[1]->queue_free();
    s.tree.advance(0.016);
    EXPECT_EQ(group->buttons().size(), 2u);
}

struct SliderScene : GuiScene {
    HSlider* slider = nullptr;
    Log log;
    SliderScene() {
        slider = add(*screen, std::make_unique<HSlider>(), {0, 0, 224, 24});  // 200 px of travel
        slider->set_range(0, 1, 0.05);
        slider->value_changed.connect([this](double v) { log.push_back("value " + std::to_string(int(v * 100))); });
        slider->drag_started.connect([this] { log.push_back("started"); });
        slider->drag_ended.connect([this](bool changed) { log.push_back(changed ? "ended changed" : "ended same"); });
    }
};

TEST(GuiSlider, ADragStartsBeforeItsFirstChangeAndEndsWithWhetherItChanged) {
    SliderScene s;
    s.press({112, 12});                                           // the middle of the travel
    s.route(InputEvent::make_mouse_motion({162, 12}, {50, 0}));   // three quarters
    s.route(InputEvent::make_mouse_motion({900, 12}, {738, 0}));  // past the end: clamped
    s.release({900, 12});
    EXPECT_EQ(s.log, (Log{"started", "value 50", "value 75", "value 100", "ended changed"}));

    s.log.clear();
    s.press({212, 12});  // at the value it has: no change
    s.release({212, 12});
    EXPECT_EQ(s.log, (Log{"started", "ended same"}));

    // A raw touch does not move it; the mouse press made of the tap does.
    s.log.clear();
    s.route(InputEvent::make_touch(0, true, {12, 12}));
    EXPECT_EQ(s.log, Log{});
}

TEST(GuiSlider, KeysStepTheFocusedSliderWithoutDragSignals) {
    SliderScene s;
    s.slider->set_value_no_signal(0.9);
    s.slider->grab_focus();
    EXPECT_TRUE(s.key(Key::RIGHT));
    EXPECT_TRUE(s.key(Key::RIGHT));
    EXPECT_TRUE(s.key(Key::RIGHT));  // at the end: consumed, nothing changes
    EXPECT_TRUE(s.key(Key::LEFT));
    EXPECT_EQ(s.log, (Log{"value 95", "value 100", "value 95"}));
    s.log.clear();
    s.slider->set_value(std::numeric_limits<double>::infinity());  // values from outside are clamped
    s.slider->set_value(std::numeric_limits<double>::quiet_NaN());
    s.slider->set_value(-5);
    EXPECT_EQ(s.log, (Log{"value 100", "value 0"}));
}

struct EditScene : GuiScene {
    NullPlatform platform{WindowConfig{}, 60};
    LineEdit* edit = nullptr;
    Log changes;
    EditScene() {
        gui.set_platform(&platform);
        edit = add(*screen, std::make_unique<LineEdit>(), {0, 0, 300, 40});
        edit->set_font(&test::exo());
        edit->text_changed.connect([this](const std::string& t) { changes.push_back(t); });
    }
    void type(std::string_view text) { route(InputEvent::make_text(text)); }
    bool ctrl(Key k) {
        KeyMods m;
        m.ctrl = true;
        return key(k, m);
    }
};

TEST(GuiLineEdit, APasteIsCleanedAndCutToTheLimitInWholeCharacters) {
    EditScene s;
    s.edit->set_max_length(6);
    s.edit->grab_focus();
    EXPECT_TRUE(s.platform.is_text_input_on());
    s.type("ab");
    s.platform.clipboard().set_text("\xC3\xA7\r\n\xE6\x97\xA5\xFF\xE6\x9C\xAC\xE8\xAA\x9E!");  // ç CR LF 日 bad 本語!
    EXPECT_TRUE(s.ctrl(Key::V));
    EXPECT_EQ(s.edit->text(), "ab\xC3\xA7\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");  // ab ç 日本語: six characters
    EXPECT_EQ(s.edit->caret(), 6);
    EXPECT_EQ(s.changes, (Log{"ab", s.edit->text()}));

    s.type("z");  // full: nothing changes, nothing is emitted
    EXPECT_EQ(s.changes.size(), 2u);

    // Select the two CJK characters in the middle and cut them: the clipboard gets them whole.
    s.edit->select(3, 5);
    EXPECT_TRUE(s.ctrl(Key::X));
    EXPECT_EQ(s.platform.clipboard().text(), "\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(s.edit->text(), "ab\xC3\xA7\xE8\xAA\x9E");
    s.key(Key::BACKSPACE);  // the caret stood after ç: one whole character goes
    EXPECT_EQ(s.edit->text(), "ab\xE8\xAA\x9E");

    s.edit->release_focus();
    EXPECT_FALSE(s.platform.is_text_input_on());
}

TEST(GuiLineEdit, KeysEditAndSubmitAndTheFocusKeysStillMoveOn) {
    EditScene s;
    std::string submitted;
    s.edit->text_submitted.connect([&](const std::string& t) { submitted = t; });
    auto* after = s.add(*s.screen, std::make_unique<Button>(), {0, 100, 100, 40});
    s.edit->grab_focus();
    s.type("hello");
    s.key(Key::HOME);
    s.key(Key::DELETE);
    s.key(Key::END);
    KeyMods shift;
    shift.shift = true;
    s.key(Key::LEFT, shift);
    s.key(Key::LEFT, shift);
    s.type("p!");  // replaces the selection "lo"
    EXPECT_EQ(s.edit->text(), "elp!");
    EXPECT_TRUE(s.key(Key::ENTER));
    EXPECT_EQ(submitted, "elp!");
    EXPECT_TRUE(s.key(Key::Q));  // a typing key's own event is the field's too
    EXPECT_FALSE(s.unhandled_saw());

    s.key(Key::DOWN);  // not an editing key: the focus moves on
    EXPECT_EQ(s.gui.focus_owner(), after);

    // Text set by code is cleaned and cut like typed text.
    s.edit->set_max_length(3);
    s.edit->set_text(
        "a\tb\nc\xF0\x9F\x98\x80"
        "d");
    EXPECT_EQ(s.edit->text(), "abc");
    EXPECT_EQ(LineEdit::clean("\xEF\xBF\xBD ok"), "\xEF\xBF\xBD ok");  // a real U+FFFD stays
}

// Where a canvas draws its glyphs: the bounds of its textured vertices.
Rect2 glyph_bounds(const Canvas& c) {
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const Canvas::Segment& seg : c.segments()) {
        if (!seg.texture) continue;
        for (uint32_t i = seg.first_index; i < seg.first_index + seg.index_count; ++i) {
            const Vec2 p = c.vertices()[c.indices()[i]].pos;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    return {lo, hi - lo};
}

TEST(GuiLineEdit, TextGivenBeforeTheFieldIsLaidOutShowsFromItsStartInsideTheBox) {
    GuiScene s;
    auto* edit = s.add(*s.screen, std::make_unique<LineEdit>());  // no width yet
    edit->set_font(&test::exo());
    edit->set_text("QX7P-4KD2 and more");
    edit->grab_focus();  // the caret at the end of a field as narrow as its minimum
    edit->set_size({400, 40});
    s.gui.settle();
    const Rect2 drawn = glyph_bounds(edit->canvas());
    EXPECT_GE(drawn.position.x, 0.0f);
    EXPECT_LT(drawn.position.x, 20.0f);  // from its first letter
    EXPECT_LE(drawn.end().x, 400.0f);

    // Narrowed again, the caret stays in view and nothing is drawn left of the box.
    edit->set_size({60, 40});
    edit->set_caret(edit->length());
    EXPECT_GE(glyph_bounds(edit->canvas()).position.x, 0.0f);
}

}  // namespace
}  // namespace quenlark::engine
