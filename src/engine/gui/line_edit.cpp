/*
 * Edits one line of UTF-8 text, with positions counted in characters and mapped to bytes through
 * offsets_. Each change to text_ must be followed by reindex() before a position is used again, as
 * it rebuilds that table and clamps the caret and anchor. Typing, pasting and deleting end in
 * changed(), which brings the caret into view and emits text_changed; set_text() and
 * set_max_length() emit nothing. x_of() and column_at() convert between columns and pixels for
 * scrolling, pointer input and drawing.
 */
#include "engine/gui/line_edit.h"

#include "engine/canvas/canvas_renderer.h"
#include "engine/gui/gui.h"
#include "engine/text/font.h"
#include "engine/text/utf8.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {
namespace {

// Seconds the caret stays shown, then hidden, while the field has the focus.
constexpr double BLINK_S = 0.53;

// Besides the ASCII control characters and DEL, this covers the range 0x80 to 0x9F and the Unicode
// line and paragraph separators, which would break a one-line field.
bool is_control_char(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

// Keys that move the focus or leave the field rather than edit it.
bool passes_through(Key k) {
    switch (k) {
        case Key::TAB:
        case Key::UP:
        case Key::DOWN:
        case Key::ESCAPE:
        case Key::PAGE_UP:
        case Key::PAGE_DOWN: return true;
        // The range test relies on F1 to F12 standing in order in Key.
        default: return k >= Key::F1 && k <= Key::F12;
    }
}

}  // namespace

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
    focus_mode = FocusMode::ALL;
    set_clip_contents(true);  // text scrolled past the caret stays inside the box
    normal.bg_color = {0, 0, 0, 0.35f};
    normal.set_corner_radius_all(6);
    normal.set_content_margin_all(8);
}

std::string LineEdit::clean(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        const char32_t cp = utf8_next(text, pos);
        // A real U+FFFD is three bytes; the decoder's stand-in for a bad byte moves on by one.
        if (cp == REPLACEMENT_CHAR && pos - start != 3) continue;
        if (is_control_char(cp)) continue;
        out.append(text.substr(start, pos - start));
    }
    return out;
}

// Walks the text once and notes where each character starts, then adds the end. "aé" gives {0, 1,
// 3}: two characters, the second two bytes long. The extra entry lets length() be the table's size
// less one, and makes offsets_[length()] a valid end for byte ranges.
void LineEdit::reindex() {
    offsets_.clear();
    size_t pos = 0;
    while (pos < text_.size()) {
        offsets_.push_back(uint32_t(pos));
        (void)utf8_next(text_, pos);
    }
    offsets_.push_back(uint32_t(text_.size()));
    caret_ = std::clamp(caret_, 0, length());
    anchor_ = std::clamp(anchor_, 0, length());
}

void LineEdit::changed() {
    show_caret();
    queue_redraw();
    // Emitted last, so a handler finds the text, caret and scroll already up to date.
    text_changed.emit(text_);
}

void LineEdit::set_text(std::string_view text) {
    // The cleaned copy is made before text_ is touched, so the argument may be a view into the
    // current text.
    std::string t = clean(text);
    text_.swap(t);
    reindex();
    if (max_length_ > 0 && length() > max_length_) {
        // The entry at max_length_ is the byte where the first surplus character starts, so the
        // cut falls between characters.
        text_.resize(offsets_[size_t(max_length_)]);
        reindex();
    }
    caret_ = anchor_ = length();
    scroll_x_ = 0;
    show_caret();
    queue_redraw();
}

void LineEdit::set_max_length(int n) {
    max_length_ = std::max(0, n);
    if (max_length_ > 0 && length() > max_length_) {
        text_.resize(offsets_[size_t(max_length_)]);
        reindex();
        queue_redraw();
    }
}

void LineEdit::set_caret(int column) {
    caret_ = anchor_ = std::clamp(column, 0, length());
    show_caret();
}

