#pragma once
#include "vanto/core/Object.h"

namespace vanto::ui {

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

}  // namespace vanto::ui
