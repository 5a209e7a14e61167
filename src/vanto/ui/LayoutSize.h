#pragma once
// What an element asks of the layout it is in.
#include "vanto/core/Object.h"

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

}  // namespace vanto::ui