void LineEdit::select(int from, int to) {
    anchor_ = std::clamp(from, 0, length());
    caret_ = std::clamp(to, 0, length());
    show_caret();
}

// Both ends must lie in 0..length(). An empty range changes nothing, not even the caret, so
// callers may pass the selection without checking that there is one. The caret and anchor end up
// where the removed text began.
void LineEdit::erase_range(int from, int to) {
    if (from >= to) return;
    text_.erase(offsets_[size_t(from)], offsets_[size_t(to)] - offsets_[size_t(from)]);
    caret_ = anchor_ = from;
    reindex();
}

void LineEdit::insert_text(std::string_view raw) {
    const std::string add = clean(raw);
    const bool had_selection = has_selection();
    // Removed before the room is measured, so the selected characters make way for the new ones
    // under max_length_.
    erase_range(selection_from(), selection_to());
    // Whole characters only, as many as the limit leaves room for.
    size_t bytes = add.size();
    int count = 0;
    for (size_t pos = 0; pos < add.size(); ++count) {
        // With a limit of 5, 3 characters present and 4 to add, the loop stops at count 2 and
        // keeps the bytes of the first two.
        if (max_length_ > 0 && length() + count >= max_length_) {
            bytes = pos;
            break;
        }
        (void)utf8_next(add, pos);
    }
    // Nothing fits or nothing was left after cleaning. Removing the selection was still a change
    // and is reported; without one the text is as before.
    if (bytes == 0) {
        if (had_selection) changed();
        return;
    }
    // reindex() moves no caret that is still in range, so the insertion point is kept here and the
    // caret set past the new characters afterwards.
    const int at = caret_;
    text_.insert(offsets_[size_t(at)], add, 0, bytes);
    reindex();
    caret_ = anchor_ = at + count;
    changed();
}

void LineEdit::paste() {
    if (!editable || !gui()) return;
    insert_text(gui()->clipboard().text());
}

void LineEdit::copy() const {
    if (!has_selection() || !gui()) return;
    const uint32_t a = offsets_[size_t(selection_from())], b = offsets_[size_t(selection_to())];
    gui()->clipboard().set_text(std::string_view(text_).substr(a, b - a));
}

void LineEdit::cut() {
    if (!has_selection() || !editable) return;
    copy();
    erase_range(selection_from(), selection_to());
    changed();
}

void LineEdit::set_font(const Font* font) {
    font_ = font;
    update_minimum_size();
    queue_redraw();
}

void LineEdit::set_font_size(int size) {
    font_size_ = std::max(1, size);
    update_minimum_size();
    queue_redraw();
}

Vec2 LineEdit::minimum_size() const {
    // Without a font the font size stands in for the line height. The width asks for two line
    // heights, whatever the text, since longer text scrolls.
    const float h = font_ ? font_->height(font_size_) : float(font_size_);
    return Vec2{std::ceil(h * 2), std::ceil(h)} + normal.content_size();
}

// Adds up the advances of the glyphs whose cluster starts before the column's byte. A glyph that
// covers several characters counts in full from the column after its first, so the columns inside
// it share its right edge.
float LineEdit::x_of(int column) const {
    if (!font_ || column <= 0) return 0;
    const uint32_t byte = offsets_[size_t(std::min(column, length()))];
    float x = 0;
    for (const ShapedGlyph& g : font_->shape_line(text_, font_size_).glyphs)
        if (g.cluster < byte) x += g.advance;
    return x;
}

// Finds the nearest boundary between characters, not the character under the point: with
// boundaries at 0, 10 and 20, x = 6 gives column 1. On a tie the lower column wins, because the
// comparison is strict.
int LineEdit::column_at(float x) const {
    int best = 0;
    float best_d = std::fabs(x);
    for (int c = 1; c <= length(); ++c) {
        const float d = std::fabs(x - x_of(c));
        if (d < best_d) {
            best_d = d;
            best = c;
        }
    }
    return best;
}

