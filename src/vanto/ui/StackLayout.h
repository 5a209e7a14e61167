#pragma once
#include "vanto/core/Object.h"
#include "vanto/ui/LayoutGroup.h"

namespace vanto::ui {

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

}  // namespace vanto::ui
