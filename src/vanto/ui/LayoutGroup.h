#pragma once
#include "vanto/core/Object.h"
#include "vanto/ui/LayoutController.h"
#include "vanto/ui/LayoutSize.h"
#include "vanto/ui/Text.h"

namespace vanto::ui {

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
    // The length of a rectangle along an axis (0 horizontal, 1 vertical).
    static float SizeAlong(const RectTransform* rt, int axis);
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

}  // namespace vanto::ui