void LineEdit::show_caret() {
    // The blink starts over, so the caret stays visible while it is being moved or text is typed.
    blink_ = 0;
    caret_on_ = true;
    // Keep the caret inside the box.
    const float inner = size().x - normal.content_size().x;
    const float cx = x_of(caret_);
    // The 2 is the width of the caret as drawn. With 100 pixels inside and the caret at 150, the
    // scroll becomes 52 and the caret fills 98 to 100. The left edge is tested second, so it wins
    // when the box is too narrow for both.
    if (cx - scroll_x_ > inner - 2) scroll_x_ = cx - inner + 2;
    if (cx - scroll_x_ < 0) scroll_x_ = cx;
    clamp_scroll();
    queue_redraw();
}

void LineEdit::clamp_scroll() {
    // Never moved further than the text's end needs: a field that got its text before it had a
    // width would otherwise stay scrolled out of sight once it is laid out.
    const float inner = size().x - normal.content_size().x;
    // Text that fits gives an upper bound of 0. Text 150 wide in a box of 100 may move by 52 at
    // most, so deleting from its end pulls the rest back into view.
    scroll_x_ = std::clamp(scroll_x_, 0.0f, std::max(0.0f, x_of(length()) - inner + 2));
}

void LineEdit::size_changed() {
    clamp_scroll();
    queue_redraw();
}

void LineEdit::focus_enter() {
    // process() is needed just for the blinking, so it is switched on with the focus and off again
    // in focus_exit().
    set_process(true);
    show_caret();
}

void LineEdit::focus_exit() {
    set_process(false);
    selecting_ = false;
    queue_redraw();
}

void LineEdit::process(double dt) {
    blink_ += dt;
    if (blink_ < BLINK_S) return;
    // Keeps the remainder so the rhythm does not drift: 0.60 seconds leaves 0.07. A frame longer
    // than several periods still toggles the caret once.
    blink_ = std::fmod(blink_, BLINK_S);
    caret_on_ = !caret_on_;
    queue_redraw();
}

bool LineEdit::gui_input(const InputEvent& e) {
    const float left = normal.content_margin[0];
    switch (e.type) {
        case InputType::TEXT:
            if (!editable) return false;
            insert_text(e.text_view());
            return true;
        case InputType::MOUSE_BUTTON:
            if (e.button != MouseButton::LEFT) return false;
            if (e.pressed) {
                // Turns a position in the control into one in the text: a click at 58 with a
                // margin of 8 and a scroll of 30 lands at 80.
                const int c = column_at(e.position.x - left + scroll_x_);
                // With Shift the anchor stays put, so the click extends the selection from there.
                if (e.mods.shift)
                    caret_ = c;
                else
                    caret_ = anchor_ = c;
                selecting_ = true;
                show_caret();
            } else {
                selecting_ = false;
            }
            return true;
        case InputType::MOUSE_MOTION:
            if (!selecting_) return false;
            caret_ = column_at(e.position.x - left + scroll_x_);
            show_caret();
            return true;
        case InputType::KEY: break;
        default: return false;
    }
    // The letter shortcuts compare this key, which falls back to e.key when there is no logical
    // one. The arrows and editing keys below compare e.key itself.
    const Key k = e.logical != Key::UNKNOWN ? e.logical : e.key;
    if (passes_through(e.key)) return false;
    if (!e.pressed) return true;
    const bool ctrl = e.mods.ctrl || e.mods.meta;
    const bool shift = e.mods.shift;
    auto move = [&](int to) {
        caret_ = std::clamp(to, 0, length());
        // Without Shift the anchor follows the caret, which drops the selection.
        if (!shift) anchor_ = caret_;
        show_caret();
    };
    if (ctrl && k == Key::A) {
        select_all();
    } else if (ctrl && k == Key::C) {
        copy();
    } else if (ctrl && k == Key::X) {
        cut();
    } else if (ctrl && k == Key::V) {
        paste();
    } else if (e.key == Key::LEFT) {
        // With a selection and no Shift, the arrows go to its edge instead of one character on:
        // for 2 to 5, Left gives 2 and Right gives 5, wherever the caret was.
        move(has_selection() && !shift ? selection_from() : caret_ - 1);
    } else if (e.key == Key::RIGHT) {
        move(has_selection() && !shift ? selection_to() : caret_ + 1);
    } else if (e.key == Key::HOME) {
        move(0);
    } else if (e.key == Key::END) {
        move(length());
    } else if (e.key == Key::BACKSPACE && editable) {
        // At the start of the text there is nothing to remove, so the key is consumed without a
        // text_changed. Delete does the same at the end.
        if (has_selection())
            erase_range(selection_from(), selection_to());
        else if (caret_ > 0)
            erase_range(caret_ - 1, caret_);
        else
            return true;
        changed();
    } else if (e.key == Key::DELETE && editable) {
        if (has_selection())
            erase_range(selection_from(), selection_to());
        else if (caret_ < length())
            erase_range(caret_, caret_ + 1);
        else
            return true;
        changed();
    } else if (e.key == Key::ENTER || e.key == Key::KP_ENTER) {
        // A held Enter key repeats as echo events, which must not submit the text again.
        if (!e.echo) text_submitted.emit(text_);
    }
    return true;  // typing keys arrive again as text; nothing else should act on them
}

