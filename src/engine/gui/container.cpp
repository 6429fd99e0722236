/*
 * Places child controls by rule instead of by hand, in two passes that share layout_children.
 * minimum_size adds up what the visible children need, and sort_children divides the actual size
 * among them, mostly through fit_child_in_rect. Setters and child changes do not place anything
 * themselves: they call update_minimum_size where the needed size may differ and queue_sort to
 * mark the placement as outdated. Both passes of a container must agree on separations, margins
 * and row breaks, or children will not fit the size that was asked for.
 */
#include "engine/gui/container.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {

// ---- Container ---------------------------------------------------------------------------------

Container::Container(std::string name) : Control(std::move(name)) { mouse_filter = MouseFilter::PASS; }

void Container::queue_sort() {
    sort_dirty_ = true;
    notify_layout();
}

// A child that changes can alter both what this container needs and where its siblings go, so both
// are renewed.
void Container::child_layout_changed() {
    update_minimum_size();
    queue_sort();
}

void Container::child_order_changed() { child_layout_changed(); }

// Returns a buffer shared by all calls on this container: the next call refills it, so code that
// places children works on a copy. Hidden children and nodes that are not controls are left out
// and take neither room nor separation.
const std::vector<Control*>& Container::layout_children() const {
    children_scratch_.clear();
    for (int i = 0; i < child_count(); ++i)
        if (auto* c = dynamic_cast<Control*>(child(i)); c && c->visible) children_scratch_.push_back(c);
    return children_scratch_;
}

// FILL takes the whole cell on its axis. Otherwise the child gets its minimum, cut to the cell,
// placed at the centre, the end or, with neither flag, the start. A minimum of 31 centred in a
// cell of 100 starts at floor(34.5) = 34.
void Container::fit_child_in_rect(Control* child, const Rect2& cell) {
    const Vec2 min = child->combined_minimum_size();
    Rect2 r = cell;
    const uint8_t h = child->h_size_flags(), v = child->v_size_flags();
    if (!(h & SizeFlags::FILL)) {
        r.size.x = std::min(min.x, cell.size.x);
        if (h & SizeFlags::SHRINK_CENTER)
            r.position.x += std::floor((cell.size.x - r.size.x) * 0.5f);
        else if (h & SizeFlags::SHRINK_END)
            r.position.x += cell.size.x - r.size.x;
    }
    if (!(v & SizeFlags::FILL)) {
        r.size.y = std::min(min.y, cell.size.y);
        if (v & SizeFlags::SHRINK_CENTER)
            r.position.y += std::floor((cell.size.y - r.size.y) * 0.5f);
        else if (v & SizeFlags::SHRINK_END)
            r.position.y += cell.size.y - r.size.y;
    }
    child->set_rect(r);
}

// ---- BoxContainer ------------------------------------------------------------------------------

BoxContainer::BoxContainer(bool vertical, std::string name) : Container(std::move(name)), vertical_(vertical) {}

void BoxContainer::set_separation(float s) {
    if (s == separation_) return;
    separation_ = s;
    update_minimum_size();
    queue_sort();
}

void BoxContainer::set_alignment(BoxAlign a) {
    if (a == alignment_) return;
    alignment_ = a;
    // Alignment only moves children within spare room, so the minimum size stays as it is.
    queue_sort();
}

// Sums along the axis and takes the largest across it. Children of 20, 30 and 10 with separation 4
// need 60 + 2 * 4 = 68.
Vec2 BoxContainer::minimum_size() const {
    const std::vector<Control*>& kids = layout_children();
    float along = 0, across = 0;
    for (const Control* c : kids) {
        const Vec2 m = c->combined_minimum_size();
        along += vertical_ ? m.y : m.x;
        across = std::max(across, vertical_ ? m.x : m.y);
    }
    // The check for no children matters: size() is unsigned, so subtracting 1 from zero would wrap
    // to a huge count.
    if (!kids.empty()) along += separation_ * float(kids.size() - 1);
    return vertical_ ? Vec2{across, along} : Vec2{along, across};
}

