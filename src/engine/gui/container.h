#pragma once

#include "engine/canvas/canvas.h"
#include "engine/gui/control.h"

#include <vector>

namespace quenlark::engine {

/// A control that places its child controls. Children that are hidden take no room. The layout runs
/// at the Gui's next settle after anything that affects it changed: the container's size, a child's
/// minimum size, visibility, size flags or place among its siblings.
class Container : public Control {
public:
    explicit Container(std::string name = "Container");

    /// Asks for the children to be placed again at the next settle.
    void queue_sort();

protected:
    /// Places the children; called by the Gui's layout.
    virtual void sort_children() {}
    /// Places a child in a cell by its size flags: FILL stretches it, otherwise it keeps its
    /// minimum at the cell's start, centre or end.
    void fit_child_in_rect(Control* child, const Rect2& cell);
    /// The visible child controls, in order (a scratch list, valid until the next call).
    const std::vector<Control*>& layout_children() const;

    void size_changed() override { queue_sort(); }
    void child_layout_changed() override;
    void child_order_changed() override;

private:
    friend class Gui;
    bool sort_dirty_ = true;
    mutable std::vector<Control*> children_scratch_;
};

enum class BoxAlign : uint8_t { BEGIN, CENTER, END };

/// Children in one row (or column), `separation` apart. Room beyond the minimum goes to the children
/// that EXPAND, by stretch ratio; with none, `alignment` places the row.
class BoxContainer : public Container {
public:
    explicit BoxContainer(bool vertical, std::string name = "BoxContainer");

    bool is_vertical() const { return vertical_; }
    float separation() const { return separation_; }
    void set_separation(float s);
    BoxAlign alignment() const { return alignment_; }
    void set_alignment(BoxAlign a);

protected:
    Vec2 minimum_size() const override;
    void sort_children() override;

private:
    bool vertical_;
    float separation_ = 4;
    BoxAlign alignment_ = BoxAlign::BEGIN;
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = "VBoxContainer") : BoxContainer(true, std::move(name)) {}
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = "HBoxContainer") : BoxContainer(false, std::move(name)) {}
};

/// Children left to right at their minimum widths, wrapping into further rows when the width runs
/// out. A row is as tall as its tallest child; rows are placed by `alignment`, and EXPAND children
/// share what a row leaves over.
class FlowContainer : public Container {
public:
    explicit FlowContainer(std::string name = "FlowContainer");

    float h_separation() const { return h_sep_; }
    float v_separation() const { return v_sep_; }
    void set_separation(float h, float v);
    BoxAlign alignment() const { return alignment_; }
    void set_alignment(BoxAlign a);
    /// The height the children take when wrapped to this width.
    float height_for(float width) const;

protected:
    /// As wide as the widest child, as tall as the rows at the current width.
    Vec2 minimum_size() const override;
    void sort_children() override;
    void size_changed() override;

private:
    float h_sep_ = 4;
    float v_sep_ = 4;
    BoxAlign alignment_ = BoxAlign::BEGIN;
};

/// Children in rows of `columns` cells. A column is as wide as its widest child, a row as tall as
/// its tallest; columns (rows) with an EXPAND child share the room left over equally.
class GridContainer : public Container {
public:
    explicit GridContainer(int columns = 1, std::string name = "GridContainer");

    int columns() const { return columns_; }
    void set_columns(int n);
    void set_separation(float h, float v);

protected:
    Vec2 minimum_size() const override;
    void sort_children() override;

private:
    void measure(std::vector<float>& widths, std::vector<float>& heights) const;

    int columns_;
    float h_sep_ = 4;
    float v_sep_ = 4;
};

/// Children inside the rectangle less the margins, all in the same place.
class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = "MarginContainer");

    void set_margins(float left, float top, float right, float bottom);
    void set_margin_all(float m) { set_margins(m, m, m, m); }
    float margin(Side side) const { return margins_[size_t(side)]; }

protected:
    Vec2 minimum_size() const override;
    void sort_children() override;

private:
    float margins_[4] = {0, 0, 0, 0};
};

/// A style box behind children placed inside its content margins. Stops the pointer over it.
class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = "PanelContainer");

    const StyleBox& panel() const { return panel_; }
    void set_panel(const StyleBox& box);

protected:
    Vec2 minimum_size() const override;
    void sort_children() override;
    void draw(Canvas& canvas) override;

private:
    StyleBox panel_;
};

/// Children at their minimum sizes, centred.
class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = "CenterContainer");

protected:
    Vec2 minimum_size() const override;
    void sort_children() override;
};

}  // namespace quenlark::engine
