/*
 * Passes axis 0, the x axis, to StackLayout and adds no layout code of its own.
 */
#pragma once
#include "vanto/core/Object.h"
#include "vanto/ui/StackLayout.h"

namespace vanto::ui {

class HorizontalLayout : public StackLayout {
  public:
    HorizontalLayout() : StackLayout(0) {}

  protected:
    Component* AddCopyTo(GameObject& g) const override { return g.AddComponent<HorizontalLayout>(); }
};

}  // namespace vanto::ui