// Works in three steps: collect minimums, divide the spare room among the EXPAND children, then
// lay the cells out one after another. Children without EXPAND keep their minimum throughout.
void BoxContainer::sort_children() {
    const std::vector<Control*> kids = layout_children();  // a copy: placing children may re-enter
    if (kids.empty()) return;
    const int n = int(kids.size());
    struct Item {
        float min;
        float final_size;
        bool stretch;
    };
    std::vector<Item> items(static_cast<size_t>(n));
    const float room = (vertical_ ? size().y : size().x) - separation_ * float(n - 1);
    float total_min = 0, stretch_room = 0, ratio_sum = 0;
    int stretching = 0;
    for (int i = 0; i < n; ++i) {
        const Control* c = kids[size_t(i)];
        const Vec2 m = c->combined_minimum_size();
        Item& it = items[size_t(i)];
        it.min = vertical_ ? m.y : m.x;
        it.final_size = it.min;
        it.stretch = ((vertical_ ? c->v_size_flags() : c->h_size_flags()) & SizeFlags::EXPAND) != 0;
        total_min += it.min;
        if (it.stretch) {
            stretch_room += it.min;
            ratio_sum += c->stretch_ratio();
            ++stretching;
        }
    }
    // When the minimums do not fit, extra is 0 rather than negative, and the row runs past the end
    // of the container.
    const float extra = std::max(0.0f, room - total_min);
    // The shared room is the spare room plus the stretching children's own minimums, so ratios
    // govern final sizes, not just the growth. With room 100 and equal ratios, minimums of 10 and
    // 60 give shares of 50 each; the second keeps 60 and leaves, and the first then gets 40.
    stretch_room += extra;
    // Share the room by ratio; a child whose share is below its minimum keeps the minimum and leaves
    // the sharing, and the rest share again. Sizes stay whole pixels, the remainder carried on.
    while (stretching > 0 && ratio_sum > 0) {
        bool fits = true;
        // Starts at zero in each pass, because every pass shares out the room again from the first
        // child.
        float carry = 0;
        for (int i = 0; i < n; ++i) {
            Item& it = items[size_t(i)];
            if (!it.stretch) continue;
            const float ratio = kids[size_t(i)]->stretch_ratio();
            float share = stretch_room * ratio / ratio_sum;
            // Sizes given earlier in this pass used the old ratio sum, so the pass is broken off
            // and repeated. Each repeat removes one child, so the loop ends.
            if (share < it.min) {
                it.stretch = false;
                ratio_sum -= ratio;
                --stretching;
                stretch_room -= it.min;
                it.final_size = it.min;
                fits = false;
                break;
            }
            carry += share - std::floor(share);
            share = std::floor(share);
            // Three equal shares of 100 are 33.33 each: the carry reaches about 1 at the third
            // child, giving 33, 33 and 34. The threshold lies just under 1 because rounding can
            // leave the sum slightly short.
            if (carry >= 0.999f) {
                share += 1;
                carry -= 1;
            }
            it.final_size = share;
        }
        if (fits) break;
    }

    float pos = 0;
    bool any_stretch = false;
    for (const Item& it : items) any_stretch |= it.stretch;
    // Alignment applies only when no child stretches; otherwise the stretching children have the
    // spare room.
    if (!any_stretch) {
        if (alignment_ == BoxAlign::CENTER) pos = std::floor(extra * 0.5f);
        if (alignment_ == BoxAlign::END) pos = extra;
    }
    const float across = vertical_ ? size().x : size().y;
    for (int i = 0; i < n; ++i) {
        const float s = items[size_t(i)].final_size;
        const Rect2 cell = vertical_ ? Rect2{0, pos, across, s} : Rect2{pos, 0, s, across};
        fit_child_in_rect(kids[size_t(i)], cell);
        pos += s + separation_;
    }
}

// ---- FlowContainer -----------------------------------------------------------------------------

FlowContainer::FlowContainer(std::string name) : Container(std::move(name)) {}

void FlowContainer::set_separation(float h, float v) {
    h_sep_ = h;
    v_sep_ = v;
    update_minimum_size();
    queue_sort();
}

void FlowContainer::set_alignment(BoxAlign a) {
    if (a == alignment_) return;
    alignment_ = a;
    queue_sort();
}

// Repeats the row breaking of sort_children without placing anything, so the two must change
// together. x carries a trailing separation: at width 100 with gaps of 10, children 40 wide start
// at 0 and 50, and the third wraps because 100 + 40 exceeds 100.
float FlowContainer::height_for(float width) const {
    const std::vector<Control*>& kids = layout_children();
    if (kids.empty()) return 0;
    float x = 0, row_h = 0, total = 0;
    int rows = 1;
    for (const Control* c : kids) {
        const Vec2 m = c->combined_minimum_size();
        // The test on x keeps a child wider than the container from opening an empty row before
        // it.
        if (x > 0 && x + m.x > width) {
            total += row_h + v_sep_;
            row_h = 0;
            x = 0;
            ++rows;
        }
        row_h = std::max(row_h, m.y);
        x += m.x + h_sep_;
    }
    return total + row_h;
}

