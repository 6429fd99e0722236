#pragma once

#include "engine/canvas/canvas.h"
#include "engine/canvas/text_run.h"
#include "engine/gui/control.h"

#include <optional>
#include <string>

namespace quenlark::engine {

class Font;

/// A one-line text field. Positions (caret, selection, max_length) count characters (code points),
/// so editing never splits one. Typed text, the keys (Left, Right, Home, End with Shift to select,
/// Backspace, Delete, Ctrl+A/C/X/V) and the pointer (click to place the caret, drag to select)
/// work while it has the focus; Enter emits `text_submitted`. Text that comes in (typed, pasted or
/// set) loses invalid UTF-8, line breaks and other control characters, and is cut at max_length.
class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = "LineEdit");

    const std::string& text() const { return text_; }
    /// Replaces the text (cleaned and cut to max_length); the caret goes to its end. No signal.
    void set_text(std::string_view text);
    std::string placeholder;
    /// At most this many characters; 0 for no limit.
    int max_length() const { return max_length_; }
    void set_max_length(int n);
    bool editable = true;

    int caret() const { return caret_; }
    void set_caret(int column);
    /// The selected characters [from, to); equal when nothing is selected.
    int selection_from() const { return std::min(anchor_, caret_); }
    int selection_to() const { return std::max(anchor_, caret_); }
    bool has_selection() const { return anchor_ != caret_; }
    void select(int from, int to);
    void select_all() { select(0, length()); }
    /// Characters in the text.
    int length() const { return int(offsets_.size()) - 1; }

    /// Replaces the selection (or inserts at the caret) with the text, cleaned and cut to what
    /// max_length leaves room for; emits `text_changed` when the text changed.
    void insert_text(std::string_view text);
    void paste();
    void copy() const;
    void cut();

    void set_font(const Font* font);
    void set_font_size(int size);
    Color font_color{1, 1, 1, 1};
    Color placeholder_color{1, 1, 1, 0.4f};
    Color caret_color{1, 1, 1, 1};
    Color selection_color{1, 1, 1, 0.25f};
    StyleBox normal;
    std::optional<StyleBox> focused;  ///< drawn instead of `normal` while focused

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

    /// The text with invalid UTF-8 and control characters (line breaks among them) removed.
    static std::string clean(std::string_view text);

protected:
    Vec2 minimum_size() const override;
    bool gui_input(const InputEvent& event) override;
    bool wants_text_input() const override { return editable; }
    void draw(Canvas& canvas) override;
    void render(RenderContext& ctx) const override;
    void focus_enter() override;
    void focus_exit() override;
    void size_changed() override;
    void process(double dt) override;

private:
    void reindex();
    void erase_range(int from, int to);
    int column_at(float x) const;
    float x_of(int column) const;
    void clamp_scroll();
    void changed();
    void show_caret();

    std::string text_;
    std::vector<uint32_t> offsets_{0};  // byte offset of each character, and of the end
    int max_length_ = 0;
    int caret_ = 0;
    int anchor_ = 0;  // the other end of the selection
    bool selecting_ = false;
    float scroll_x_ = 0;  // how far the text is moved left to keep the caret in view
    double blink_ = 0;
    bool caret_on_ = true;
    const Font* font_ = nullptr;
    int font_size_ = 22;
    TextDrawing drawing_;
};

}  // namespace quenlark::engine
