#pragma once
// Automatic layout of UI rectangles.
//
// A layout group places the children of its object (vertical or horizontal stacks, a grid), a size
// fitter sizes its own object to its content, and `LayoutSize` tells a layout what an element asks
// for: a minimum, a preferred and a flexible size on each axis. Layout runs before the canvases
// rebuild their graphics (and before a ray-cast or a drawn frame), only when something in the UI has
// changed; `LayoutSystem::Rebuild` runs it at once, for a script that reads sizes right after
// building rows.
//
// Sizes of an element, per axis: its `LayoutSize` values where set (zero or more), otherwise what its
// content asks for: a layout group the sizes of its children, a text its text's size, an image its
// sprite's pixel size; anything else asks for nothing. A group that does not control its children's
// size on an axis takes each child's current size as its minimum and preferred size there. Space left
// over after the preferred sizes goes to the flexible elements in proportion to their flexible
// sizes; with less space than preferred, every element shrinks toward its minimum alike.
#include "vanto/core/Object.h"
#include "vanto/ui/Text.h"

namespace vanto::ui {

struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

// What an element asks of the layout it is in; a negative value leaves that size to its content.
class LayoutSize : public Behaviour, public RequiresRectTransform {
  public:
    float minWidth() const { return v_[0]; }
    void set_minWidth(float v) { Set(0, v); }
    float minHeight() const { return v_[1]; }
    void set_minHeight(float v) { Set(1, v); }
    float preferredWidth() const { return v_[2]; }
    void set_preferredWidth(float v) { Set(2, v); }
    float preferredHeight() const { return v_[3]; }
    void set_preferredHeight(float v) { Set(3, v); }
    float flexibleWidth() const { return v_[4]; }
    void set_flexibleWidth(float v) { Set(4, v); }
    float flexibleHeight() const { return v_[5]; }
    void set_flexibleHeight(float v) { Set(5, v); }
    // Left out of its parent's layout (and placed by hand).
    bool excluded() const { return excluded_; }
    void set_excluded(bool i) { DrawChanges::Set(excluded_, i); }

  protected:
    void OnEnable() override { DrawChanges::Note(); }
    void OnDisable() override { DrawChanges::Note(); }
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<LayoutSize>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    void Set(int i, float v) { DrawChanges::Set(v_[i], v); }
    float v_[6] = {-1, -1, -1, -1, -1, -1};
    bool excluded_ = false;
};

// The layout components' common part: they register themselves with the layout pass.
class LayoutController : public Behaviour, public RequiresRectTransform {
  public:
    // Sets this object's size (fitters) or its children's places and sizes (groups).
    virtual void ApplyLayout() = 0;
    // Fitters size their object before groups arrange its children.
    virtual int order() const = 0;

  protected:
    void OnEnable() override;
    void OnDisable() override { DrawChanges::Note(); }
};

// Places the children of its object inside its rectangle less the padding.
class LayoutGroup : public LayoutController {
  public:
    int paddingLeft() const { return pad_[0]; }
    void set_paddingLeft(int v) { DrawChanges::Set(pad_[0], v); }
    int paddingRight() const { return pad_[1]; }
    void set_paddingRight(int v) { DrawChanges::Set(pad_[1], v); }
    int paddingTop() const { return pad_[2]; }
    void set_paddingTop(int v) { DrawChanges::Set(pad_[2], v); }
    int paddingBottom() const { return pad_[3]; }
    void set_paddingBottom(int v) { DrawChanges::Set(pad_[3], v); }
    void SetPadding(int left, int right, int top, int bottom);
    // Where the children sit when they do not fill the space.
    TextAnchor alignment() const { return alignment_; }
    void set_alignment(TextAnchor a) { DrawChanges::Set(alignment_, a); }

    // The sizes the group asks for on an axis (0 horizontal, 1 vertical), padding included.
    virtual LayoutSizes GroupSizes(int axis) const = 0;
    int order() const override { return 1; }