Vec2 FlowContainer::minimum_size() const {
    float w = 0;
    for (const Control* c : layout_children()) w = std::max(w, c->combined_minimum_size().x);
    // The height follows from the current width, but a container still narrower than its widest
    // child is measured at that child's width.
    return {w, height_for(std::max(size().x, w))};
}

void FlowContainer::size_changed() {
    update_minimum_size();  // the rows depend on the width
    queue_sort();
}

void FlowContainer::sort_children() {
    const std::vector<Control*> kids = layout_children();
    const float width = size().x;
    size_t first = 0;
    float y = 0;
    while (first < kids.size()) {
        // One row: as many children as fit (always at least one).
        size_t end = first;
        float used = 0, row_h = 0, ratio_sum = 0;
        while (end < kids.size()) {
            const Vec2 m = kids[end]->combined_minimum_size();
            // The separation counts only between children of a row, so the first one adds just its
            // own width.
            const float add = (end > first ? h_sep_ : 0) + m.x;
            if (end > first && used + add > width) break;
            used += add;
            row_h = std::max(row_h, m.y);
            if (kids[end]->h_size_flags() & SizeFlags::EXPAND) ratio_sum += kids[end]->stretch_ratio();
            ++end;
        }
        const float extra = std::max(0.0f, width - used);
        float x = 0;
        // Decided for each row on its own: a row with a stretching child fills up, while another
        // row of the same container is aligned.
        if (ratio_sum <= 0) {
            if (alignment_ == BoxAlign::CENTER) x = std::floor(extra * 0.5f);
            if (alignment_ == BoxAlign::END) x = extra;
        }
        for (size_t i = first; i < end; ++i) {
            Control* c = kids[i];
            float w = c->combined_minimum_size().x;
            // Unlike in BoxContainer, the ratio divides only the spare width, on top of each
            // minimum. A spare 50 at ratios 1 and 2 adds 16 and 33; the pixel lost to rounding
            // stays free at the end.
            if (ratio_sum > 0 && (c->h_size_flags() & SizeFlags::EXPAND))
                w += std::floor(extra * c->stretch_ratio() / ratio_sum);
            fit_child_in_rect(c, {x, y, w, row_h});
            x += w + h_sep_;
        }
        y += row_h + v_sep_;
        first = end;
    }
}

// ---- GridContainer -----------------------------------------------------------------------------

GridContainer::GridContainer(int columns, std::string name)
    : Container(std::move(name)), columns_(std::max(1, columns)) {}

void GridContainer::set_columns(int n) {
    // At least one column, since measure and sort_children divide by the count.
    n = std::max(1, n);
    if (n == columns_) return;
    columns_ = n;
    update_minimum_size();
    queue_sort();
}

void GridContainer::set_separation(float h, float v) {
    h_sep_ = h;
    v_sep_ = v;
    update_minimum_size();
    queue_sort();
}

// Children fill the grid row by row: child i sits in column i % cols and row i / cols. Seven
// children in 3 columns make (7 + 2) / 3 = 3 rows. With fewer children than columns the unused
// columns are not listed, so they add no separation.
void GridContainer::measure(std::vector<float>& widths, std::vector<float>& heights) const {
    const std::vector<Control*>& kids = layout_children();
    const size_t cols = size_t(columns_);
    widths.assign(std::min(cols, kids.size()), 0);
    heights.assign((kids.size() + cols - 1) / cols, 0);
    for (size_t i = 0; i < kids.size(); ++i) {
        const Vec2 m = kids[i]->combined_minimum_size();
        widths[i % cols] = std::max(widths[i % cols], m.x);
        heights[i / cols] = std::max(heights[i / cols], m.y);
    }
}

Vec2 GridContainer::minimum_size() const {
    std::vector<float> w, h;
    measure(w, h);
    Vec2 out;
    for (float v : w) out.x += v;
    for (float v : h) out.y += v;
    if (!w.empty()) out.x += h_sep_ * float(w.size() - 1);
    if (!h.empty()) out.y += v_sep_ * float(h.size() - 1);
    return out;
}