void LineEdit::draw(Canvas& canvas) {
    drawing_.clear();
    const bool focus = has_focus();
    const StyleBox& box = focus && focused ? *focused : normal;
    canvas.draw_style_box(box, {{0, 0}, size()});
    if (!font_) return;
    const float* m = box.content_margin;
    const float inner_w = size().x - m[0] - m[2];
    const float line_h = font_->height(font_size_);
    const float ty = std::floor(m[1] + (size().y - m[1] - m[3] - line_h) * 0.5f);
    const float x0 = m[0] - scroll_x_;
    TextLayoutOptions o;
    o.size = font_size_;
    // The layout starts at the text's beginning, left of the box when scrolled, so the clip is
    // measured from there: 100 pixels inside and a scroll of 52 clip at 152.
    o.clip_width = inner_w + scroll_x_;
    if (has_selection()) {
        // The highlight is cut to the inner box by hand. A selection scrolled wholly out of view
        // leaves b at or below a and draws nothing.
        const float a = std::max(m[0], x0 + x_of(selection_from()));
        const float b = std::min(m[0] + inner_w, x0 + x_of(selection_to()));
        if (b > a) canvas.draw_rect({a, ty, b - a, line_h}, selection_color);
    }
    if (text_.empty()) {
        if (!placeholder.empty())
            drawing_.record(canvas, layout_text(*font_, placeholder, o), {m[0], ty}, placeholder_color);
    } else {
        TextLayout l = layout_text(*font_, text_, o);
        // Own drawing is not clipped: leave out the glyphs scrolled past the left edge.
        if (scroll_x_ > 0 && !l.lines.empty()) {
            std::erase_if(l.glyphs, [&](const LaidGlyph& g) { return g.x < scroll_x_ - 0.5f; });
            // The line refers to its glyphs by index and count, so both must be set to match the
            // shortened list.
            l.lines[0].first_glyph = 0;
            l.lines[0].glyph_count = uint32_t(l.glyphs.size());
        }
        drawing_.record(canvas, l, {std::round(x0), ty}, font_color);
    }
    // A field that cannot be edited shows no caret, though its text can still be selected and
    // copied.
    if (focus && caret_on_ && editable) {
        const float cx = std::round(x0 + x_of(caret_));
        canvas.draw_rect({cx, ty, 2, line_h}, caret_color);
    }
}

void LineEdit::render(RenderContext& ctx) const {
    if (drawing_.stale()) const_cast<LineEdit*>(this)->queue_redraw();
    const Canvas& recorded = canvas();
    drawing_.refresh_textures();
    ctx.draw_canvas(recorded);
}

}  // namespace quenlark::engine