  protected:
    // The children that take part: active, and not ignoring layout.
    std::vector<RectTransform*> Elements() const;
    float Padding(int axis) const { return axis == 0 ? float(pad_[0] + pad_[1]) : float(pad_[2] + pad_[3]); }
    // The padding at the start of an axis: left, or top.
    float PaddingStart(int axis) const { return float(axis == 0 ? pad_[0] : pad_[2]); }
    // 0 at the start of the axis (left, top), 0.5 centred, 1 at the end.
    float AlignmentAlong(int axis) const;
    // Puts `child` `pos` from its parent's left (axis 0) or top (axis 1) edge, `size` long.
    static void PlaceAlong(RectTransform* child, int axis, float pos, float size);
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    int pad_[4] = {0, 0, 0, 0};
    TextAnchor alignment_ = TextAnchor::UpperLeft;
};

// A stack of the children, first at the top (vertical) or at the left (horizontal).
class StackLayout : public LayoutGroup {
  public:
    float spacing() const { return spacing_; }
    void set_spacing(float s) { DrawChanges::Set(spacing_, s); }
    // The group sets its children's width or height (from their layout sizes).
    bool controlChildWidth() const { return control_[0]; }
    void set_controlChildWidth(bool b) { DrawChanges::Set(control_[0], b); }
    bool controlChildHeight() const { return control_[1]; }
    void set_controlChildHeight(bool b) { DrawChanges::Set(control_[1], b); }
    // Every child counts as flexible on that axis, so the children share the whole space.
    bool expandChildWidth() const { return expand_[0]; }
    void set_expandChildWidth(bool b) { DrawChanges::Set(expand_[0], b); }
    bool expandChildHeight() const { return expand_[1]; }
    void set_expandChildHeight(bool b) { DrawChanges::Set(expand_[1], b); }

    LayoutSizes GroupSizes(int axis) const override;
    void ApplyLayout() override;

  protected:
    explicit StackLayout(int mainAxis) : main_(mainAxis) {}
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    LayoutSizes ChildSizes(RectTransform* child, int axis) const;
    // The group's sizes on an axis from its children's.
    LayoutSizes Total(const std::vector<LayoutSizes>& children, int axis) const;
    int main_;
    float spacing_ = 0;
    bool control_[2] = {true, true};
    bool expand_[2] = {true, true};
};

class VerticalLayout : public StackLayout {
  public:
    VerticalLayout() : StackLayout(1) {}

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<VerticalLayout>(); }
};

class HorizontalLayout : public StackLayout {
  public:
    HorizontalLayout() : StackLayout(0) {}

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<HorizontalLayout>(); }
};

// Cells of one size in rows, filled from the top left, row by row.
class GridLayout : public LayoutGroup {
  public:
    // ToWidth: as many columns as fit the width; Columns, Rows: `count` columns, or `count` rows.
    enum class Fill { ToWidth = 0, Columns = 1, Rows = 2 };
    Vector2 cellSize() const { return cellSize_; }
    void set_cellSize(Vector2 v) { DrawChanges::Set(cellSize_, v); }
    Vector2 spacing() const { return spacing_; }
    void set_spacing(Vector2 v) { DrawChanges::Set(spacing_, v); }
    Fill fill() const { return fill_; }
    void set_fill(Fill f) { DrawChanges::Set(fill_, f); }
    int count() const { return count_; }
    void set_count(int n) { DrawChanges::Set(count_, n < 1 ? 1 : n); }

    LayoutSizes GroupSizes(int axis) const override;
    void ApplyLayout() override;
    // Columns the grid has for `n` children at its current width.
    int Columns(int n) const;

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<GridLayout>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    Vector2 cellSize_{100, 100};
    Vector2 spacing_{0, 0};
    Fill fill_ = Fill::ToWidth;
    int count_ = 2;
};

// Sizes its own object to its content on each axis where a fit is chosen, with the current anchors.
class SizeFitter : public LayoutController {
  public:
    enum class Fit { Off = 0, Minimum = 1, Preferred = 2 };
    Fit widthFit() const { return fit_[0]; }
    void set_widthFit(Fit f) { DrawChanges::Set(fit_[0], f); }
    Fit heightFit() const { return fit_[1]; }
    void set_heightFit(Fit f) { DrawChanges::Set(fit_[1], f); }

    void ApplyLayout() override;
    int order() const override { return 0; }

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<SizeFitter>(); }
    void CopyFrom(const Component& original, const CopyMap& map) override;

  private:
    Fit fit_[2] = {Fit::Off, Fit::Off};
};

class LayoutSystem {
  public:
    // Lays out every layout group and fitter of the running engine, parents first, when anything in
    // the UI changed since the last pass.
    static void Update();
    // The same now, changed or not.
    static void Rebuild();
    // The sizes `rect` asks for on an axis (0 horizontal, 1 vertical), as described above.
    static LayoutSizes SizesOf(const RectTransform* rect, int axis);
};

}  // namespace vanto::ui