void GridContainer::sort_children() {
    std::vector<float> widths, heights;
    measure(widths, heights);
    const std::vector<Control*> kids = layout_children();
    if (kids.empty()) return;
    const size_t cols = size_t(columns_);
    // One child with EXPAND makes its whole column or row expand.
    std::vector<bool> col_expand(widths.size(), false), row_expand(heights.size(), false);
    for (size_t i = 0; i < kids.size(); ++i) {
        if (kids[i]->h_size_flags() & SizeFlags::EXPAND) col_expand[i % cols] = true;
        if (kids[i]->v_size_flags() & SizeFlags::EXPAND) row_expand[i / cols] = true;
    }
    // Expanding tracks grow by equal amounts; stretch_ratio plays no part. Sizes 40 and 60 with
    // separation 10 in a room of 200 leave 90, so two expanding tracks become 85 and 105.
    auto share = [](std::vector<float>& sizes, const std::vector<bool>& expand, float room, float sep) {
        float used = sep * float(sizes.empty() ? 0 : sizes.size() - 1);
        int n = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            used += sizes[i];
            n += expand[i] ? 1 : 0;
        }
        // Also keeps the division below away from zero, and leaves tracks at their minimum when
        // there is nothing to spare.
        if (n == 0 || room <= used) return;
        const float each = std::floor((room - used) / float(n));
        for (size_t i = 0; i < sizes.size(); ++i)
            if (expand[i]) sizes[i] += each;
    };
    share(widths, col_expand, size().x, h_sep_);
    share(heights, row_expand, size().y, v_sep_);
    float y = 0;
    for (size_t r = 0; r < heights.size(); ++r) {
        float x = 0;
        for (size_t c = 0; c < widths.size(); ++c) {
            const size_t i = r * cols + c;
            // The last row may be incomplete.
            if (i >= kids.size()) break;
            fit_child_in_rect(kids[i], {x, y, widths[c], heights[r]});
            x += widths[c] + h_sep_;
        }
        y += heights[r] + v_sep_;
    }
}

// ---- MarginContainer ---------------------------------------------------------------------------

MarginContainer::MarginContainer(std::string name) : Container(std::move(name)) {}

void MarginContainer::set_margins(float left, float top, float right, float bottom) {
    margins_[0] = left;
    margins_[1] = top;
    margins_[2] = right;
    margins_[3] = bottom;
    update_minimum_size();
    queue_sort();
}

namespace {
// The largest minimum on each axis separately, for containers that put all their children in the
// same area: 50 x 10 and 20 x 30 give 50 x 30. No children give zero.
Vec2 largest_minimum(const std::vector<Control*>& kids) {
    Vec2 out;
    for (const Control* c : kids) {
        const Vec2 m = c->combined_minimum_size();
        out = {std::max(out.x, m.x), std::max(out.y, m.y)};
    }
    return out;
}
}  // namespace

Vec2 MarginContainer::minimum_size() const {
    return largest_minimum(layout_children()) + Vec2{margins_[0] + margins_[2], margins_[1] + margins_[3]};
}

void MarginContainer::sort_children() {
    // Margins larger than the container leave an inner area of size zero instead of a negative
    // one.
    const Rect2 inner{margins_[0], margins_[1], std::max(0.0f, size().x - margins_[0] - margins_[2]),
                      std::max(0.0f, size().y - margins_[1] - margins_[3])};
    // Iterates over a temporary copy, which lives until the loop ends, because placing a child may
    // cause layout_children to refill its buffer.
    for (Control* c : std::vector<Control*>(layout_children())) fit_child_in_rect(c, inner);
}

// ---- PanelContainer ----------------------------------------------------------------------------

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) { mouse_filter = MouseFilter::STOP; }

void PanelContainer::set_panel(const StyleBox& box) {
    panel_ = box;
    update_minimum_size();
    queue_sort();
    // The container draws the box itself, so a new one needs a redraw besides the new layout.
    queue_redraw();
}

Vec2 PanelContainer::minimum_size() const { return largest_minimum(layout_children()) + panel_.content_size(); }

void PanelContainer::sort_children() {
    const float* m = panel_.content_margin;
    const Rect2 inner{m[0], m[1], std::max(0.0f, size().x - m[0] - m[2]), std::max(0.0f, size().y - m[1] - m[3])};
    for (Control* c : std::vector<Control*>(layout_children())) fit_child_in_rect(c, inner);
}

void PanelContainer::draw(Canvas& canvas) { canvas.draw_style_box(panel_, {{0, 0}, size()}); }

// ---- CenterContainer ---------------------------------------------------------------------------

CenterContainer::CenterContainer(std::string name) : Container(std::move(name)) {}

Vec2 CenterContainer::minimum_size() const { return largest_minimum(layout_children()); }

void CenterContainer::sort_children() {
    for (Control* c : std::vector<Control*>(layout_children())) {
        // Size flags are ignored and the minimum is not cut to the container: a child 130 wide in
        // a container of 100 starts at -15 and sticks out equally on both sides.
        const Vec2 m = c->combined_minimum_size();
        c->set_rect({std::floor((size().x - m.x) * 0.5f), std::floor((size().y - m.y) * 0.5f), m.x, m.y});
    }
}

}  // namespace quenlark::engine
